#!/bin/sh
# viewer.sh EDITOR PVTOOL OUTDIR: on an X screen (DISPLAY set), a folder of
# blue.png and red.png (200 x 100 each), sorted by name, "Dual View" on:
# Fullscreen on blue.png, then the Right key shows red.png full screen with
# blue.png under it (200 x 203: red at row 50, the black gap at row 101, blue
# at row 150, centred in the display); Escape with "Embed ..." docks it and
# the main window's preview panel shows the same picture, red over blue.
# Then the sample show's complex slide is shown docked, its objects there at
# once. Screenshots OUTDIR/viewer_{dual,docked,complex}.png.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
pvtool=$2
out=$3
editor_pid=
mkdir -p "$work/program/Demos/About Pictavio" "$work/config" "$work/data" "$work/tmp" "$work/pics"
program_folder
convert -size 200x100 xc:'#0000FF' "$work/pics/blue.png"
convert -size 200x100 xc:'#FF0000' "$work/pics/red.png"
quick "$pvtool" demo-show "$work/show" >/dev/null || fail "no sample show"
rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
# The n-th "mode=" line of the script's log.
viewer_line() { grep '^mode=' "$work/viewer.txt.log" | sed -n "$1p"; }
field() { echo " $1" | sed -n "s/.* $2=\([^ ]*\).*/\1/p"; }
rect() { echo "$1" | sed -n 's/.*display=\(.*\)$/\1/p'; }

cat > "$work/viewer.txt" <<SCRIPT
pref DualViewCheckBox 1
pref EmbedCheckBox 1
action SortByNameMenuItem
focus $work/pics/blue.png
quiet
action ViewFullscreenAction
quiet
viewer
key Right
quiet
viewer
screenshot $out/viewer_dual.png
key Escape
quiet
viewer
screenshot $out/viewer_docked.png
open $work/show/AUTOSHOW.QVP
quiet
select Strip 4
action ViewThumbnailAction
quiet
viewer
screenshot $out/viewer_complex.png
quit
SCRIPT
editor_env \
  PICTAVIO_TEST_SCRIPT="$work/viewer.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!
own $editor_pid
ended "$editor_pid" "the editor"; editor_pid=
cat "$work/viewer.txt.log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"

# Full screen on blue.png: one picture, no dual view yet.
first=$(viewer_line 1)
[ "$(field "$first" mode)" = 1 ] || fail "Fullscreen did not show full screen: $first"
# Right: red.png, the dual view.
dual=$(viewer_line 2)
[ "$(field "$dual" mode)" = 1 ] || fail "Next did not stay full screen: $dual"
[ "$(field "$dual" page)" = image ] || fail "no picture page: $dual"
set -- $(rect "$dual")
dx=$1; dy=$2; dw=$3; dh=$4
[ -n "$dh" ] && [ "$dw" -gt 0 ] || fail "no display rectangle: $dual"
# The 200 x 203 picture centred: DestTop = h/2 - 203 div 2, DestLeft = w/2 - 100.
top=$((dy + dh / 2 - 101)); left=$((dx + dw / 2 - 100)); mid=$((left + 100))
shot="$out/viewer_dual.png"
r50=$(rgb "$shot" $mid $((top + 50))); r101=$(rgb "$shot" $mid $((top + 101))); r150=$(rgb "$shot" $mid $((top + 150)))
echo "dual: row 50 $r50, row 101 $r101, row 150 $r150"
[ "$r50" = "255,0,0" ] || fail "not red at row 50: $r50"
[ "$r101" = "0,0,0" ] || fail "no black gap at row 101: $r101"
[ "$r150" = "0,0,255" ] || fail "not blue at row 150: $r150"
# Beside the picture the full screen is black.
side=$(rgb "$shot" $((left - 20)) $((top + 50)))
[ "$side" = "0,0,0" ] || fail "not black beside the picture: $side"

# Escape with "Embed ...": docked in the main window, the same picture.
docked=$(viewer_line 3)
[ "$(field "$docked" mode)" = 3 ] || fail "Escape did not dock: $docked"
set -- $(rect "$docked")
px=$1; py=$2; pw=$3; ph=$4
[ -n "$ph" ] && [ "$pw" -gt 20 ] && [ "$ph" -gt 20 ] || fail "no docked display: $docked"
shot="$out/viewer_docked.png"
upper=$(rgb "$shot" $((px + pw / 2)) $((py + ph / 2 - ph / 8)))
lower=$(rgb "$shot" $((px + pw / 2)) $((py + ph / 2 + ph / 8)))
echo "docked: upper $upper lower $lower"
[ "${upper%%,*}" -gt 200 ] && [ "${upper##*,}" -lt 80 ] || fail "docked: not red above: $upper"
[ "${lower##*,}" -gt 200 ] && [ "${lower%%,*}" -lt 80 ] || fail "docked: not blue below: $lower"

# The complex slide docked: the frame page with its objects, at once.
complex=$(viewer_line 4)
[ "$(field "$complex" mode)" = 3 ] || fail "the complex slide did not dock: $complex"
[ "$(field "$complex" page)" = frame ] || fail "no frame page: $complex"
set -- $(rect "$complex")
cx=$1; cy=$2; cw=$3; ch=$4
[ -n "$ch" ] && [ "$cw" -gt 20 ] || fail "no docked frame: $complex"
# The slide's panel picture and headline cover its top left: no black there.
shot="$out/viewer_complex.png"
black=0
for p in "10 10" "40 40" "80 20" "20 80"; do
  set -- $p
  c=$(rgb "$shot" $((cx + $1)) $((cy + $2)))
  [ "$c" = "0,0,0" ] && black=$((black + 1))
done
[ "$black" -lt 2 ] || fail "the docked complex slide shows nothing"
echo "PASS"
