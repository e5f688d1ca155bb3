#!/usr/bin/env python3
"""Writes the seed files of the bmp_read and ico_read fuzz corpora.

Each seed is a small, valid file of one of the forms the readers know, so
that the fuzzer starts from every branch of the formats."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def file_header(size, off):
    return b"BM" + struct.pack("<IHHI", size, 0, 0, off)


def info(w, h, bits, comp=0, colours=0, size=40):
    return struct.pack("<IiiHHIIiiII", size, w, h, 1, bits, comp, 0, 0, 0, colours, 0)


def bmp(header, palette, pixels):
    off = 14 + len(header) + len(palette)
    return file_header(off + len(pixels), off) + header + palette + pixels


def write(folder, name, data):
    path = os.path.join(HERE, folder, "corpus", name)
    with open(path, "wb") as f:
        f.write(data)


def main():
    grey2 = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    write("bmp_read", "mono.bmp", bmp(info(9, 2, 1, colours=2), grey2, bytes([0xAA, 0x80, 0, 0, 0x55, 0, 0, 0])))
    pal16 = bytes(sum(([i * 16, i * 16, i * 16, 0] for i in range(16)), []))
    write("bmp_read", "four.bmp", bmp(info(3, 2, 4), pal16, bytes([0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0])))
    pal3 = bytes([0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0])
    rle8 = bytes([3, 2, 1, 1, 0, 0, 0, 3, 1, 2, 0, 0, 1, 1, 0, 2, 1, 0, 0, 1])
    write("bmp_read", "rle8.bmp", bmp(info(4, 2, 8, comp=1, colours=3), pal3, rle8))
    rle4 = bytes([4, 0x12, 0, 0, 0, 2, 1, 0, 2, 0x11, 0, 3, 0x12, 0x30, 0, 1])
    write("bmp_read", "rle4.bmp", bmp(info(6, 2, 4, comp=2, colours=3), pal3, rle4))
    core = struct.pack("<IHHHH", 12, 2, 1, 1, 8)
    write("bmp_read", "os2v1.bmp", bmp(core, bytes([0, 0, 255, 255, 0, 0]), bytes([1, 0, 0, 0])))
    os2v2 = struct.pack("<IiiHHI", 64, 1, -2, 1, 24, 0).ljust(64, b"\0")
    write("bmp_read", "os2v2.bmp", bmp(os2v2, b"", bytes([0, 0, 255, 0, 0, 255, 0, 0])))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    write("bmp_read", "fields565.bmp", bmp(info(2, 1, 16, comp=3) + masks565, b"", struct.pack("<HH", 0xF800, 0x1F)))
    write("bmp_read", "rgb555.bmp", bmp(info(2, 1, 16), b"", struct.pack("<HH", 0x7C00, 0x1F)))
    v5 = struct.pack("<IiiHHIIiiIIIIII", 124, 2, 1, 1, 32, 3, 8, 0, 0, 0, 0, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)
    write("bmp_read", "v5alpha.bmp", bmp(v5.ljust(124, b"\0"), b"", struct.pack("<II", 0x800000FF, 0xFFFF0000)))
    write("bmp_read", "rgb24.bmp", bmp(info(1, 2, 24), b"", bytes([1, 2, 3, 0, 4, 5, 6, 0])))

    # A 2 x 2 icon: 32-bit colour rows (bottom-up) and a one-bit mask.
    dib = info(2, 4, 32) + struct.pack("<4I", 0xFFFF0000, 0x00000000, 0x8000FF00, 0xFF0000FF) + bytes(8)
    entry = struct.pack("<BBBBHHII", 2, 2, 0, 0, 1, 32, len(dib), 22)
    write("ico_read", "alpha.ico", struct.pack("<HHH", 0, 1, 1) + entry + dib)
    # A 4-bit icon whose transparency is in its mask.
    dib4 = info(2, 4, 4) + pal16 + bytes([0x1F, 0, 0, 0, 0xF1, 0, 0, 0]) + bytes([0x40, 0, 0, 0, 0x80, 0, 0, 0])
    entry4 = struct.pack("<BBBBHHII", 2, 2, 16, 0, 1, 4, len(dib4), 22)
    write("ico_read", "masked4.ico", struct.pack("<HHH", 0, 1, 1) + entry4 + dib4)


if __name__ == "__main__":
    main()
