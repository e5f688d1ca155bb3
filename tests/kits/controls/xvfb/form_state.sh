#!/bin/sh
# form_state.sh PVTOOL: on an X screen (DISPLAY set), pvtool form-state-demo
# is moved and sized by xdotool, closed, and started again: it comes back
# where it was left.
support="${0%/*}/../../../support"
. "$support/screen-test.sh"
need xdotool
pvtool=$1
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
run() { # NAME [ARG...]: the demo in the background, its lines in NAME.out
  o=$1; shift
  probe "$o" form-state-demo "$@"
}

run first
waitfor "$work/first.out" '^window ' 1 "$first_pid"
grep -qx 'restored [0-9]* [0-9]* 400 300 0' "$work/first.out" || fail "the first start is not the design size"
find_window '^pvtool form-state-demo$' "$first_pid"
timeout "$hang_seconds" xdotool windowmove --sync "$win" 120 80 || xdo windowmove "$win" 120 80
timeout "$hang_seconds" xdotool windowsize --sync "$win" 500 350 || xdo windowsize "$win" 500 350
# Closed once it has taken in its new place.
settle first
echo quit > "$work/first.in"
ended "$first_pid" "the first start"
[ "$rc" -eq 0 ] || fail "the first start ended with $rc"

run second
waitfor "$work/second.out" '^window ' 1 "$second_pid"
echo quit > "$work/second.in"
ended "$second_pid" "the second start"
[ "$rc" -eq 0 ] || fail "the second start ended with $rc"
cat "$work/first.out" "$work/second.out"
grep -qx 'restored 120 80 500 350 0' "$work/second.out" || fail "the place did not come back"
exit 0
