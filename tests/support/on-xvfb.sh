#!/bin/sh
# Runs a test program on a virtual X screen of its own (PV_SCREEN, else
# 1024x768x24). Xvfb picks a free display itself (-displayfd), so that screen
# tests running side by side never race for the same one. Without Xvfb the test
# is skipped (exit 77), or fails where every tool must be there
# (PV_REQUIRE_TOOLS); listing the tests needs no screen. The server's files go
# beside the test's work folder when ctest names one (PV_WORK_DIR), and the
# test's temp folder (TMPDIR) with them, so that a test killed at its time-out
# leaves nothing in the temp folder; its next run empties them.
#
# A screen that ends under the test (the server crashed or was killed by
# something else on the machine) is no finding about the program: the server's
# log is shown and the test runs once more on a new screen.
support=${0%/*}
. "$support/jobs.sh"
. "$support/hang.sh"
. "$support/leftovers.sh"
if ! command -v Xvfb >/dev/null 2>&1; then
  [ "${2:-}" = "--gtest_list_tests" ] && exec "$@"
  [ -n "${PV_REQUIRE_TOOLS:-}" ] && { echo "on-xvfb: Xvfb is not installed (PV_REQUIRE_TOOLS)" >&2; exit 1; }
  exit 77
fi
if [ -n "${PV_WORK_DIR:-}" ]; then
  dir=$PV_WORK_DIR.xvfb
  clear_folder "$dir"
  mkdir -p "$dir/tmp" || exit 1
  # What the test makes in the temp folder goes there too.
  export TMPDIR="$dir/tmp"
else
  dir=$(mktemp -d) || exit 1
fi
trap 'stop_jobs "$server"; clear_folder "$dir"' EXIT
trap 'exit 143' TERM INT HUP
server=

# -noreset: the scripts stop one probe before they start the next, and the
# server would reset each time its last client goes; the screen stays as it is
# between programs instead.
start_server() {
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${PV_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
  server=$!
  tries=0
  while [ ! -s "$dir/display" ]; do
    if ! own_job "$server" || [ "$tries" -ge "$hang_tenths" ]; then
      echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2
      exit 1
    fi
    tries=$((tries + 1)); sleep 0.1
  done
  display=:$(cat "$dir/display")
}

stop_server() {
  stop_jobs "$server"
  wait "$server" 2>/dev/null
  server=
}

for attempt in 1 2; do
  start_server
  DISPLAY=$display QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "$@"
  rc=$?
  own_job "$server" && break
  echo "on-xvfb: the X server of display $display ended during the test (exit $rc); its log:" >&2
  cat "$dir/xvfb.log" >&2
  server=
  [ "$rc" -eq 0 ] || [ "$rc" -eq 77 ] && break
  [ "$attempt" -eq 1 ] && echo "on-xvfb: running the test again on a new screen" >&2
done
stop_server
exit $rc
