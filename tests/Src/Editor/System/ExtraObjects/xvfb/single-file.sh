#!/bin/sh
# single-file.sh START PVTOOL EXTRACTOR OUTDIR (on an X server): the sample
# show saved as "My Show.QVP" is published for a CD-ROM as a single-file show
# with the replayer and auto run, and once more to a plain folder. A check
# of its own (Python) reads the package: the stub in front, the trailer, the
# entries in byte order with the right check, each the file of the folder
# run. Then the package is started with an empty TMPDIR and plays every
# slide as the folder show does (screenshots, the slides and wipes traced), ends
# with 0 and leaves nothing of itself in TMPDIR; started again, SIGTERM ends
# it and its replayer and it cleans up too. Screenshots are kept in OUTDIR.
start=$1
pvtool=$2
extractor=$3
out=$4
. "$(dirname "$0")/slides.sh"
mkdir -p "$work/program/Elements" "$work/config" "$work/tmp" "$work/showtmp" "$work/runtime"
chmod 700 "$work/runtime"
cp "$start" "$work/program/Elements/Start" || exit 1
cp "$extractor" "$work/program/Elements/Extractor" || exit 1
export PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
export PICTAVIO_AUDIO_SINK="fakesink sync=true"
# Qt keeps its runtime folder there, else in TMPDIR, which must hold only
# what the replayer and the package make.
export XDG_RUNTIME_DIR="$work/runtime"

quick "$pvtool" demo-show "$work/demo" >/dev/null || fail "no sample show"
cp "$work/demo/AUTOSHOW.QVP" "$work/demo/My Show.QVP" || exit 1
# BMP pictures: what the replayer shows is then exactly what the show holds.
quick "$pvtool" publish "$work/demo/My Show.QVP" "$work/cd" --purpose 1 --replayer --autorun --single-file --format bmp \
  > "$work/publish.txt"
cat "$work/publish.txt"
grep -qx 'result=true' "$work/publish.txt" || fail "publishing failed"
grep -q '^box=' "$work/publish.txt" && fail "publishing showed a box"
[ "$(ls -A "$work/cd" | tr '\n' ' ')" = "AUTORUN.INF My_Show.run autorun " ] || { ls -lA "$work/cd"; fail "the destination holds more or less than the package and the auto-run files"; }
printf '[Autorun]\r\nOpen="My_Show.run"\r\n' | cmp -s - "$work/cd/AUTORUN.INF" || fail "AUTORUN.INF does not name the package"
quick "$pvtool" publish "$work/demo/My Show.QVP" "$work/folder" --purpose 1 --replayer --format bmp | grep -qx 'result=true' ||
  fail "publishing to a folder failed"

python3 - "$work/cd/My_Show.run" "$extractor" "$work/folder" <<'PY' || fail "the package does not hold the folder show"
import os, struct, sys
package, stub_file, folder = sys.argv[1:]
data = open(package, 'rb').read()
stub = open(stub_file, 'rb').read()
s, = struct.unpack('<i', data[-4:])
check, = struct.unpack('<I', data[-8:-4])
assert s == len(stub), 'S = %d, the stub has %d bytes' % (s, len(stub))
assert data[:s] == stub, 'the bytes before S are not the stub'
pos, end, x, names = s, len(data) - 8, 0, []
while pos < end:
    n, = struct.unpack('<i', data[pos:pos + 4])
    name = data[pos + 4:pos + 4 + n]
    l, = struct.unpack('<i', data[pos + 4 + n:pos + 8 + n])
    body = data[pos + 8 + n:pos + 8 + n + l]
    assert len(body) == l, 'entry %r is cut short' % name
    assert body == open(os.path.join(os.fsencode(folder), name), 'rb').read(), '%r differs from the folder' % name
    names.append(name)
    x ^= n ^ l
    pos += 8 + n + l
assert pos == end, 'the entries do not end at the trailer'
assert x == check, 'check %d, the entries give %d' % (check, x)
assert names == sorted(names), 'entries not in byte order: %r' % names
assert names == sorted(os.listdir(os.fsencode(folder))), 'entries %r' % names
print('package: stub %d bytes, %d entries, check %d' % (s, len(names), check))
PY

mkdir -p "$out" || exit 1
rm -f "$out"/folder_*.png "$out"/single_*.png
# Both played as a user would start them: the replayer and the package
# from their own folders.
play_slides folder env -u PICTAVIO_PROGRAM_DIR TMPDIR="$work/showtmp" "$work/folder/Start" \
  "$work/folder/AUTOSHOW.QVP" 55061ScKyibgi
play_slides single env -u PICTAVIO_PROGRAM_DIR TMPDIR="$work/showtmp" "$work/cd/My_Show.run" 55061ScKyibgi
for i in 0 1 2 3 4; do
  grep -qx "StartPreload #$i" "$work/single.trace" || fail "slide $((i + 1)) was never prepared"
done
# Which wipe a random choice draws depends on timing; how many ran does not.
folder_wipes=$(grep -c '^Wipe ' "$work/folder.trace")
single_wipes=$(grep -c '^Wipe ' "$work/single.trace")
echo "wipes: folder show $folder_wipes, single-file show $single_wipes"
[ "$single_wipes" -gt 0 ] && [ "$single_wipes" -eq "$folder_wipes" ] || fail "the single-file show ran other wipes"
same_slides folder single
# Only the replayer's own private temp folder may stay.
left=$(ls -A "$work/showtmp" | grep -vx "pictavio-$(id -u)")
[ -z "$left" ] || fail "the package left $left in TMPDIR"

# SIGTERM while the show is on the screen: the replayer ends, the package
# cleans up and reports the signal.
echo "await $work/never" > "$work/hold.txt"
env -u PICTAVIO_PROGRAM_DIR TMPDIR="$work/showtmp" PICTAVIO_TEST_SCRIPT="$work/hold.txt" \
  PICTAVIO_TRACE_FILE="$work/hold.trace" "$work/cd/My_Show.run" 55061ScKyibgi &
pid=$!
own $pid
waitfor "$work/hold.trace" '^Wipe ' 1 "$pid"
ls -d "$work/showtmp"/pictavio-show-* >/dev/null 2>&1 || fail "no unpacked show while it plays"
kill -TERM "$pid"
ended "$pid" "the stub after SIGTERM"
echo "after SIGTERM: exit $rc"
[ "$rc" -eq 143 ] || fail "the package ended with $rc after SIGTERM"
left=$(ls -A "$work/showtmp" | grep -vx "pictavio-$(id -u)")
[ -z "$left" ] || fail "after SIGTERM the package left $left in TMPDIR"
exit 0
