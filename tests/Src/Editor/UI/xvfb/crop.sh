#!/bin/sh
# crop.sh EDITOR OUTDIR: on an X screen (DISPLAY set), the editor's script
# focuses the tile of photo.jpg (1200 x 900, one colour) and opens Crop. The
# gauge steps the zoom down until the picture fits; then the selection is
# dragged by (100, 50) screen pixels with the real mouse (xdotool), Crop cuts
# and Save as Copy writes copy.jpg beside it: 100 / scale columns and 50 /
# scale rows fewer, so the width shrank twice as much as the height. The
# Files view, which shows and watches that folder, shows the copy by itself:
# no box asks to press F5. The screenshot (OUTDIR/crop_dialog.png) shows the
# lighter selection over the picture with the checkerboard beside it.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool convert identify
editor=$1
out=$2
program_folder
mkdir -p "$work/program/Demos/About Pictavio" "$work/pics"
convert -size 1200x900 xc:'#204080' -quality 85 "$work/pics/photo.jpg"

# The dialog zooms out a step a tick of its timer until the picture fits:
# quiet waits for that.
cat > "$work/crop.txt" <<SCRIPT
focus $work/pics/photo.jpg
action CropAction
quiet
where ImgView
widgets
screenshot $out/crop_dialog.png
await $work/dragged
press CropButton
press SaveAsButton
dismiss
quiet
tiles Files
quit
SCRIPT
editor_env PICTAVIO_TEST_SCRIPT="$work/crop.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  PICTAVIO_SAVE_FILE="$work/pics/copy.jpg" "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!
own $editor_pid

waitfor "$work/crop.txt.log" "^screenshot " 1 "$editor_pid"
set -- $(sed -n 's/^where ImgView\t//p' "$work/crop.txt.log")
vx=$1; vy=$2; vw=$3; vh=$4
[ -n "$vh" ] || fail "no view"
shot="$out/crop_dialog.png"
# The picture, centred and fitted, lies lighter in the middle; the
# checkerboard shows at the view's left edge.
middle=$(rgb "$shot" $((vx + vw / 2 - 40)) $((vy + vh / 2 - 40)))
edge=$(rgb "$shot" $((vx + 3)) $((vy + vh / 2)))
echo "middle $middle edge $edge"
r=${middle%%,*}
[ "$r" -gt 80 ] && [ "$r" -lt 130 ] || fail "no lighter selection over the picture: $middle"
case "$edge" in 176,176,176|255,255,255) ;; *) fail "no checkerboard beside the picture: $edge" ;; esac

x=$((vx + vw / 2 - 40)); y=$((vy + vh / 2 - 40))
xdo mousemove --sync "$x" "$y"
xdo mousedown 1
for s in 1 2 3 4 5; do xdo mousemove --sync "$((x + 20 * s))" "$((y + 10 * s))"; done
xdo mouseup 1
touch "$work/dragged"
ended "$editor_pid" "the editor"; editor_pid=
cat "$work/crop.txt.log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"
[ -f "$work/pics/copy.jpg" ] || fail "no copy written"
set -- $(identify -format '%w %h' "$work/pics/copy.jpg")
echo "copy $1 x $2"
dw=$((1200 - $1)); dh=$((900 - $2))
[ "$dh" -gt 0 ] || fail "the height did not shrink"
diff=$((dw - 2 * dh))
[ "$diff" -ge -2 ] && [ "$diff" -le 2 ] || fail "width shrank by $dw, height by $dh: not 2:1"
! grep -q "press F5" "$work/boxes.log" || fail "an F5 hint, though the view follows the folder"
sed -n '/^tiles Files/,$p' "$work/crop.txt.log" | grep -q "copy" || fail "the Files view does not show the copy"
exit 0
