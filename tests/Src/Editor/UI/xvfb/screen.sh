#!/bin/sh
# screen.sh EDITOR PVTOOL OUTDIR CASE: the editor on a real X server, driven
# by its test script and box log, in a fresh program folder each; the
# screenshots stay in OUTDIR for a look.
#   damaged   the sample show with one slide's kind deleted: the box says so,
#             no project is open (title, strip hidden), the file keeps its
#             bytes, and the next start does not reopen it.
#   readonly  a project made dirty on opening (an older format) whose file
#             cannot be written: Exit -> Yes logs "Cannot create file" and
#             the editor goes on, still modified; once the file is writable
#             again Exit -> Yes saves it and ends with 0, layout stored.
#   8bit      a start on an emulated 256-colour display without the palette
#             file: the message names the file, the window comes up with a
#             256-colour palette, and its disabled tool buttons look so.
#   colourtable  a start on a real X display of 8 bits per pixel (its colours
#             through a colour table, on which the framework draws nothing):
#             the true-colour warning comes in its box and, as that box stays
#             black there, on the terminal too; the editor goes on.
#   interrupted  pvtool's IPTC edit of a photo in a folder that takes no new
#             file, stopped by the system half-way (its file size limit is the
#             photo's size): the photo's earlier bytes are kept byte for byte,
#             and the editor's next start names the photo and the kept copy.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
pvtool=$2
out=$3
case_=$4
locked=
# A project locked when the test ends is unlocked, so that its folder goes.
screen_test_cleanup='[ -n "$locked" ] && unlock "$locked"'
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp"
program_folder

# Root is not stopped by file modes: the immutable flag stops it.
lock() { if [ "$(id -u)" -eq 0 ]; then chattr +i "$1"; else chmod 0444 "$1"; fi; }
unlock() { if [ "$(id -u)" -eq 0 ]; then chattr -i "$1"; else chmod 0644 "$1"; fi; }
# run NAME [VAR=VALUE...]: the editor with the script $work/NAME.txt.
run() {
  name=$1; shift
  editor_env \
    PICTAVIO_TEST_SCRIPT="$work/$name.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "$@" \
    "$editor" &
  own $!
  ended $! "the editor ($name)"
  echo "--- $name script"; cat "$work/$name.txt.log"
  echo "--- boxes"; cat "$work/boxes.log" 2>/dev/null
  return $rc
}
# logged NAME LINE: the script NAME logged exactly that line.
logged() { grep -qxF "$2" "$work/$1.txt.log"; }
# widget NAME CONTROL: the "widgets" line of a control in script NAME's log.
widget() { grep "^$2$tab" "$work/$1.txt.log" | head -1; }
# darkest PNG X Y W H: the darkest grey level (0-255) of a rectangle.
darkest() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:int(255*minima)]' info:
}
# mean PNG X Y W H: the mean grey level (0-255) of a rectangle.
mean() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:
}
tab=$(printf '\t')
# origin NAME: wx, wy = the window's place on the screen, by script NAME's
# "widgets" (control rectangles are the window's own).
origin() {
  set -- $(grep '^dialog=' "$work/$1.txt.log" | head -1 | cut -f2)
  [ $# -eq 4 ] || fail "no window rectangle"
  wx=$1; wy=$2
}
# looks NAME SHOT CONTROL enabled|disabled: the control, by script NAME's
# "widgets", is in that state and looks so in the screenshot: an enabled tool
# button has dark strokes, a disabled one none.
looks() {
  line=$(widget "$1" "$3")
  [ -n "$line" ] || fail "no control $3"
  state=$(echo "$line" | cut -f3)
  origin "$1"
  set -- "$1" "$2" "$3" "$4" $(echo "$line" | cut -f5)
  dark=$(darkest "$2" $((wx + $5)) $((wy + $6)) $7 $8)
  echo "$3 $state darkest $dark"
  if [ "$4" = enabled ]; then
    [ "$state" = "1 1" ] || fail "$3 is not enabled"
    [ "$dark" -lt 110 ] || fail "$3 does not look enabled (darkest $dark)"
  else
    [ "$state" = "1 0" ] || fail "$3 is not disabled"
    [ "$dark" -ge 130 ] || fail "$3 does not look disabled (darkest $dark)"
  fi
}
# modified NAME SHOT yes|no: "Modified" is drawn in the last status panel
# (its inside holds dark text) or not.
modified() {
  origin "$1"
  set -- "$1" "$2" "$3" $(widget "$1" StatusPanel3 | cut -f5)
  dark=$(darkest "$2" $((wx + $4 + 3)) $((wy + $5 + 2)) $(($6 - 6)) $(($7 - 4)))
  echo "StatusPanel3 darkest $dark"
  if [ "$3" = yes ]; then [ "$dark" -lt 100 ] || fail "\"Modified\" is not shown"
  else [ "$dark" -gt 200 ] || fail "the status bar shows something where \"Modified\" would be"; fi
}

case $case_ in
damaged)
  quick "$pvtool" demo-show "$work/show" >/dev/null || fail "no sample show"
  prj="$work/show/AUTOSHOW.QVP"
  # The fourth slide loses its kind.
  awk '/^\[Nodes3\]/{s=1} /^\[/{if(!/^\[Nodes3\]/)s=0} !(s && /^Kind=/)' "$prj" > "$work/damaged" &&
    cp "$work/damaged" "$prj" || fail "cannot damage the show"
  grep -q '^Kind=' "$prj" || fail "the show has no kinds"
  before=$(md5sum < "$prj")
  rm -f "$out/screen_damaged.png"
  cat > "$work/open.txt" <<SCRIPT
open $prj
state
widgets
screenshot $out/screen_damaged.png
close
SCRIPT
  run open || fail "the editor ended with $?"
  grep -q '^message|Pictavio|The project file "AUTOSHOW.QVP" is damaged: slide 4 of the .* it names is missing or has no kind (section \[Nodes3\])\.$' \
    "$work/boxes.log" || fail "the damage was not reported in plain words"
  logged open 'title=Pictavio' || fail "a project is open after the failed open"
  widget open SlideShowPanel | grep -q "${tab}0 [01]$tab" || fail "the strip shows"
  grep -q '^status=.*Modified' "$work/open.txt.log" && fail "the editor says Modified"
  shot="$out/screen_damaged.png"
  [ -s "$shot" ] || fail "no screenshot"
  # Without a project Save and Run are off, and look so; nothing is modified.
  looks open "$shot" PrjSaveToolButton disabled
  looks open "$shot" RunPrjToolButton disabled
  modified open "$shot" no
  [ "$(md5sum < "$prj")" = "$before" ] || fail "the damaged file was changed"
  printf 'state\nclose\n' > "$work/again.txt"
  run again || fail "the second start ended with $?"
  logged again 'title=Pictavio' || fail "the next start reopened the damaged project"
  ;;
readonly)
  quick "$pvtool" demo-show "$work/show" >/dev/null || fail "no sample show"
  prj="$work/show/AUTOSHOW.QVP"
  # An older format opens converted, that is modified.
  sed -i 's/^Version=3/Version=2/' "$prj"
  grep -q '^Version=2' "$prj" || fail "no version to change"
  before=$(md5sum < "$prj")
  lock "$prj"
  locked=$prj
  rm -f "$out/screen_readonly.png"
  cat > "$work/exit.txt" <<SCRIPT
open $prj
state
answer Yes
action ExitAction
state
widgets
screenshot $out/screen_readonly.png
await $work/unlocked
answer Yes
action ExitAction
SCRIPT
  # Once the editor showed that it went on, the file is made writable.
  ( i=0
    while [ ! -s "$out/screen_readonly.png" ] && [ $i -lt "$hang_tenths" ]; do sleep 0.1; i=$((i + 1)); done
    unlock "$prj"; touch "$work/unlocked" ) &
  unlocker=$!
  run exit || fail "the editor ended with $? after saving"
  ended "$unlocker" "the unlocking of the project"
  locked=
  [ "$(grep -c '^status=.*|Modified$' "$work/exit.txt.log")" -eq 2 ] || fail "the project was not modified twice"
  grep -q '^message|Pictavio|Cannot create file' "$work/boxes.log" || fail "no failed save reported"
  shot="$out/screen_readonly.png"
  [ -s "$shot" ] || fail "the editor did not go on after the failed save"
  # The project is still open and modified on the screen.
  looks exit "$shot" PrjSaveToolButton enabled
  looks exit "$shot" RunPrjToolButton enabled
  modified exit "$shot" yes
  [ "$(md5sum < "$prj")" != "$before" ] || fail "the project was not saved once writable"
  grep -q '^Version=3' "$prj" || fail "the saved project is not in the current format"
  grep -q 'TreePanelWidth=' "$work/config/quorix/settings.ini" || fail "the layout was not stored"
  grep -qF "$prj" "$work/config/quorix/settings.ini" || fail "the last project was not stored"
  ;;
8bit)
  rm -f "$out/screen_8bit.png"
  cat > "$work/start.txt" <<SCRIPT
state
widgets
screenshot $out/screen_8bit.png
close
SCRIPT
  run start PICTAVIO_DISPLAY_BPP=8 || fail "the editor ended with $?"
  logged start 'display=8 palette=256' || fail "no 256-colour palette"
  grep -qF "The colour palette \"$work/program/DefaultPal.bmp\" could not be read" "$work/boxes.log" ||
    fail "the missing palette file was not named"
  grep -q 'true colour display mode' "$work/boxes.log" || fail "no true-colour warning"
  shot="$out/screen_8bit.png"
  [ -s "$shot" ] || fail "no screenshot"
  # The window is on the screen, drawn in its light grey over the black root.
  set -- $(grep '^dialog=' "$work/start.txt.log" | cut -f2)
  [ $# -eq 4 ] || fail "no window rectangle"
  [ "$(mean "$shot" "$@")" -gt 150 ] || fail "the main window is not drawn"
  # Commands that are off look off, whatever their icons' colours.
  for b in IncludeSubFoldersToolButton:enabled ViewBrowserSlideShowToolButton:enabled \
           EditPrjSettingsToolButton:disabled RunPrjToolButton:disabled ViewThumbnailToolButton:disabled \
           EditThumbnailContentsToolButton:disabled EditThumbnailPropertiesToolButton:disabled; do
    looks start "$shot" "${b%%:*}" "${b##*:}"
  done
  ;;
colourtable)
  printf 'state\nclose\n' > "$work/start.txt"
  run start 2> "$work/editor.err" || fail "the editor ended with $?"
  cat "$work/editor.err"
  logged start 'display=8 palette=256' || fail "the display's 8 bits were not seen"
  [ "$(count_lines "$work/boxes.log" 'designed for use in true colour display mode')" -eq 1 ] ||
    fail "no true-colour warning in its box"
  grep -q 'designed for use in true colour display mode' "$work/editor.err" || fail "no true-colour warning on the terminal"
  ;;
interrupted)
  need prlimit cmp
  photos="$work/photos"
  photo="$photos/photo.jpg"
  mkdir -p "$photos"
  convert -size 64x64 xc:navy "$photo" || fail "no photo"
  truncate -s 65536 "$photo" && cp "$photo" "$work/original.jpg" || fail "no photo"
  if [ "$(id -u)" -eq 0 ]; then chattr +i "$photos"; else chmod 0555 "$photos"; fi
  quick prlimit --fsize=65536 --core=0 "$pvtool" iptc "$photo" City=Paris "ImageCaption=A long caption for the photo" \
    > "$work/pvtool.out" 2>&1
  rc=$?
  if [ "$(id -u)" -eq 0 ]; then chattr -i "$photos"; else chmod 0755 "$photos"; fi
  [ "$rc" -gt 128 ] || fail "the write was not stopped (exit $rc)"
  cmp -s "$photo" "$work/original.jpg" && fail "the write was stopped before it began"
  set -- "$work"/state/Pictavio/interrupted-writes/*/bytes
  kept=$1
  [ -f "$kept" ] || fail "no copy kept"
  cmp "$kept" "$work/original.jpg" || fail "the kept copy is not the photo as it was"
  printf 'state\nclose\n' > "$work/start.txt"
  run start || fail "the editor ended with $?"
  grep -qF "message|Pictavio|A write of \"$photo\" was interrupted" "$work/boxes.log" ||
    fail "the editor's start did not name the photo"
  grep -qF "are kept in \"$kept\"" "$work/boxes.log" || fail "the editor's start did not name the kept copy"
  ;;
*) fail "unknown case $case_" ;;
esac
exit 0
