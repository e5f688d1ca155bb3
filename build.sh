#!/usr/bin/env bash
# The project's two commands:
#   ./build.sh test   install what is needed, build with sanitizers (the benches
#                     and the stub as it ships too), run every test, and
#                     compile the release build's programs with warnings as
#                     errors beside the tests
#                     (extra arguments go to ctest, e.g. ./build.sh test -R Transition)
#   ./build.sh run    install what is needed, build a release build, start the editor
# and two for developers:
#   ./build.sh deps   only install the packages
#   ./build.sh bench  build and run the benchmarks (release build)
#   ./build.sh play   build the replayer and play the sample show (samples/demo,
#                     made on first use by pvtool demo-show)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

# Every Debian package the build, the tests and the programs need.
PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config file
  qt6-base-dev libgl-dev
  libjpeg62-turbo-dev libtiff-dev libpng-dev zlib1g-dev libgif-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  timgm6mb-soundfont fonts-liberation fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  libxcb1-dev xvfb xauth xdotool xclip x11-utils
  xdg-utils
  imagemagick libjpeg-turbo-progs exiv2 poppler-utils libxml2-utils python3 unrtf
  libglib2.0-bin gsettings-desktop-schemas
  libtiff-tools checkit-tiff gdk-pixbuf-tests
  attr e2fsprogs
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  # Another package manager run (an unattended upgrade) holds the lock: wait for it.
  local lock=(-o DPkg::Lock::Timeout=600)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
}

build_jobs() { echo "${PV_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_BASEDIR="$ROOT"
# Objects are shared between checkouts in other folders: the precompiled
# header is known by the checksum CMake writes beside it, and the folder the
# compiler runs in is left out of the hash.
export CCACHE_PCH_EXTSUM=true
export CCACHE_NOHASHDIR=true

configure_and_build() { # dir, cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(build_jobs)"
}

case "${1:-}" in
  test)
    install_packages
    # Warnings in the project's code stop the build.
    configure_and_build "$ROOT/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTAVIO_SANITIZE=ON -DPICTAVIO_WERROR=ON
    # The shipped programs as the release build compiles them (optimised,
    # without sanitizers, which hide some warnings): compiled beside the
    # test run at the lowest priority, so the tests keep the processors;
    # a warning there fails the run too.
    release_check="$ROOT/build/release-check"
    cmake -S "$ROOT" -B "$release_check" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVIO_TESTS=OFF -DPICTAVIO_FUZZ=OFF \
      -DPICTAVIO_WERROR=ON > "$ROOT/build/release-check.log" 2>&1
    nice -n 19 cmake --build "$release_check" -j "$(build_jobs)" >> "$ROOT/build/release-check.log" 2>&1 &
    release_check_pid=$!
    # The sanitizers split their options at blanks too: a path is quoted.
    # The leak check does not follow the thread-local blocks of libraries
    # loaded at run time (libjpeg under Qt's JPEG plugin): it guesses where
    # such a block begins from the heap words before it, and on some layouts
    # it guessed a range it then crashed reading ("Tracer caught signal 11"
    # after every case had passed). The blocks stay in its view through the
    # thread's own table of them.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:suppressions='$ROOT/tests/support/asan.supp'"
    export LSAN_OPTIONS="suppressions='$ROOT/tests/support/lsan.supp':print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export PV_BUILD_DIR="$ROOT/build/test"
    export QT_QPA_PLATFORM=offscreen
    # Every tool the tests use was installed above: a missing one is a failure,
    # not a skipped test.
    export PV_REQUIRE_TOOLS=1
    cd "$ROOT/build/test"
    shift
    tests_rc=0
    ctest --output-on-failure -j "$(build_jobs)" --timeout 600 "$@" || tests_rc=$?
    if ! wait "$release_check_pid"; then
      echo "The release build did not compile without warnings ($ROOT/build/release-check.log):" >&2
      grep -E -B2 -A8 'error|warning' "$ROOT/build/release-check.log" | head -100 >&2
      exit 1
    fi
    exit "$tests_rc"
    ;;
  run)
    install_packages
    configure_and_build "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DPICTAVIO_TESTS=OFF -DPICTAVIO_FUZZ=OFF
    editor="$ROOT/build/release/bin/Pictavio"
    if [ ! -x "$editor" ]; then
      echo "The editor was not built: $editor is missing." >&2
      exit 1
    fi
    exec "$editor"
    ;;
  play)
    install_packages
    cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVIO_TESTS=OFF -DPICTAVIO_FUZZ=OFF
    cmake --build "$ROOT/build/release" -j "$(build_jobs)" --target Start pvtool
    if [ ! -f "$ROOT/samples/demo/AUTOSHOW.QVP" ]; then
      "$ROOT/build/release/tools/pvtool/pvtool" demo-show "$ROOT/samples/demo"
    fi
    exec "$ROOT/build/release/bin/Elements/Start" "$ROOT/samples/demo/AUTOSHOW.QVP"
    ;;
  deps)
    install_packages
    ;;
  bench)
    install_packages
    configure_and_build "$ROOT/build/bench" -DCMAKE_BUILD_TYPE=Release -DPICTAVIO_TESTS=OFF -DPICTAVIO_FUZZ=OFF -DPICTAVIO_BENCH=ON
    for b in "$ROOT"/build/bench/bench/bench_*; do [ -x "$b" ] && "$b"; done
    ;;
  *)
    echo "usage: $0 test|run|play|deps|bench" >&2
    exit 2
    ;;
esac
