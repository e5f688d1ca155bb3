#!/usr/bin/env python3
"""Writes the seed files of the bmp_read and ico_read fuzz corpora, the
headers claiming huge pictures of the JPEG, PNG, TIFF and picture corpora,
and the small files whose chunks, tags, tables and blocks claim far more
bytes than they hold (the claims_* seeds of the picture and metadata corpora).

Each seed is a small, valid file of one of the forms the readers know, so
that the fuzzer starts from every branch of the formats. Beside the
hand-made seeds, ImageMagick's convert writes bitmaps in the forms other
programs write (it must be installed)."""
import os
import struct
import subprocess
import zlib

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
    # Files that once broke the reader: a size whose pixel count overflows
    # 64 bits, and runs and deltas that go on past the row end.
    write("bmp_read", "huge_size.bmp", file_header(154, 54) + info(0x7FFFFFFF, 0x7FFFFFFF, 32) + bytes(100))
    past_row = bytes([255, 1] * 64 + [0, 2, 255, 0, 0, 4, 2, 2, 1, 1, 0, 0, 3, 2, 0, 1])
    write("bmp_read", "rle_past_row_end.bmp", bmp(info(3, 2, 8, comp=1, colours=3), pal3, past_row))

    # A 2 x 2 icon: 32-bit colour rows (bottom-up) and a one-bit mask.
    dib = info(2, 4, 32) + struct.pack("<4I", 0xFFFF0000, 0x00000000, 0x8000FF00, 0xFF0000FF) + bytes(8)
    entry = struct.pack("<BBBBHHII", 2, 2, 0, 0, 1, 32, len(dib), 22)
    write("ico_read", "alpha.ico", struct.pack("<HHH", 0, 1, 1) + entry + dib)
    # A 4-bit icon whose transparency is in its mask.
    dib4 = info(2, 4, 4) + pal16 + bytes([0x1F, 0, 0, 0, 0xF1, 0, 0, 0]) + bytes([0x40, 0, 0, 0, 0x80, 0, 0, 0])
    entry4 = struct.pack("<BBBBHHII", 2, 2, 16, 0, 1, 4, len(dib4), 22)
    write("ico_read", "masked4.ico", struct.pack("<HHH", 0, 1, 1) + entry4 + dib4)

    magick_seeds()
    hostile_size_seeds()
    claimed_length_seeds()


# Small pictures of odd widths (row padding) in every depth, header
# generation and compression convert writes.
SOURCES = {
    "ramp": ["-size", "7x5", "gradient:red-blue"],
    "checks": ["-size", "9x4", "pattern:checkerboard"],
    "alpha": ["-size", "5x3", "gradient:#FF000080-#0000FFFF"],
    "line": ["-size", "33x1", "gradient:white-black"],
    "tall": ["-size", "3x40", "gradient:red-blue"],
    "grey": ["-size", "5x30", "gradient:white-black"],
}
MAGICK_SEEDS = [
    ("im_bilevel.bmp", "checks", ["-type", "bilevel"], "BMP3"),
    ("im_bilevel_v5.bmp", "checks", ["-type", "bilevel"], "BMP"),
    ("im_pal4.bmp", "ramp", ["-colors", "16", "-type", "Palette"], "BMP3"),
    ("im_few_colours_rle.bmp", "ramp", ["-colors", "16", "-type", "Palette", "-compress", "RLE"], "BMP3"),
    ("im_pal8.bmp", "tall", ["-type", "Palette", "-compress", "None"], "BMP3"),
    ("im_pal8_rle.bmp", "tall", ["-type", "Palette", "-compress", "RLE"], "BMP3"),
    ("im_pal8_rle_line.bmp", "line", ["-type", "Palette", "-compress", "RLE"], "BMP3"),
    ("im_pal8_v5.bmp", "tall", ["-type", "Palette", "-compress", "None"], "BMP"),
    ("im_grey8_rle.bmp", "grey", ["-type", "Palette"], "BMP3"),
    ("im_rgb24.bmp", "ramp", ["-type", "TrueColor"], "BMP3"),
    ("im_rgb24_v5.bmp", "ramp", ["-type", "TrueColor"], "BMP"),
    ("im_rgb24_os2.bmp", "ramp", ["-type", "TrueColor"], "BMP2"),
    ("im_pal4_os2.bmp", "ramp", ["-colors", "16", "-type", "Palette"], "BMP2"),
    ("im_rgba32_v5.bmp", "alpha", ["-type", "TrueColorAlpha"], "BMP"),
    ("im_rgb565.bmp", "ramp", ["-define", "bmp:subtype=RGB565"], "BMP"),
    ("im_rgb555.bmp", "ramp", ["-define", "bmp:subtype=RGB555"], "BMP"),
    ("im_argb4444.bmp", "alpha", ["-define", "bmp:subtype=ARGB4444"], "BMP"),
    ("im_argb1555.bmp", "alpha", ["-define", "bmp:subtype=ARGB1555"], "BMP"),
    ("im_checks24_odd.bmp", "checks", ["-type", "TrueColor"], "BMP3"),
]


def hostile_size_seeds():
    """Headers claiming far more pixels than any reader takes (65500 x 65500,
    20000 x 20000): each reader refuses them before it takes pixel memory."""
    jpeg = subprocess.run(["convert", "-size", "16x16", "xc:gray", "-strip", "jpg:-"], capture_output=True,
                          check=True).stdout
    at = jpeg.index(b"\xff\xc0")
    huge_jpeg = jpeg[:at + 5] + struct.pack(">HH", 65500, 65500) + jpeg[at + 9:]
    write("jpeg_load", "huge_header.jpg", huge_jpeg)
    write("picture_load", "huge_header.jpg", b"jpg\n" + huge_jpeg)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = zlib.compress(b"\0" * 64)
    huge_png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 20000, 20000, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", rows) + chunk(b"IEND", b""))
    write("png_load", "huge_header.png", huge_png)
    write("picture_load", "huge_header.png", b"png\n" + huge_png)

    def entry(tag, typ, value):
        return struct.pack("<HHI", tag, typ, 1) + (struct.pack("<HH", value, 0) if typ == 3 else struct.pack("<I", value))
    entries = [entry(256, 4, 20000), entry(257, 4, 20000), entry(258, 3, 8), entry(259, 3, 1), entry(262, 3, 1),
               entry(273, 4, 8 + 2 + 8 * 12 + 4), entry(278, 4, 20000), entry(279, 4, 4)]
    huge_tiff = b"II*\0" + struct.pack("<IH", 8, len(entries)) + b"".join(entries) + b"\0\0\0\0" + bytes(4)
    write("tiff_load", "huge_header.tif", huge_tiff)
    write("picture_load", "huge_header.tif", b"tif\n" + huge_tiff)


def png_chunk(kind, data, length=None):
    length = len(data) if length is None else length
    return struct.pack(">I", length) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def claimed_length_seeds():
    """Files of a few bytes whose lengths and counts claim a gigabyte or more:
    no reader takes more memory than the file holds plus the picture's own
    pixels (the picture kit's table test loads the picture ones and counts
    what they cost)."""
    signature = b"\x89PNG\r\n\x1a\n"
    ihdr = png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
    for kind in (b"tEXt", b"zTXt", b"iTXt", b"sPLT", b"eXIf", b"sCAL", b"pCAL", b"iCCP", b"prVt"):
        # 48 bytes: the header, then a chunk that says 1.5 GB follow.
        claim = (signature + ihdr + struct.pack(">I", 1500000000) + kind + b"Title\0x")[:48]
        name = "claims_" + kind.decode().lower() + ".png"
        write("png_load", name, claim)
        write("picture_load", name, b"png\n" + claim)
    # Forty compressed texts of 7 MB each in 300 KB: a picture that loads.
    bomb = png_chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b" " * (7 << 20), 9))
    pixel = png_chunk(b"IDAT", zlib.compress(b"\0\x10\x20\x30"))
    write("png_load", "claims_ztxt_expanding.png", signature + ihdr + bomb * 40 + pixel + png_chunk(b"IEND", b""))

    def tiff(entries, tail):
        entries = sorted(entries)
        start = 8 + 2 + 12 * len(entries) + 4
        body = b"".join(struct.pack("<HHII", tag, typ, count, start if value is None else value)
                        for tag, typ, count, value in entries)
        return b"II*\0" + struct.pack("<IH", 8, len(entries)) + body + b"\0\0\0\0" + tail
    one_by_one = [(256, 4, 1, 1), (257, 4, 1, 1), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1), (277, 3, 1, 1),
                  (278, 4, 1, 1), (273, 4, 1, None)]
    write("tiff_load", "claims_strip_bytes.tif", tiff(one_by_one + [(279, 4, 1, 1500000000)], b"\x80"))
    write("tiff_load", "claims_description.tif",
          tiff(one_by_one + [(279, 4, 1, 1), (270, 2, 1500000000, 200)], b"\x80"))
    write("tiff_load", "claims_xmp.tif", tiff(one_by_one + [(279, 4, 1, 1), (700, 1, 1500000000, 200)], b"\x80"))
    strips = [(256, 4, 1, 1), (257, 4, 1, 100000000), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
              (277, 3, 1, 1), (278, 4, 1, 1), (273, 4, 100000000, 100), (279, 4, 100000000, 100)]
    write("tiff_load", "claims_strip_count.tif", tiff(strips, b"\x80" * 8))

    # A PCX of 65535 x 65535 pixels, a Targa with the longest identification
    # and colour map of the largest picture, a DCX whose every page lies past
    # its end.
    pcx = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, 65534, 65534, 72, 72).ljust(65, b"\0")
    pcx = (pcx + struct.pack("<BHH", 1, 65535, 1)).ljust(128, b"\0") + b"\xc1\x00"
    write("gbm_pcx", "claims_size.pcx", pcx)
    write("picture_load", "claims_size.pcx", b"pcx\n" + pcx)
    tga = struct.pack("<BBBHHBHHHHBB", 255, 1, 1, 0, 65535, 24, 0, 0, 65535, 65535, 8, 0) + b"id"
    write("gbm_tga", "claims_map.tga", tga)
    write("picture_load", "claims_map.tga", b"tga\n" + tga)
    dcx = struct.pack("<I", 0x3ADE68B1) + struct.pack("<I", 0x7FFFFFF0) * 1023 + struct.pack("<I", 0)
    write("dcx_load", "claims_pages.dcx", dcx)
    write("picture_load", "claims_pages.dcx", b"dcx*\n" + dcx)

    # An EXIF block whose directory claims 65535 entries, each of 2^31
    # values, and an IPTC dataset of the extended length form claiming 2 GB.
    ifd = struct.pack("<H", 65535) + struct.pack("<HHII", 0x010E, 2, 0x7FFFFFFF, 8) * 4
    exif = b"Exif\0\0II*\0" + struct.pack("<I", 8) + ifd
    app1 = b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif
    iptc = b"\x1c\x02\x78\x80\x04" + struct.pack(">I", 0x7FFFFFFF) + b"caption"
    resource = b"8BIM\x04\x04\0\0" + struct.pack(">I", len(iptc)) + iptc
    block = b"Photoshop 3.0\0" + resource
    app13 = b"\xff\xed" + struct.pack(">H", len(block) + 2) + block
    write("exif_read", "claims_counts.jpg", b"\xff\xd8" + app1 + app13 + b"\xff\xd9")
    write("iptc_parse", "claims_length.jpg", b"\xff\xd8" + app13 + b"\xff\xd9")

    claimed_picture_seeds(signature, ihdr)


def claimed_picture_seeds(signature, ihdr):
    """Files of a few dozen or hundred bytes whose headers claim pictures near
    the largest the readers take, or far beyond what their data draws."""
    def gif(screen, place, size, data):
        return (b"GIF89a" + struct.pack("<HHBBB", *screen, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
                + b"\x2c" + struct.pack("<HHHHB", *place, *size, 0) + data)
    pixel = b"\x02\x02\x44\x01\x00\x3b"
    # One pixel placed at (65000, 2000) on a screen of one pixel; an image of
    # 11585 x 11585 whose data stops after a few bytes; a screen of 11585 x
    # 11585 around an image of one pixel.
    write("gif_load", "claims_placed_far.gif", gif((1, 1), (65000, 2000), (1, 1), pixel))
    write("gif_load", "claims_no_data.gif", gif((11585, 11585), (0, 0), (11585, 11585), b"\x02\xff\x44\x01\x00"))
    write("gif_load", "claims_screen.gif", gif((11585, 11585), (0, 0), (1, 1), pixel))

    # An icon of 70 bytes holding the 48-byte PNG whose text chunk claims
    # 1.5 GB.
    png = (signature + ihdr + struct.pack(">I", 1500000000) + b"tEXtTitle\0x")[:48]
    entry = struct.pack("<BBBBHHII", 1, 1, 0, 0, 1, 32, len(png), 22)
    icon = struct.pack("<HHH", 0, 1, 1) + entry + png
    write("ico_read", "claims_png_text.ico", icon)
    write("picture_load", "claims_png_text.ico", b"ico\n" + icon)

    # Progressive JPEGs of a few hundred bytes whose frame header says
    # 11000 x 11000: in colour without subsampling, and in grey.
    for name, options in (("claims_progressive.jpg", ["-sampling-factor", "1x1"]),
                          ("claims_progressive_grey.jpg", ["-colorspace", "gray"])):
        small = subprocess.run(["convert", "-size", "16x16", "gradient:red-blue", *options, "-interlace", "JPEG",
                                "-strip", "jpg:-"], capture_output=True, check=True).stdout
        at = small.index(b"\xff\xc2")
        claim = small[:at + 5] + struct.pack(">HH", 11000, 11000) + small[at + 9:]
        write("jpeg_load", name, claim)
        write("picture_load", name, b"jpg\n" + claim)


def magick_seeds():
    for name, source, options, form in MAGICK_SEEDS:
        path = os.path.join(HERE, "bmp_read", "corpus", name)
        subprocess.run(["convert", *SOURCES[source], *options, form + ":" + path], check=True)


if __name__ == "__main__":
    main()
