#!/bin/sh
# make_photo_folder.sh DIR N: N photo-like 24-megapixel JPEGs (6000 x 4000,
# soft shapes with grain, quality 88) for bench_browse_folder, made with
# ImageMagick: 20 distinct pictures (fewer when N is smaller), the rest hard
# links to them, named photo_0001.jpg ... A folder that already holds N
# photos is kept.
set -e
dir=$1
n=${2:-1000}
[ -n "$dir" ] || { echo "usage: $0 DIR [N]" >&2; exit 2; }
command -v convert >/dev/null 2>&1 || { echo "ImageMagick's convert is needed" >&2; exit 77; }
mkdir -p "$dir"
have=$(find "$dir" -maxdepth 1 -name 'photo_*.jpg' | wc -l)
[ "$have" -eq "$n" ] && exit 0
rm -f "$dir"/photo_*.jpg
distinct=20
[ "$n" -lt "$distinct" ] && distinct=$n
name() { printf '%s/photo_%04d.jpg' "$dir" "$1"; }
i=1
while [ "$i" -le "$distinct" ]; do
  # Two at a time: each takes seconds.
  convert -seed "$i" -size 750x500 plasma:fractal -resize '6000x4000!' -attenuate 0.4 +noise Gaussian \
    -quality 88 "$(name "$i")" &
  if [ $((i % 2)) -eq 0 ]; then wait; fi
  i=$((i + 1))
done
wait
while [ "$i" -le "$n" ]; do
  ln "$(name $(( (i - 1) % distinct + 1 )))" "$(name "$i")"
  i=$((i + 1))
done
