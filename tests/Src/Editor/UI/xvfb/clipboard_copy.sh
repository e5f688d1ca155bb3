#!/bin/sh
# clipboard_copy.sh EDITOR OUTDIR: on an X screen (DISPLAY set), a copy
# changes nothing. The editor's script makes a project beside its pictures
# of an image slide, a complex slide made of an image slide, a sound and a
# menu slide,
# saves it, then copies each slide alone: after each copy the status bar does
# not say "Modified", and closing the editor asks nothing. The saved project
# is the file written before the copies (screenshot clipboard_copied.png kept
# in OUTDIR).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
out=$2
editor_pid=
mkdir -p "$work/program" "$work/config" "$work/data" "$work/tmp" "$work/show"
program_folder
convert -size 60x40 xc:navy "$work/show/a_harbour.png"
convert -size 60x40 xc:teal "$work/show/b_sea.png"
# A second of silence: a WAV header and 8,000 samples of 8 bits.
{ printf 'RIFF\144\037\000\000WAVEfmt \020\000\000\000\001\000\001\000\100\037\000\000\100\037\000\000'
  printf '\001\000\010\000data\100\037\000\000'
  head -c 8000 /dev/zero | tr '\000' '\200'; } > "$work/show/c_sound.wav"
saved="$work/show/show.QVP"

rm -f "$out/clipboard_copied.png"
# The Files view in name order: the slides' places below follow from it, not
# from the order the folder lists its files in.
cat > "$work/script.txt" <<SCRIPT
action PrjNewAction
action SortByNameMenuItem
folder $work/show
scanned
select Files 0,1,2
action AddThumbnailsAction
quiet
select Strip 1
action TransformThumbnailToComplexAction
select Strip 2
action InsertMenuAction
quiet
action PrjSaveAsAction
quiet
state
SCRIPT
for i in 0 1 2 3; do
  printf 'select Strip %d\naction CopyAction\nclipboard\nstate\n' "$i" >> "$work/script.txt"
done
cat >> "$work/script.txt" <<SCRIPT
tiles Strip
screenshot $out/clipboard_copied.png
close
SCRIPT
editor_env \
  PICTAVIO_TEST_SCRIPT="$work/script.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  PICTAVIO_SAVE_FILE="$saved" "$editor" > "$work/editor.out" 2>&1 &
editor_pid=$!
own $editor_pid
ended "$editor_pid" "the editor"; editor_pid=
echo "--- script"; cat "$work/script.txt.log"
echo "--- boxes"; cat "$work/boxes.log" 2>/dev/null
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"
[ -s "$saved" ] || fail "the project was not saved"
tab=$(printf '\t')
# Four slides of the kinds made.
kinds=$(sed -n 's/^Kind=//p' "$saved" | tr -d '\r' | tr '\n' ' ')
[ "$(grep -c "^[0-3]$tab(" "$work/script.txt.log")" -eq 4 ] || fail "not four slides in the strip"
grep -q "^4$tab" "$work/script.txt.log" && fail "more than four slides in the strip"
for k in 4 6 10 13; do
  echo " $kinds" | grep -q " $k " || fail "no slide of kind $k saved (kinds: $kinds)"
done
# The complex slide made of a picture beside the project stores it by name.
grep -q '^NormPictPathName="a_harbour.png"\|^NormPictPathName="b_sea.png"' "$saved" ||
  fail "no picture beside the project in a complex slide"
[ "$(grep -c '^count=1$' "$work/script.txt.log")" -eq 4 ] || fail "not four copies of one slide each"
[ "$(grep -c '^status=' "$work/script.txt.log")" -eq 5 ] || fail "not five states logged"
grep '^status=' "$work/script.txt.log" | grep -q 'Modified' && fail "a copy marked the project modified"
grep -q 'Save changes' "$work/boxes.log" 2>/dev/null && fail "closing asked to save changes"
[ -s "$out/clipboard_copied.png" ] || fail "no screenshot"
exit 0
