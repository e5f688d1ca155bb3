#!/bin/sh
# progress.sh PVTOOL OUTDIR: on an X screen (DISPLAY set), the progress model
# under pvtool progress-demo: a short operation shows no window; a long one
# with a Cancel button shows its window at once, and Escape (a real key,
# through xdotool) cancels it before its end, the window gone at the end
# without a done state; with a Close button the done state's label stays
# until Return. Screenshots of the window are kept in OUTDIR.
. "${0%/*}/../../../support/jobs.sh"
command -v xdotool >/dev/null 2>&1 || exit 77
command -v import >/dev/null 2>&1 || exit 77
pvtool=$1
out=$2
work=$(mktemp -d)
demo=
trap 'stop_jobs "$demo"; rm -rf "$work"' EXIT
fail() { echo "$1"; cat "$work/out.txt" "$work/err.txt" 2>/dev/null; exit 1; }

# Waits until the demo printed a line matching $1 (a grep pattern).
await_line() {
  tries=0
  until grep -q "$1" "$work/out.txt"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 300 ] || ! own_job "$demo"; then
      grep -q "$1" "$work/out.txt" && return 0
      fail "no line '$1'"
    fi
    sleep 0.1
  done
}
# Gives the progress window the keyboard, then presses the key.
press() {
  win=$(xdotool search --sync --onlyvisible --name '^Progress\.\.\.$' | head -1)
  [ -n "$win" ] || fail "no progress window on the screen"
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool key "$1"
}
start_demo() {
  "$pvtool" progress-demo "$@" > "$work/out.txt" 2> "$work/err.txt" &
  demo=$!
}
finish_demo() {
  wait "$demo"; rc=$?; demo=
  echo "--- progress-demo $*"; cat "$work/out.txt"
  [ "$rc" -eq 0 ] || fail "progress-demo ended with $rc"
  grep -qx finished "$work/out.txt" || fail "the demo did not finish"
}

# A short operation: the hourglass only (50 ms of work against the 500 ms
# delay, so a busy machine still ends it long before the window is due).
start_demo --steps 1 --ms 50 --options 0
finish_demo short
grep -q '^dialog' "$work/out.txt" && fail "a 50 ms operation showed the window"

# Cancel and show at once: the window shows at the start, not after the
# 500 ms delay; Escape cancels. The operation is long (20 s) so that a busy
# machine cannot end it before the key arrives; the cancel ends it early.
start_demo --steps 400 --ms 50 --options 5
await_line '^dialog '
t=$(sed -n 's/^dialog //p' "$work/out.txt")
[ "$t" -lt 450 ] || fail "the window showed after $t ms, as if after the delay"
sleep 1
import -window root "$out/progress_running.png"
press Escape
finish_demo cancel
s=$(sed -n 's/^cancelled //p' "$work/out.txt")
[ -n "$s" ] || fail "Escape did not cancel"
[ "$s" -lt 400 ] || fail "the cancel was seen only at step $s"
grep -q '^label' "$work/out.txt" && fail "a done state without a Close button"

# Close button: the done state waits for Return.
start_demo --steps 5 --ms 50 --options 7
await_line '^label '
grep -qx 'label Done generating Slide Show' "$work/out.txt" || fail "wrong done label"
sleep 0.3
grep -qx finished "$work/out.txt" && fail "the done state did not wait"
import -window root "$out/progress_done.png"
press Return
finish_demo done
exit 0
