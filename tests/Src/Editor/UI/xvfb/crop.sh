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
. "${0%/*}/../../../../support/jobs.sh"
command -v xdotool >/dev/null 2>&1 || exit 77
command -v convert >/dev/null 2>&1 || exit 77
editor=$1
out=$2
work=$(mktemp -d)
editor_pid=
trap 'stop_jobs "$editor_pid"; rm -rf "$work"' EXIT
mkdir -p "$work/program/Demos/About Pictavio" "$work/config" "$work/data" "$work/tmp" "$work/pics"
printf '[Div]\r\nShowSplash=0\r\n[Settings]\r\nLogLevel=2\r\n' > "$work/program/Config.dat"
convert -size 1200x900 xc:'#204080' -quality 85 "$work/pics/photo.jpg"
fail() { echo "FAIL: $1"; for f in "$work"/*.log "$work"/*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }
waitlog() {
  tries=0
  until grep -q "^$1" "$work/crop.txt.log" 2>/dev/null; do
    tries=$((tries + 1))
    { [ "$tries" -ge 600 ] || ! own_job "$editor_pid"; } && fail "no \"$1\" in the log"
    sleep 0.1
  done
}
rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

cat > "$work/crop.txt" <<SCRIPT
focus $work/pics/photo.jpg
wait 500
action CropAction
wait 5000
where ImgView
widgets
screenshot $out/crop_dialog.png
await $work/dragged
wait 300
press CropButton
wait 300
press SaveAsButton
wait 1000
dismiss
quiet
tiles Files
quit
SCRIPT
env PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  TMPDIR="$work/tmp" PICTAVIO_TEST_SCRIPT="$work/crop.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  PICTAVIO_SAVE_FILE="$work/pics/copy.jpg" "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!

waitlog "screenshot "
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
xdotool mousemove --sync "$x" "$y"
xdotool mousedown 1
for s in 1 2 3 4 5; do xdotool mousemove --sync "$((x + 20 * s))" "$((y + 10 * s))"; done
xdotool mouseup 1
touch "$work/dragged"
wait "$editor_pid"; rc=$?; editor_pid=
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
