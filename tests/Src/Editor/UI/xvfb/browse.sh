#!/bin/sh
# browse.sh EDITOR PVTOOL OUTDIR: on an X screen (DISPLAY set), the editor
# browses a folder of ImageMagick pictures (big.jpg 2000x1500, small.png
# 100x50 red, img2.jpg, img10.jpg, notes.txt, sub/x.bmp) with every slow
# thumbnail cached (PICTAVIO_THUMBNAIL_CACHE_MS=0):
#   - four tiles and "4 thumbnails in files tab."; small.png's tile shows red
#     with its one-to-one badge and has no cache entry; big.jpg's entry is
#     named as "pvtool thumb-name" says;
#   - a real click (xdotool) selects a tile: its caption line turns black;
#   - a real drag of a tile onto "pvtool drop-demo" (a link target) drops
#     its file, and the status bar reads "Linked successfully" (the editor's
#     script looks for it from before the drag on: the text goes after 4 s,
#     sooner than a round trip through this script may end on a busy machine);
#   - Include Sub Folders adds x.bmp flagged R; Goto Sub Folder on it moves
#     the tree to sub; "by Number" puts img2 before img10;
#   - a picture touched meanwhile gets a new entry, an entry older than its
#     picture is made again, and Refresh shows a file made meanwhile;
#   - the folder chosen last is the start-up folder of the next start.
# Screenshots stay in OUTDIR (browse_*.png).
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need xdotool convert
editor=$1
pvtool=$2
out=$3
program_folder
mkdir -p "$work/program/Demos/About Pictavio" "$work/pics/sub"
pics="$work/pics"
convert -size 2000x1500 gradient:yellow-blue "$pics/big.jpg"
convert -size 100x50 xc:red "$pics/small.png"
convert -size 400x300 gradient:green-black "$pics/img2.jpg"
convert -size 400x300 gradient:white-purple "$pics/img10.jpg"
echo "not a picture" > "$pics/notes.txt"
convert -size 300x200 xc:orange "$pics/sub/x.bmp"
cache="$work/program/Thumbnails"
# searchtime FILE: the file's last-write time as the search gives it (local
# time, two-second precision).
searchtime() { t=$(stat -c %Y "$1"); date -d "@$((t - t % 2))" '+%Y-%m-%d %H:%M:%S'; }

run() { # NAME: the editor with the script $work/NAME.txt, in the background
  editor_env PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    PICTAVIO_THUMBNAIL_CACHE_MS=0 "$editor" > "$work/$1.out" 2>&1 &
  editor_pid=$!
  own $editor_pid
}
finish() { # NAME
  ended "$editor_pid" "the editor"; editor_pid=
  [ "$rc" -eq 0 ] || fail "the editor ended with $rc"
}
# waitlog NAME TEXT: until the script's log has a line starting with TEXT.
waitlog() { waitfor "$work/$1.txt.log" "^$2" 1 "$editor_pid"; }
# tile NAME N CAPTION: "x y flags" of the Nth "tiles" listing's tile CAPTION.
tile() {
  awk -v n="$2" -v c="$3" -F '\t' '/^tiles /{k++} k==n && $2==c {split($4,r," "); print r[1], r[2], $3; exit}' "$work/$1.txt.log"
}

cat > "$work/first.txt" <<SCRIPT
folder
folder $pics
scanned
tiles Files
state
screenshot $out/browse_files.png
await $work/clicked
tiles Files
screenshot $out/browse_selected.png
status Linked successfully
await $work/dragged
action IncludeSubFoldersAction
scanned
tiles Files
select Files 4
action GotoSubFolderAction
scanned
folder
folder $pics
scanned
action SortByNumberMenuItem
scanned
tiles Files
await $work/touched
action RefreshAction
scanned
tiles Files
screenshot $out/browse_refreshed.png
quit
SCRIPT
run first
waitlog first "screenshot"
log="$work/first.txt.log"
grep -qxF "folder=$work/program/Demos/About Pictavio" "$log" || fail "the tree did not start on the start-up folder"
grep -q "^scanned 4 tiles in " "$log" || fail "not four tiles"
grep -q "^status=.*|4 thumbnails in files tab\.|" "$log" || fail "count text"
set -- $(tile first 1 small)
sx=$1; sy=$2; sflags=$3
[ "$sflags" = "1T" ] || fail "small.png's flags are '$sflags'"
[ "$(rgb "$out/browse_files.png" $((sx + 80)) $((sy + 50)))" = "255,0,0" ] || fail "small.png's tile is not red in its middle"
[ "$(rgb "$out/browse_files.png" $((sx + 152)) $((sy + 112)))" = "0,0,128" ] || fail "no one-to-one badge"
ls "$cache" | grep -q "small'png" && fail "small.png was cached"
big_time=$(searchtime "$pics/big.jpg")
big_name=$(quick "$pvtool" thumb-name "$pics/big.jpg" "$(stat -c %s "$pics/big.jpg")" "$big_time")
[ -f "$cache/$big_name" ] || { ls "$cache"; fail "no entry '$big_name'"; }

# A real click on img10's picture selects it: Flat, selected, black caption line.
set -- $(tile first 1 img10)
xdo mousemove $(($1 + 80)) $(($2 + 40)) click 1
touch "$work/clicked"
waitlog first "screenshot $out/browse_selected.png"
set -- $(tile first 2 img10)
[ "$3" = "SFT" ] || fail "img10 not selected by the click (flags '$3')"
[ "$(rgb "$out/browse_selected.png" $(($1 + 120)) $(($2 + 112)))" = "0,0,0" ] || fail "the caption line is not black"
[ "$(rgb "$out/browse_files.png" $(($1 + 120)) $(($2 + 112)))" = "255,255,255" ] || fail "the caption line was not white before"

# A real drag of big.jpg's tile onto a link target beside the window.
"$pvtool" drop-demo --types link > "$work/drop.out" 2>&1 &
drop_pid=$!
own $drop_pid
waitfor "$work/drop.out" '^window ' 1 "$drop_pid"
set -- $(tile first 2 big)
xdo mousemove --sync $(($1 + 30)) $(($2 + 60)) mousedown 1
for step in 20 60 120 200; do xdo mousemove --sync $(($1 + 30 + step)) $(($2 + 40)); done
xdo mousemove --sync 550 100
xdo mousemove --sync 551 100
xdo mouseup 1
waitfor "$work/drop.out" '^drop' 1 "$drop_pid"
stop_jobs "$drop_pid"
grep -qx "drop 4 $pics/big.jpg" "$work/drop.out" || fail "the drop was not big.jpg linked: $(cat "$work/drop.out")"
touch "$work/dragged"
waitlog first "folder=$pics/sub"
grep -q "^status=Linked successfully|" "$log" || fail "no \"Linked successfully\" in the status bar"
set -- $(tile first 3 x)
[ "$3" = "RT" ] || fail "x.bmp not flagged R (flags '$3')"

# Meanwhile: big.jpg touched, img2's entry made older than its picture, a new file.
img2_time=$(searchtime "$pics/img2.jpg")
img2_entry="$cache/$(quick "$pvtool" thumb-name "$pics/img2.jpg" "$(stat -c %s "$pics/img2.jpg")" "$img2_time")"
[ -f "$img2_entry" ] || fail "no entry for img2"
touch -d "@$(( $(stat -c %Y "$pics/img2.jpg") - 3600 ))" "$img2_entry"
touch -d "@$(( $(stat -c %Y "$pics/big.jpg") + 60 ))" "$pics/big.jpg"
convert -size 90x60 xc:navy "$pics/new.png"
touch "$work/touched"
finish first
# By number: img2, then img10, before the names without digits.
awk -F '\t' '/^tiles /{k++} k==4 && NF==4 {print $2}' "$log" | head -2 | tr '\n' ' ' | grep -qx "img2 img10 " || fail "by number"
tail -n +"$(grep -n '^action RefreshAction' "$log" | cut -d: -f1)" "$log" | grep -q "^[0-9]*${tab}new${tab}" || fail "Refresh did not show new.png"
big_time=$(searchtime "$pics/big.jpg")
big_new="$cache/$(quick "$pvtool" thumb-name "$pics/big.jpg" "$(stat -c %s "$pics/big.jpg")" "$big_time")"
[ -f "$big_new" ] || fail "the touched big.jpg got no new entry"
[ "$(stat -c %Y "$img2_entry")" -ge "$(stat -c %Y "$pics/img2.jpg")" ] || fail "the stale entry of img2 was not made again"

# The next start opens the folder chosen last.
printf 'folder\nquit\n' > "$work/second.txt"
run second
finish second
grep -qxF "folder=$pics" "$work/second.txt.log" || fail "the start-up folder is not the one saved at exit"
echo "browse: ok"
