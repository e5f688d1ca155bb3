#!/bin/sh
# run.sh EDITOR START OUTDIR: the editor's "&Run" with the real replayer on
# a real X server. The editor opens a project of an image slide (a PNG
# picture, which the replayer cannot read as it is, and a caption in a style
# it cannot draw), which stays until the replayer's script looks at it and
# presses Right, and a complex slide that advances after a second; it runs
# the project, and the replayer (found in the
# program folder's "Elements") plays both slides and ends by itself; the
# editor then goes on with its script (hiding its status bar shows in the
# last screenshot) and closes normally. Screenshots of
# the editor before and after and of the show playing are kept in OUTDIR.
# Then the same Run with its replayer killed (SIGKILL) while it plays: the
# editor notices its end, says so in one box and goes on.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
editor=$1
start=$2
out=$3
mkdir -p "$work/program/Elements" "$work/config" "$work/data" "$work/tmp" "$work/prj"
program_folder
# The show's folder goes when the show ends: the replayer's stand-in keeps a
# copy of it and hands over to the real one.
cat > "$work/program/Elements/Start" <<SCRIPT
#!/bin/sh
cp -R "\${1%/*}" "$work/played" && exec "$start" "\$@"
SCRIPT
chmod +x "$work/program/Elements/Start"
convert -size 800x600 gradient:orange-navy "$work/prj/one.png" || exit 1
convert -size 800x600 gradient:green-white "$work/prj/two.jpg" || exit 1
{
  printf '[Nodes]\r\nCount=2\r\n\r\n'
  printf '[Nodes0]\r\nKind=6\r\nFilePath="one.png"\r\nSignature="one"\r\nShortCut=1\r\n\r\n'
  printf '[Nodes1]\r\nKind=10\r\nFilePath="two.jpg"\r\nSignature="two"\r\nObjectCount=1\r\n'
  printf 'InheritUseTimeOut=0\r\nUseTimeOut=1\r\nInheritTimeOutSecs=0\r\nTimeOutSecs=1\r\n\r\n'
  printf '[Nodes1 Object0]\r\nType=3\r\nWidth=800\r\nHeight=600\r\nSolid=1\r\nIsBackground=1\r\nNormPictPathName="two.jpg"\r\n\r\n'
  printf '[Settings]\r\nVersion=3\r\nLoop=0\r\nUseTimeOut=0\r\nTimeOutSecs=1\r\nUseClicks=1\r\nShowTextInImageSlides=1\r\n'
  printf 'InheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\n'
} > "$work/prj/two.QVP"
rm -f "$out/run_before.png" "$out/run_show.png" "$out/run_after.png"
cat > "$work/editor.txt" <<SCRIPT
open $work/prj/two.QVP
screenshot $out/run_before.png
action RunPrjAction
action ViewStatusbarAction
state
screenshot $out/run_after.png
close
SCRIPT
# The first slide waits for the key: once the show is quiet it is on the
# screen.
cat > "$work/start.txt" <<SCRIPT
quiet 1000
screenshot $out/run_show.png
key Right
SCRIPT
bounded "the editor" editor_env \
  PICTAVIO_TEST_SCRIPT="$work/editor.txt" PICTAVIO_CHILD_TEST_SCRIPT="$work/start.txt" \
  PICTAVIO_TRACE_FILE="$work/trace.log" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  PICTAVIO_AUDIO_SINK="fakesink sync=true" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
  "$editor"
rc=$?
echo "--- editor script"; cat "$work/editor.txt.log"
echo "--- replayer trace"; cat "$work/trace.log"; echo
[ "$rc" -eq 0 ] || fail "editor ended with $rc"
grep -qx 'action RunPrjAction enabled' "$work/editor.txt.log" || fail "Run was not enabled"
# Both slides were played, in order, by the replayer.
grep -q 'StartPreload #0' "$work/trace.log" || fail "the first slide was not played"
grep -q 'StartPreload #1' "$work/trace.log" || fail "the second slide was not played"
[ ! -s "$work/boxes.log" ] || { cat "$work/boxes.log"; fail "the replayer showed a box"; }
# The image slide's caption (a text the replayer cannot draw) came as a picture.
grep -q 'object' "$work/trace.log" && fail "an object of the show failed in the replayer"
# The replayer got a copy in a folder of the run's own, not the user's
# project, and the folder went with the show.
show="$work/played/AUTOSHOW.QVP"
[ -f "$show" ] || fail "no show in the run's folder"
[ -z "$(ls -d "$work"/tmp/pictavio-*/PictavioRunDir-* 2>/dev/null)" ] || fail "the run's folder stayed"
grep -q 'Signature="two"' "$show" || fail "the show lacks the second slide"
# The image slide reached the replayer as a complex slide showing its picture
# written as BMP beside the show.
grep -q 'Kind=6' "$show" && fail "the show still holds an image slide"
ls "$(dirname "$show")"/*.BMP >/dev/null 2>&1 || fail "the PNG picture was not converted"
# The first slide (orange at its top) was on the screen.
set -- $(convert "$out/run_show.png" -format '%[fx:int(255*p{512,90}.r)] %[fx:int(255*p{512,90}.b)]' info:)
[ "$1" -gt 180 ] && [ "$2" -lt 100 ] || fail "the image slide's picture was not shown (top pixel red $1, blue $2)"
# After the show the editor went on: its script ran to the end and the window closed.
grep -qx 'title=Pictavio - "two.QVP"' "$work/editor.txt.log" || fail "wrong title after the show"
grep -qx 'close' "$work/editor.txt.log" || fail "the editor did not go on after the show"
for f in run_before.png run_show.png run_after.png; do
  [ -s "$out/$f" ] || fail "no screenshot $f"
done

echo "--- the replayer killed"
rm -rf "$work/played" "$work/boxes.log" "$work"/*.txt.log
printf 'open %s\naction RunPrjAction\nstate\nclose\n' "$work/prj/two.QVP" > "$work/editor.txt"
printf 'quiet 1000\nawait %s\n' "$work/never" > "$work/start.txt"
editor_env PICTAVIO_TEST_SCRIPT="$work/editor.txt" PICTAVIO_CHILD_TEST_SCRIPT="$work/start.txt" \
  PICTAVIO_MSGBOX_LOG="$work/boxes.log" PICTAVIO_AUDIO_SINK="fakesink sync=true" QT_QPA_PLATFORM=xcb \
  QT_ENABLE_HIGHDPI_SCALING=0 "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!
own "$editor_pid"
until_true "the show playing" test -f "$work/start.txt.log"
# The replayer of this test's Run: its show lies in this test's temp folder.
replayer=
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/exe" 2> /dev/null)" = "$(realpath "$start")" ] || continue
  tr '\0' '\n' < "$p/cmdline" 2> /dev/null | grep -q "^$work/tmp/" && replayer=${p#/proc/}
done
[ -n "$replayer" ] || fail "the Run's replayer is not there"
kill -KILL "$replayer"
ended "$editor_pid" "the editor after its replayer was killed"
cat "$work/editor.txt.log" "$work/boxes.log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc after its replayer was killed"
grep -qx 'close' "$work/editor.txt.log" || fail "the editor did not go on after its replayer was killed"
[ "$(count_lines "$work/boxes.log" 'replayer ended unexpectedly')" -eq 1 ] ||
  fail "the replayer's end was not told in one box"
[ -z "$(ls -d "$work"/tmp/pictavio-*/PictavioRunDir-* 2>/dev/null)" ] || fail "the killed run's folder stayed"
exit 0
