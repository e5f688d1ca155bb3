#!/bin/sh
# strip.sh EDITOR OUTDIR: on an X screen (DISPLAY set), the editor opens a
# project of six image slides a..f (ImageMagick pictures of distinct colours):
#   - with small tiles, "tiles Strip" reads "(1) a" to "(6) f", then the drop zones, the start
#     zone's Tag 0 first, then 1 to 6; each tile's middle shows its colour;
#   - a real drag (xdotool) of "(2) b" onto the zone with Tag 3 gives
#     "(2) c", "(3) b"; Undo restores the order;
#   - a Files tile added to the Repository shows under "tiles Repository";
#   - "select" returns with the commands following the selection: Delete
#     Slide right after it deletes the slide selected.
# Screenshots stay in OUTDIR (strip_*.png).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool convert
editor=$1
out=$2
program_folder
mkdir -p "$work/program/Demos/About Pictavio" "$work/show" "$work/pics"

# The show: six pictures and a project naming them.
set -- a red b lime c blue d yellow e magenta f cyan
prj="$work/show/six.qvp"
printf '[Nodes]\r\nCount=6\r\n\r\n' > "$prj"
i=0
while [ $# -gt 0 ]; do
  convert -size 120x90 "xc:$2" "$work/show/$1.png"
  printf '[Nodes%d]\r\nKind=6\r\nFilePath="%s.png"\r\nSignature="%s"\r\nShortCut=1\r\n\r\n' $i "$1" "$1" >> "$prj"
  i=$((i + 1)); shift 2
done
convert -size 100x80 xc:orange "$work/pics/kept.png"

# Small tiles (80 x 60), so that the six fit on the screen.
cat > "$work/strip.txt" <<SCRIPT
action PreferencesAction
set PageControl 1
set ThumbnailSizeRadioGroup 0
press OKButton
open $prj
quiet
tiles Strip
screenshot $out/strip_open.png
await $work/dragged
tiles Strip
screenshot $out/strip_dragged.png
action UndoAction
tiles Strip
folder $work/pics
scanned
select Files 0
action AddToRepositoryAction
tiles Repository
select Strip 2
action DelSlideAction
tiles Strip
quit
SCRIPT
editor_env PICTAVIO_TEST_SCRIPT="$work/strip.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  "$editor" > "$work/strip.out" 2>&1 &
editor_pid=$!
own $editor_pid
log="$work/strip.txt.log"
waitlog() { waitfor "$log" "^$1" 1 "$editor_pid"; }
# listing N: the Nth "tiles Strip" listing (tiles and zones).
listing() { awk -v n="$1" '/^tiles /{k++; next} /^(screenshot|await|action|wait|folder|select|quit|press|set)/{if (k==n) exit} k==n' "$log"; }
captions() { listing "$1" | awk -F '\t' '$1 ~ /^[0-9]+$/ {print $2}' | tr '\n' '|'; }

waitlog "screenshot $out/strip_open.png"
[ "$(captions 1)" = "(1) a|(2) b|(3) c|(4) d|(5) e|(6) f|" ] || fail "captions: $(captions 1)"
[ "$(listing 1 | awk -F '\t' '$1=="ARROW" {print $2}' | tr '\n' ' ')" = "0 1 2 3 4 5 6 " ] || fail "zones"
for pair in "0 255,0,0" "1 0,255,0" "2 0,0,255" "3 255,255,0" "4 255,0,255" "5 0,255,255"; do
  set -- $pair
  line=$(listing 1 | awk -F '\t' -v i="$1" '$1==i {print $4}')
  set -- $line
  [ "$(rgb "$out/strip_open.png" $(($1 + $3 / 2)) $(($2 + $4 / 2 - 8)))" = "$(echo $pair | cut -d' ' -f2)" ] ||
    fail "tile $pair: $(rgb "$out/strip_open.png" $(($1 + $3 / 2)) $(($2 + $4 / 2 - 8)))"
done

# A real drag of "(2) b" onto the zone with Tag 3.
set -- $(listing 1 | awk -F '\t' '$1=="1" {print $4}')
bx=$(($1 + $3 / 2)); by=$(($2 + $4 / 3))
set -- $(listing 1 | awk -F '\t' '$1=="ARROW" && $2=="3" {print $3}')
ax=$(($1 + $3 / 2)); ay=$(($2 + $4 / 2))
xdo mousemove --sync $bx $by mousedown 1
for step in 10 30 60 100; do xdo mousemove --sync $((bx + step)) $by; done
xdo mousemove --sync $ax $ay
xdo mousemove --sync $((ax + 1)) $ay
xdo mouseup 1
touch "$work/dragged"
waitlog "action UndoAction"
[ "$(captions 2)" = "(1) a|(2) c|(3) b|(4) d|(5) e|(6) f|" ] || fail "after the drag: $(captions 2)"
waitlog "tiles Repository"
ended "$editor_pid" "the editor"; editor_pid=
[ "$(captions 3)" = "(1) a|(2) b|(3) c|(4) d|(5) e|(6) f|" ] || fail "after Undo: $(captions 3)"
awk -F '\t' '/^tiles Repository/{k=1; next} k && $1=="0" {print $2}' "$log" | grep -qx "kept" || fail "no Repository tile"
grep -qx 'action DelSlideAction enabled' "$log" || fail "Delete Slide was not enabled right after the strip's select"
[ "$(captions 5)" = "(1) a|(2) b|(3) d|(4) e|(5) f|" ] || fail "after Delete Slide: $(captions 5)"
[ -f "$work/program/Repository/0.qvn" ] || fail "no node file"
# The only box: whether to save the moved project when the editor quits.
grep -v "Save changes to the current project?" "$work/boxes.log" | grep -q . && fail "boxes: $(cat "$work/boxes.log")"
exit 0
