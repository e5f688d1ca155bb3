#!/bin/sh
# folderdialog.sh PVTOOL SHOTDIR (on an X server without a window manager):
# the folder-browse dialog (pvtool folder-dialog-demo) run twice with the
# preset T/a: the size grip dragged by (100,50), then Escape, gives
# "result cancel T/a" and "size 458 363 0", and the second run opens at
# that size. A screenshot of the second run is kept in SHOTDIR.
. "${0%/*}/../../../support/jobs.sh"
pvtool=$1
shots=$2
command -v xdotool >/dev/null 2>&1 || exit 77
work=$(mktemp -d)
T="$work/T"
pid=""
cleanup() {
  stop_jobs "$pid"
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; cat "$work/demo.out" "$work/demo.err"; exit 1; }
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$T/a"

# The dialog's window once it shows; its geometry in X Y WIDTH HEIGHT.
dialog() {
  i=0
  until id=$(xdotool search --onlyvisible --name '^Browse for Folder$' 2>/dev/null | head -1) && [ -n "$id" ]; do
    i=$((i + 1))
    [ "$i" -ge 600 ] && fail "no dialog"
    sleep 0.1
  done
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$id")"
}

"$pvtool" folder-dialog-demo --preset "$T/a" --runs 2 > "$work/demo.out" 2> "$work/demo.err" &
pid=$!
dialog
[ "$WIDTH" -eq 358 ] && [ "$HEIGHT" -eq 313 ] || fail "the first run is ${WIDTH}x$HEIGHT, not 358x313"
# The grip sits in the bottom right corner.
gx=$((X + WIDTH - 4))
gy=$((Y + HEIGHT - 4))
xdotool mousemove "$gx" "$gy"
sleep 0.2
xdotool mousedown 1
for s in 1 2 3 4 5; do xdotool mousemove $((gx + 20 * s)) $((gy + 10 * s)); sleep 0.1; done
xdotool mouseup 1
sleep 0.3
# No window manager: the keyboard follows the pointer.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.2
xdotool key Escape
dialog
[ "$WIDTH" -eq 458 ] && [ "$HEIGHT" -eq 363 ] || fail "the second run is ${WIDTH}x$HEIGHT, not 458x363"
import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" "$shots/folder-dialog-demo.png" 2>/dev/null
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.2
xdotool key Escape
wait "$pid"
pid=""
expected="result cancel $T/a
size 458 363 0
result cancel $T/a
size 458 363 0"
[ "$(cat "$work/demo.out")" = "$expected" ] || fail "the probe's lines"
echo "ok: the size the grip gave comes back on the next run; Escape keeps the preset"
