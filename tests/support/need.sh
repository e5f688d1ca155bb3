# Sourced by the screen tests' scripts (through screen-test.sh, or alone):
#   need TOOL...   the programs the test needs: a missing one skips the test
#                  (exit 77) on a developer's machine that lacks it; with
#                  PV_REQUIRE_TOOLS set (./build.sh test, which installs every
#                  tool) it fails the test instead.
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    if [ -n "${PV_REQUIRE_TOOLS:-}" ]; then
      echo "FAIL: $tool is not installed, and this run needs every tool (PV_REQUIRE_TOOLS)"
      exit 1
    fi
    echo "skipped: $tool is not installed"
    exit 77
  done
}
