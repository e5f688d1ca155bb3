#!/bin/sh
# output.sh EDITOR START PVTOOL OUTDIR (on an X server): "&Output..." on the
# real screen. The editor's script opens the sample show, chooses
# "&Output...", asks for a CD-ROM folder with BMP pictures, sets the
# destination and presses "&Go"; the folder then holds the replayer, the show,
# its pictures, the sound, "AUTORUN.INF" and "autorun". "Test &Result" starts
# the copied replayer on the copied show, which plays (driven by its own
# script) to its end; "&Close" closes the dialog. Screenshots of the dialog
# (its graphics and scaling pages, then before and after the run) and of the
# show playing stay in OUTDIR.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
editor=$1
start=$2
pvtool=$3
out=$4
mkdir -p "$work/program/Elements" "$work/config" "$work/data" "$work/tmp"
program_folder
cp "$start" "$work/program/Elements/Start" || exit 1
quick "$pvtool" demo-show "$work/demo" >/dev/null || fail "no sample show"
rm -f "$out"/output_*.png
cat > "$work/editor.txt" <<SCRIPT
open $work/demo/AUTOSHOW.QVP
action OutputPrjAction
set PurposeComboBox 1
set DestPathEdit $work/cd
set BMPRadioBtn 1
set FewColorRadioBtn 1
screenshot $out/output_graphics.png
set TrueColorRadioBtn 1
set PageControl 4
screenshot $out/output_scaling.png
set PageControl 2
screenshot $out/output_dialog.png
widgets
press GoButton
await $work/cd/AUTORUN.INF
quiet 1000
widgets
screenshot $out/output_done.png
press RunOutputtedPrjButton
quiet 500
widgets
press Button1
state
quit
SCRIPT
# The splash goes with a click; each picture slide is looked at and left
# with Right; the closing screen ends the show by itself.
{
  echo "click"
  for i in 1 2 3 4 5; do
    echo "quiet 500"
    echo "screenshot $out/output_show_$i.png"
    echo "key Right"
  done
} > "$work/start.txt"
bounded "the editor" editor_env \
  PICTAVIO_TEST_SCRIPT="$work/editor.txt" PICTAVIO_CHILD_TEST_SCRIPT="$work/start.txt" \
  PICTAVIO_TRACE_FILE="$work/trace.log" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  PICTAVIO_AUDIO_SINK="fakesink sync=true" "$editor"
rc=$?
echo "--- editor script"; cat "$work/editor.txt.log"
echo "--- replayer script"; cat "$work/start.txt.log"
echo "--- boxes"; cat "$work/boxes.log"
[ "$rc" -eq 0 ] || fail "editor ended with $rc"
grep -qx 'action OutputPrjAction enabled' "$work/editor.txt.log" || fail "Output was not enabled"
# The dialog as the script left it before the run, then after it.
grep -q "^PurposeComboBox	.*	1 CD-ROM	" "$work/editor.txt.log" || fail "the purpose was not CD-ROM"
grep -q "^RunOutputtedPrjButton	QPushButton	1 1	" "$work/editor.txt.log" || fail "Test Result did not show after the run"
grep -q "^AutorunCheckBox	QCheckBox	1 1	1	" "$work/editor.txt.log" || fail "auto run was not on and enabled"
# The folder holds what a CD-ROM show is made of.
cd "$work/cd" || fail "no destination folder"
ls -l
for f in Start AUTOSHOW.QVP AUTORUN.INF autorun; do [ -f "$f" ] || fail "$f is missing"; done
[ -x Start ] || fail "the replayer cannot be started"
[ "$(printf '[Autorun]\r\nOpen="Start"\r\n')" = "$(cat AUTORUN.INF)" ] || fail "AUTORUN.INF reads: $(cat AUTORUN.INF)"
[ "$(ls ./*.BMP | wc -l)" -ge 5 ] || fail "the pictures were not written as BMP"
ls ./*.WAV >/dev/null 2>&1 || fail "the sound was not copied"
grep -q 'BMP"' AUTOSHOW.QVP || fail "the show does not name its BMP pictures"
grep -q "$work" AUTOSHOW.QVP && fail "the show names files by their paths"
# The boxes: the folder made on the user's word, the CD-ROM note, the notice
# of "Test &Result".
grep -q "does not exist. Create it?" "$work/boxes.log" || fail "the new folder was not asked about"
grep -q "Note: 'auto run' on CD's will only work" "$work/boxes.log" || fail "no CD-ROM note"
grep -q "Simply copy these files to deploy the slide show" "$work/boxes.log" || fail "no Test Result notice"
grep -qi "failed\|error" "$work/boxes.log" && fail "a box reported a failure"
# The real replayer played the published show to its end.
grep -q "^key Right" "$work/start.txt.log" || fail "the replayer's script did not run"
[ "$(grep -c '^key Right' "$work/start.txt.log")" -eq 5 ] || fail "the show did not reach its last slide"
grep -q 'StartPreload #0' "$work/trace.log" || fail "the first slide was not played"
grep -q 'object' "$work/trace.log" && fail "an object of the show failed in the replayer"
for f in output_graphics.png output_scaling.png output_dialog.png output_done.png output_show_1.png output_show_5.png; do
  [ -s "$out/$f" ] || fail "no screenshot $f"
done
# The first slide filled the screen (it is not the editor's window).
rmse=$(compare -metric RMSE "$out/output_show_1.png" "$out/output_done.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
awk -v r="$rmse" 'BEGIN { exit !(r > 0.05) }' || fail "the show's first slide looks like the editor (RMSE $rmse)"
exit 0
