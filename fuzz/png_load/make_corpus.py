#!/usr/bin/env python3
"""Writes the seeds of the PNG fuzz target: small files of every colour type
and bit depth the reader maps, with the ancillary chunks it reads (gAMA,
sRGB, bKGD, tRNS, pHYs), one interlaced file and one with a damaged
ancillary chunk."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def chunk(kind, data, good=True):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    if not good:
        crc ^= 0x5A5A5A5A
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def png(w, h, depth, colour, rows, extra=(), interlace=0, idat=None):
    header = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace)
    body = b"".join(chunk(k, d, good) for k, d, good in extra)
    data = idat if idat is not None else zlib.compress(b"".join(b"\0" + r for r in rows))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + body + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def adam7(w, h, pixel):
    """The filtered data of an 8-bit RGB picture stored in Adam7 passes."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = b""
    for x0, y0, dx, dy in passes:
        xs = range(x0, w, dx)
        for y in range(y0, h, dy):
            if len(xs):
                out += b"\0" + b"".join(pixel(x, y) for x in xs)
    return zlib.compress(out)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    srgb = (b"sRGB", b"\0", True)
    gama = (b"gAMA", struct.pack(">I", 45455), True)
    phys = (b"pHYs", struct.pack(">IIB", 3780, 2835, 1), True)
    write("grey1.png", png(9, 2, 1, 0, [b"\xaa\x80", b"\x55\x00"], [phys]))
    write("grey2.png", png(4, 2, 2, 0, [b"\x1b", b"\xe4"]))
    write("grey4_trns.png", png(3, 1, 4, 0, [b"\x0f\x70"], [(b"tRNS", b"\0\x07", True)]))
    write("grey8_gama.png", png(2, 2, 8, 0, [b"\x00\x80", b"\xff\x40"], [gama]))
    write("grey16.png", png(2, 1, 16, 0, [b"\x12\x34\xfe\xdc"], [srgb]))
    write("grey_alpha.png", png(2, 1, 8, 4, [b"\x5a\xff\x07\x00"], [(b"bKGD", b"\0\x80", True)]))
    write("rgb16.png", png(2, 1, 16, 2, [bytes(range(12))]))
    write("rgba_bkgd.png", png(2, 1, 8, 6, [b"\xc8\x64\x32\xff\x01\x02\x03\x00"],
                               [srgb, (b"bKGD", struct.pack(">HHH", 255, 255, 255), True)]))
    plte = b"\xff\0\0\0\xff\0\0\0\xff\x09\x09\x09"
    write("palette1.png", png(3, 1, 1, 3, [b"\xa0"], [(b"PLTE", plte[:6], True)]))
    write("palette2_trns.png", png(5, 1, 2, 3, [b"\xe4\x40"], [(b"PLTE", plte, True), (b"tRNS", b"\xff\x00", True)]))
    write("palette4.png", png(3, 1, 4, 3, [b"\x12\x30"], [(b"PLTE", plte, True), phys]))
    write("palette8.png", png(2, 2, 8, 3, [b"\x00\x01", b"\x02\x03"], [gama, (b"PLTE", plte, True)]))
    write("interlaced.png", png(11, 9, 8, 2, [], [srgb], interlace=1,
                                idat=adam7(11, 9, lambda x, y: bytes([x * 20, y * 25, (x + y) * 10]))))
    write("bad_text_crc.png", png(1, 1, 8, 0, [b"\x4d"], [(b"tEXt", b"Title\0Sky", False)]))


if __name__ == "__main__":
    main()
