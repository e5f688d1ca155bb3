#!/bin/sh
# shared_settings.sh EDITOR: on an X screen (DISPLAY set), two editors at once
# on one settings folder keep each other's changes. A first run opens X (the
# recent projects: X). Then editor A starts, opens A.QVP and switches Dual
# View on; while it is still open, editor B starts, opens B.QVP, picks the
# second thumbnail style and ends. A ends after B. The settings then hold
# both preferences, and the next start lists A, B and X as recent projects.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
editor=$1
a_pid=
b_pid=
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/p"
program_folder
for name in A B X; do printf '[Nodes]\r\nCount=0\r\n\r\n[Settings]\r\nVersion=3\r\n' > "$work/p/$name.QVP"; done
a="$work/p/A.QVP"
b="$work/p/B.QVP"
x="$work/p/X.QVP"
settings="$work/config/quorix/settings.ini"
start() { # NAME: the editor with the script $work/NAME.txt, in the background
  editor_env \
    PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    "$editor" > "$work/$1.out" 2>&1 &
}
finish() { # NAME PID
  ended "$2" "editor $1"
  echo "--- $1"; cat "$work/$1.txt.log"
  [ "$rc" -eq 0 ] || fail "editor $1 ended with $rc"
}
# until_logged NAME PATTERN PID: waits until the script of NAME logged a line
# matching PATTERN (only while its editor runs).
until_logged() { waitfor "$work/$1.txt.log" "$2" 1 "$3"; }
# stored SECTION-END NAME: the value NAME of the settings' section whose
# name ends in SECTION-END.
stored() {
  awk -v s="$1]" -v n="$2=" '{sub(/\r$/, "")} /^\[/{k = substr($0, length($0) - length(s) + 1) == s; next}
    k && index($0, n) == 1 {v = substr($0, length(n) + 1); sub(/^(sz|dword):/, "", v); print v; exit}' "$settings"
}

# X is closed again, so that no later start opens it by itself.
printf 'open %s\naction PrjCloseAction\nquit\n' "$x" > "$work/first.txt"
start first
finish first $!
[ "$(stored DualViewCheckBox Checked)" = 0 ] || fail "Dual View is not stored off to begin with"
[ "$(stored ThumbnailStyleComboBox ItemIndex)" = 0 ] || fail "the thumbnail style is not stored as the first"

cat > "$work/a.txt" <<SCRIPT
open $a
pref DualViewCheckBox 1
state
await $work/b-ended
quit
SCRIPT
start a
a_pid=$!
own $a_pid
until_logged a '^recent=' "$a_pid"

cat > "$work/b.txt" <<SCRIPT
open $b
pref ThumbnailStyleComboBox 1
state
quit
SCRIPT
start b
b_pid=$!
own $b_pid
finish b "$b_pid"
b_pid=
[ "$(stored ThumbnailStyleComboBox ItemIndex)" = 1 ] || fail "B did not store its thumbnail style"
touch "$work/b-ended"
finish a "$a_pid"
a_pid=

[ "$(stored DualViewCheckBox Checked)" = 1 ] || fail "A's Dual View is lost"
[ "$(stored ThumbnailStyleComboBox ItemIndex)" = 1 ] || fail "B's thumbnail style is lost: A wrote back what it had read"
printf 'state\nquit\n' > "$work/last.txt"
start last
finish last $!
grep -qx "recent=&1 $a|&2 $b|&3 $x" "$work/last.txt.log" || fail "the recent projects are not A, B and X"
exit 0
