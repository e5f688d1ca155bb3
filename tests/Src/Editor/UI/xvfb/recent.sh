#!/bin/sh
# recent.sh EDITOR OUTDIR: on an X screen (DISPLAY set), the editor's recent
# projects. Its script opens A and saves it as B; File > Reopen then lists B,
# then A (the menu is opened with real keys through xdotool and kept in a
# screenshot in OUTDIR); choosing A opens it, and the next start lists A,
# then B.
. "${0%/*}/../../../../support/jobs.sh"
command -v xdotool >/dev/null 2>&1 || exit 77
command -v import >/dev/null 2>&1 || exit 77
editor=$1
out=$2
work=$(mktemp -d)
editor_pid=
trap 'stop_jobs "$editor_pid"; rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/p"
printf '[Div]\r\nShowSplash=0\r\n[Settings]\r\nLogLevel=2\r\n' > "$work/program/Config.dat"
printf '[Nodes]\r\nCount=0\r\n\r\n[Settings]\r\nVersion=3\r\n' > "$work/p/A.QVP"
a="$work/p/A.QVP"
b="$work/p/B.QVP"
fail() { echo "$1"; for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done; exit 1; }
run() { # NAME: the editor with the script $work/NAME.txt, in the background
  env PICTAVIO_PROGRAM_DIR="$work/program" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    TMPDIR="$work/tmp" PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    PICTAVIO_SAVE_FILE="$b" "$editor" > "$work/$1.out" 2>&1 &
  editor_pid=$!
}
finish() { # NAME
  wait "$editor_pid"; rc=$?; editor_pid=
  echo "--- $1"; cat "$work/$1.txt.log"
  [ "$rc" -eq 0 ] || { cat "$work/$1.out"; fail "the editor ended with $rc"; }
}

rm -f "$out/recent_menu.png"
cat > "$work/first.txt" <<SCRIPT
wait 1000
open $a
wait 300
action PrjSaveAsAction
wait 500
state
await $work/menu-seen 60000
action MRUItem2
wait 500
state
close
SCRIPT
run first
tries=0
until grep -q '^recent=' "$work/first.txt.log" 2>/dev/null; do
  tries=$((tries + 1))
  { [ "$tries" -ge 300 ] || ! own_job "$editor_pid"; } && fail "the editor's script did not reach its state"
  sleep 0.1
done
# The File menu by its key, up from Exit past the list's commands to Reopen,
# and its submenu open.
win=$(xdotool search --sync --onlyvisible --name '^Pictavio' | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool key alt+f
sleep 0.5
xdotool key Up Up Up Up
sleep 0.3
xdotool key Right
sleep 0.5
import -window root "$out/recent_menu.png"
xdotool key Escape Escape Escape
sleep 0.3
touch "$work/menu-seen"
finish first
grep -qx "recent=&1 $b|&2 $a" "$work/first.txt.log" || fail "Reopen does not list B, then A"
grep -qx 'action MRUItem2 enabled' "$work/first.txt.log" || fail "no second recent project to choose"
grep -qx 'title=Pictavio - "A.QVP"' "$work/first.txt.log" || fail "choosing A did not open it"
grep -qx "recent=&1 $a|&2 $b" "$work/first.txt.log" || fail "A did not come to the top"
[ -s "$b" ] || fail "B was not saved"
[ -s "$out/recent_menu.png" ] || fail "no screenshot of the menu"

printf 'wait 1000\nstate\nclose\n' > "$work/second.txt"
run second
finish second
grep -qx "recent=&1 $a|&2 $b" "$work/second.txt.log" || fail "the next start lists otherwise"
exit 0
