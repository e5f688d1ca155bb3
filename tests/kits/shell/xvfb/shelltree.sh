#!/bin/sh
# shelltree.sh PVTOOL SHOTDIR (on an X server without a window manager): the
# shell folder tree (pvtool shell-tree-demo, 300x500 at 0,0) over a home
# folder inside one temporary folder T, whose trash is T's own: follow a
# path, rename with F2, delete to the trash answered yes and no, another
# program's first subfolder in a folder beside the selected one, a file with a
# wildcard in its name, drag a folder onto another (move; Ctrl: copy; the
# right button pressed meanwhile: nothing; a right-button drag: as chosen at
# the drop), a copy onto a taken name answered No, and a paste of a file
# manager's clipboard (put there by xclip) whose URLs end in ".." and ".".
# A screenshot of the tree is kept in SHOTDIR.
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
. "$support/url-encode.sh"
need xdotool xclip python3
pvtool=$1
shots=$2
T="$work/T"
export HOME="$T/home" XDG_DATA_HOME="$T/data" XDG_CONFIG_HOME="$T/config"
mkdir -p "$T/home/x/y" "$T/data" "$T/config"

await_line() { waitfor "$work/demo.out" "$1" 1 "$demo_pid"; }

# demo ARGS...: the probe, once its tree is filled and shown
demo() {
  probe demo shell-tree-demo "$@"
  await_line '^fill-complete'
  await_line '^window '
  # No window manager: the keyboard follows the pointer.
  xdo mousemove --sync 150 400
  settle demo
}

stop() {
  stop_jobs "$demo_pid"
  ended "$demo_pid" "the shell tree demo"
}

# Follow a path, take a screenshot, rename y to z in place.
demo --select "$T/home/x/y" --screenshot "$shots/shell-tree-demo.png"
await_line "^selected $T/home/x/y\$"
await_line '^screenshot '
# The name opens selected: typing replaces it.
xdo key F2
settle demo
xdo type z
xdo key Return
await_line "^renamed $T/home/x/y $T/home/x/z\$"
[ -d "$T/home/x/z" ] && [ ! -e "$T/home/x/y" ] || fail "y is not z on disk"
echo "ok: selected, renamed y to z"
stop

# Delete answered no keeps z; answered yes puts it in T's trash.
for answer in no yes; do
  demo --select "$T/home/x/z" --answer $answer
  await_line "^selected $T/home/x/z\$"
  xdo key Delete
  await_line '^prompt: Are you sure you want to move "z" to the trash?$'
  settle demo
  stop
done
[ -d "$T/data/Trash/files/z" ] && [ ! -e "$T/home/x/z" ] || fail "z is not in the trash"
# The trash keeps the path percent-encoded, as every trash reader expects.
grep -qxF "Path=$(percent_encode "$T/home/x/z")" "$T/data/Trash/info/z.trashinfo" || fail "the trash info of z"
echo "ok: delete answered no keeps z, yes moves it to the trash"

# Another program makes the first subfolder of a folder shown beside the
# selected one: the folder gets its expand arrow by itself, so Right on it
# opens it and goes in (rows: Desktop, Home, leaf, x). The changes of a
# refresh are waited for as long as only a hang would take.
mkdir "$T/home/leaf"
demo --select "$T/home/x"
await_line "^selected $T/home/x\$" || fail "x not selected"
mkdir "$T/home/leaf/first"
xdo mousemove 90 45 click 1
await_line "^selected $T/home/leaf\$" || fail "leaf not selected"
i=0
until grep -q "^selected $T/home/leaf/first\$" "$work/demo.out"; do
  i=$((i + 1))
  [ "$i" -ge $((hang_tenths / 5)) ] && fail "leaf never showed an arrow for its first subfolder"
  xdo key Right
  sleep 0.5
done
stop
rm -rf "$T/home/leaf"
echo "ok: a first subfolder made by another program brings its folder's arrow"

# A file named with a wildcard goes alone (files shown: option bit 64).
echo star > "$T/home/x/a*.jpg"
echo b > "$T/home/x/ab.jpg"
demo --options 1019 --select "$T/home/x/a*.jpg" --answer yes
await_line "^selected $T/home/x/a\*.jpg\$"
xdo key Delete
await_line '^prompt: Are you sure you want to move "a\*.jpg" to the trash'
settle demo
stop
[ -f "$T/home/x/ab.jpg" ] && [ ! -e "$T/home/x/a*.jpg" ] && [ -f "$T/data/Trash/files/a*.jpg" ] || fail "a*.jpg"
echo "ok: a*.jpg went to the trash, ab.jpg stayed"

# Drag and drop: rows of Home's folders a, b, x under Desktop and Home.
mkdir -p "$T/home/a" "$T/home/b"
echo kept > "$T/home/a/inside.txt"
row() { echo $((9 + 18 * $1)); }
drag() { # drag FROM-ROW TO-ROW [KEY] [RIGHT-PRESS]
  xdo mousemove --sync 90 "$(row "$1")"
  [ -n "$3" ] && xdo keydown "$3"
  xdo mousedown 1
  for dy in 3 6 10; do xdo mousemove --sync 95 $(( $(row "$1") + dy )); done
  settle demo
  xdo mousemove --sync 90 "$(row "$2")"
  settle demo
  [ -n "$4" ] && { xdo mousedown 3; settle demo; xdo mouseup 3; }
  xdo mouseup 1
  settle demo
  [ -n "$3" ] && xdo keyup "$3"
  settle demo
}
# The right button during the drag cancels it: a stays.
demo --select "$T/home/a"
drag 2 3 "" right
[ -d "$T/home/a" ] && [ ! -e "$T/home/b/a" ] || fail "a drag with the right button pressed was not cancelled"
echo "ok: the right button cancels a drag"
# Ctrl copies a into b.
drag 2 3 ctrl
[ -f "$T/home/a/inside.txt" ] && [ -f "$T/home/b/a/inside.txt" ] || fail "Ctrl did not copy a into b"
echo "ok: Ctrl copies"
stop
rm -rf "$T/home/b/a"
# Without keys: a moves into b.
demo --select "$T/home/a"
drag 2 3
[ ! -e "$T/home/a" ] && [ -f "$T/home/b/a/inside.txt" ] || fail "a did not move into b"
echo "ok: a drop moves on one volume"
stop

# A right-button drag asks at the drop (the menu waits for the release of a
# right click, so the drag can start): Move Here. Rows: Desktop, Home, b, x.
demo --select "$T/home/x"
xdo mousemove --sync 90 "$(row 3)" mousedown 3
for dy in 3 6 10; do xdo mousemove --sync 95 $(( $(row 3) - dy )); done
settle demo
xdo mousemove --sync 90 "$(row 2)"
settle demo
xdo mouseup 3
settle demo
xdo key m
settle demo
[ ! -e "$T/home/x" ] && [ -d "$T/home/b/x" ] || fail "the right-button drag did not move x into b"
echo "ok: a right-button drag asks at the drop"
stop
mv "$T/home/b/x" "$T/home/x"

# A copy onto a taken name, answered No, leaves both files as they were.
mkdir -p "$T/home/c"
echo new > "$T/home/c/same.txt"
echo old > "$T/home/b/same.txt"
demo --options 1019 --select "$T/home/c/same.txt" --answer no
# rows: Desktop, Home, b (closed), c, c/same.txt, x
await_line "^selected $T/home/c/same.txt\$"
drag 4 2 ctrl
await_line '^prompt: This folder already contains an item named "same.txt"'
settle demo
stop
[ "$(cat "$T/home/b/same.txt")" = old ] && [ "$(cat "$T/home/c/same.txt")" = new ] || fail "a file changed after No"
echo "ok: a copy onto a taken name answered No changes nothing"

# A paste of URLs ending in ".." and "." (as a file manager puts them on the
# clipboard) answered Yes: "src/sub/.." names src, which arrives as src; the
# target itself and its parent are refused with the reason; nothing outside
# the target changes.
mkdir -p "$T/home/src/sub" "$T/home/dst/inner"
echo new > "$T/home/src/a.txt"
echo old > "$T/home/dst/a.txt"
printf 'copy\n%s\n%s\n%s' "$(file_url "$T/home/src/sub/..")" "$(file_url "$T/home/dst/inner/.")" \
  "$(file_url "$T/home/dst/inner/..")" |
  quick xclip -i -selection clipboard -t x-special/gnome-copied-files >/dev/null 2>&1
demo --select "$T/home/dst/inner" --answer yes
await_line "^selected $T/home/dst/inner\$"
xdo key ctrl+v
await_line "^prompt: These items could not be copied"
grep -q "$T/home/dst/inner: it is the target folder or a folder that holds it" "$work/demo.out" || fail "the target itself not refused"
grep -q "$T/home/dst: it is the target folder or a folder that holds it" "$work/demo.out" || fail "the parent not refused"
stop
[ "$(cat "$T/home/dst/a.txt")" = old ] || fail "dst/a.txt, outside the target, changed"
[ "$(cat "$T/home/dst/inner/src/a.txt")" = new ] || fail "src did not arrive as src"
[ "$(cat "$T/home/src/a.txt")" = new ] || fail "the source changed"
[ -z "$(ls -A "$T/home/dst/inner" | grep -v '^src$')" ] || fail "something else arrived in the target"
echo "ok: a pasted '..' takes only what it names"
