#!/bin/sh
# published.sh START PVTOOL OUTDIR (on an X server): the sample show, published
# for a CD-ROM with the replayer and auto run, is played by the real replayer
# slide by slide, and so is the original; each slide's screenshot of the
# published show must match the original's (ImageMagick's RMSE). Then a copy
# of the published folder is started through its "autorun" script alone and
# shows the first slide. Screenshots are kept in OUTDIR.
start=$1
pvtool=$2
out=$3
. "$(dirname "$0")/slides.sh"
mkdir -p "$work/program/Elements" "$work/config" "$work/tmp"
cp "$start" "$work/program/Elements/Start" || exit 1
export PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
export PICTAVIO_AUDIO_SINK="fakesink sync=true"

quick "$pvtool" demo-show "$work/demo" >/dev/null || fail "no sample show"
# BMP pictures: what the replayer shows is then exactly what the show holds.
quick "$pvtool" publish "$work/demo/AUTOSHOW.QVP" "$work/cd" --purpose 1 --replayer --autorun --format bmp > "$work/publish.txt"
cat "$work/publish.txt"
grep -qx 'result=true' "$work/publish.txt" || fail "publishing failed"
grep -q '^box=' "$work/publish.txt" && fail "publishing showed a box"
[ -x "$work/cd/Start" ] || fail "no replayer in the show folder"
[ -x "$work/cd/autorun" ] || fail "no auto-run script"

rm -f "$out"/original_*.png "$out"/published_*.png "$out/autorun_first.png"
play_slides original "$start" "$work/demo/AUTOSHOW.QVP" 55061ScKyibgi
play_slides published "$start" "$work/cd/AUTOSHOW.QVP" 55061ScKyibgi
grep -q 'object' "$work/published.trace" && fail "an object of the published show failed in the replayer"
same_slides original published

# The medium's auto-run script alone starts the show of its own folder,
# wherever the folder lies and with the sources gone; the first slide
# follows the splash.
cp -a "$work/cd" "$work/copy of the CD" || exit 1
rm -rf "$work/demo" "$work/cd"
# The splash goes by itself: quiet waits until it has and the first slide
# is up.
cat > "$work/autorun.txt" <<SCRIPT
quiet
screenshot $out/autorun_first.png
key Escape
SCRIPT
from_root() { cd / && exec "$@"; }
bounded "the show started by autorun" from_root env -u PICTAVIO_PROGRAM_DIR PICTAVIO_TEST_SCRIPT="$work/autorun.txt" \
  PICTAVIO_MSGBOX_LOG="$work/autorun.boxes" PICTAVIO_TRACE_FILE="$work/autorun.trace" "$work/copy of the CD/autorun"
echo "--- autorun script"; cat "$work/autorun.txt.log"
[ "$rc" -eq 0 ] || fail "the show started by autorun ended with $rc"
[ ! -s "$work/autorun.boxes" ] || { cat "$work/autorun.boxes"; fail "the show started by autorun showed a box"; }
rmse=$(compare -metric RMSE "$out/original_1.png" "$out/autorun_first.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
echo "autorun first slide: RMSE $rmse"
awk -v r="$rmse" 'BEGIN { exit !(r < 0.005) }' || fail "the show started by autorun did not show the first slide (RMSE $rmse)"
exit 0
