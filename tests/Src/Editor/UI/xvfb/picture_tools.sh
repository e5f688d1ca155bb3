#!/bin/sh
# picture_tools.sh EDITOR OUTDIR: on an X screen (DISPLAY set), the editor's
# script focuses photo.jpg (640 x 480, JPEG quality 77, an IPTC City) and
# runs the picture tools on it: Adjust turns it by 90 degrees and saves a
# copy (480 x 640, quality 77); the wallpaper dialog, on a desktop that
# zooms its picture, shows Stretch, and its OK makes the photo the GNOME
# wallpaper, stretched (gsettings on its keyfile back-end), through a bitmap
# in the history folder; the EXIF dialog's City field is typed over and OK
# writes it (exiv2 reads it back; djpeg's pixels unchanged), and the photo's
# keywords, one holding a comma and one blanks at its ends, and its caption
# in Latin-1 stay as they were, byte for byte. Adjust on a
# large photo, its window made larger (xdotool), lays its preview out again
# to fill the larger panel. Adjust turns a photo that another program then
# replaces by a link to another photo: OK writes nothing and says why.
# Adjust turns a PNG that holds a note after its end: OK names what follows
# its picture in the loss box (shot on the screen), and No writes nothing.
# Screenshots of the dialogs are kept in OUTDIR.
support="${0%/*}/../../../../support"
. "$support/screen-test.sh"
need convert exiv2 djpeg gsettings xdotool
# Without GNOME's schemas there is no wallpaper setting to check.
gsettings list-keys org.gnome.desktop.background >/dev/null 2>&1 || need gsettings-desktop-schemas
editor=$1
out=$2
program_folder
mkdir -p "$work/program/Demos/About Pictavio" "$work/pics" "$work/copies"
photo="$work/pics/photo.jpg"
convert -size 640x480 gradient:navy-orange -fill white -draw 'rectangle 0,0 160,96' -quality 77 "$photo"
exiv2 -M'set Iptc.Application2.City String Shelbyville' -M'add Iptc.Application2.Keywords String Smith, John' \
  -M'add Iptc.Application2.Keywords String holiday' -M'add Iptc.Application2.Keywords String " spaced "' \
  -M"set Iptc.Application2.Caption String $(printf 'Caf\351 on the quay')" "$photo"
iptc_but_city() { exiv2 -pi "$1" | grep -av '^Iptc.Application2.City ' | od -c; }
iptc=$(iptc_but_city "$photo")
pixels=$(djpeg -ppm "$photo" | sha256sum)

# One editor run per tool, each on a freshly focused tile.
run() {
  name=$1
  cat > "$work/$name.txt"
  bounded "the editor ($name)" editor_env PICTAVIO_TEST_SCRIPT="$work/$name.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    PICTAVIO_SAVE_FILE="$work/copies/turned.jpg" GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME \
    "$editor" > "$work/$name.out" 2>&1
  cat "$work/$name.txt.log"
  [ "$rc" -eq 0 ] || fail "the editor ended with $rc ($name)"
}

run adjust <<SCRIPT
focus $photo
action AdjustAction
press Button4
widgets
screenshot $out/adjust_dialog.png
press Button1
press CancelButton
quit
SCRIPT
env XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile gsettings set org.gnome.desktop.background picture-options zoom
run wallpaper <<SCRIPT
focus $photo
action SetWindowsWallpaperAction
widgets
screenshot $out/wallpaper_dialog.png
press OKButton
quit
SCRIPT
run exif <<SCRIPT
focus $photo
action ExifAction
set IPTC_City Springfield
widgets
screenshot $out/exif_dialog.png
press OKButton
quit
SCRIPT

# Adjust on a large photo: the Brightness box's label shows its mnemonic
# (no "&"); the window made larger by the X server (xdotool), the preview
# is laid out again and fills its panel's width.
big="$work/pics/big.jpg"
convert -size 1600x1200 gradient:navy-orange -fill white -draw 'rectangle 0,0 400,240' -quality 85 "$big"
cat > "$work/resize.txt" <<SCRIPT
focus $big
action AdjustAction
press Brightness
where PreviewPanel
screenshot $out/adjust_small.png
await $work/resized
where PreviewPanel
widgets
screenshot $out/adjust_resized.png
press CancelButton
quit
SCRIPT
# An editor run in the background on the script NAME.txt, and the wait
# until its script took its first screenshot (the dialog is showing), while
# the script waits for what the test does from outside.
start() {
  editor_env PICTAVIO_TEST_SCRIPT="$work/$1.txt" PICTAVIO_MSGBOX_LOG="$work/boxes.log" \
    "$editor" > "$work/$1.out" 2>&1 &
  editor_pid=$!
  own $editor_pid
  waitfor "$work/$1.txt.log" "^screenshot " 1 "$editor_pid"
}
finish() {
  ended "$editor_pid" "the editor"; editor_pid=
  cat "$work/$1.txt.log"
  [ "$rc" -eq 0 ] || fail "the editor ended with $rc ($1)"
}
start resize
find_window '^Adjust Picture$' "$editor_pid"
xdo windowsize --sync "$win" 1000 740
touch "$work/resized"
finish resize
# The picture's extent along the middle row of the panel: the photo's
# gradient runs from top to bottom, so the picture is the run of columns of
# the colour at the panel's centre (within a few levels).
extent() { # shot x y w h
  row=$(($3 + $5 / 2))
  convert "$1" -crop "$4x1+$2+$row" +repage -depth 8 txt:- | awk -v mid=$(($4 / 2)) '
    NR > 1 && match($0, /\([ 0-9,]+\)/) {
      split($1, xy, ","); x = xy[1] + 0; rgb = substr($0, RSTART + 1, RLENGTH - 2); gsub(/ /, "", rgb)
      split(rgb, c, ","); r[x] = c[1] + 0; g[x] = c[2] + 0; b[x] = c[3] + 0 }
    function near(x) { return (r[x] - r[mid]) ^ 2 + (g[x] - g[mid]) ^ 2 + (b[x] - b[mid]) ^ 2 < 300 }
    END { n = 0; for (x in r) if (near(x)) n++; print n }'
}
set -- $(sed -n 's/^where PreviewPanel\t//p' "$work/resize.txt.log" | head -1)
small_w=$3
small=$(extent "$out/adjust_small.png" "$1" "$2" "$3" "$4")
set -- $(sed -n 's/^where PreviewPanel\t//p' "$work/resize.txt.log" | tail -1)
big_w=$3
large=$(extent "$out/adjust_resized.png" "$1" "$2" "$3" "$4")
echo "panel $small_w -> $big_w, picture $small -> $large"
[ "$big_w" -gt $((small_w + 150)) ] || fail "the panel did not grow: $small_w -> $big_w"
[ "$large" -ge $((big_w - 40)) ] || fail "the picture ($large px) does not fill the panel ($big_w px)"

# Adjust on a photo that another program replaces by a link to another
# photo while the dialog shows it turned: OK writes over neither.
turn="$work/pics/turn.jpg"
other="$work/pics/other.jpg"
convert -size 320x240 gradient:navy-orange -fill white -draw 'rectangle 0,0 80,48' "$turn"
convert -size 320x240 xc:teal "$other"
other_sum=$(sha256sum < "$other")
cat > "$work/replaced.txt" <<SCRIPT
focus $turn
action AdjustAction
press Button4
screenshot $out/adjust_turned.png
await $work/relinked
press OKButton
widgets
screenshot $out/adjust_refused.png
press CancelButton
quit
SCRIPT
start replaced
rm "$turn"
ln -s "$other" "$turn"
touch "$work/relinked"
finish replaced
grep -q "Nothing was written: since this window read \"turn.jpg\", another program replaced it by a link to \"$other\"" \
  "$work/boxes.log" || fail "no refusal naming the link"
[ "$(sha256sum < "$other")" = "$other_sum" ] || fail "the linked photo was written over"
[ -L "$turn" ] || fail "the link was replaced"
grep -q "^OKButton" "$work/replaced.txt.log" || fail "the Adjust dialog closed"

# Adjust on a PNG with a note after its end: the loss box names it, first
# answered by the script (its text logged), then on the screen, where it is
# shot and its No pressed; the file stays as it was.
noted="$work/pics/noted.png"
convert -size 320x240 gradient:navy-orange -depth 8 -fill white -draw 'rectangle 0,0 80,48' "$noted"
printf 'a note after the picture' >> "$noted"
noted_sum=$(sha256sum < "$noted")
run noted <<SCRIPT
focus $noted
action AdjustAction
press Button4
answer No
press OKButton
press CancelButton
quit
SCRIPT
grep -q "\"noted.png\" holds what follows its picture, which the edited picture cannot keep" "$work/boxes.log" ||
  fail "no loss box naming what follows the picture: $(tail -3 "$work/boxes.log")"
cat > "$work/noted_screen.txt" <<SCRIPT
focus $noted
action AdjustAction
press Button4
press OKButton
widgets
screenshot $out/adjust_loss_box.png
press No
press CancelButton
quit
SCRIPT
bounded "the editor (noted, on the screen)" editor_env PICTAVIO_TEST_SCRIPT="$work/noted_screen.txt" "$editor" \
  > "$work/noted_screen.out" 2>&1
cat "$work/noted_screen.txt.log"
[ "$rc" -eq 0 ] || fail "the editor ended with $rc (noted, on the screen)"
grep -q "^dialog=Pictavio	" "$work/noted_screen.txt.log" || fail "no loss box on the screen"
[ "$(sha256sum < "$noted")" = "$noted_sum" ] || fail "the PNG was written over after No"

# Wallpaper: the zoomed desktop showed as Stretch, and stays scaled.
grep "^RadioGroup1" "$work/wallpaper.txt.log" | grep -q "	2	" || fail "the dialog did not show Stretch for zoom"
options=$(env XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile gsettings get org.gnome.desktop.background picture-options)
[ "$options" = "'stretched'" ] || fail "GNOME's picture options are $options"

# Adjust: turned and saved at the file's quality.
[ -f "$work/copies/turned.jpg" ] || fail "no adjusted copy"
got=$(identify -format '%w %h %Q' "$work/copies/turned.jpg")
[ "$got" = "480 640 77" ] || fail "adjusted copy is $got"

# Wallpaper: the history bitmap is GNOME's picture.
wall="$work/program/Windows Wallpapers/0000000.bmp"
[ -f "$wall" ] || fail "no history bitmap"
file -b "$wall" | grep -q "PC bitmap" || fail "the history picture is no bitmap: $(file -b "$wall")"
uri=$(env XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile gsettings get org.gnome.desktop.background picture-uri)
echo "picture-uri $uri"
case "$uri" in *"Windows%20Wallpapers/0000000.bmp'") ;; *) fail "GNOME's wallpaper is $uri" ;; esac

# EXIF: the City written into the file, its picture data untouched.
city=$(exiv2 -Pv -K Iptc.Application2.City "$photo")
[ "$city" = "Springfield" ] || fail "City is \"$city\""
[ "$(djpeg -ppm "$photo" | sha256sum)" = "$pixels" ] || fail "the picture data changed"
[ "$(iptc_but_city "$photo")" = "$iptc" ] || { exiv2 -pi "$photo"; fail "the fields not typed over changed"; }
exit 0
