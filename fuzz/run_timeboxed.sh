#!/bin/sh
# run_timeboxed.sh BUILD_DIR [SECONDS]: runs every libFuzzer target of a
# libFuzzer build (configured with -DPICTAVIO_LIBFUZZER=ON, see the README)
# for an equal share of SECONDS (60 unless given), each starting from its
# committed corpus. New inputs go to a temp folder, never into the tree; a
# crash leaves its input in the current folder (crash-*, leak-*, timeout-*)
# and makes the run fail.
set -eu
build=${1:?usage: run_timeboxed.sh BUILD_DIR [SECONDS]}
total=${2:-60}
source_dir=$(cd "$(dirname "$0")" && pwd)
targets=$(find "$build/fuzz" -type f -name 'fuzz_*_libfuzzer' -perm -u+x | sort)
[ -n "$targets" ] || { echo "no libFuzzer targets in $build/fuzz" >&2; exit 2; }
count=$(echo "$targets" | wc -l)
share=$((total / count))
[ "$share" -ge 1 ] || share=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in $targets; do
  name=$(basename "$(dirname "$target")")
  mkdir -p "$work/$name"
  echo "== $name: ${share} s"
  if ! "$target" -max_total_time="$share" -print_final_stats=1 "$work/$name" "$source_dir/$name/corpus" \
      > "$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log"
    failed=1
  fi
done
exit "$failed"
