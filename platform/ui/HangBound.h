#pragma once
// The one bound of every wait for a state that must come, in the test hooks,
// the tests and the screen tests' scripts (tests/support/hang.sh reads the
// figure from the line below): so long that only a hang reaches it, on a
// loaded machine too.
inline constexpr int kTestHangMs = 120000;
