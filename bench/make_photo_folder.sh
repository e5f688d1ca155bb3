#!/bin/sh
# make_photo_folder.sh DIR N: N photo-like 24-megapixel JPEGs (6000 x 4000,
# soft shapes with grain, quality 88, about 5 MB each) for
# bench_browse_folder, named photo_0001.jpg ... Each is a file of its own
# with its own EXIF and IPTC data (maker, model, time taken, caption) and an
# EXIF thumbnail, as a camera writes them; the pixels come from 20 pictures
# drawn with ImageMagick (fewer when N is smaller). A folder that already
# holds N such photos is kept.
set -e
dir=$1
n=${2:-1000}
[ -n "$dir" ] || { echo "usage: $0 DIR [N]" >&2; exit 2; }
command -v convert >/dev/null 2>&1 || { echo "ImageMagick's convert is needed" >&2; exit 77; }
command -v exiv2 >/dev/null 2>&1 || { echo "exiv2 is needed" >&2; exit 77; }
mkdir -p "$dir"
marker="$dir/.distinct-photos"
[ -f "$marker" ] && [ "$(cat "$marker")" = "$n" ] && exit 0
rm -f "$dir"/photo_*.jpg "$marker"
base="$dir/.base"
rm -rf "$base"
mkdir -p "$base"
distinct=20
[ "$n" -lt "$distinct" ] && distinct=$n
i=1
while [ "$i" -le "$distinct" ]; do
  # Two at a time: each takes seconds.
  (
    b=$(printf '%s/b%02d' "$base" "$i")
    convert -seed "$i" -size 750x500 plasma:fractal -resize '6000x4000!' -attenuate 0.4 +noise Gaussian \
      -quality 88 "$b.jpg"
    convert "$b.jpg" -thumbnail 160x107 -quality 80 "$b-thumb.jpg"
    exiv2 -it "$b.jpg"
  ) &
  if [ $((i % 2)) -eq 0 ]; then wait; fi
  i=$((i + 1))
done
wait
# photo K: a copy of base ((K - 1) mod distinct) + 1 with data of its own.
one() {
  k=$1
  b=$(printf '%s/b%02d.jpg' "$base" $(((k - 1) % distinct + 1)))
  f=$(printf '%s/photo_%04d.jpg' "$dir" "$k")
  cp "$b" "$f"
  exiv2 -M"set Exif.Image.Make Pictavio Camera" -M"set Exif.Image.Model PV-24 $k" \
    -M"set Exif.Photo.DateTimeOriginal 2024:05:$(printf %02d $((k % 28 + 1))) 10:$(printf %02d $((k / 60 % 60))):$(printf %02d $((k % 60)))" \
    -M"set Exif.Image.Orientation 1" -M"set Iptc.Application2.Caption Photo $k" mo "$f"
}
k=1
while [ "$k" -le "$n" ]; do
  one "$k" &
  if [ $((k % 4)) -eq 0 ]; then wait; fi
  k=$((k + 1))
done
wait
rm -rf "$base"
echo "$n" > "$marker"
