# Sourced by the screen tests' scripts (through screen-test.sh) and by
# on-xvfb.sh: the one bound of every wait, read from the header the programs'
# test hooks and the test programs use, as hang_ms, hang_tenths (polls of
# 0.1 s) and hang_seconds; and the watch over a whole script, watch_hangs
# times as long (tests/support/HangWatch.h), as watch_seconds.
hang_ms=$(sed -n 's/^inline constexpr int kTestHangMs = \([0-9]*\);.*/\1/p' "${support:?}/../../platform/ui/HangBound.h")
[ -n "$hang_ms" ] || { echo "FAIL: no hang bound in platform/ui/HangBound.h"; exit 1; }
watch_hangs=$(sed -n 's/^inline constexpr int kTestWatchHangs = \([0-9]*\);.*/\1/p' "$support/HangWatch.h")
[ -n "$watch_hangs" ] || { echo "FAIL: no watch in tests/support/HangWatch.h"; exit 1; }
hang_tenths=$((hang_ms / 100))
hang_seconds=$((hang_ms / 1000))
watch_seconds=$((watch_hangs * hang_seconds))
