#!/bin/sh
# node_settings.sh EDITOR PVTOOL OUTDIR: on an X screen (DISPLAY set), a
# project of one image slide, the slide clicked in the strip (xdotool) and a
# real Ctrl+E:
#   - "Edit Image Slide Settings" opens; "&More >>" becomes "<< &Less", shows
#     TimeOutGroupBox and makes the dialog taller by its height + 14;
#   - "Add Audio..." answered with A.wav B.wav C.wav, and OK: the strip reads
#     C, B, A, then the slide, which keeps the focus (flag F);
#   - the menu slide's dialog shows the picture and the box panels of its
#     background on its third page.
# Screenshots stay in OUTDIR (nodesettings_*.png).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool convert
editor=$1
pvtool=$2
out=$3
editor_pid=
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/show"
program_folder
rm -f "$out"/nodesettings_*.png
log="$work/script.txt.log"

convert -size 320x240 gradient:orange-purple "$work/show/pic.jpg"
for name in A B C; do printf 'RIFF' > "$work/show/$name.wav"; done
quick "$pvtool" prj-new "$work/show/show.QVP" >/dev/null 2>&1 || fail "no project made"
awk '/^Count=0/ && nodes {print "Count=2\r"; nodes = 0; next} /^\[Nodes\]/ {nodes = 1} {print}
     END {printf "\r\n[Nodes0]\r\nKind=6\r\nFilePath=\"%s\"\r\nSignature=\"pic\"\r\n", pic
          printf "\r\n[Nodes1]\r\nKind=4\r\nSignature=\"index\"\r\n"}' pic="$work/show/pic.jpg" \
  "$work/show/show.QVP" > "$work/show/tmp" && mv "$work/show/tmp" "$work/show/show.QVP"

cat > "$work/script.txt" <<SCRIPT
open $work/show/show.QVP
quiet
tiles Strip
await $work/keyed
widgets
press MoreButton
widgets
screenshot $out/nodesettings_more.png
answer file $work/show/A.wav${tab}$work/show/B.wav${tab}$work/show/C.wav
press AddAudioButton
quiet
press OK
quiet
tiles Strip
screenshot $out/nodesettings_strip.png
select Strip 4
action EditThumbnailPropertiesAction
set PageControl 2
quiet
widgets
screenshot $out/nodesettings_menu.png
press Cancel
answer No
quit
SCRIPT

editor_env \
  PICTAVIO_TEST_SCRIPT="$work/script.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  "$editor" > "$work/out.txt" 2>&1 &
editor_pid=$!
own $editor_pid
# The listing reaches the log whole.
waitfor "$log" '^tiles Strip' 1 "$editor_pid"
# The slide's picture clicked, then the key as the user presses it.
set -- $(awk -F '\t' '$1 == "0" {print $4; exit}' "$log")
[ $# -eq 4 ] || fail "no place of the slide's tile"
xdo mousemove $(($1 + $3 / 2)) $(($2 + $4 / 3)) click 1
xdo key ctrl+e
touch "$work/keyed"
ended "$editor_pid" "the editor"; editor_pid=
cat "$log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"

# control N NAME: the line of a control in the Nth "widgets" (from 1).
control() { awk -v n="$1" -v name="$2" -F '\t' '/^dialog=/{k++} k==n && $1==name' "$log"; }
height() { control "$1" "$2" | cut -f5 | cut -d' ' -f4; }
dialog_height() { awk -v n="$1" -F '\t' '/^dialog=/{k++; if (k==n) {split($2, r, " "); print r[4]}}' "$log"; }
grep -q '^dialog=Edit Image Slide Settings	' "$log" || fail "Ctrl+E did not open \"Edit Image Slide Settings\""
[ "$(control 1 MoreButton | cut -f4)" = "More >>" ] || fail "the button does not read More >> at first"
[ "$(control 1 TimeOutGroupBox | cut -f3)" = "0 0" ] || fail "the time-out group shows at first"
[ "$(control 2 MoreButton | cut -f4)" = "<< Less" ] || fail "the button does not read << Less"
[ "$(control 2 TimeOutGroupBox | cut -f3)" = "1 1" ] || fail "the time-out group does not show"
group=$(height 2 TimeOutGroupBox)
[ -n "$group" ] && [ "$group" -gt 0 ] || fail "no height of the time-out group"
[ $(( $(dialog_height 2) - $(dialog_height 1) )) -eq $((group + 14)) ] || \
  fail "the dialog grew by $(( $(dialog_height 2) - $(dialog_height 1) )), not $group + 14"
grep -q '^open-files|Select Audio Files|' "$work/boxes.log" || fail "no \"Select Audio Files\" dialog"
# The second listing: C, B, A, then the slide, focused.
listing() { awk -F '\t' '/^tiles Strip/{k++; next} k==2 && $1 ~ /^[0-9]+$/ {print $1 "|" $2 "|" $3}' "$log"; }
[ "$(listing | cut -d'|' -f2 | tr '\n' ',')" = "(1) C,(2) B,(3) A,(4) pic,(5) index," ] || fail "not C, B, A, then the slide: $(listing)"
listing | grep -q '^3|(4) pic|[A-Z]*F' || fail "the slide is not focused: $(listing)"
grep -q '^dialog=Edit Menu Slide Settings	' "$log" || fail "the menu slide's dialog did not open"
[ "$(control 3 ImageMainPanel | cut -f3)" = "1 1" ] && [ "$(control 3 MediaMainPanel | cut -f3)" = "1 1" ] || \
  fail "the background page does not show both panels"
for f in nodesettings_more.png nodesettings_strip.png nodesettings_menu.png; do [ -s "$out/$f" ] || fail "no screenshot $f"; done
exit 0
