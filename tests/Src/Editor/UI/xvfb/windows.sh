#!/bin/sh
# windows.sh EDITOR PVTOOL OUTDIR CASE: the editor's preview window and slide
# editors on an X screen (DISPLAY set), driven by its test script, checked by
# the script's reports and by pixels of screenshots kept in OUTDIR:
#   docked     a fresh start, a 1600 x 1200 picture focused in Files, View/Play:
#              docked, the picture fills the preview panel (its zoom makes it
#              meet the panel within a pixel); a real double click makes it
#              full screen, where it fills the screen.
#   captions   the sample show: "Music" and "Sunrise" renamed in their settings
#              and a new menu slide named; the strip's tiles read the new
#              captions after OK; a real double click on the menu slide's tile
#              opens its settings; "Delete File" is not offered on it.
#   rundelete  a complex slide's editor, "Run (Test)...": in the preview "Delete
#              File" and "Delete slide from project" are disabled; Escape goes
#              back to the editor, which goes on with its slide; the project
#              keeps the slide.
#   editslide  a template slide with a background picture, a transition and a
#              50-pixel border opened in "Edit Slide" and saved keeps all
#              three; "Run (Test)..." shows the slide full screen above the
#              editor.
#   looks      the text object dialog's font preview (a white font on black)
#              and the transitions preview's sample text on a white box; the
#              project settings' caption preview kept in a screenshot.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
pvtool=$2
out=$3
case=$4
program_folder
mkdir -p "$work/pics"
log="$work/script.txt.log"
# The n-th "mode=" line of the log.
viewer_line() { grep '^mode=' "$log" | sed -n "$1p"; }
field() { echo " $1" | sed -n "s/.* $2=\([^ ]*\).*/\1/p"; }
rect() { echo "$1" | sed -n 's/.*display=\(.*\)$/\1/p'; }
# waitlog TEXT [N]: until the log holds N lines starting with TEXT.
waitlog() { waitfor "$log" "^$1" "${2:-1}" "$editor_pid"; }
# The line of a control in the Nth "widgets" of the log (from 1).
control() { awk -v n="$1" -v name="$2" '/^dialog=/{k++} k==n && $1==name' FS='\t' "$log"; }
# The rectangle on the screen of "where NAME".
where() { awk -F '\t' -v name="$1" '$1 == "where " name {print $2}' "$log" | tail -n 1; }
# The caption of strip tile I in the Nth "tiles Strip" listing.
tile() { awk -F '\t' -v n="$1" -v i="$2" '/^tiles /{k++; next} k==n && $1==i {print $2}' "$log"; }
start() {
  editor_env PICTAVIO_TEST_SCRIPT="$work/script.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    "$editor" > "$work/out.txt" 2>&1 &
  editor_pid=$!
  own $editor_pid
}
finish() {
  ended "$editor_pid" "the editor"; editor_pid=
  cat "$log"
  [ "$rc" -eq 0 ] || fail "the editor ended with $rc"
}

case $case in
docked)
  need xdotool
  convert -size 1600x1200 xc:'#FF8000' "$work/pics/big.png"
  cat > "$work/script.txt" <<SCRIPT
focus $work/pics/big.png
action ViewThumbnailAction
quiet
viewer
screenshot $out/windows_docked.png
await $work/clicked
quiet
viewer
await $work/clicked-again
quiet
viewer
screenshot $out/windows_docked_fullscreen.png
action CloseAction
quit
SCRIPT
  start
  waitlog "mode=" 1
  docked=$(viewer_line 1)
  [ "$(field "$docked" mode)" = 3 ] || fail "View/Play did not dock: $docked"
  set -- $(rect "$docked")
  x=$1; y=$2; w=$3; h=$4
  [ -n "$h" ] && [ "$w" -gt 100 ] && [ "$h" -gt 100 ] || fail "no docked display of the panel's size: $docked"
  zoom=$(field "$docked" zoom)
  # The fit: the side that limits meets the panel within a pixel, the other
  # stays inside it.
  awk -v z="$zoom" -v w="$w" -v h="$h" 'BEGIN {
      pw = z * 1600; ph = z * 1200
      meets = (pw >= w - 1 && pw <= w + 1) || (ph >= h - 1 && ph <= h + 1)
      exit !(meets && pw <= w + 1 && ph <= h + 1) }' || fail "docked: zoom $zoom does not fit ${w}x$h"
  waitlog "screenshot $out/windows_docked.png"
  # Orange at the middle and 3 pixels inside the limiting edges.
  mid=$(rgb "$out/windows_docked.png" $((x + w / 2)) $((y + h / 2)))
  [ "$mid" = "255,128,0" ] || fail "docked: not the picture in the middle: $mid"
  edge=$(awk -v z="$zoom" -v w="$w" -v h="$h" 'BEGIN { if (z * 1600 >= w - 1) print "h"; else print "v" }')
  if [ "$edge" = h ]; then near=$(rgb "$out/windows_docked.png" $((x + 3)) $((y + h / 2)))
  else near=$(rgb "$out/windows_docked.png" $((x + w / 2)) $((y + 3))); fi
  [ "$near" = "255,128,0" ] || fail "docked: the picture does not reach the panel's edge: $near"
  # A real double click on the docked picture: full screen.
  full_screen() { waitlog "mode=" 2; [ "$(field "$(viewer_line 2)" mode)" = 1 ]; }
  double_click $((x + w / 2)) $((y + h / 2)) "$work/clicked" full_screen
  finish
  full=$(viewer_line 3)
  [ "$(field "$full" mode)" = 1 ] || fail "the double click did not go full screen: $full"
  # The page fills the screen below the preview's menu and tool bar (its
  # "Show Menu" is on).
  set -- $(rect "$full")
  x=$1; y=$2; w=$3; h=$4
  [ "$x $w $((y + h))" = "0 1024 768" ] && [ "$y" -lt 100 ] || fail "full screen is not the screen: $full"
  zoom=$(field "$full" zoom)
  awk -v z="$zoom" -v w="$w" -v h="$h" 'BEGIN {
      pw = z * 1600; ph = z * 1200
      exit !((pw >= w - 1 || ph >= h - 1) && pw <= w + 1 && ph <= h + 1) }' ||
    fail "full screen: zoom $zoom does not fill ${w}x$h"
  for p in "512 $((y + 3))" "512 764" "512 $((y + h / 2))"; do
    set -- $p
    c=$(rgb "$out/windows_docked_fullscreen.png" "$1" "$2")
    [ "$c" = "255,128,0" ] || fail "full screen: not the picture at $1,$2: $c"
  done
  ;;
captions)
  need xdotool
  quick "$pvtool" demo-show "$work/show" >/dev/null || fail "no sample show"
  cat > "$work/script.txt" <<SCRIPT
open $work/show/AUTOSHOW.QVP
tiles Strip
select Strip 0
action EditThumbnailPropertiesAction
set DBEdit1 Tune
press OK
select Strip 1
action EditThumbnailPropertiesAction
set DBEdit1 Dawn
press OK
action InsertMenuAction
select Strip 2
action EditThumbnailPropertiesAction
set DBEdit1 Index
press OK
tiles Strip
action DelFileInProjectAction
screenshot $out/windows_captions.png
await $work/dblclicked
quiet
widgets
await $work/dblclicked-again
quiet
widgets
press Cancel
quit
SCRIPT
  start
  waitlog "tiles Strip" 2
  [ "$(tile 1 0)" = "(1) Music" ] && [ "$(tile 1 1)" = "(2) Sunrise" ] || fail "the sample show's first tiles"
  [ "$(tile 2 0)" = "(1) Tune" ] || fail "the sound's tile kept its caption: $(tile 2 0)"
  [ "$(tile 2 1)" = "(2) Dawn" ] || fail "the slide's tile kept its caption: $(tile 2 1)"
  menu=$(awk -F '\t' '/^tiles /{k++; next} k==2 && $2 ~ /Index$/ {print $1}' "$log")
  [ -n "$menu" ] || fail "the menu slide's tile does not read Index"
  waitlog "screenshot $out/windows_captions.png"
  grep -q '^action DelFileInProjectAction disabled' "$log" || fail "\"Delete File\" is offered on the menu slide"
  # A real double click on the menu slide's picture.
  set -- $(awk -F '\t' -v i="$menu" '/^tiles /{k++; next} k==2 && $1==i {print $4}' "$log")
  settings() { waitlog "dialog=" 1; grep -q '^dialog=Edit Menu Slide Settings	' "$log"; }
  double_click $(($1 + $3 / 2)) $(($2 + 12)) "$work/dblclicked" settings
  finish
  [ "$(grep '^dialog=' "$log" | sed -n 2p | cut -f1)" = "dialog=Edit Menu Slide Settings" ] ||
    fail "the double click opened no menu settings"
  ;;
rundelete)
  {
    printf '[Nodes]\r\nCount=0\r\n\r\n'
    printf '[Settings]\r\nVersion=3\r\nBkgColor=16777215\r\nInheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\n'
  } > "$work/new.qvp"
  cat > "$work/script.txt" <<SCRIPT
open $work/new.qvp
action InsertComplexAction
designer
action RunTestMenuItem
viewer
screenshot $out/windows_run.png
action DeleteFileAction
action DeleteSlideInPrjAction
key Escape
viewer
designer
dismiss
tiles Strip
action PrjSaveAction
quit
SCRIPT
  start
  finish
  [ "$(field "$(viewer_line 1)" mode)" = 1 ] || fail "Run did not show the slide full screen"
  grep -q '^action DeleteFileAction disabled' "$log" || fail "Delete File is offered on the slide being edited"
  grep -q '^action DeleteSlideInPrjAction disabled' "$log" || fail "Delete slide from project is offered on the slide being edited"
  [ "$(field "$(viewer_line 2)" mode)" = 0 ] || fail "Escape did not close the preview"
  [ "$(grep -c '^state=' "$log")" -eq 2 ] || fail "the editor did not come back"
  [ -n "$(tile 1 0)" ] || fail "the slide left the strip"
  grep -q '^Count=1' "$work/new.qvp" || fail "the saved project lost its slide"
  ;;
editslide)
  convert -size 800x600 gradient:navy-skyblue "$work/pics/sky.jpg"
  # A template slide (kind 5): a background picture with transition 3 of
  # group 2, a border 50 pixels in.
  {
    printf '[Nodes]\r\nCount=1\r\n\r\n'
    printf '[Settings]\r\nVersion=3\r\nBkgColor=16777215\r\nInheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\n\r\n'
    printf '[Nodes0]\r\nKind=5\r\nSignature="Template"\r\nObjectCount=2\r\n\r\n'
    printf '[Nodes0 Object0]\r\nType=3\r\nWidth=800\r\nHeight=600\r\nIsBackground=1\r\nSolid=1\r\n'
    printf 'NormPictPathName="%s"\r\nWipeGroupIdx=2\r\nWipeIdx=3\r\n\r\n' "$work/pics/sky.jpg"
    printf '[Nodes0 Object1]\r\nType=1\r\nWidth=800\r\nHeight=600\r\nParentIdx=0\r\n'
    printf 'AnchorLeftObjectIdx=0\r\nAnchorRigthObjectIdx=0\r\nAnchorTopObjectIdx=0\r\nAnchorBottomObjectIdx=0\r\n'
    printf 'LeftSize=50\r\nRightSize=50\r\nTopSize=50\r\nBottomSize=50\r\n'
  } > "$work/template.qvp"
  cat > "$work/script.txt" <<SCRIPT
open $work/template.qvp
select Strip 0
action EditThumbnailContentsAction
widgets
dismiss
action PrjSaveAction
select Strip 0
action EditThumbnailContentsAction
widgets
action Test1
viewer
screenshot $out/windows_editslide_run.png
key Escape
viewer
dismiss
quit
SCRIPT
  start
  finish
  grep -q '^dialog=Edit Slide	' "$log" || fail "no \"Edit Slide\""
  section() { sed -n "/^\[Nodes0 Object$1\]/,/^\$/p" "$work/template.qvp" | tr -d '\r'; }
  section 0 | grep -q 'sky\.jpg' || fail "the background picture is gone: $(section 0)"
  section 0 | grep -q '^WipeGroupIdx=2$' && section 0 | grep -q '^WipeIdx=3$' || fail "the transition is gone: $(section 0)"
  for side in Left Right Top Bottom; do
    section 1 | grep -q "^${side}Size=50$" || fail "the border's $side size is gone: $(section 1)"
  done
  run=$(viewer_line 1)
  [ "$(field "$run" mode)" = 1 ] || fail "Run (Test) did not show the slide full screen: $run"
  [ "$(field "$run" page)" = frame ] || fail "Run (Test) shows no slide: $run"
  # The slide's blue picture shows in the middle of the screen, not the
  # editor's grey.
  c=$(rgb "$out/windows_editslide_run.png" 512 384)
  echo "$c" | awk -F, '{ exit !($3 > $1 + 60) }' || fail "the slide is not on the screen: $c"
  [ "$(field "$(viewer_line 2)" mode)" = 0 ] || fail "Escape did not close the preview"
  ;;
looks)
  need xdotool
  quick "$pvtool" demo-show "$work/show" >/dev/null || fail "no sample show"
  cat > "$work/script.txt" <<SCRIPT
open $work/show/AUTOSHOW.QVP
select Strip 4
action EditThumbnailContentsAction
designer
await $work/selected
action EditObjectPropertiesAction
widgets
where FontLabel
screenshot $out/windows_font_preview.png
dismiss
dismiss
action EditPrjSettingsAction
set PageControl 3
screenshot $out/windows_caption_preview.png
press Cancel
action TransitionSelectAction
set ShowOnSmallObjectsCheckBox 1
where ScrollBox
screenshot $out/windows_transitions_preview.png
press &Close
quit
SCRIPT
  start
  waitlog "state=" 1
  # A click on the headline (object 2) selects it.
  set -- $(awk -F '\t' '$1 == 2 {print $5}' "$log" | head -n 1)
  [ -n "$2" ] || fail "no headline object"
  xdo mousemove --sync $(($1 + 20)) $(($2 + 20)) click 1
  touch "$work/selected"
  finish
  grep -q '^dialog=Edit Text Object	' "$log" || fail "no text object dialog"
  set -- $(where FontLabel)
  [ -n "$4" ] || fail "no font preview"
  shot="$out/windows_font_preview.png"
  # The headline's font is white: the preview stands on black, and shows
  # white letters.
  bg=$(rgb "$shot" $(($1 + 1)) $(($2 + 1)))
  [ "$bg" = "0,0,0" ] || fail "the font preview's background does not contrast with white: $bg"
  white=$(convert "$shot" -crop "${3}x${4}+$1+$2" +repage -format "%[fx:maxima.r]" info:)
  [ "$white" = 1 ] || fail "no white letters in the font preview"
  set -- $(where ScrollBox)
  [ -n "$4" ] || fail "no slide in the transitions preview"
  # The sample text's box (at 75, 177 of the slide) is white.
  c=$(rgb "$out/windows_transitions_preview.png" $(($1 + 80)) $(($2 + 181)))
  [ "$c" = "255,255,255" ] || fail "the sample text's box is not white: $c"
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac
echo PASS
exit 0
