#!/bin/sh
# folderdialog.sh PVTOOL SHOTDIR (on an X server without a window manager):
# the folder-browse dialog (pvtool folder-dialog-demo) run twice with the
# preset T/a: the size grip dragged by (100,50), then Escape, gives
# "result cancel T/a" and "size 458 363 0", and the second run opens at
# that size. A screenshot of the second run is kept in SHOTDIR.
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
need xdotool import
pvtool=$1
shots=$2
T="$work/T"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$T/a"

# dialog N: the Nth run's dialog once it is on the screen; its geometry in
# X Y WIDTH HEIGHT.
dialog() {
  waitfor "$work/demo.out" '^dialog [0-9]' "$1" "$demo_pid"
  set -- $(grep '^dialog [0-9]' "$work/demo.out" | sed -n "$1p")
  X=$2 Y=$3 WIDTH=$4 HEIGHT=$5
}

probe demo folder-dialog-demo --preset "$T/a" --runs 2
dialog 1
[ "$WIDTH" -eq 358 ] && [ "$HEIGHT" -eq 313 ] || fail "the first run is ${WIDTH}x$HEIGHT, not 358x313"
# The grip sits in the bottom right corner.
gx=$((X + WIDTH - 4))
gy=$((Y + HEIGHT - 4))
xdo mousemove --sync "$gx" "$gy" mousedown 1
for s in 1 2 3 4 5; do xdo mousemove --sync $((gx + 20 * s)) $((gy + 10 * s)); done
xdo mouseup 1
# No window manager: the keyboard follows the pointer.
xdo mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
settle demo
xdo key Escape
dialog 2
[ "$WIDTH" -eq 458 ] && [ "$HEIGHT" -eq 363 ] || fail "the second run is ${WIDTH}x$HEIGHT, not 458x363"
quick import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" "$shots/folder-dialog-demo.png" 2>/dev/null
xdo mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
settle demo
xdo key Escape
ended "$demo_pid" "the folder dialog demo"
expected="result cancel $T/a
size 458 363 0
result cancel $T/a
size 458 363 0"
[ "$(grep -v '^dialog \|^settled ' "$work/demo.out")" = "$expected" ] || fail "the probe's lines"
echo "ok: the size the grip gave comes back on the next run; Escape keeps the preset"
