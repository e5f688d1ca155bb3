#pragma once
// The watch over a whole test case or screen script: one still running after
// this many hang bounds waits on something without a bound, and ends with its
// name (the test main's hang watch, the watch of tests/support/screen-test.sh).
// ctest's time-out of a screen case lies beyond it (cmake/PvHelpers.cmake and
// tests/support/hang.sh read the figure from the line below).
#include "platform/ui/HangBound.h"

inline constexpr int kTestWatchHangs = 4;
inline constexpr int kTestWatchMs = kTestWatchHangs * kTestHangMs;
