#!/bin/sh
# restart.sh EDITOR OUTDIR: on an X screen (DISPLAY set), the editor started
# three times on one settings folder.
#   1. A first start on empty settings: the preferences' Browser page is
#      confirmed with OK (screenshot restart_browser_1.png).
#   2. The same page after the restart reads exactly as on the first run
#      (restart_browser_2.png, compared with the first); the settings hold no
#      key ending in "." and no caption of a label.
#   3. A window place stored off the screen (Left=4000 on a 1024-wide screen,
#      as after a monitor was removed) opens on the screen, at its size
#      (restart_offscreen.png).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert compare
editor=$1
out=$2
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp"
program_folder
settings="$work/config/quorix/settings.ini"
run() { # NAME: the editor with the script $work/NAME.txt
  bounded "the editor (run $1)" editor_env \
    PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    "$editor" > "$work/$1.out" 2>&1 || { cat "$work/$1.out"; fail "the editor ended with $rc in run $1"; }
  echo "--- $1"; cat "$work/$1.txt.log"
}
# The Browser page's controls in a run's log (the "widgets" listing after
# the dialog's own line). A hidden control is compared by its state and value
# alone: a tab page keeps the size it had when it was last the current page
# and is laid out again when it is shown, so whether the dialog's
# own layout settled before or after the switch to the Browser page is a
# matter of timing, not of what the restart kept.
page() {
  awk -F '\t' '/^dialog=Preferences/{k=1; next}
    k && /\t/{ if ($3 ~ /^0 /) print $1 "\t" $2 "\t" $3 "\t" $4; else print; next} k{exit}' "$work/$1.txt.log"
}
# The dialog's rectangle "W H X Y" as ImageMagick crops it.
crop() { awk -F '\t' '/^dialog=Preferences/{split($2, r, " "); printf "%dx%d+%d+%d", r[3], r[4], r[1], r[2]; exit}' \
  "$work/$1.txt.log"; }

rm -f "$out"/restart_*.png
for n in 1 2; do
  cat > "$work/run$n.txt" <<SCRIPT
action PreferencesAction
set PageControl 1
widgets
screenshot $work/browser_$n.png
press OK
quit
SCRIPT
  run run$n
  [ -n "$(crop run$n)" ] || fail "no Preferences dialog in run $n"
  convert "$work/browser_$n.png" -crop "$(crop run$n)" +repage "$out/restart_browser_$n.png" || fail "no screenshot"
done

[ -n "$(page run1)" ] || fail "no controls listed"
[ "$(page run1)" = "$(page run2)" ] || { page run1 > "$work/a"; page run2 > "$work/b"; diff "$work/a" "$work/b"; fail "the Browser page's controls differ after the restart"; }
[ "$(crop run1)" = "$(crop run2)" ] || fail "the dialog has another place or size after the restart"
pixels=$(compare -metric AE "$out/restart_browser_1.png" "$out/restart_browser_2.png" null: 2>&1)
[ "$pixels" = 0 ] || fail "the Browser page looks different after the restart ($pixels pixels)"
grep -q 'Settings for OptionsForm' "$settings" || fail "the preferences were not stored"
if grep -q '\.]' "$settings"; then grep '\.]' "$settings"; fail "a key of the settings ends in \".\""; fi
if grep -q '^Caption=Startup' "$settings"; then fail "a label's caption is stored"; fi
grep -q 'ThumbnailWidthLabel]' "$settings" || fail "the tile size is not stored"

# The main window's stored place moved off the screen.
awk '/^\[/{main = /Form state for MainForm\]/} main && /^Left=/{print "Left=dword:4000\r"; next} {print}' "$settings" \
  > "$work/settings.tmp" && mv "$work/settings.tmp" "$settings"
grep -q '^Left=dword:4000' "$settings" || fail "the stored place was not changed"
width=$(awk '/^\[/{main = /Form state for MainForm\]/} main && /^Width=/{sub(/\r/, ""); sub(/Width=(dword:)?/, ""); print}' "$settings")
cat > "$work/run3.txt" <<SCRIPT
widgets
screenshot $out/restart_offscreen.png
quit
SCRIPT
run run3
set -- $(awk -F '\t' '/^dialog=/{print $2; exit}' "$work/run3.txt.log")
[ $# -eq 4 ] || fail "no place of the main window"
screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/{split($2, d, "x"); print d[1]; exit}')
[ -n "$screen" ] || screen=1024
[ "$1" -ge 0 ] && [ $(($1 + $3)) -le "$screen" ] || fail "the window lies at x=$1 (width $3), off the $screen-wide screen"
[ "$3" = "$width" ] || fail "the window's width $3 is not the stored $width"
exit 0
