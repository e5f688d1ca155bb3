#!/bin/sh
# smoke.sh EDITOR OUTDIR: starts the editor on an X screen (DISPLAY set) in a fresh program
# folder with the splash on, screenshots the splash and then the main window,
# and closes it.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
editor=$1
out=$2
mkdir -p "$work/program" "$work/config" "$work/data"
SPLASH=1 program_folder
rm -f "$out/editor_splash.png" "$out/editor_main.png"
cat > "$work/script.txt" <<SCRIPT
screenshot $out/editor_splash.png
quiet
screenshot $out/editor_main.png
state
close
SCRIPT
bounded "the editor" editor_env \
  PICTAVIO_TEST_SCRIPT="$work/script.txt" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
  "$editor"
rc=$?
cat "$work/script.txt.log"
[ "$rc" -eq 0 ] || { echo "editor ended with $rc"; exit 1; }
for f in editor_splash.png editor_main.png; do
  [ -s "$out/$f" ] || { echo "no screenshot $f"; exit 1; }
done
grep -qx 'title=Pictavio' "$work/script.txt.log" || { echo "wrong title"; exit 1; }
grep -q 'Action: Program started' "$work/program/JobLog.txt" || { echo "no job log"; exit 1; }
exit 0
