#!/bin/sh
# hostile_folder.sh EDITOR CORPUS OUTDIR: on an X screen (DISPLAY set), the
# editor browses a folder of damaged pictures: the claims_*.png seeds of the
# PNG fuzz corpus CORPUS (48 bytes, one chunk claiming 1.5 GB; forty
# compressed texts of 7 MB), the claims_* seeds of the GIF and JPEG corpora
# beside it (GIFs of 35 bytes claiming canvases of 65001 x 2001 and 11585 x
# 11585, progressive JPEGs of a few hundred bytes claiming 11000 x 11000), a
# PNG whose text chunk has a bad
# checksum (libpng warns and reads on), an LZW TIFF and a sound picture:
#   - the scan ends with a tile for every file and opens no box (the box log
#     stays empty);
#   - the editor's largest resident size while it scanned stays below 512 MB
#     (each of the files once cost 1.5 GB, the JPEGs together 1.75 GB);
#   - the tiles show the pictures, or what stopped them (browse_hostile.png
#     in OUTDIR).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert
editor=$1
corpus=$2
out=$3
editor_pid=
mkdir -p "$work/program/Demos/About Pictavio" "$work/config" "$work/data" "$work/tmp" "$work/pics"
program_folder
pics="$work/pics"
cp "$corpus"/claims_*.png "$pics/"
for other in gif_load jpeg_load; do cp "$corpus/../../$other/corpus"/claims_* "$pics/"; done
convert -size 100x50 xc:red "$pics/sound.png"
convert -size 64x48 gradient:green-black -compress LZW "$pics/lzw.tif"
# A text chunk with a bad checksum behind the header of the sound picture.
{ head -c 33 "$pics/sound.png"; printf '\000\000\000\003tEXtabc\000\000\000\000'; tail -c +34 "$pics/sound.png"; } \
  > "$pics/warned.png"
files=$(ls "$pics" | wc -l)


cat > "$work/scan.txt" <<SCRIPT
folder $pics
scanned
quiet
tiles Files
screenshot $out/browse_hostile.png
await $work/measured
quit
SCRIPT
editor_env \
  PICTAVIO_TEST_SCRIPT="$work/scan.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
  PICTAVIO_THUMBNAIL_CACHE_MS=0 "$editor" > "$work/scan.out" 2>&1 &
editor_pid=$!
own $editor_pid
waitfor "$work/scan.txt.log" '^screenshot' 1 "$editor_pid"
peak=$(awk '/^VmHWM:/ {print int($2 / 1024)}' "/proc/$editor_pid/status")
touch "$work/measured"
ended "$editor_pid" "the editor"; editor_pid=
[ "$rc" -eq 0 ] || fail "the editor ended with $rc"

grep -q "^scanned $files tiles" "$work/scan.txt.log" || fail "not $files tiles scanned"
tiles=$(awk -F '\t' 'NF == 4' "$work/scan.txt.log" | wc -l)
[ "$tiles" -eq "$files" ] || fail "$tiles tiles listed, $files files"
[ -s "$work/boxes.log" ] && fail "a box was shown: $(cat "$work/boxes.log")"
[ -n "$peak" ] && [ "$peak" -lt 512 ] || fail "the editor held $peak MB at most while it scanned"
echo "scanned $files files with no box, at most $peak MB resident"
