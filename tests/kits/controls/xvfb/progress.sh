#!/bin/sh
# progress.sh PVTOOL OUTDIR: on an X screen (DISPLAY set), the progress model
# under pvtool progress-demo: a short operation shows no window; a long one
# with a Cancel button shows its window at once, and Escape (a real key,
# through xdotool) cancels it before its end, the window gone at the end
# without a done state; with a Close button the done state's label stays
# until Return. Screenshots of the window are kept in OUTDIR.
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
need xdotool import
pvtool=$1
out=$2

# Waits until the demo printed a line matching $1 (a grep pattern).
await_line() { waitfor "$work/demo.out" "$1" 1 "$demo_pid"; }
# Gives the progress window the keyboard, then presses the key.
press() {
  find_window '^Progress\.\.\.$' "$demo_pid"
  timeout "$hang_seconds" xdotool windowfocus --sync "$win" 2>/dev/null || xdo windowfocus "$win"
  xdo key "$1"
}
start_demo() { probe demo progress-demo "$@"; }
finish_demo() {
  ended "$demo_pid" "progress-demo $*"
  echo "--- progress-demo $*"; cat "$work/demo.out"
  [ "$rc" -eq 0 ] || fail "progress-demo ended with $rc"
  grep -qx finished "$work/demo.out" || fail "the demo did not finish"
}

# A short operation: the hourglass only (50 ms of work against the 500 ms
# delay, so a busy machine still ends it long before the window is due).
start_demo --steps 1 --ms 50 --options 0
finish_demo short
grep -q '^dialog' "$work/demo.out" && fail "a 50 ms operation showed the window"

# Cancel and show at once: the window shows at the start, before the first
# step, not at a step after the 500 ms delay; Escape cancels. The operation is
# long (20 s) so that a busy machine cannot end it before the key arrives; the
# cancel ends it early.
start_demo --steps 400 --ms 50 --options 5
await_line '^dialog '
steps=$(sed -n 's/^dialog [0-9]* step //p' "$work/demo.out")
[ "$steps" = 0 ] || fail "the window showed after $steps steps, as if after the delay: $(grep '^dialog ' "$work/demo.out")"
await_line '^shown '
quick import -window root "$out/progress_running.png"
press Escape
finish_demo cancel
s=$(sed -n 's/^cancelled //p' "$work/demo.out")
[ -n "$s" ] || fail "Escape did not cancel"
[ "$s" -lt 400 ] || fail "the cancel was seen only at step $s"
grep -q '^label' "$work/demo.out" && fail "a done state without a Close button"

# Close button: the done state waits for Return.
start_demo --steps 5 --ms 50 --options 7
await_line '^label '
grep -qx 'label Done generating Slide Show' "$work/demo.out" || fail "wrong done label"
# A done state that did not wait would have finished before the demo took
# its next input.
settle demo
grep -qx finished "$work/demo.out" && fail "the done state did not wait"
quick import -window root "$out/progress_done.png"
press Return
finish_demo done
exit 0
