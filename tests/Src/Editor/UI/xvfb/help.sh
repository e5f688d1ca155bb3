#!/bin/sh
# help.sh EDITOR CASE: the real editor on a virtual screen with the help pages
# the build put beside it, its help file the default one beside the program.
#   pages      the desktop's program for HTML pages is a recorder: F1 on the
#              main window, in the preferences, the defaults dialog, the
#              Output dialog, Crop and the text object's dialog hands it each
#              window's own page; in dialogs without a page of their own (the
#              rubber band's size opened from Crop, the anchors opened from the
#              complex-slide editor) the page of the window they were opened
#              from; Help > Contents the contents; no box is shown.
#   noprogram  the desktop has no program for HTML pages: F1 twice and Help >
#              Contents say so in one box, which names the folder of the
#              pages, and in none naming another help file.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
. "$support/url-encode.sh"
editor=$1
case=$2
program_folder
cp -R "$(dirname "$editor")/Pictavio-help" "$work/program/" || { echo "no help pages beside the editor"; exit 1; }
help="$work/program/Pictavio-help"
case $case in
pages)
  need python3
  sh "$support/fake-html-program.sh" "$work"
  PATH="$work/bin:$PATH"
  mkdir -p "$work/prj" "$work/pics"
  printf '[Nodes]\r\nCount=0\r\n\r\n[Settings]\r\nVersion=3\r\n' > "$work/prj/show.qvp"
  # An 8 x 8 grey 24-bit bitmap for Crop.
  { printf 'BM\366\0\0\0\0\0\0\0\66\0\0\0\50\0\0\0\10\0\0\0\10\0\0\0\1\0\30\0\0\0\0\0\300\0\0\0'
    printf '\23\13\0\0\23\13\0\0\0\0\0\0\0\0\0\0'
    head -c 192 /dev/zero | tr '\0' '\200'; } > "$work/pics/grey.bmp"
  cat > "$work/script.txt" <<SCRIPT
quiet
key F1
await $work/opened.1
action PreferencesAction
key F1
await $work/opened.2
dismiss
action EditGlobalDefaultsAction
key F1
await $work/opened.3
dismiss
open $work/prj/show.qvp
action OutputPrjAction
key F1
await $work/opened.4
dismiss
focus $work/pics/grey.bmp
action CropAction
key F1
await $work/opened.5
action SetRubberbandSizeAction
key F1
await $work/opened.6
dismiss
dismiss
action InsertComplexAction
action AddTextMenuItem
click
action EditObjectPropertiesAction
key F1
await $work/opened.7
dismiss
action EditAnchorsAction
key F1
await $work/opened.8
dismiss
dismiss
action PrjSaveAction
action HelpContentsAction
await $work/opened.9
quit
SCRIPT
  ;;
noprogram)
  # The desktop's opener, as it answers when it finds no program: at once,
  # whatever else the machine is busy with.
  mkdir -p "$work/bin"
  printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' > "$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  PATH="$work/bin:$PATH"
  cat > "$work/script.txt" <<SCRIPT
quiet
key F1
quiet
key F1
quiet
action HelpContentsAction
quiet
quit
SCRIPT
  ;;
*) echo "no such case: $case"; exit 2 ;;
esac
bounded "the editor" editor_env XDG_DATA_DIRS="$work/none" XDG_CONFIG_DIRS="$work/none" PICTAVIO_MSGBOX_LOG="$work/boxes.txt" \
  PICTAVIO_TEST_SCRIPT="$work/script.txt" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
  "$editor"
rc=$?
cat "$work/script.txt.log"
[ "$rc" -eq 0 ] || { echo "editor ended with $rc"; cat "$work/boxes.txt" 2>/dev/null; exit 1; }
case $case in
pages)
  pages=$(file_url "$help")
  printf '%s/%s\n' "$pages" main-window.html "$pages" preferences.html "$pages" 'settings.html#defaults' \
    "$pages" publishing.html "$pages" 'picture-tools.html#crop' "$pages" 'picture-tools.html#crop' \
    "$pages" 'complex-slides.html#objects' "$pages" 'complex-slides.html#editor' "$pages" index.html > "$work/expected.txt"
  diff "$work/expected.txt" "$work/pages.txt" || { echo "the program for HTML pages was handed other pages"; exit 1; }
  [ ! -s "$work/boxes.txt" ] || { echo "unexpected boxes:"; cat "$work/boxes.txt"; exit 1; }
  ;;
noprogram)
  cat "$work/boxes.txt" 2>/dev/null
  [ "$(wc -l < "$work/boxes.txt")" -eq 1 ] || { echo "not one box"; exit 1; }
  grep -q 'this desktop has no program for HTML pages' "$work/boxes.txt" || { echo "the box does not say why"; exit 1; }
  grep -qF "\"$help\"" "$work/boxes.txt" || { echo "the box does not name the pages' folder"; exit 1; }
  ! grep -q '\.hlp' "$work/boxes.txt" || { echo "the box names a WinHelp file"; exit 1; }
  ;;
esac
exit 0
