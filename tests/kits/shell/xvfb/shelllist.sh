#!/bin/sh
# shelllist.sh PVTOOL SHOTDIR (on an X server without a window manager): the
# shell file list (pvtool shell-list-demo, 600x400 at 0,0, report view) over a
# temporary folder T: a file made in T shows without input, also while another
# program goes on making files, Return on a folder row and on a link to a
# folder goes there, Backspace comes back, a file row dragged onto a folder
# row moves into it (Ctrl: copies; the right button: as chosen from the menu
# at the drop), dropped onto the list's own empty space stays, a deletion
# answered No keeps the file, and a right click opens the row's menu. A
# screenshot of the screen is kept in SHOTDIR.
. "${0%/*}/../../../support/jobs.sh"
pvtool=$1
shots=$2
command -v xdotool >/dev/null 2>&1 || exit 77
work=$(mktemp -d)
T="$work/T"
pids=""
cleanup() {
  stop_jobs $pids
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; cat "$work/demo.out" "$work/demo.err"; find "$T" | sort; exit 1; }
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$T/sub" "$T/sub2"
echo a > "$T/a.jpg"
echo b > "$T/b.txt"
ln -s "$T/sub2" "$T/go"

# await_line PATTERN [TENTHS] [FROM]: waits for a line of the probe (default
# 10 s), from line FROM on (default 1).
await_line() {
  i=0
  until tail -n "+${3:-1}" "$work/demo.out" 2>/dev/null | grep -q "$1"; do
    i=$((i + 1))
    [ "$i" -ge "${2:-100}" ] && return 1
    sleep 0.1
  done
}

# The rows, folders first by name: go, sub, sub2, a.jpg, b.txt (18 px each
# below the heading).
row() { echo $((27 + 18 * $1)); }

demo() {
  "$pvtool" shell-list-demo "$T" "$@" --quit-after 120000 > "$work/demo.out" 2> "$work/demo.err" &
  pids="$pids $!"
  await_line '^fill ' || fail "the list did not fill"
  i=0
  until xdotool search --onlyvisible --name '^shell-list-demo$' >/dev/null 2>&1; do
    i=$((i + 1))
    [ "$i" -ge 600 ] && fail "no window"
    sleep 0.1
  done
  sleep 0.5
  # No window manager: the keyboard follows the pointer.
  xdotool mousemove 300 350
  sleep 0.2
}

stop() {
  stop_jobs $pids
  wait 2>/dev/null
  pids=""
}

click_row() {
  xdotool mousemove 60 "$(row "$1")" click 1
  sleep 0.3
}

demo --answer no
import -window root "$shots/shell-list-demo.png" 2>/dev/null

# A file made in T shows by itself.
echo c > "$T/c.txt"
await_line '^refresh 6$' 1200 || fail "no refresh after a new file"
echo "ok: a new file shows without input"
rm "$T/c.txt"
await_line '^refresh 5$' 1200 || fail "no refresh after the file went"

# Another program makes a file every 0.45 s: with the focus away from the
# list (the pointer off its window) its notices rest 2 s before a refresh,
# yet a new file shows while the changes go on. The writer runs longer than
# the wait for it, which only a hang reaches.
xdotool mousemove 900 700
from=$(($(wc -l < "$work/demo.out") + 1))
(i=0; while [ ! -e "$work/stop" ] && [ "$i" -lt 280 ]; do : > "$T/w$i.tmp"; i=$((i + 1)); sleep 0.45; done) &
writer=$!
pids="$pids $writer"
await_line '^refresh \([6-9]\|[1-9][0-9][0-9]*\)$' 1200 "$from" || fail "no refresh while another program made files"
own_job "$writer" || fail "the new files showed only once the changes stopped"
touch "$work/stop"
wait "$writer"
from=$(($(wc -l < "$work/demo.out") + 1))
rm -f "$T"/w*.tmp
await_line '^refresh 5$' 1200 "$from" || fail "no refresh after the files went"
echo "ok: a new file shows while another program goes on making files"
xdotool mousemove 300 350
sleep 0.2

# Return on the folder row sub, Backspace back; Return on the link go.
click_row 1
xdotool key Return
await_line "^folder $T/sub\$" || fail "Return on sub"
xdotool key BackSpace
await_line "^folder $T\$" || fail "Backspace back to T"
await_line '^fill 5$' || fail "T filled again"
sleep 0.3
click_row 0
xdotool key Return
await_line "^folder $T/go\$" || fail "Return on the link go"
echo "ok: Return opens a folder row and a link to a folder, Backspace goes back"
xdotool key BackSpace
await_line "^folder $T\$" || fail "back to T"
sleep 0.5

# drag FROM-ROW TO-Y [KEY]: a left drag from a row to a height; KEY is held
# once the drag runs.
drag() {
  xdotool mousemove 60 "$(row "$1")"
  sleep 0.2
  xdotool mousedown 1
  for dy in 3 6 10; do xdotool mousemove 65 $(( $(row "$1") - dy )); sleep 0.1; done
  [ -n "$3" ] && xdotool keydown "$3"
  xdotool mousemove 60 $(( $2 + 2 ))
  sleep 0.3
  xdotool mousemove 60 "$2"
  sleep 0.5
  xdotool mouseup 1
  [ -n "$3" ] && xdotool keyup "$3"
  sleep 0.8
}

# Onto the list's own empty space, even with Ctrl: refused, nothing changes.
click_row 3
drag 3 300 ctrl
[ -f "$T/a.jpg" ] && [ "$(ls -A "$T" | wc -l)" -eq 5 ] || fail "a drop onto the own folder changed it"
grep -q '^prompt: ' "$work/demo.out" && fail "a drop onto the own folder asked"
echo "ok: the list's own items dropped onto its empty space stay"
# Onto the folder row sub: a.jpg moves there.
click_row 3
drag 3 "$(row 1)"
[ -f "$T/sub/a.jpg" ] && [ ! -e "$T/a.jpg" ] || fail "a.jpg did not move into sub"
await_line '^refresh 4$' || fail "the list did not refresh after the move"
echo "ok: a file row dropped onto a folder row moves into it"
# b.txt is row 3 now; Ctrl copies it into sub2.
click_row 3
drag 3 "$(row 2)" ctrl
[ -f "$T/sub2/b.txt" ] && [ -f "$T/b.txt" ] || fail "Ctrl did not copy b.txt into sub2"
echo "ok: Ctrl copies"

# Delete answered No keeps the file.
click_row 3
xdotool key Delete
await_line '^prompt: ' || fail "no question before deleting"
sleep 0.5
[ -f "$T/b.txt" ] || fail "b.txt went although the answer was No"
echo "ok: a deletion answered No keeps the file"

# A right click opens the row's menu as the button comes up: its Delete asks.
xdotool mousemove 60 "$(row 3)" click 3
sleep 0.5
xdotool key d
i=0
until [ "$(grep -c '^prompt: ' "$work/demo.out")" -ge 2 ]; do
  i=$((i + 1))
  [ "$i" -ge 300 ] && fail "the right click's menu did not run Delete"
  sleep 0.1
done
echo "ok: a right click opens the menu"

# A right-button drag onto a folder row asks at the drop: Move Here.
xdotool mousemove 60 "$(row 3)"
sleep 0.2
xdotool mousedown 3
for dy in 3 6 10; do xdotool mousemove 65 $(( $(row 3) - dy )); sleep 0.1; done
xdotool mousemove 60 $(( $(row 1) + 2 ))
sleep 0.3
xdotool mousemove 60 "$(row 1)"
sleep 0.5
xdotool mouseup 3
sleep 0.8
xdotool key m
sleep 0.8
[ -f "$T/sub/b.txt" ] && [ ! -e "$T/b.txt" ] || fail "the right-button drag did not move b.txt into sub"
echo "ok: a right-button drag asks at the drop"
stop
