#!/bin/sh
# frame_editor.sh EDITOR OUTDIR: the complex-slide editor on a real X screen
# (DISPLAY set). A new, empty project (a white background, so that the
# handles' black shows) gets "Insert Complex Slide", which opens "Edit Complex Slide - (Unnamed
# Complex Slide)". "Text" and a real click (xdotool) 100 pixels right of and
# below the border object's top-left make a text object there, 300 wide; its
# TopLeft handle is white at the object's corner and black 4 pixels up and
# left of it. A real drag far to the right leaves it at the border's width -
# 300; Del removes it and the handle's black pixel with it. A second text
# object is left in place; closing the editor and saving the project write
# its section with Type=4, Text="<Replace text>" and its bounds. Screenshots
# frame_editor_*.png are kept in OUTDIR.
. "${0%/*}/../../../../support/jobs.sh"
command -v xdotool >/dev/null 2>&1 || exit 77
command -v convert >/dev/null 2>&1 || exit 77
editor=$1
out=$2
work=$(mktemp -d)
editor_pid=
trap 'stop_jobs "$editor_pid"; rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/prj"
printf '[Div]\r\nShowSplash=0\r\n[Settings]\r\nLogLevel=2\r\n' > "$work/program/Config.dat"
{
  printf '[Nodes]\r\nCount=0\r\n\r\n'
  printf '[Settings]\r\nVersion=3\r\nBkgColor=16777215\r\nInheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\n'
} > "$work/prj/new.qvp"
log="$work/editor.txt.log"
fail() { echo "FAIL: $1"; for f in "$work"/*.log "$work"/*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
# Waits until the log holds N lines starting with $1.
waitlog() {
  tries=0
  until [ "$(grep -c "^$1" "$log" 2>/dev/null)" -ge "${2:-1}" ]; do
    tries=$((tries + 1))
    { [ "$tries" -ge 600 ] || ! own_job "$editor_pid"; } && fail "no \"$1\" ($2) in the log"
    sleep 0.1
  done
}
# The last designer report's line of object $1.
object() { awk -F'\t' -v i="$1" '/^state=/ { line = "" } $1 == i { line = $0 } END { print line }' "$log"; }
rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

cat > "$work/editor.txt" <<SCRIPT
wait 1000
open $work/prj/new.qvp
wait 500
action InsertComplexAction
wait 1500
widgets
action AddTextMenuItem
wait 300
designer
await $work/clicked
wait 500
designer
screenshot $out/frame_editor_text.png
await $work/dragged
wait 500
designer
key Del
wait 500
designer
screenshot $out/frame_editor_deleted.png
action AddTextMenuItem
wait 300
designer
await $work/clicked2
wait 500
designer
dismiss
wait 1000
tiles Strip
action PrjSaveAction
wait 1000
quit
SCRIPT
env PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  TMPDIR="$work/tmp" PICTAVIO_TEST_SCRIPT="$work/editor.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!

waitlog "state=" 1
grep -q 'dialog=Edit Complex Slide - (Unnamed Complex Slide)' "$log" || fail "no editor with the unnamed caption"
set -- $(object 1 | cut -f5)
bx=$1; by=$2
[ -n "$by" ] || fail "no border object"
set -- $(object 1 | cut -f4)
bw=$3
xdotool mousemove --sync $((bx + 100)) $((by + 100)) click 1
touch "$work/clicked"

waitlog "state=" 2
set -- $(object 2 | cut -f4)
[ "$1 $2 $3" = "100 100 300" ] || fail "the text object is not at (100, 100), 300 wide: $(object 2)"
[ "$(object 2 | cut -f2,3)" = "$(printf 'TQVTextObject\t1')" ] || fail "not a text object in the border: $(object 2)"
set -- $(object 2 | cut -f5)
tx=$1; ty=$2
waitlog "screenshot $out/frame_editor_text.png"
shot="$out/frame_editor_text.png"
corner=$(rgb "$shot" "$tx" "$ty")
outside=$(rgb "$shot" $((tx - 4)) $((ty - 4)))
echo "handle: corner $corner, 4 up and left $outside"
[ "$corner" = "255,255,255" ] || fail "the handle is not white at the corner: $corner"
[ "$outside" = "0,0,0" ] || fail "no black outline 4 pixels up and left: $outside"

xdotool mousemove --sync $((tx + 150)) $((ty + 20)) mousedown 1
for s in 1 2 3 4 5 6; do xdotool mousemove --sync $((tx + 150 + 150 * s)) $((ty + 20)); done
xdotool mouseup 1
touch "$work/dragged"
waitlog "state=" 3
set -- $(object 2 | cut -f4)
[ "$1" = $((bw - 300)) ] || fail "the drag did not stop at the border's width - 300 ($bw): $(object 2)"

waitlog "state=" 4
[ -z "$(object 2)" ] || fail "Del left the object: $(object 2)"
waitlog "screenshot $out/frame_editor_deleted.png"
gone=$(rgb "$out/frame_editor_deleted.png" $((tx - 4)) $((ty - 4)))
echo "after Del: $gone"
[ "$gone" != "0,0,0" ] || fail "the handle's black pixel stayed"

waitlog "state=" 5
xdotool mousemove --sync $((bx + 40)) $((by + 300)) click 1
touch "$work/clicked2"
waitlog "state=" 6
set -- $(object 2 | cut -f4)
[ "$1 $2" = "40 300" ] || fail "the second text object is not at (40, 300): $(object 2)"

wait "$editor_pid"; rc=$?; editor_pid=
cat "$log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"
section=$(sed -n '/^\[Nodes0 Object2\]/,/^$/p' "$work/prj/new.qvp" | tr -d '\r')
echo "$section"
echo "$section" | grep -q '^Type=4$' || fail "no Type=4"
echo "$section" | grep -q '^Text="*<Replace text>"*$' || fail "no Text=\"<Replace text>\""
echo "$section" | grep -q '^Left=40$' || fail "no Left=40"
echo "$section" | grep -q '^Top=300$' || fail "no Top=300"
echo "$section" | grep -q '^Width=300$' || fail "no Width=300"
echo "$section" | grep -q '^Height=[0-9]' || fail "no Height"
exit 0
