#!/usr/bin/env bash
# The seeds of the TIFF fuzz target: the test fixtures of every compression,
# layout and page count (tests/kits/pictures/fixtures/tiff, made with
# libtiff's tools), and one file with two pages of different formats.
set -euo pipefail
cd "$(dirname "$0")"
fixtures=../../tests/kits/pictures/fixtures/tiff
rm -rf corpus && mkdir corpus
for f in bw_g3 bw_g3_2d bw_g4 bw_packbits bw_tiled bw_zip grey_white grey_white_jpeg grey_white_tiled \
         grey16 palette pages4 rgb_jpeg rgba rgb_zip; do
  cp "$fixtures/$f.tif" corpus/
done
tiffcp "$fixtures/bw_g4.tif" "$fixtures/palette.tif" corpus/mixed_pages.tif
