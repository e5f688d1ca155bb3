#!/bin/sh
# Runs a test program on a virtual X screen of its own. Xvfb picks a free
# display itself (-displayfd), so that screen tests running side by side never
# race for the same one. Without Xvfb the test is skipped (exit 77); listing
# the tests needs no screen.
if ! command -v Xvfb >/dev/null 2>&1; then
  [ "${2:-}" = "--gtest_list_tests" ] && exec "$@"
  exit 77
fi
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 300 ]; then
    echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2
    kill "$server" 2>/dev/null; rm -rf "$dir"
    exit 1
  fi
  tries=$((tries + 1)); sleep 0.1
done
DISPLAY=:$(cat "$dir/display") QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "$@"
rc=$?
kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"
exit $rc
