#!/bin/sh
# form_state.sh PVTOOL: on an X screen (DISPLAY set), pvtool form-state-demo
# is moved and sized by xdotool, closed, and started again: it comes back
# where it was left.
. "${0%/*}/../../../support/jobs.sh"
command -v xdotool >/dev/null 2>&1 || exit 77
pvtool=$1
work=$(mktemp -d)
demo=
trap 'stop_jobs "$demo"; rm -rf "$work"' EXIT
mkdir -p "$work/config"
fail() { echo "$1"; cat "$work"/out*.txt "$work/err.txt" 2>/dev/null; exit 1; }
run() { # OUT [ARG...]
  o=$1; shift
  env XDG_CONFIG_HOME="$work/config" "$pvtool" form-state-demo "$@" > "$work/$o" 2> "$work/err.txt" &
  demo=$!
}

run out1.txt --quit-after 4000
tries=0
until grep -q '^restored' "$work/out1.txt"; do
  tries=$((tries + 1))
  { [ "$tries" -ge 300 ] || ! own_job "$demo"; } && fail "the demo did not show"
  sleep 0.1
done
grep -qx 'restored [0-9]* [0-9]* 400 300 0' "$work/out1.txt" || fail "the first start is not the design size"
win=$(xdotool search --sync --onlyvisible --name '^pvtool form-state-demo$' | head -1)
[ -n "$win" ] || fail "no window"
xdotool windowmove --sync "$win" 120 80 || xdotool windowmove "$win" 120 80
xdotool windowsize --sync "$win" 500 350 || xdotool windowsize "$win" 500 350
wait "$demo"; rc=$?; demo=
[ "$rc" -eq 0 ] || fail "the first start ended with $rc"

run out2.txt --quit-after 500
wait "$demo"; rc=$?; demo=
cat "$work/out1.txt" "$work/out2.txt"
[ "$rc" -eq 0 ] || fail "the second start ended with $rc"
grep -qx 'restored 120 80 500 350 0' "$work/out2.txt" || fail "the place did not come back"
exit 0
