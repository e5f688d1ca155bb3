#!/bin/sh
# dragdrop.sh PVTOOL (on an X server without a window manager): drags a file
# from drag-demo (a 200x100 window at 0,0) onto drop-demo (a 300x200 list at
# 400,0) with the real pointer and keys, and checks what both sides print;
# then the clipboard against xclip.
. "${0%/*}/../../../support/jobs.sh"
pvtool=$1
command -v xdotool >/dev/null 2>&1 && command -v xclip >/dev/null 2>&1 || exit 77
work=$(mktemp -d)
pids=""
cleanup() {
  stop_jobs $pids
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; for f in "$work"/*.out "$work"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
mkdir -p "$work/T/d"
file="$work/T/d/a b.jpg"
other="$work/T/d/c.jpg"
echo a > "$file"
echo c > "$other"

# waits until FILE has a line matching the pattern (60 s at most: a hang
# detector, long enough for a sanitizer build on a loaded machine)
await_line() {
  i=0
  until grep -q "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -ge 600 ] && return 1
    sleep 0.1
  done
}

# start NAME ARGS...: a probe in the background, printing into NAME.out,
# once its window is mapped
start() {
  name=$1
  shift
  "$pvtool" "$@" --quit-after 30000 > "$work/$name.out" 2> "$work/$name.err" &
  probe=$!
  pids="$pids $probe"
  # A search fails outright when a window it looks at goes away meanwhile
  # (a probe of the case before): try again until the window shows.
  i=0
  until xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; do
    own_job "$probe" || fail "$name ended before its window showed"
    i=$((i + 1))
    [ "$i" -ge 600 ] && fail "no $name window"
    sleep 0.1
  done
}

stop_probes() {
  stop_jobs $pids
  wait 2>/dev/null
  pids=""
}

# press: a left drag from the source's middle to (X, Y), keys held from the start
drag_to() {
  x=$1 y=$2 keys=$3
  xdotool mousemove 100 50
  sleep 0.2
  [ -n "$keys" ] && xdotool keydown "$keys"
  xdotool mousedown 1
  for step in 110 150 250 350 450; do
    xdotool mousemove "$step" 60
    sleep 0.1
  done
  xdotool mousemove "$x" "$y"
  sleep 0.4
}

release() {
  xdotool mouseup 1
  # The keys stay down until the drag has ended: the target reads them again
  # when the drop reaches it, which on a busy machine is after the release.
  await_line "$work/drag-demo.out" '^result' || fail "the drag did not end"
  [ -n "$keys" ] && xdotool keyup "$keys"
  sleep 0.3
}

# case DROP-ARGS DRAG-ARGS KEYS DROP-LINE RESULT-LINE
case_() {
  start drop-demo drop-demo $1
  start drag-demo drag-demo $2 "$file"
  drag_to 550 100 "$3"
  release
  grep -qx "$4" "$work/drop-demo.out" || fail "expected '$4' with '$1' / '$2' / keys '$3'"
  grep -qx "$5" "$work/drag-demo.out" || fail "expected '$5' with '$1' / '$2' / keys '$3'"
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
start drop-demo drop-demo --types link
start drag-demo drag-demo --types copy "$file"
drag_to 550 100 ""
release
grep -q '^drop' "$work/drop-demo.out" && fail "a link-only target took a copy"
grep -qx 'result 3' "$work/drag-demo.out" || fail "the refused drag did not end as cancelled"
echo "ok: a link-only target refuses a copy: result 3"
stop_probes

# mapped names with two files, read already at enter
start drop-demo drop-demo --on-enter
start drag-demo drag-demo --mapped "X.jpg,Y.jpg" "$file" "$other"
drag_to 550 100 ""
release
grep -qx "drop 1 $file as X.jpg $other as Y.jpg" "$work/drop-demo.out" || fail "mapped names"
echo "ok: mapped names"
stop_probes

# Auto-scroll: resting in the bottom margin scrolls down, in the top margin
# (the list's font size) up, one line per 100 ms; Escape cancels the drag.
# A loaded machine delays what the probe sees of the pointer, so the steps
# are waited for, and outside the margins the count must come to rest.
scrolls() { grep -cx "scroll $1" "$work/drop-demo.out"; }
await_scrolls() {
  i=0
  until [ "$(scrolls "$1")" -ge "$2" ]; do
    i=$((i + 1))
    [ "$i" -ge 600 ] && fail "no $2 steps scrolling $1 in the margin"
    sleep 0.1
  done
}
start drop-demo drop-demo
start drag-demo drag-demo "$file"
drag_to 550 196 ""
await_scrolls down 2
sleep 0.3
xdotool mousemove 550 4
await_scrolls up 2
downs=$(scrolls down)
sleep 0.3
ups=$(scrolls up)
xdotool mousemove 550 100
# Resting: the same count over a second, within 30 s.
i=0
after=$(scrolls up)
while :; do
  sleep 1
  now=$(scrolls up)
  [ "$now" -eq "$after" ] && break
  after=$now
  i=$((i + 1))
  [ "$i" -ge 30 ] && fail "scrolling went on outside the margin"
done
xdotool key Escape
release
grep -qx 'leave' "$work/drop-demo.out" || fail "no leave after Escape"
grep -qx 'result 3' "$work/drag-demo.out" || fail "Escape did not cancel"
grep -q '^drop' "$work/drop-demo.out" && fail "Escape dropped"
echo "scroll: $downs down, $ups up, $after up after leaving the margin"
[ "$downs" -ge 2 ] || fail "scrolling down at the bottom edge: $downs steps"
[ "$ups" -ge 2 ] || fail "scrolling up at the top edge: $ups steps"
first_up=$(grep -nx 'scroll up' "$work/drop-demo.out" | head -1 | cut -d: -f1)
last_down=$(grep -nx 'scroll down' "$work/drop-demo.out" | tail -1 | cut -d: -f1)
[ "$last_down" -lt "$first_up" ] || fail "up and down mixed"
echo "ok: auto-scroll"
stop_probes

# The clipboard: what the editor cuts, a file manager reads; what a file
# manager copies, the editor pastes.
start drag-demo drag-demo --clipboard cut "$file"
await_line "$work/drag-demo.out" '^clipboard ok' || fail "no clipboard"
url="file://$(printf '%s' "$file" | sed 's/ /%20/g')"
gnome=$(xclip -o -selection clipboard -t x-special/gnome-copied-files)
[ "$gnome" = "$(printf 'cut\n%s' "$url")" ] || fail "GNOME marker: '$gnome'"
[ "$(xclip -o -selection clipboard -t application/x-kde-cutselection)" = "1" ] || fail "KDE marker"
[ "$(xclip -o -selection clipboard -t text/uri-list | tr -d '\r')" = "$url" ] || fail "uri-list"
echo "ok: cut for the file managers"
stop_probes
start drag-demo drag-demo --clipboard copy "$file"
await_line "$work/drag-demo.out" '^clipboard ok' || fail "no clipboard"
gnome=$(xclip -o -selection clipboard -t x-special/gnome-copied-files)
[ "$gnome" = "$(printf 'copy\n%s' "$url")" ] || fail "GNOME copy marker: '$gnome'"
echo "ok: copy for the file managers"
stop_probes

printf '%s\r\n' "$url" | xclip -i -selection clipboard -t text/uri-list >/dev/null 2>&1
sleep 0.3
out=$("$pvtool" drop-demo --paste 2>/dev/null)
[ "$out" = "paste 1 $file" ] || fail "paste from xclip: '$out'"
printf 'cut\n%s' "$url" | xclip -i -selection clipboard -t x-special/gnome-copied-files >/dev/null 2>&1
sleep 0.3
out=$("$pvtool" drop-demo --paste 2>/dev/null)
[ "$out" = "paste 2 $file" ] || fail "paste of a GNOME cut: '$out'"
echo "ok: paste"
exit 0
