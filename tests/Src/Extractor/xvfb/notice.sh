#!/bin/sh
# notice.sh EXTRACTOR OUTDIR (on an X server): a single-file show started from
# the desktop (no terminal) where no temp folder can take it says why in a
# window titled with its name, as well as on stderr, and ends with 2. A
# screenshot of the window is kept in OUTDIR.
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
need xmessage xdotool import convert python3
extractor=$1
out=$2
mkdir -p "$out"
package="$work/my show.run"
# The stub with a show and a replayer packed behind it.
python3 - "$extractor" "$package" <<'PY' || fail "no package"
import struct, sys
stub = open(sys.argv[1], 'rb').read()
entries, check = b'', 0
for name, data in ((b'AUTOSHOW.QVP', b'[Settings]\r\n'), (b'Start', b'#!/bin/sh\n')):
    entries += struct.pack('<i', len(name)) + name + struct.pack('<i', len(data)) + data
    check ^= len(name) ^ len(data)
open(sys.argv[2], 'wb').write(stub + entries + struct.pack('<I', check) + struct.pack('<i', len(stub)))
PY
chmod 755 "$package"
none="$work/none"
bounded "the stub" env TMPDIR="$none" XDG_RUNTIME_DIR="$none/runtime" XDG_CACHE_HOME="$none/cache" "$package" \
  < /dev/null > "$work/stub.out" 2> "$work/stub.err"
[ "$rc" -eq 2 ] || fail "the stub ended with $rc"
grep -q "^my show.run: cannot play this show: no temp folder takes it: cannot make a folder in \"$none\"" "$work/stub.err" ||
  fail "stderr does not give the reason"
find_window '^my show\.run$'
window=$win
timeout "$hang_seconds" xdotool windowactivate --sync "$window" 2>/dev/null
drawn "$window" "$out/notice.png"
# Its three reasons, one a line, need a wide window.
[ "$drawn_w" -gt 300 ] && [ "$drawn_h" -gt 40 ] || fail "the window is ${drawn_w}x$drawn_h"
xdo windowkill "$window"
exit 0
