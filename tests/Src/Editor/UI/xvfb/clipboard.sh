#!/bin/sh
# clipboard.sh EDITOR PVTOOL OUTDIR: two editors on one X screen (DISPLAY set).
# The first opens a project of three slides a, b, c, selects the first and the
# third in its strip, copies them and keeps running; the second, a process of
# its own, makes a new project, finds the slides on the X clipboard (the nodes
# format with "Nodes0", "Nodes1", Count=2 and the format's version under
# "Settings"), pastes them: its strip shows
# "(1) a" and "(2) c", both flagged K (their own settings, the second one's
# time-out of 17 s kept), and the project it saves holds them (screenshot
# clipboard_pasted.png kept in OUTDIR).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
pvtool=$2
out=$3
first_pid=
second_pid=
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/pics"
program_folder
convert -size 60x40 xc:red "$work/pics/a.png"
convert -size 60x40 xc:green "$work/pics/b.png"
convert -size 60x40 xc:blue "$work/pics/c.png"
saved="$work/pasted.QVP"
printf '[Settings]\r\nVersion=3\r\n[Nodes]\r\nCount=3\r\n' > "$work/three.QVP"
n=0
for c in a b c; do
  printf '[Nodes%d]\r\nKind=6\r\nFilePath="%s"\r\nSignature="%s"\r\n' $n "$work/pics/$c.png" $c >> "$work/three.QVP"
  n=$((n + 1))
done
printf 'InheritTimeOutSecs=0\r\nTimeOutSecs=17\r\n' >> "$work/three.QVP"
run() { # NAME: an editor with the script $work/NAME.txt, in the background; its pid in $started
  editor_env \
    PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/$1-boxes.log" \
    PICTAVIO_SAVE_FILE="$saved" "$editor" > "$work/$1.out" 2>&1 &
  started=$!
  own $started
}

cat > "$work/first.txt" <<SCRIPT
open $work/three.QVP
select Strip 0,2
action CopyAction
clipboard
await $work/pasted
close
SCRIPT
run first
first_pid=$started
waitfor "$work/first.txt.log" '^count=' 1 "$first_pid"

cat > "$work/second.txt" <<SCRIPT
action PrjNewAction
clipboard
action PasteAction
quiet
tiles Strip
screenshot $out/clipboard_pasted.png
action PrjSaveAsAction
close
SCRIPT
run second
second_pid=$started
ended "$second_pid" "the second editor"; second_pid=
touch "$work/pasted"
ended "$first_pid" "the first editor"; first_rc=$rc; first_pid=
echo "--- first"; cat "$work/first.txt.log"
echo "--- second"; cat "$work/second.txt.log"
[ "$rc" -eq 0 ] || fail "the second editor ended with $rc"
[ "$first_rc" -eq 0 ] || fail "the first editor ended with $first_rc"
for log in first second; do
  grep -q '^formats=.*application/x-pictavio-nodes' "$work/$log.txt.log" || fail "$log: no slides on the clipboard"
  grep -qx 'sections=Nodes|Nodes0|Nodes1|Settings' "$work/$log.txt.log" ||
    fail "$log: other sections"
  grep -qx 'count=2' "$work/$log.txt.log" || fail "$log: not two slides"
done
grep -qx 'action PasteAction enabled' "$work/second.txt.log" || fail "Paste was not enabled"
[ -s "$saved" ] || fail "the pasted project was not saved"
[ -s "$out/clipboard_pasted.png" ] || fail "no screenshot of the pasted strip"
quick "$pvtool" prj-dump "$saved" > "$work/dump.txt" 2>&1 || fail "the saved project does not load"
grep -q '^Nodes=2$' "$work/dump.txt" || fail "not two slides pasted"
grep -q "^Nodes0 Kind=6 .*FilePath=$work/pics/a.png" "$work/dump.txt" || fail "the first slide is not a.png"
grep -q "^Nodes1 Kind=6 .*FilePath=$work/pics/c.png" "$work/dump.txt" || fail "the second slide is not c.png"
tab=$(printf '\t')
grep -q "^0$tab(1) a$tab[A-Z1]*K" "$work/second.txt.log" || fail "the strip's first tile is not a with its own settings"
grep -q "^1$tab(2) c$tab[A-Z1]*K" "$work/second.txt.log" || fail "the strip's second tile is not c with its own settings"
grep -q "^2$tab" "$work/second.txt.log" && fail "more than two tiles"
grep -A2 '^\[Nodes1\]' "$saved" > /dev/null
# Each tile's middle shows its picture.
centre() { # INDEX: the colour in the middle of the strip's tile INDEX on the screenshot
  set -- $(grep "^$1$tab" "$work/second.txt.log" | cut -f4)
  convert "$out/clipboard_pasted.png" -format "%[pixel:p{$(($1 + $3 / 2)),$(($2 + $4 / 2))}]" info:
}
[ "$(centre 0)" = "srgb(255,0,0)" ] || fail "the first tile shows $(centre 0), not red"
[ "$(centre 1)" = "srgb(0,0,255)" ] || fail "the second tile shows $(centre 1), not blue"
awk '/^\[Nodes1\]/{s=1;next} /^\[/{s=0} s' "$saved" | grep -q '^TimeOutSecs=17' || fail "c lost its time-out"
exit 0
