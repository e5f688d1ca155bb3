#!/bin/sh
# clipboard_picture.sh EDITOR PVTOOL OUTDIR: on an X screen (DISPLAY set), a
# PNG that another program (xclip) put on the X clipboard is pasted into the
# running editor, which started its picture kit as it always does: with a
# slide of a project current in the strip, Paste adds a second slide
# "Pasted from clipboard" that holds the picture in memory, no box comes up,
# and the project saved then keeps the picture beside itself, pixel for pixel
# the PNG's (screenshot clipboard_picture.png kept in OUTDIR).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xclip convert
editor=$1
pvtool=$2
out=$3
editor_pid=
clip_pid=
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/pics" "$work/saved"
program_folder

convert -size 60x40 xc:green "$work/pics/a.png"
printf '[Settings]\r\nVersion=3\r\n[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=6\r\nFilePath="%s"\r\nSignature="a"\r\n' \
  "$work/pics/a.png" > "$work/one.QVP"
# The picture on the clipboard: orange with a blue square, so that a turn or
# swapped channels show.
convert -size 48x32 xc:orange -fill blue -draw 'rectangle 4,4 15,11' "$work/clip.png"
# xclip keeps serving the clipboard until another program takes it over.
xclip -selection clipboard -t image/png -i "$work/clip.png" -quiet > "$work/xclip.out" 2>&1 &
clip_pid=$!
own $clip_pid
tries=0
until quick xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx 'image/png'; do
  tries=$((tries + 1)); [ "$tries" -ge "$hang_tenths" ] && fail "xclip did not take the clipboard"; sleep 0.1
done

saved="$work/saved/pasted.QVP"
cat > "$work/paste.txt" <<SCRIPT
open $work/one.QVP
select Strip 0
clipboard
action PasteAction
quiet
tiles Strip
screenshot $out/clipboard_picture.png
action PrjSaveAsAction
close
SCRIPT
editor_env \
  PICTAVIO_TEST_SCRIPT="$work/paste.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  PICTAVIO_SAVE_FILE="$saved" "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!
own $editor_pid
ended "$editor_pid" "the editor"; editor_pid=
log="$work/paste.txt.log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"
grep -q '^formats=.*image/png' "$log" || fail "the editor saw no picture on the clipboard"
grep -qx 'action PasteAction enabled' "$log" || fail "Paste was not enabled"
grep -q 'Assertion failure' "$work/boxes.log" 2>/dev/null && fail "an assertion box came up"
# The save dialog and the note that in-memory pictures are saved beside the
# project, nothing else.
grep -v '^save|\|^check|Pictavio|The project contains in-memory pictures' "$work/boxes.log" 2>/dev/null | grep -q . &&
  fail "a box came up"
tab=$(printf '\t')
grep -q "^1$tab(2) Pasted from clipboard$tab[A-Z1]*T" "$log" || fail "no second tile 'Pasted from clipboard' with its picture"
grep -q "^2$tab" "$log" && fail "more than two tiles"
quick "$pvtool" prj-dump "$saved" > "$work/dump.out" 2>&1 || fail "the saved project does not load"
grep -q '^Nodes=2$' "$work/dump.out" || fail "the saved project has not two slides"
picture=$(grep '^Nodes1 Kind=6 ' "$work/dump.out" | grep -o 'FilePath=[^ ]*' | cut -d= -f2-)
[ -n "$picture" ] || fail "the pasted slide has no picture file"
# Beside the project, stored by its bare name.
case "$picture" in */*) fail "the pasted picture $picture is not stored beside the project" ;; esac
picture="$work/saved/$picture"
[ -f "$picture" ] || fail "the pasted picture $picture is missing"
[ "$(identify -format '%w %h' "$picture")" = "48 32" ] || fail "the pasted picture is not 48 x 32"
differ=$(compare -metric AE "$work/clip.png" "$picture" null: 2>&1)
[ "$differ" = "0" ] || fail "the pasted picture differs from the PNG in $differ pixels"
echo "clipboard picture: ok"
