#!/bin/sh
# help_f1.sh PVTOOL: on an X screen (DISPLAY set), starts pvtool help-demo over
# a help folder whose context 1000 is a.html, on a desktop whose program for
# HTML pages records its arguments; presses F1 with xdotool and checks what
# the demo printed and what the program was handed.
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
. "$support/url-encode.sh"
need xdotool python3
pvtool=$1
mkdir -p "$work/help/Pictavio-help"
printf '1000 a.html\n' > "$work/help/Pictavio-help/context.txt"
printf '<p>a</p>\n' > "$work/help/Pictavio-help/a.html"
sh "$support/fake-html-program.sh" "$work"
PATH="$work/bin:$PATH"

env XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS="$work/none" \
  XDG_CONFIG_DIRS="$work/none" "$pvtool" help-demo --file "$work/help/Pictavio.chm" --context 1000 \
  > "$work/demo.out" 2> "$work/demo.err" &
demo=$!
own $demo
waitfor "$work/demo.out" '^ready$' 1 "$demo"
xdo key F1
ended "$demo" "the help demo"
cat "$work/demo.out"
[ "$rc" -eq 0 ] || fail "help-demo ended with $rc"
url=$(file_url "$work/help/Pictavio-help/a.html")
grep -qx "html $work/help/Pictavio.chm 15 1000" "$work/demo.out" || fail "no HTML help call"
grep -qx "open $url" "$work/demo.out" || fail "no page opened"
grep -qx "handled 1" "$work/demo.out" || fail "not handled"
until_true "the program for HTML pages to start" [ -f "$work/args.txt" ]
[ "$(cat "$work/args.txt")" = "$url" ] || fail "the program was handed: $(cat "$work/args.txt")"
exit 0
