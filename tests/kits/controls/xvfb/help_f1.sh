#!/bin/sh
# help_f1.sh PVTOOL: on an X screen (DISPLAY set), starts pvtool help-demo over
# a help folder whose context 1000 is a.html, on a desktop whose program for
# HTML pages records its arguments; presses F1 with xdotool and checks what
# the demo printed and what the program was handed.
. "${0%/*}/../../../support/jobs.sh"
command -v xdotool >/dev/null 2>&1 || exit 77
pvtool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/help/Pictavio-help"
printf '1000 a.html\n' > "$work/help/Pictavio-help/context.txt"
printf '<p>a</p>\n' > "$work/help/Pictavio-help/a.html"
sh "$(dirname "$0")/../../../support/fake-html-program.sh" "$work"

env XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS="$work/none" \
  XDG_CONFIG_DIRS="$work/none" "$pvtool" help-demo --file "$work/help/Pictavio.chm" --context 1000 \
  > "$work/out.txt" 2> "$work/err.txt" &
demo=$!
tries=0
until grep -qx ready "$work/out.txt"; do
  tries=$((tries + 1))
  if [ "$tries" -ge 300 ] || ! own_job "$demo"; then
    echo "the demo did not get ready"; cat "$work/out.txt" "$work/err.txt"; stop_jobs "$demo"; exit 1
  fi
  sleep 0.1
done
xdotool key F1
wait "$demo"
rc=$?
cat "$work/out.txt"
[ "$rc" -eq 0 ] || { echo "help-demo ended with $rc"; cat "$work/err.txt"; exit 1; }
url="file://$work/help/Pictavio-help/a.html"
grep -qx "html $work/help/Pictavio.chm 15 1000" "$work/out.txt" || { echo "no HTML help call"; exit 1; }
grep -qx "open $url" "$work/out.txt" || { echo "no page opened"; exit 1; }
grep -qx "handled 1" "$work/out.txt" || { echo "not handled"; exit 1; }
tries=0
until [ -f "$work/args.txt" ]; do
  tries=$((tries + 1))
  [ "$tries" -ge 600 ] && { echo "the program for HTML pages was not started"; exit 1; }
  sleep 0.1
done
[ "$(cat "$work/args.txt")" = "$url" ] || { echo "the program was handed: $(cat "$work/args.txt")"; exit 1; }
exit 0
