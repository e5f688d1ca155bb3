#!/usr/bin/env python3
"""Makes the seed corpora of the codec module's fuzz targets (gbm_pcx,
gbm_tga, gbm_bmp): small valid files, from ImageMagick's convert and built
byte by byte for the layouts it does not write, plus copies of each cut short
and with bits flipped. Rewrites the corpus/ folders beside this script."""
import os
import random
import shutil
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def magick(src, out, *args):
    """Converts src to out ([coder:]file) and returns the file's bytes."""
    subprocess.run(["convert", src, *args, out], check=True)
    with open(out.split(":")[-1], "rb") as f:
        return f.read()


def pcx_header(w, h, bits, planes, bpl, version=5, palette16=b""):
    hd = bytearray(128)
    hd[0:4] = bytes([10, version, 1, bits])
    struct.pack_into("<HHHH", hd, 4, 0, 0, w - 1, h - 1)
    hd[16:16 + len(palette16)] = palette16
    hd[65] = planes
    struct.pack_into("<H", hd, 66, bpl)
    hd[68] = 1
    return bytes(hd)


def tga_header(type_, w, h, depth, desc=0, id_len=0, cmap_type=0, cmap_start=0, cmap_len=0, cmap_entry=0):
    return struct.pack("<BBBHHBHHHHBB", id_len, cmap_type, type_, cmap_start, cmap_len, cmap_entry,
                       0, 0, w, h, depth, desc) + b"i" * id_len


def bmp_file(w, h, bits, compression, palette, data, cb_fix=40):
    if cb_fix == 12:
        info = struct.pack("<IHHHH", 12, w, h, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, 0, 0, 0, 0, 0)
    off = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + info + palette + data


def built_pcx():
    pal16 = bytes(i * 16 % 256 for i in range(48))
    planes = b"".join(bytes([0x5A ^ p, 0x93 >> p]) for _ in range(3) for p in range(4))
    trailer = b"\x0c" + bytes(range(256)) * 3
    return {
        "planes4.pcx": pcx_header(13, 3, 1, 4, 2, palette16=pal16) + planes,
        "nibbles.pcx": pcx_header(6, 2, 4, 1, 4, palette16=pal16) + bytes([0xC4, 0x12, 0x34, 0x56, 0xC2, 0x78]),
        "version0_runs.pcx": pcx_header(8, 3, 8, 1, 8, version=0) + bytes([0xD0, 0x07, 0xC8, 0xC1]) + trailer,
    }


def built_tga():
    cmap = bytes(range(30))
    return {
        "mapped_offset.tga": tga_header(1, 3, 2, 8, id_len=4, cmap_type=1, cmap_start=250, cmap_len=10,
                                        cmap_entry=24) + cmap + bytes([250, 251, 255, 0, 1, 252]),
        "truecolour_with_map.tga": tga_header(10, 3, 2, 24, desc=0x20, cmap_type=1, cmap_len=3, cmap_entry=15)
        + b"mmmmmm" + bytes([0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9]),
        "rle16.tga": tga_header(10, 4, 2, 16) + bytes([0x82, 0xFF, 0x7F, 0x04, 0, 0x7C, 0xE0, 3, 1, 0, 5, 5, 6, 6, 7, 7]),
    }


def built_bmp():
    pal16 = b"".join(bytes([i * 16, 255 - i, i, 0]) for i in range(16))
    pal256 = b"".join(bytes([i, i, i, 0]) for i in range(256))
    rle8 = bytes([3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1])
    rle4 = bytes([5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 2, 1, 0, 2, 0x77, 0, 1])
    os2 = bmp_file(3, 2, 8, 0, bytes(768), bytes([1, 2, 3, 0, 4, 5, 6, 0]), cb_fix=12)
    array = bytearray(os2)
    struct.pack_into("<I", array, 10, struct.unpack_from("<I", os2, 10)[0] + 14)
    return {
        "rle8_delta.bmp": bmp_file(6, 3, 8, 1, pal256, rle8),
        "rle4.bmp": bmp_file(5, 3, 4, 2, pal16, rle4),
        "array.bmp": b"BA" + bytes(12) + bytes(array),
    }


def variants(name, data, rng):
    """The file itself, cut short at a few places, and with bits flipped."""
    stem, ext = os.path.splitext(name)
    out = {name: data}
    for cut in sorted({10, len(data) // 4, len(data) // 2, len(data) - 1}):
        if 0 < cut < len(data):
            out[f"{stem}_cut{cut}{ext}"] = data[:cut]
    for n in range(4):
        flipped = bytearray(data)
        # One flip in the header, where most decisions are made, and one anywhere.
        for pos in (rng.randrange(min(len(data), 72)), rng.randrange(len(data))):
            flipped[pos] ^= 1 << rng.randrange(8)
        out[f"{stem}_flip{n}{ext}"] = bytes(flipped)
    return out


def main():
    tmp = tempfile.mkdtemp()
    try:
        src = os.path.join(tmp, "src.ppm")
        bw = os.path.join(tmp, "bw.ppm")
        subprocess.run(["convert", "-size", "9x5", "xc:", "-channel", "R", "-fx", "i/w", "-channel", "G",
                        "-fx", "j/h", "-channel", "B", "-fx", "((i*7+j*3)%11)/10", "+channel", src], check=True)
        subprocess.run(["convert", "xc:black", "xc:white", "+append", bw], check=True)
        t = lambda n: os.path.join(tmp, n)
        palette = ["+dither", "-colors", "40", "-type", "palette"]
        seeds = {
            "gbm_pcx": {
                "bw.pcx": magick(src, t("a.pcx"), "+dither", "-remap", bw),
                "palette.pcx": magick(src, t("b.pcx"), *palette),
                "rgb.pcx": magick(src, t("c.pcx"), "-type", "truecolor"),
                **built_pcx(),
            },
            "gbm_tga": {
                "mapped.tga": magick(src, t("a.tga"), *palette),
                "mapped_rle.tga": magick(src, t("b.tga"), "-compress", "RLE", *palette),
                "grey_rle.tga": magick(src, t("c.tga"), "-compress", "RLE", "-colorspace", "gray"),
                "rgb16.tga": magick(src, t("d.tga"), "-depth", "5", "-type", "truecolor"),
                "rgb_rle.tga": magick(src, t("e.tga"), "-compress", "RLE", "-type", "truecolor"),
                "rgba.tga": magick(src, t("f.tga"), "-alpha", "set", "-type", "truecolormatte"),
                "topdown.tga": magick(src, t("g.tga"), "-orient", "TopLeft", "-type", "truecolor"),
                **built_tga(),
            },
            "gbm_bmp": {
                "bw.bmp": magick(src, "bmp3:" + t("a.bmp"), "+dither", "-remap", bw, "-type", "bilevel"),
                "nibbles.bmp": magick(src, "bmp3:" + t("b.bmp"), "+dither", "-colors", "16", "-type", "palette"),
                "rle8.bmp": magick(src, "bmp3:" + t("c.bmp"), "-compress", "RLE", *palette),
                "rgb.bmp": magick(src, "bmp3:" + t("d.bmp"), "-type", "truecolor"),
                "os2.bmp": magick(src, "bmp2:" + t("e.bmp"), *palette),
                **built_bmp(),
            },
        }
    finally:
        shutil.rmtree(tmp)

    rng = random.Random(20240611)
    for target, files in seeds.items():
        corpus = os.path.join(HERE, target, "corpus")
        shutil.rmtree(corpus, ignore_errors=True)
        os.makedirs(corpus)
        for name, data in sorted(files.items()):
            for vname, vdata in variants(name, data, rng).items():
                with open(os.path.join(corpus, vname), "wb") as f:
                    f.write(vdata)


if __name__ == "__main__":
    main()
