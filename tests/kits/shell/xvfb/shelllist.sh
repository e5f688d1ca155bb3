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
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
need xdotool
pvtool=$1
shots=$2
T="$work/T"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$T/sub" "$T/sub2"
echo a > "$T/a.jpg"
echo b > "$T/b.txt"
ln -s "$T/sub2" "$T/go"

# await_line PATTERN [N]: waits for the Nth line of the probe matching PATTERN
# (the first unless given).
await_line() { waitfor "$work/demo.out" "$1" "${2:-1}" "$demo_pid"; }

# The rows, folders first by name: go, sub, sub2, a.jpg, b.txt (18 px each
# below the heading).
row() { echo $((27 + 18 * $1)); }

demo() {
  probe demo shell-list-demo "$T" "$@"
  await_line '^fill '
  await_line '^window '
  # No window manager: the keyboard follows the pointer.
  xdo mousemove --sync 300 350
  settle demo
}

stop() {
  stop_jobs "$demo_pid"
  ended "$demo_pid" "the shell list demo"
  return 0
}

click_row() {
  xdo mousemove --sync 60 "$(row "$1")" click 1
  settle demo
}

demo --answer no
quick import -window root "$shots/shell-list-demo.png" 2>/dev/null

# A file made in T shows by itself.
echo c > "$T/c.txt"
await_line '^refresh 6$'
echo "ok: a new file shows without input"
rm "$T/c.txt"
await_line '^refresh 5$'

# Another program makes a file every 0.45 s: with the focus away from the
# list (the pointer off its window) its notices rest 2 s before a refresh,
# yet a new file shows while the changes go on. The writer runs longer than
# the wait for it, which only a hang reaches.
xdo mousemove --sync 900 700
grown='^refresh \([6-9]\|[1-9][0-9][0-9]*\)$'
seen=$(grep -c -- "$grown" "$work/demo.out")
(i=0; while [ ! -e "$work/stop" ] && [ "$i" -lt $((hang_tenths / 4 + 10)) ]; do : > "$T/w$i.tmp"; i=$((i + 1)); sleep 0.45; done) &
writer=$!
own $writer
await_line "$grown" $((seen + 1))
own_job "$writer" || fail "the new files showed only once the changes stopped"
touch "$work/stop"
ended "$writer" "the writer of new files"
rm -f "$T"/w*.tmp
await_line '^refresh 5$' 2
echo "ok: a new file shows while another program goes on making files"
xdo mousemove --sync 300 350
settle demo

# Return on the folder row sub, Backspace back; Return on the link go.
click_row 1
xdo key Return
await_line "^folder $T/sub\$"
xdo key BackSpace
waitfor "$work/demo.out" "^folder $T\$" 2 "$demo_pid"
waitfor "$work/demo.out" '^fill 5$' 2 "$demo_pid"
click_row 0
xdo key Return
await_line "^folder $T/go\$"
echo "ok: Return opens a folder row and a link to a folder, Backspace goes back"
xdo key BackSpace
waitfor "$work/demo.out" "^folder $T\$" 3 "$demo_pid"
waitfor "$work/demo.out" '^fill 5$' 3 "$demo_pid"
settle demo

# drag FROM-ROW TO-Y [KEY]: a left drag from a row to a height; KEY is held
# once the drag runs.
drag() {
  xdo mousemove --sync 60 "$(row "$1")" mousedown 1
  for dy in 3 6 10; do xdo mousemove --sync 65 $(( $(row "$1") - dy )); done
  # The drag runs once the probe has seen the moves: the key comes then.
  settle demo
  [ -n "$3" ] && xdo keydown "$3"
  xdo mousemove --sync 60 $(( $2 + 2 ))
  xdo mousemove --sync 60 "$2"
  settle demo
  xdo mouseup 1
  settle demo
  [ -n "$3" ] && xdo keyup "$3"
  settle demo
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
await_line '^refresh 4$'
echo "ok: a file row dropped onto a folder row moves into it"
# b.txt is row 3 now; Ctrl copies it into sub2.
click_row 3
drag 3 "$(row 2)" ctrl
[ -f "$T/sub2/b.txt" ] && [ -f "$T/b.txt" ] || fail "Ctrl did not copy b.txt into sub2"
echo "ok: Ctrl copies"

# Delete answered No keeps the file.
click_row 3
xdo key Delete
await_line '^prompt: '
settle demo
[ -f "$T/b.txt" ] || fail "b.txt went although the answer was No"
echo "ok: a deletion answered No keeps the file"

# A right click opens the row's menu as the button comes up: its Delete asks.
xdo mousemove --sync 60 "$(row 3)" click 3
settle demo
xdo key d
waitfor "$work/demo.out" '^prompt: ' 2 "$demo_pid"
echo "ok: a right click opens the menu"

# A right-button drag onto a folder row asks at the drop: Move Here.
xdo mousemove --sync 60 "$(row 3)" mousedown 3
for dy in 3 6 10; do xdo mousemove --sync 65 $(( $(row 3) - dy )); done
settle demo
xdo mousemove --sync 60 $(( $(row 1) + 2 ))
xdo mousemove --sync 60 "$(row 1)"
settle demo
xdo mouseup 3
settle demo
xdo key m
settle demo
[ -f "$T/sub/b.txt" ] && [ ! -e "$T/b.txt" ] || fail "the right-button drag did not move b.txt into sub"
echo "ok: a right-button drag asks at the drop"
stop
