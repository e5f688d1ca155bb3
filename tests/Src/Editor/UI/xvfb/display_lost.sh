#!/bin/sh
# display_lost.sh EDITOR: the editor on an X server of its own, which is
# killed under it (a logout, a dropped remote session). The display's end ends
# the program at once (the platform layer calls exit), past the end of main:
# the program must still end without a crash or a sanitizer report, and the
# settings file it writes on its way out must be whole.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
editor=$1
program_folder
settings="$work/config/quorix/settings.ini"

# A server of the test's own: on-xvfb.sh's would count as having crashed.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display.txt" 2>"$work/xvfb.err" &
server=$!
own "$server"
until_true "the X server" test -s "$work/display.txt"

cat > "$work/script.txt" <<SCRIPT
quiet
state
SCRIPT
editor_env DISPLAY=":$(cat "$work/display.txt")" QT_QPA_PLATFORM=xcb \
  PICTAVIO_TEST_SCRIPT="$work/script.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.txt" \
  "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!
own "$editor_pid"
waitfor "$work/script.txt.log" '^title=' 1 "$editor_pid"
[ -s "$settings" ] || fail "the editor wrote no settings while it ran"

kill "$server"
ended "$editor_pid" "the editor after its display went"
echo "the editor ended with $rc"
if grep -q 'Sanitizer\|runtime error:' "$work/editor.out"; then fail "a sanitizer report as the editor ended"; fi
[ "$rc" -lt 128 ] || fail "the editor was ended by signal $((rc - 128))"
[ "$rc" -ne 0 ] || fail "the editor without its display ended as if all was well"

# Whole: every line a section, a value or the blank line after a section,
# each ending in CR LF, the last one blank, and the layout the program
# stores on its way out is there.
[ -s "$settings" ] || fail "no settings file"
bad=$(LC_ALL=C awk '!/\r$/ || !(/^\[.*\]\r$/ || /^[^[].*=.*\r$/ || /^\r$/)' "$settings" | head -3)
[ -z "$bad" ] || { echo "$bad"; fail "the settings file has broken lines"; }
[ "$(tail -c 4 "$settings" | od -An -c | tr -d ' ')" = '\r\n\r\n' ] || fail "the settings file ends early"
grep -q 'Pictavio2\\Layout\]' "$settings" || fail "the layout was not stored on the way out"
grep -q '^TreePanelWidth=' "$settings" || fail "the tree's width was not stored on the way out"
ls "$work/config/quorix" | grep -v '^settings\.ini\(\.lock\)\?$' && fail "the settings folder holds a left-over"
exit 0
