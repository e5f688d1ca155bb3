# Shared by the screen tests of published shows (sourced): the screen tests'
# helper (tests/support/screen-test.sh: $work, fail, ...), and playing and
# comparing the sample show's slides. The tests set $out, where screenshots
# stay.
support="${0%/*}/../../../../../support"
. "$support/screen-test.sh"
need compare python3

# play_slides NAME COMMAND...: runs COMMAND (a replayer with its project, or
# a single-file package) with a script that takes a screenshot of each of the
# five picture slides of the sample show once all of it is on the screen
# ($out/NAME_1.png ...) and moves on with Right; the trace goes to
# $work/NAME.trace. A non-zero exit or a box fails the test.
play_slides() {
  name=$1
  shift
  {
    for i in 1 2 3 4 5; do
      echo "quiet 500"
      echo "screenshot $out/${name}_$i.png"
      echo "key Right"
    done
  } > "$work/$name.txt"
  rm -f "$work/$name.boxes" "$work/$name.trace"
  bounded "the show $name" env PICTAVIO_TEST_SCRIPT="$work/$name.txt" PICTAVIO_MSGBOX_LOG="$work/$name.boxes" \
    PICTAVIO_TRACE_FILE="$work/$name.trace" "$@"
  echo "--- $name script"; cat "$work/$name.txt.log"
  [ "$rc" -eq 0 ] || fail "$name: the show ended with $rc"
  [ ! -s "$work/$name.boxes" ] || { cat "$work/$name.boxes"; fail "$name: the show showed a box"; }
}

# same_slides A B: each of the five screenshots of B matches A's
# (ImageMagick's RMSE below 0.005).
same_slides() {
  for i in 1 2 3 4 5; do
    [ -s "$out/$1_$i.png" ] && [ -s "$out/$2_$i.png" ] || fail "no screenshot of slide $i"
    rmse=$(compare -metric RMSE "$out/$1_$i.png" "$out/$2_$i.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    echo "slide $i: RMSE $rmse"
    awk -v r="$rmse" 'BEGIN { exit !(r < 0.005) }' || fail "slide $i of $2 differs from $1 (RMSE $rmse)"
  done
}
