#!/bin/sh
# Makes the corpus: a small object file with a version section (binutils),
# the same cut short, with a wild section count and with a wild table offset,
# and a bare block.
set -e
out=$(cd "$(dirname "$0")" && pwd)/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'PVVI\0StringFileInfo\\040904E4\\CompanyName\0quorix\0StringFileInfo\\040904E4\\FileVersion\0' > block.bin
echo 'int x;' | gcc -c -x c - -o e.o
strip --strip-all e.o
objcopy --add-section .pvversion=block.bin e.o v.o
mkdir -p "$out"
cp v.o "$out/with_block.o"
head -c 200 v.o > "$out/truncated.o"
python3 - "$out" <<'PY'
import sys
d = bytearray(open('v.o', 'rb').read()); d[0x3c] = 0xff; d[0x3d] = 0xff
open(sys.argv[1] + '/bad_count.o', 'wb').write(d)
d = bytearray(open('v.o', 'rb').read()); d[0x28:0x30] = (2**63).to_bytes(8, 'little')
open(sys.argv[1] + '/bad_offset.o', 'wb').write(d)
PY
cp block.bin "$out/block.bin"
