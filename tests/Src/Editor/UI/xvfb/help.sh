#!/bin/sh
# help.sh EDITOR: the real editor on a virtual screen, its help file the
# default one beside the program; F1 on the main window hands the contents
# page (index.html of the help folder) to the desktop's program for HTML
# pages, here a recorder.
command -v xvfb-run >/dev/null 2>&1 || exit 77
editor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program/Pictavio-help"
printf '[Div]\r\nShowSplash=0\r\n' > "$work/program/Config.dat"
printf '<p>contents</p>\n' > "$work/program/Pictavio-help/index.html"
sh "$(dirname "$0")/../../../../support/fake-html-program.sh" "$work"
cat > "$work/script.txt" <<SCRIPT
quiet
key F1
await $work/args.txt
quit
SCRIPT
env PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_DATA_DIRS="$work/none" XDG_CONFIG_DIRS="$work/none" PICTAVIO_MSGBOX_LOG="$work/boxes.txt" \
  PICTAVIO_TEST_SCRIPT="$work/script.txt" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
  xvfb-run -a -s '-screen 0 1024x768x24' "$editor"
rc=$?
cat "$work/script.txt.log"
[ "$rc" -eq 0 ] || { echo "editor ended with $rc"; cat "$work/boxes.txt" 2>/dev/null; exit 1; }
url="file://$work/program/Pictavio-help/index.html"
[ "$(cat "$work/args.txt")" = "$url" ] || { echo "the program for HTML pages was handed: $(cat "$work/args.txt")"; exit 1; }
[ ! -s "$work/boxes.txt" ] || { echo "unexpected boxes:"; cat "$work/boxes.txt"; exit 1; }
exit 0
