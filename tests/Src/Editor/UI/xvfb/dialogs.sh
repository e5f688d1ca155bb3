#!/bin/sh
# dialogs.sh EDITOR OUTDIR CASE: on an X screen (DISPLAY set), the editor's
# settings dialogs driven by its test script, checked by their widgets and
# kept in screenshots in OUTDIR:
#   defaults  "Defaults...": 1024 x 768 typed selects "Large (1024*768)" and
#             unticks the inherit box; ticking it shows 800, 600 and "Medium
#             (800*600)" after its message; Cancel keeps the user's defaults.
#   wizard    Ctrl+Alt+W: the wizard with its texts from beside the program,
#             its captions without and with tabs.
#   preferences  "&Small" chosen, "..." answered with a folder, and OK: the
#             folder is the start-up folder; after the rescan the Files tiles are
#             80 x 60, also after a restart; with the stored size damaged in
#             the settings file the editor starts with 160 x 120 tiles.
#   prjsettings  "Edit Settings..." on a project of 800 x 600 with an opaque
#             red 40 x 40 logo at the top left, margins 10: "Medium (800*600)",
#             and the logo preview's 90 x 90 canvas centred in its panel;
#             "Preview Transitions..." with "&Close" only, naming the wipe
#             "&Animate" played.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
editor=$1
out=$2
case=$3
program_folder
# The explanation texts lie beside the built program.
cp "$(dirname "$editor")"/Step2.*.rtf "$work/program/" 2>/dev/null
log="$work/script.txt.log"
# The line of a control in the Nth "widgets" of the log (from 1).
control() { awk -v n="$1" -v name="$2" '/^dialog=/{k++} k==n && $1==name' FS='\t' "$log"; }
value() { control "$1" "$2" | cut -f4; }

case $case in
defaults)
  rm -f "$out"/defaults_*.png
  cat > "$work/script.txt" <<SCRIPT
action EditGlobalDefaultsAction
widgets
set FrameWidthDBEdit 1024
set FrameHeightDBEdit 768
widgets
screenshot $out/defaults_large.png
set InheritFrameSizeDBCheckBox 1
widgets
screenshot $out/defaults_inherit.png
press Cancel
action EditGlobalDefaultsAction
widgets
set FrameWidthDBEdit 1280
press OK
close
SCRIPT
  ;;
wizard)
  rm -f "$out"/wizard_*.png
  cat > "$work/script.txt" <<SCRIPT
key Ctrl+Alt+W
widgets
screenshot $out/wizard_step1.png
press NextButton
widgets
screenshot $out/wizard_step2.png
set ShowTabsCheckBox 1
widgets
screenshot $out/wizard_tabs.png
press CloseButton
close
SCRIPT
  ;;
preferences)
  need convert
  rm -f "$out"/prefs_*.png
  mkdir -p "$work/pics"
  convert -size 400x300 gradient:yellow-blue "$work/pics/a.jpg"
  convert -size 300x400 gradient:green-black "$work/pics/b.png"
  cat > "$work/script.txt" <<SCRIPT
folder $work/pics
scanned
tiles Files
action PreferencesAction
widgets
screenshot $out/prefs_general.png
set PageControl 1
set ThumbnailSizeRadioGroup 0
answer file $work/pics
press BrowseForStartupFolderButton
widgets
screenshot $out/prefs_browser.png
set PageControl 2
screenshot $out/prefs_previewer.png
press OK
scanned
tiles Files
screenshot $out/prefs_small_tiles.png
quit
SCRIPT
  cat > "$work/again.txt" <<SCRIPT
scanned
tiles Files
action PreferencesAction
set PageControl 1
widgets
press Cancel
quit
SCRIPT
  ;;
prjsettings)
  need convert
  rm -f "$out"/prjsettings_*.png
  convert -size 40x40 xc:red "$work/logo.png"
  pvtool=$(dirname "$editor")/../tools/pvtool/pvtool
  quick "$pvtool" prj-new "$work/show.QVP" >/dev/null 2>&1 || fail "no project made"
  awk -v logo="$work/logo.png" '{print} /^\[Settings\]/ {
      printf "UseCustomLogo=1\r\nLogoImageFileName=\"%s\"\r\nLogoPlace=0\r\nLogoAlignment=0\r\nLogoTransp=0\r\n", logo
      printf "LogoTopMargin=10\r\nLogoBottomMargin=10\r\nLogoLeftMargin=10\r\nLogoRightMargin=10\r\n" }' \
    "$work/show.QVP" > "$work/show.tmp" && mv "$work/show.tmp" "$work/show.QVP"
  cat > "$work/script.txt" <<SCRIPT
open $work/show.QVP
action EditPrjSettingsAction
widgets
screenshot $out/prjsettings_settings.png
set PageControl 4
widgets
where LogoPreviewPanel
screenshot $out/prjsettings_logo.png
set PageControl 3
screenshot $out/prjsettings_caption.png
press Cancel
action TransitionSelectAction
widgets
press &Animate
widgets
screenshot $out/prjsettings_preview.png
press &Close
close
SCRIPT
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac

bounded "the editor" editor_env PICTAVIO_TEST_SCRIPT="$work/script.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  "$editor" > "$work/out.txt" 2>&1
rc=$?
cat "$log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"

# sizes LOG N: "W H" of every tile of the Nth "tiles" listing, one a line.
sizes() { awk -F '\t' '/^tiles /{k++; next} k==n && NF==4 && $1 ~ /^[0-9]+$/ {split($4,r," "); print r[3], r[4]}' n="$2" "$1" | sort -u; }
count() { awk -F '\t' '/^tiles /{k++; next} k==n && NF==4 && $1 ~ /^[0-9]+$/' n="$2" "$1" | wc -l; }
# again: the editor once more with the script again.txt.
again() {
  rm -f "$work/again.txt.log"
  bounded "the editor started again" editor_env PICTAVIO_TEST_SCRIPT="$work/again.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    "$editor" > "$work/out.txt" 2>&1 || { cat "$work/again.txt.log"; fail "the editor ended with $rc when started again"; }
  cat "$work/again.txt.log"
}

case $case in
defaults)
  [ "$(value 1 FrameWidthDBEdit)" = 800 ] || fail "the built-in width is not shown"
  [ "$(value 1 DefaultFrameSizeComboBox)" = "2 Medium (800*600)" ] || fail "the built-in size's item"
  [ "$(value 2 DefaultFrameSizeComboBox)" = "3 Large (1024*768)" ] || fail "1024 x 768 does not select Large"
  [ "$(value 2 InheritFrameSizeDBCheckBox)" = 0 ] || fail "typing a size leaves the inherit box ticked"
  [ "$(value 3 FrameWidthDBEdit)" = 800 ] && [ "$(value 3 FrameHeightDBEdit)" = 600 ] || fail "ticking shows no 800 x 600"
  [ "$(value 3 DefaultFrameSizeComboBox)" = "2 Medium (800*600)" ] || fail "ticking does not select Medium"
  grep -q "This will cause the global project setting for 'frame size' to be set to the default setting\." \
    "$work/boxes.log" || fail "no inherit message"
  # Cancel kept the defaults as they were; OK wrote 1280, which the program
  # keeps in GlobalDefaults.dat when it ends.
  [ "$(value 4 FrameWidthDBEdit)" = 800 ] && [ "$(value 4 InheritFrameSizeDBCheckBox)" = 1 ] || fail "Cancel changed the defaults"
  grep -q '^FrameWidth=1280' "$work/program/GlobalDefaults.dat" || fail "OK did not reach GlobalDefaults.dat"
  shots="defaults_large.png defaults_inherit.png"
  ;;
wizard)
  grep -q '^dialog=Create new project - Step #1: Add Files	' "$log" || fail "no step 1 caption"
  grep -q '^dialog=Create new project - Step #2: Welcome to slide	' "$log" || fail "no step 2 caption"
  grep -q '^dialog=Create new project - Step #2	' "$log" || fail "no caption with tabs"
  [ "$(control 1 PrevButton | cut -f3)" = "1 0" ] || fail "Prev is enabled on the first step"
  control 1 RichEdit | awk -F'\t' '$3 ~ /^1/' | grep -q 'Where the slides come from' || fail "the first step's text is missing"
  shots="wizard_step1.png wizard_step2.png wizard_tabs.png"
  ;;
preferences)
  [ "$(sizes "$log" 1)" = "160 120" ] || fail "the first tiles are not 160 x 120"
  [ "$(value 2 ThumbnailWidthLabel)" = 80 ] && [ "$(value 2 ThumbnailHeightLabel)" = 60 ] || fail "Small does not show 80 x 60"
  # "..." runs the folder dialog, answered as the programs' folder dialogs are.
  grep -q '^folder|Browse for Folder|' "$work/boxes.log" || fail "\"...\" showed no folder dialog"
  [ "$(value 2 StartupFolderEdit)" = "$work/pics" ] || fail "the chosen folder is not the start-up folder"
  [ "$(sizes "$log" 2)" = "80 60" ] || fail "after OK and the rescan the tiles are not 80 x 60"
  [ "$(count "$log" 2)" -eq 2 ] || fail "not both pictures as tiles"
  again
  [ "$(sizes "$work/again.txt.log" 1)" = "80 60" ] || fail "the restarted editor's tiles are not 80 x 60"
  # The stored size damaged: the labels' captions are no numbers.
  awk '/^\[/{label = /Thumbnail(Width|Height)Label\]/} label && /^Caption=/{print "Caption=8O\r"; next} {print}' \
    "$work/config/quorix/settings.ini" > "$work/settings.tmp" && mv "$work/settings.tmp" "$work/config/quorix/settings.ini"
  grep -q '^Caption=8O' "$work/config/quorix/settings.ini" || fail "the settings file was not damaged"
  log="$work/again.txt.log"
  again
  [ "$(sizes "$log" 1)" = "160 120" ] || fail "a damaged stored size does not start with 160 x 120 tiles"
  [ "$(value 1 ThumbnailWidthLabel)" = 160 ] && [ "$(value 1 ThumbnailSizeRadioGroup)" = 1 ] || fail "the damaged size is not shown as 160 x 120"
  shots="prefs_general.png prefs_browser.png prefs_previewer.png prefs_small_tiles.png"
  ;;
prjsettings)
  grep -q '^dialog=Edit Project Settings	' "$log" || fail "no dialog \"Edit Project Settings\""
  [ "$(value 1 FrameSizeComboBox)" = "2 Medium (800*600)" ] || fail "800 x 600 does not show Medium"
  [ "$(control 2 LogoImageClearButton | cut -f3)" = "1 1" ] || fail "no logo picture: Clear is not enabled"
  # The panel's middle on the screen; the canvas is centred there, the logo
  # in its top left corner 10 pixels in.
  set -- $(awk -F '\t' '/^where LogoPreviewPanel/ {print $2}' "$log")
  [ $# -eq 4 ] || fail "no place of LogoPreviewPanel"
  cx=$(( $1 + $3 / 2 )); cy=$(( $2 + $4 / 2 ))
  pixel() { convert "$out/prjsettings_logo.png" -format "%[pixel:p{$1,$2}]" info:; }
  inside=$(pixel $((cx - 15)) $((cy - 15))); outside=$(pixel $((cx + 25)) $((cy + 25)))
  case $inside in red|"srgb(255,0,0)") ;; *) fail "no red 15 pixels up and left of the middle: $inside" ;; esac
  case $outside in red|"srgb(255,0,0)") fail "red 25 pixels down and right of the middle" ;; esac
  grep -q '^dialog=Preview Transitions	' "$log" || fail "no dialog \"Preview Transitions\""
  [ "$(control 3 OKButton | cut -f3)" = "0 1" ] || fail "the preview shows OK"
  [ "$(value 3 CancelButton)" = "Close" ] || fail "the preview's Cancel does not read Close"
  [ "$(value 3 CurrentTransitionLabel)" = "None yet" ] || fail "the preview does not start with None yet"
  label=$(value 4 CurrentTransitionLabel)
  [ -n "$label" ] && [ "$label" != "None yet" ] || fail "Animate did not name the wipe"
  shots="prjsettings_settings.png prjsettings_logo.png prjsettings_caption.png prjsettings_preview.png"
  ;;
esac
for f in $shots; do [ -s "$out/$f" ] || fail "no screenshot $f"; done
exit 0
