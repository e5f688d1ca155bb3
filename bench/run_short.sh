#!/bin/sh
# run_short.sh BENCH WORKDIR: runs BENCH once in its short mode, as ctest does
# in the test build: one iteration of each case (--benchmark_min_time=0), the
# small data PICTAVIO_BENCH_SHORT asks the benches for, its temp files in
# WORKDIR (removed at the end, emptied at the start after a run killed at its
# time-out). A case that ends with an error (SkipWithError) fails the run.
bench=$1
work=$2
rm -rf "$work"
mkdir -p "$work" || exit 1
trap 'rm -rf "$work" "$work.out"' EXIT
trap 'exit 143' TERM INT HUP
export TMPDIR="$work" PICTAVIO_BENCH_SHORT=1
# The photos the browsing, viewer and publishing benches make: a few.
export PICTAVIO_BENCH_COUNT=2 PICTAVIO_BENCH_PUBLISH_PHOTOS=3
"$bench" --benchmark_min_time=0 > "$work.out" 2>&1
rc=$?
cat "$work.out"
grep -q 'ERROR OCCURRED' "$work.out" && { echo "FAIL: a case ended with an error"; exit 1; }
[ "$rc" -eq 0 ] || { echo "FAIL: the bench ended with $rc"; exit 1; }
exit 0
