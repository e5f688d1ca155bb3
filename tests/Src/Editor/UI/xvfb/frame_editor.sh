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
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool convert
editor=$1
out=$2
program_folder
mkdir -p "$work/prj"
{
  printf '[Nodes]\r\nCount=0\r\n\r\n'
  printf '[Settings]\r\nVersion=3\r\nBkgColor=16777215\r\nInheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\n'
} > "$work/prj/new.qvp"
log="$work/editor.txt.log"
# report N: waits for the Nth designer report of the log.
report() { waitfor "$log" '^state=' "$1" "$editor_pid"; }
# object N I: the line of object I in the Nth designer report.
object() { awk -F'\t' -v n="$1" -v i="$2" '/^state=/ { k++; next } /^[a-z]/ { if (k == n) exit } k == n && $1 == i' "$log"; }

cat > "$work/editor.txt" <<SCRIPT
open $work/prj/new.qvp
action InsertComplexAction
widgets
action AddTextMenuItem
designer
await $work/clicked
designer
screenshot $out/frame_editor_text.png
await $work/dragged
designer
key Del
designer
screenshot $out/frame_editor_deleted.png
action AddTextMenuItem
designer
await $work/clicked2
designer
dismiss
tiles Strip
action PrjSaveAction
quit
SCRIPT
editor_env PICTAVIO_TEST_SCRIPT="$work/editor.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!
own $editor_pid

report 1
grep -q 'dialog=Edit Complex Slide - (Unnamed Complex Slide)' "$log" || fail "no editor with the unnamed caption"
set -- $(object 1 1 | cut -f5)
bx=$1; by=$2
[ -n "$by" ] || fail "no border object"
set -- $(object 1 1 | cut -f4)
bw=$3
xdo mousemove --sync $((bx + 100)) $((by + 100)) click 1
touch "$work/clicked"

report 2
set -- $(object 2 2 | cut -f4)
[ "$1 $2 $3" = "100 100 300" ] || fail "the text object is not at (100, 100), 300 wide: $(object 2 2)"
[ "$(object 2 2 | cut -f2,3)" = "TQVTextObject${tab}1" ] || fail "not a text object in the border: $(object 2 2)"
set -- $(object 2 2 | cut -f5)
tx=$1; ty=$2
waitfor "$log" "^screenshot $out/frame_editor_text.png" 1 "$editor_pid"
shot="$out/frame_editor_text.png"
corner=$(rgb "$shot" "$tx" "$ty")
outside=$(rgb "$shot" $((tx - 4)) $((ty - 4)))
echo "handle: corner $corner, 4 up and left $outside"
[ "$corner" = "255,255,255" ] || fail "the handle is not white at the corner: $corner"
[ "$outside" = "0,0,0" ] || fail "no black outline 4 pixels up and left: $outside"

xdo mousemove --sync $((tx + 150)) $((ty + 20)) mousedown 1
for s in 1 2 3 4 5 6; do xdo mousemove --sync $((tx + 150 + 150 * s)) $((ty + 20)); done
xdo mouseup 1
touch "$work/dragged"
report 3
set -- $(object 3 2 | cut -f4)
[ "$1" = $((bw - 300)) ] || fail "the drag did not stop at the border's width - 300 ($bw): $(object 3 2)"

report 4
[ -z "$(object 4 2)" ] || fail "Del left the object: $(object 4 2)"
waitfor "$log" "^screenshot $out/frame_editor_deleted.png" 1 "$editor_pid"
gone=$(rgb "$out/frame_editor_deleted.png" $((tx - 4)) $((ty - 4)))
echo "after Del: $gone"
[ "$gone" != "0,0,0" ] || fail "the handle's black pixel stayed"

report 5
xdo mousemove --sync $((bx + 40)) $((by + 300)) click 1
touch "$work/clicked2"
report 6
set -- $(object 6 2 | cut -f4)
[ "$1 $2" = "40 300" ] || fail "the second text object is not at (40, 300): $(object 6 2)"

ended "$editor_pid" "the editor"; editor_pid=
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
