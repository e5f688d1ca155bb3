#!/bin/sh
# dialogs.sh EDITOR OUTDIR CASE: on an X screen (DISPLAY set), the editor's
# settings dialogs driven by its test script, checked by their widgets and
# kept in screenshots in OUTDIR:
#   defaults  "Defaults...": 1024 x 768 typed selects "Large (1024*768)" and
#             unticks the inherit box; ticking it shows 800, 600 and "Medium
#             (800*600)" after its message; Cancel keeps the user's defaults.
#   wizard    Ctrl+Alt+W: the wizard with its texts from beside the program,
#             its captions without and with tabs.
editor=$1
out=$2
case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp"
printf '[Div]\r\nShowSplash=0\r\n[Settings]\r\nLogLevel=2\r\n' > "$work/program/Config.dat"
# The explanation texts lie beside the built program.
cp "$(dirname "$editor")"/Step2.*.rtf "$work/program/" 2>/dev/null
log="$work/script.txt.log"
fail() { echo "$1"; cat "$log" 2>/dev/null; cat "$work/boxes.log" 2>/dev/null; cat "$work/out.txt"; exit 1; }
# The line of a control in the Nth "widgets" of the log (from 1).
control() { awk -v n="$1" -v name="$2" '/^dialog=/{k++} k==n && $1==name' FS='\t' "$log"; }
value() { control "$1" "$2" | cut -f4; }

case $case in
defaults)
  rm -f "$out"/defaults_*.png
  cat > "$work/script.txt" <<SCRIPT
wait 800
action EditGlobalDefaultsAction
widgets
set FrameWidthDBEdit 1024
set FrameHeightDBEdit 768
wait 200
widgets
screenshot $out/defaults_large.png
set InheritFrameSizeDBCheckBox 1
wait 200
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
wait 800
key Ctrl+Alt+W
wait 300
widgets
screenshot $out/wizard_step1.png
press NextButton
wait 200
widgets
screenshot $out/wizard_step2.png
set ShowTabsCheckBox 1
wait 200
widgets
screenshot $out/wizard_tabs.png
press CloseButton
close
SCRIPT
  ;;
*) echo "unknown case $case"; exit 2 ;;
esac

env PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  TMPDIR="$work/tmp" PICTAVIO_TEST_SCRIPT="$work/script.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  "$editor" > "$work/out.txt" 2>&1
rc=$?
cat "$log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"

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
esac
for f in $shots; do [ -s "$out/$f" ] || fail "no screenshot $f"; done
exit 0
