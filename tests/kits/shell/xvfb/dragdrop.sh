#!/bin/sh
# dragdrop.sh PVTOOL (on an X server without a window manager): drags a file
# from drag-demo (a 200x100 window at 0,0) onto drop-demo (a 300x200 list at
# 400,0) with the real pointer and keys, and checks what both sides print;
# then the clipboard against xclip.
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
need xdotool xclip
pvtool=$1
mkdir -p "$work/T/d"
file="$work/T/d/a b.jpg"
other="$work/T/d/c.jpg"
echo a > "$file"
echo c > "$other"

# start NAME ARGS...: a probe in the background, printing into NAME.out, once
# its window is on the screen
start() {
  probe "$@"
  waitfor "$work/$1.out" '^window ' 1 "$(eval echo "\$${1}_pid")"
}

stop_probes() {
  stop_jobs "$drag_pid" "$drop_pid"
  ended "$drag_pid" "the drag probe"
  ended "$drop_pid" "the drop probe"
}

# drag_to X Y KEYS: a left drag from the source's middle to (X, Y), keys held
# from the start
drag_to() {
  x=$1 y=$2 keys=$3
  xdo mousemove --sync 100 50
  [ -n "$keys" ] && xdo keydown "$keys"
  xdo mousedown 1
  for step in 110 150 250 350 450; do
    xdo mousemove --sync "$step" 60
  done
  # The drag has begun before the pointer goes on. When it never does, the
  # source never saw the press or the move, and the failure says so here, not
  # as a result that never came after the release.
  waitfor "$work/drag.out" '^drag$' 1 "$drag_pid"
  settle drag
  xdo mousemove --sync "$x" "$y"
  settle drag
  settle drop
}

release() {
  xdo mouseup 1
  # The keys stay down until the drag has ended: the target reads them again
  # when the drop reaches it, which on a busy machine is after the release.
  waitfor "$work/drag.out" '^result' 1 "$drag_pid"
  [ -n "$keys" ] && xdo keyup "$keys"
  settle drop
}

# xclip_holds TYPE: waits until xclip serves the clipboard in that type.
xclip_holds() {
  tries=0
  until quick xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx "$1"; do
    tries=$((tries + 1)); [ "$tries" -ge "$hang_tenths" ] && fail "xclip did not take the clipboard"; sleep 0.1
  done
}

# case DROP-ARGS DRAG-ARGS KEYS DROP-LINE RESULT-LINE
case_() {
  start drop drop-demo $1
  start drag drag-demo $2 "$file"
  drag_to 550 100 "$3"
  release
  grep -qx "$4" "$work/drop.out" || fail "expected '$4' with '$1' / '$2' / keys '$3'"
  grep -qx "$5" "$work/drag.out" || fail "expected '$5' with '$1' / '$2' / keys '$3'"
  echo "ok: drop-demo $1, drag-demo $2, keys '$3': $4, $5"
  stop_probes
}

all="--types copy,move,link"
case_ "" "" "" "drop 1 $file" "result 0"
case_ "" "$all" "shift" "drop 2 $file" "result 1"
case_ "" "$all" "ctrl+shift" "drop 4 $file" "result 2"
case_ "" "$all" "ctrl" "drop 1 $file" "result 0"
# the project strip (link only) and the browser tiles (move and link)
case_ "--types link" "--types move,link" "" "drop 4 $file" "result 2"
# a source whose effects the target does not take: no drop
start drop drop-demo --types link
start drag drag-demo --types copy "$file"
drag_to 550 100 ""
release
grep -q '^drop' "$work/drop.out" && fail "a link-only target took a copy"
grep -qx 'result 3' "$work/drag.out" || fail "the refused drag did not end as cancelled"
echo "ok: a link-only target refuses a copy: result 3"
stop_probes

# mapped names with two files, read already at enter
start drop drop-demo --on-enter
start drag drag-demo --mapped "X.jpg,Y.jpg" "$file" "$other"
drag_to 550 100 ""
release
grep -qx "drop 1 $file as X.jpg $other as Y.jpg" "$work/drop.out" || fail "mapped names"
echo "ok: mapped names"
stop_probes

# Auto-scroll: resting in the bottom margin scrolls down, in the top margin
# (the list's font size) up, one line per 100 ms; Escape cancels the drag.
# A loaded machine delays what the probe sees of the pointer, so the steps
# are waited for, and outside the margins the count must come to rest.
scrolls() { grep -cx "scroll $1" "$work/drop.out"; }
await_scrolls() { waitfor "$work/drop.out" "^scroll $1\$" "$2" "$drop_pid"; }
start drop drop-demo
start drag drag-demo "$file"
drag_to 550 196 ""
await_scrolls down 2
xdo mousemove --sync 550 4
await_scrolls up 2
downs=$(scrolls down)
ups=$(scrolls up)
xdo mousemove --sync 550 100
settle drag
settle drop
# Resting: the count comes to rest, the same over a second.
i=0
after=$(scrolls up)
while :; do
  settle drop
  sleep 1
  now=$(scrolls up)
  [ "$now" -eq "$after" ] && break
  after=$now
  i=$((i + 1))
  [ "$i" -ge "$hang_seconds" ] && fail "scrolling went on outside the margin"
done
xdo key Escape
release
grep -qx 'leave' "$work/drop.out" || fail "no leave after Escape"
grep -qx 'result 3' "$work/drag.out" || fail "Escape did not cancel"
grep -q '^drop' "$work/drop.out" && fail "Escape dropped"
echo "scroll: $downs down, $ups up, $after up after leaving the margin"
[ "$downs" -ge 2 ] || fail "scrolling down at the bottom edge: $downs steps"
[ "$ups" -ge 2 ] || fail "scrolling up at the top edge: $ups steps"
first_up=$(grep -nx 'scroll up' "$work/drop.out" | head -1 | cut -d: -f1)
last_down=$(grep -nx 'scroll down' "$work/drop.out" | tail -1 | cut -d: -f1)
[ "$last_down" -lt "$first_up" ] || fail "up and down mixed"
echo "ok: auto-scroll"
stop_probes

# The clipboard: what the editor cuts, a file manager reads; what a file
# manager copies, the editor pastes.
start drag drag-demo --clipboard cut "$file"
waitfor "$work/drag.out" '^clipboard ok' 1 "$drag_pid"
url="file://$(printf '%s' "$file" | sed 's/ /%20/g')"
gnome=$(quick xclip -o -selection clipboard -t x-special/gnome-copied-files)
[ "$gnome" = "$(printf 'cut\n%s' "$url")" ] || fail "GNOME marker: '$gnome'"
[ "$(quick xclip -o -selection clipboard -t application/x-kde-cutselection)" = "1" ] || fail "KDE marker"
[ "$(quick xclip -o -selection clipboard -t text/uri-list | tr -d '\r')" = "$url" ] || fail "uri-list"
echo "ok: cut for the file managers"
stop_probes
start drag drag-demo --clipboard copy "$file"
waitfor "$work/drag.out" '^clipboard ok' 1 "$drag_pid"
gnome=$(quick xclip -o -selection clipboard -t x-special/gnome-copied-files)
[ "$gnome" = "$(printf 'copy\n%s' "$url")" ] || fail "GNOME copy marker: '$gnome'"
echo "ok: copy for the file managers"
stop_probes

printf '%s\r\n' "$url" | quick xclip -i -selection clipboard -t text/uri-list >/dev/null 2>&1
xclip_holds text/uri-list
bounded "drop-demo --paste" "$pvtool" drop-demo --paste > "$work/paste.out" 2>/dev/null
out=$(cat "$work/paste.out")
[ "$out" = "paste 1 $file" ] || fail "paste from xclip: '$out'"
printf 'cut\n%s' "$url" | quick xclip -i -selection clipboard -t x-special/gnome-copied-files >/dev/null 2>&1
xclip_holds x-special/gnome-copied-files
bounded "drop-demo --paste" "$pvtool" drop-demo --paste > "$work/paste.out" 2>/dev/null
out=$(cat "$work/paste.out")
[ "$out" = "paste 2 $file" ] || fail "paste of a GNOME cut: '$out'"
echo "ok: paste"
exit 0
