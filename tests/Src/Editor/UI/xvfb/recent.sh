#!/bin/sh
# recent.sh EDITOR OUTDIR: on an X screen (DISPLAY set), the editor's recent
# projects. Its script opens A and saves it as B; File > Reopen then lists B,
# then A (the menu is opened with real keys through xdotool and kept in a
# screenshot in OUTDIR); choosing A opens it, and the next start lists A,
# then B. The projects lie in the test's work folder, however long its path:
# the menu may shorten them, the script's report names them whole.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool
editor=$1
out=$2
program_folder
mkdir -p "$work/p"
printf '[Nodes]\r\nCount=0\r\n\r\n[Settings]\r\nVersion=3\r\n' > "$work/p/A.QVP"
a="$work/p/A.QVP"
b="$work/p/B.QVP"
run() { # NAME: the editor with the script $work/NAME.txt, in the background
  editor_env PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    PICTAVIO_SAVE_FILE="$b" "$editor" > "$work/$1.out" 2>&1 &
  editor_pid=$!
  own $editor_pid
}
finish() { # NAME
  ended "$editor_pid" "the editor ($1)"
  echo "--- $1"; cat "$work/$1.txt.log"
  [ "$rc" -eq 0 ] || fail "the editor ended with $rc"
}

rm -f "$out/recent_menu.png" "$out/recent_closed.png"
cat > "$work/first.txt" <<SCRIPT
open $a
action PrjSaveAsAction
state
await $work/menu-opened
screenshot $out/recent_menu.png
await $work/menu-closed
screenshot $out/recent_closed.png
action MRUItem2
state
close
SCRIPT
run first
waitfor "$work/first.txt.log" '^recent=' 1 "$editor_pid"
# The File menu by its key, up from Exit past the list's commands to Reopen,
# and its submenu open; the script takes the screenshot once the keys have
# reached the editor and the menus are painted.
find_window '^Pictavio' "$editor_pid"
timeout "$hang_seconds" xdotool windowfocus --sync "$win" 2>/dev/null || xdo windowfocus "$win"
xdo key alt+f Up Up Up Up Right
touch "$work/menu-opened"
waitfor "$work/first.txt.log" "^screenshot $out/recent_menu.png" 1 "$editor_pid"
xdo key Escape Escape Escape
touch "$work/menu-closed"
finish first
grep -qx "recent=&1 $b|&2 $a" "$work/first.txt.log" || fail "Reopen does not list B, then A"
grep -qx 'action MRUItem2 enabled' "$work/first.txt.log" || fail "no second recent project to choose"
grep -qx 'title=Pictavio - "A.QVP"' "$work/first.txt.log" || fail "choosing A did not open it"
grep -qx "recent=&1 $a|&2 $b" "$work/first.txt.log" || fail "A did not come to the top"
[ -s "$b" ] || fail "B was not saved"
[ -s "$out/recent_menu.png" ] && [ -s "$out/recent_closed.png" ] || fail "no screenshots of the menu"
# What the open menus cover: from the File menu at the window's left edge
# over to its Reopen submenu beside it, which is two entries high.
covered() { # X0 X1: the box (W H X Y) of what differs between the shots in those columns
  convert "$out/recent_menu.png" "$out/recent_closed.png" -compose difference -composite -colorspace gray \
    -threshold 0 -crop "$(($2 - $1))x768+$1+0" +repage -format '%@' info: | tr 'x+' '  '
}
set -- $(covered 0 1024)
[ "$3" -lt 20 ] && [ "$1" -gt 300 ] && [ "$2" -gt 150 ] || fail "the File menu and its submenu are not both open ($*)"
set -- $(covered $(($3 + $1 - 40)) $(($3 + $1)))
[ "$2" -ge 36 ] && [ "$2" -le 60 ] || fail "the submenu is not two entries high ($*)"

printf 'state\nclose\n' > "$work/second.txt"
run second
finish second
grep -qx "recent=&1 $a|&2 $b" "$work/second.txt.log" || fail "the next start lists otherwise"
exit 0
