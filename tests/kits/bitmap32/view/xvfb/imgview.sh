#!/bin/sh
# imgview.sh PVTOOL OUTDIR: on an X screen (DISPLAY set), pvtool imgview-demo
# shows a 400 x 300 grey picture at 1:1 with a lighter selection covering it.
# The band's right edge is dragged 100 pixels to the left with the real
# mouse: the selection ends at picture column 300, the screenshot shows the
# lighter selection beside the plain picture; one click on the zoom gauge's
# back button zooms out one step.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool convert import
pvtool=$1
out=$2
await_line() { waitfor "$work/demo.out" "$1" 1 "$demo_pid"; }
# The colour of one screen pixel as "R,G,B".
pixel() { rgb "$out/imgview.png" "$1" "$2"; }

convert -size 400x300 xc:'#404040' "BMP3:$work/grey.bmp" || fail "no picture"
probe demo imgview-demo "$work/grey.bmp"
await_line '^window '
await_line '^shown '
set -- $(sed -n 's/^shown .* screen \([-0-9.]*\) \([-0-9.]*\) \([-0-9.]*\) \([-0-9.]*\) .*/\1 \2 \3 \4/p' "$work/demo.out")
left=$1; top=$2; right=$3; bottom=$4
[ "$((right - left))" -eq 400 ] || fail "the picture is not shown at 1:1"
y=$(( (top + bottom) / 2 ))
x=$((right - 1))
xdo mousemove --sync "$x" "$y"
xdo mousedown 1
for step in 20 40 60 80 99; do xdo mousemove --sync "$((x - step))" "$y"; done
xdo mouseup 1
await_line '^band 0 0 300 300 '
settle demo
quick import -window root "$out/imgview.png" || fail "no screenshot"
inside=$(pixel $((left + 150)) "$y")
beside=$(pixel $((left + 350)) "$y")
echo "inside $inside beside $beside"
[ "$beside" = "64,64,64" ] || fail "the picture beside the selection is $beside"
r=${inside%%,*}
[ "$r" -gt 100 ] && [ "$r" -lt 140 ] || fail "the selection is not lighter: $inside"

set -- $(sed -n 's/^gauge //p' "$work/demo.out")
xdo mousemove --sync "$(( $1 + 4 ))" "$(( $2 + $4 / 2 ))" click 1
await_line '^scale 0 0 300 300 .* scale 0.977'
echo quit > "$work/demo.in"
ended "$demo_pid" "the demo"
cat "$work/demo.out"
[ "$rc" -eq 0 ] || fail "the demo ended with $rc"
exit 0
