#!/bin/sh
# run_progress.sh EDITOR OUTDIR: the editor's "&Run" on a real X server with
# a project long enough to watch: the progress window shows at once over the
# editor (its title, "Preparing "Run"", the main bar and "&Cancel"), its
# Cancel stops the run, nothing is played (there is no replayer to start:
# a run that went on would fail with a box) and the editor goes on. The
# screenshot of the window is kept in OUTDIR.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
out=$2
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/prj"
program_folder
convert -size 800x600 gradient:orange-navy "$work/prj/one.png" || exit 1
n=150
{
  printf '[Nodes]\r\nCount=%d\r\n\r\n' "$n"
  i=0
  while [ "$i" -lt "$n" ]; do
    printf '[Nodes%d]\r\nKind=6\r\nFilePath="one.png"\r\nSignature="s%d"\r\n\r\n' "$i" "$i"
    i=$((i + 1))
  done
  printf '[Settings]\r\nVersion=3\r\nInheritFrameSize=0\r\nFrameWidth=800\r\nFrameHeight=600\r\n'
} > "$work/prj/long.QVP"
rm -f "$out/run_progress.png"
cat > "$work/editor.txt" <<SCRIPT
open $work/prj/long.QVP
quiet
action RunPrjAction
widgets
screenshot $out/run_progress.png
press CloseButton
quiet
widgets
state
close
SCRIPT
bounded "the editor" editor_env \
  PICTAVIO_TEST_SCRIPT="$work/editor.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
  "$editor"
rc=$?
echo "--- editor script"; cat "$work/editor.txt.log"
[ "$rc" -eq 0 ] || fail "editor ended with $rc"
grep -qx 'action RunPrjAction enabled' "$work/editor.txt.log" || fail "Run was not enabled"
grep -q '^dialog=Progress\.\.\.	' "$work/editor.txt.log" || fail "no progress window while the run went on"
grep -q '^MainJobLabel	QLabel	1 1	Preparing "Run"	' "$work/editor.txt.log" || fail "the window's label is wrong"
grep -q '^MainJobProgressBar	QProgressBar	1 1	' "$work/editor.txt.log" || fail "no main bar"
grep -q '^CloseButton	QPushButton	1 1	Cancel	' "$work/editor.txt.log" || fail "no Cancel button"
grep -qx 'press CloseButton' "$work/editor.txt.log" || fail "Cancel was not pressed"
# Afterwards the main window is the window again, and nothing was played.
[ "$(grep -c '^dialog=Progress' "$work/editor.txt.log")" -eq 1 ] || fail "the progress window stayed"
grep -qx 'title=Pictavio - "long.QVP"' "$work/editor.txt.log" || fail "the editor did not go on"
[ ! -s "$work/boxes.log" ] || fail "a box was shown (the run went on to the replayer?)"
[ -s "$out/run_progress.png" ] || fail "no screenshot"
exit 0
