#!/bin/sh
# unreadable.sh EDITOR START OUTDIR (on an X server): a show whose second
# slide is a damaged JPEG and whose third an LZW TIFF (a compression the
# reader lacks). The editor's script publishes it with "&Go" of
# "&Output...", starts the result with "Test &Result", closes the dialog and
# plays the project with "&Run"; the real replayer, driven by its own
# script, ends each show. Each of the three ends its run with one box naming
# both slides, "Test &Result" and "&Run" before the show starts: the boxes
# and the replayer's trace go into one log, in the order they came. A
# screenshot of the dialog after the run stays in OUTDIR.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
editor=$1
start=$2
out=$3
mkdir -p "$work/program/Elements" "$work/config" "$work/data" "$work/tmp" "$work/prj"
program_folder
cp "$start" "$work/program/Elements/Start" || exit 1
convert -size 320x240 gradient:orange-navy "$work/prj/good.jpg" || exit 1
convert -size 320x240 gradient:green-white "$work/prj/whole.jpg" || exit 1
head -c 150 "$work/prj/whole.jpg" > "$work/prj/broken.jpg"
convert -size 320x240 gradient:red-blue -compress LZW "$work/prj/lzw.tif" || exit 1
{
  printf '[Nodes]\r\nCount=3\r\n\r\n'
  printf '[Nodes0]\r\nKind=6\r\nFilePath="good.jpg"\r\nSignature="good"\r\n\r\n'
  printf '[Nodes1]\r\nKind=6\r\nFilePath="broken.jpg"\r\nSignature="broken"\r\n\r\n'
  printf '[Nodes2]\r\nKind=6\r\nFilePath="lzw.tif"\r\nSignature="lzw"\r\n\r\n'
  printf '[Settings]\r\nVersion=3\r\nLoop=0\r\nUseTimeOut=1\r\nTimeOutSecs=1\r\nUseClicks=1\r\n'
  printf 'ShowTextInImageSlides=0\r\nInheritFrameSize=0\r\nFrameWidth=320\r\nFrameHeight=240\r\n'
} > "$work/prj/show.QVP"
rm -f "$out/unreadable_done.png"
cat > "$work/editor.txt" <<SCRIPT
open $work/prj/show.QVP
action OutputPrjAction
set DestPathEdit $work/out
press GoButton
await $work/out/AUTOSHOW.QVP
quiet 1000
screenshot $out/unreadable_done.png
widgets
press RunOutputtedPrjButton
quiet 500
press Button1
action RunPrjAction
quiet 500
state
quit
SCRIPT
# Each show goes when it has started.
printf 'quiet 1000\nquit\n' > "$work/start.txt"
bounded "the editor" editor_env \
  PICTAVIO_TEST_SCRIPT="$work/editor.txt" PICTAVIO_CHILD_TEST_SCRIPT="$work/start.txt" \
  PICTAVIO_TRACE_FILE="$work/log" PICTAVIO_MSGBOX_LOG="$work/log" \
  PICTAVIO_AUDIO_SINK="fakesink sync=true" "$editor"
rc=$?
echo "--- editor script"; cat "$work/editor.txt.log"
echo "--- boxes and replayer trace"; cat "$work/log"
[ "$rc" -eq 0 ] || fail "editor ended with $rc"
grep -qx 'action OutputPrjAction enabled' "$work/editor.txt.log" || fail "Output was not enabled"
grep -qx 'action RunPrjAction enabled' "$work/editor.txt.log" || fail "Run was not enabled"
grep -q "^RunOutputtedPrjButton	QPushButton	1 1	" "$work/editor.txt.log" || fail "the run did not succeed"
# The pictures' message pictures were published.
[ -f "$work/out/Slide002.JPG" ] && [ -f "$work/out/Slide003.JPG" ] || fail "the slides' pictures are missing"
# One box a run, naming both slides: the run, Test Result, Run.
notice='^message|Pictavio|These slides show a notice in place of a picture that could not be read:'
[ "$(grep -c "$notice" "$work/log")" -eq 3 ] || fail "not one box for each run"
grep "$notice" "$work/log" | while IFS= read -r line; do
  case "$line" in
  *"Slide 2: \"$work/prj/broken.jpg\" (Reader failure. "*"Slide 3: \"$work/prj/lzw.tif\" (Reader failure. "*) ;;
  *) echo "a box does not name both slides: $line"; exit 1 ;;
  esac
done || exit 1
# Test Result and Run told it before their shows started.
at() { grep -n "$1" "$work/log" | sed -n "$2p" | cut -d: -f1; }
[ -n "$(at 'StartPreload #0' 2)" ] || fail "the replayer did not play twice"
[ "$(at "$notice" 2)" -lt "$(at 'StartPreload #0' 1)" ] || fail "Test Result told it after the show started"
[ "$(at "$notice" 3)" -gt "$(at 'StartPreload #0' 1)" ] || fail "Run told it before the first show"
[ "$(at "$notice" 3)" -lt "$(at 'StartPreload #0' 2)" ] || fail "Run told it after the show started"
[ -s "$out/unreadable_done.png" ] || fail "no screenshot"
exit 0
