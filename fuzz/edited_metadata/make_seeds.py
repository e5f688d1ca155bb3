#!/usr/bin/env python3
"""Seeds of the edited-metadata corpus for what the writers must carry or
name, made from the corpus's own JPEG: stray bytes between segments, a
multi-picture file whose IPTC block follows its index, a motion photo's
video after the picture, an animated PNG, a PNG of ancillary chunks,
Photoshop blocks split over two segments or padded, TIFFs whose maker
note counts its offsets from the file's header (both byte orders, with and
without a maker's header before it, behind the headers of makes that use
another's layout and one no make is known to use), a header of more empty
segments than the writers read, Photoshop blocks as programs write them
(another signature, a resource of odd size without its pad byte, a padded
segment before its continuation, a signature not known, IPTC data with a
stray byte, a broken marker, keywords holding commas, Latin-1 and UTF-8
text), IPTC blocks the
EXIF dialog reads beyond its first sections or behind another program's
APP13, a PNG whose EXIF lies in a raw profile text, and bitmaps and Targas
with alpha, a colour profile, an OS/2 header, an extension area.
The Photoshop blocks also go to the IPTC parser's corpus, as blocks.
Usage: make_seeds.py (writes into corpus/ beside this script and into
../iptc_parse/corpus)."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
IPTC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "iptc_parse", "corpus")


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def first_segment_end(jpeg):
    return 4 + struct.unpack(">H", jpeg[4:6])[0]


def multi_picture(jpeg):
    iptc = b"Photoshop 3.0\0" + b"8BIM\x04\x04\0\0" + struct.pack(">I", 12) + b"\x1c\x02\x5a\x00\x07Harbour\0"
    after = segment(0xED, iptc)
    list_at = 8 + 2 + 12 * 3 + 4

    def index(sizes, offsets):
        tiff = b"II*\0" + struct.pack("<IH", 8, 3)
        tiff += struct.pack("<HHI", 0xB000, 7, 4) + b"0100"
        tiff += struct.pack("<HHII", 0xB001, 4, 1, 2)
        tiff += struct.pack("<HHII", 0xB002, 7, 32, list_at) + struct.pack("<I", 0)
        for i in range(2):
            tiff += struct.pack("<IIIHH", 0x20030000 if i == 0 else 0, sizes[i], offsets[i], 0, 0)
        return segment(0xE2, b"MPF\0" + tiff)

    at = first_segment_end(jpeg)
    size = len(index([0, 0], [0, 0]))
    first = len(jpeg) + size + len(after)
    header = at + 8
    mpf = index([first, len(jpeg)], [0, first - header])
    return jpeg[:at] + mpf + after + jpeg[at:] + jpeg


def apng():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)
    data = zlib.compress(b"\0" + b"\x10\x20\x30" * 2 + b"\0" + b"\x40\x50\x60" * 2)
    frame = lambda n: chunk(b"fcTL", struct.pack(">IIIIIHHBB", n, 2, 2, 0, 0, 1, 10, 0, 0))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"acTL", struct.pack(">II", 2, 0)) + frame(0) +
            chunk(b"IDAT", data) + frame(1) + chunk(b"fdAT", struct.pack(">I", 2) + data) + chunk(b"IEND", b""))


def camera_tiff(big, make=b"Canon\0", header=b""):
    order = ">" if big else "<"

    def directory(entries, at):
        entries = sorted(entries)
        out = struct.pack(order + "H", len(entries))
        values = b""
        values_at = at + 2 + 12 * len(entries) + 4
        for tag, kind, count, value in entries:
            out += struct.pack(order + "HHI", tag, kind, count)
            if len(value) <= 4:
                out += value.ljust(4, b"\0")
            else:
                out += struct.pack(order + "I", values_at + len(values))
                values += value + (b"\0" if len(value) % 2 else b"")
        return out + struct.pack(order + "I", 0) + values

    short = lambda tag, *v: (tag, 3, len(v), struct.pack(order + "%dH" % len(v), *v))
    long_ = lambda tag, v: (tag, 4, 1, struct.pack(order + "I", v))
    page = lambda exif: directory([short(256, 2), short(257, 2), short(258, 8), short(259, 1), short(262, 1),
                                   (271, 2, len(make), make), long_(273, 8), short(277, 1), short(278, 2),
                                   long_(279, 4), long_(34665, exif)], 12)
    exif_at = 12 + len(page(0))
    exif = lambda at, note_at, size: directory([(0x9000, 7, 4, b"0230"), (0x927C, 7, size, struct.pack(order + "I", note_at))], at)
    note_at = exif_at + len(exif(0, 0, 0))
    note = header + directory([short(1, *range(1, 24)), (6, 2, 16, b"Canon EOS Test\0\0")], note_at + len(header))
    head = (b"MM\0*" + struct.pack(">I", 12)) if big else (b"II*\0" + struct.pack("<I", 12))
    return head + b"\x80" * 4 + page(exif_at) + exif(exif_at, note_at, len(note)) + note


def png_chunks():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)
    data = zlib.compress(b"\0" + b"\x10\x20\x30" * 2 + b"\0" + b"\x40\x50\x60" * 2)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"cHRM", struct.pack(">8I", *range(1, 9))) +
            chunk(b"sBIT", b"\5\6\5") + chunk(b"bKGD", b"\0\x10\0\x20\0\x30") + chunk(b"prVt", b"safe") +
            chunk(b"prVT", b"unsafe") + chunk(b"IDAT", data) + chunk(b"tIME", b"\x07\xe9\1\2\3\4\5") +
            chunk(b"IEND", b""))


def photoshop(jpeg, split, pad):
    def resource(rid, data):
        data += b"\0" * (len(data) % 2)
        return b"8BIM" + struct.pack(">HHI", rid, 0, len(data)) + data
    resources = (resource(0x03ED, b"\0\x48\0\0\0\1\0\1\0\x48\0\0\0\1\0\1") +
                 resource(0x0404, b"\x1c\x02\x00\x00\x02\x00\x02\x1c\x02\x5a\x00\x04Kiel") +
                 resource(0x0421, b"\0\0\0\1\1\0\0\0\x0ftest writer ok") + b"\0" * pad)
    sign = b"Photoshop 3.0\0"
    segments = segment(0xED, sign + resources) if not split else (
        segment(0xED, sign + resources[:split]) + segment(0xED, sign + resources[split:]))
    at = first_segment_end(jpeg)
    return jpeg[:at] + segments + jpeg[at:]


def photoshop_blocks():
    """The payloads of the APP13 segments of each Photoshop block."""
    def resource(rid, data, sig=b"8BIM", pad=True):
        return sig + struct.pack(">HHI", rid, 0, len(data)) + data + (b"\0" * (len(data) % 2) if pad else b"")
    def dataset(record, number, value):
        return bytes([0x1C, record, number]) + struct.pack(">H", len(value)) + value
    sign = b"Photoshop 3.0\0"
    city = dataset(2, 90, b"Shelbyville")
    iptc = resource(0x0404, b"\x1c\x02\x78\x00\x0cEvening tide")
    resolution = resource(0x03ED, b"\1" * 16)
    return {
        "photoshop_mesa.bin": [sign + resolution + resource(0x0FA0, b"mesa", b"MeSa") + iptc],
        "photoshop_odd_unpadded.bin": [sign + resource(0x0428, b"12345", pad=False) + iptc],
        "photoshop_padded_continued.bin": [sign + resolution + iptc + b"\0" * 40, sign + resource(0x0421, b"v" * 24)],
        "photoshop_unknown_signature.bin": [sign + resource(0x0FA0, b"abcd", b"ABCD") + iptc],
        "iptc_only.bin": [sign + iptc],
        # IPTC data whose every byte a write keeps: keywords holding a comma
        # and blanks, a stray byte and a broken marker between datasets,
        # Latin-1 text without a character set, UTF-8 named by the envelope.
        "photoshop_iptc_keywords.bin": [sign + resource(0x0404, dataset(2, 25, b"Smith, John") + dataset(2, 25, b" spaced ") + city)],
        "photoshop_iptc_stray_byte.bin": [sign + resource(0x0404, city + b"\0" + dataset(2, 116, b"(c) Jo") + dataset(2, 25, b"sea"))],
        "photoshop_iptc_broken_marker.bin": [sign + resource(0x0404, city + b"\x1d" + dataset(2, 116, b"(c) Jo")[1:] + dataset(2, 25, b"sea"))],
        "photoshop_iptc_latin1.bin": [sign + resource(0x0404, city + dataset(2, 120, b"Caf\xe9"))],
        "photoshop_iptc_utf8_named.bin": [sign + resource(0x0404, dataset(1, 90, b"\x1b%G") + city + dataset(2, 120, b"Caf\xc3\xa9"))],
    }


def photoshop_forms(jpeg):
    at = first_segment_end(jpeg)
    insert = lambda segments: jpeg[:at] + segments + jpeg[at:]
    blocks = photoshop_blocks()
    seeds = {name.replace(".bin", ".jpg"): insert(b"".join(segment(0xED, p) for p in payloads))
             for name, payloads in blocks.items() if name.startswith("photoshop_")}
    late = segment(0xED, blocks["iptc_only.bin"][0])
    seeds["iptc_after_four.jpg"] = insert(segment(0xE3, b"a camera's data") * 4 + late)
    seeds["iptc_behind_foreign.jpg"] = insert(segment(0xED, b"Adobe_CM\0\1\2") + late)
    return seeds


def png_raw_profile(exif, damaged):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)
    data = zlib.compress(b"\0" + b"\x10\x20\x30" * 2 + b"\0" + b"\x40\x50\x60" * 2)
    text = b"\nexif\n%8d\n" % (99 if damaged else len(exif)) + exif.hex().encode() + b"\n"
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"zTXt", b"Raw profile type exif\0\0" + zlib.compress(text)) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def bitmap(info_size, bits, compression, masks=(), pixels=b"", profile=b"", extra=b""):
    info = struct.pack("<IiiHHIIiiII", info_size, 2, 2, 1, bits, compression, len(pixels), 2835, 2835, 0, 0)
    if info_size >= 56:
        info += struct.pack("<4I", *(list(masks) + [0] * 4)[:4])
    if info_size >= 108:
        info += (b"DEBM" if profile else b"BGRs") + b"\0" * 48
    if info_size >= 124:
        info += struct.pack("<IIII", 4, info_size + len(pixels), len(profile), 0)
    info = (info + extra).ljust(info_size, b"\0")[:info_size]
    offset = 14 + info_size
    body = info + pixels + profile
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset) + body


def targa(depth, alpha_bits, image_id=b"", extension=b""):
    out = bytes([len(image_id), 0, 2]) + b"\0" * 9 + struct.pack("<HH", 2, 2) + bytes([depth, alpha_bits]) + image_id
    for i in range(4):
        out += struct.pack("<H", 0x7C00 | (0x8000 if i % 2 else 0)) if depth == 16 else b"\x20\x40\xe0"
    if not extension:
        return out
    at = len(out)
    out += struct.pack("<H", 495) + extension.ljust(493, b"\0")
    return out + struct.pack("<II", at, 0) + b"TRUEVISION-XFILE.\0"


def main():
    with open(os.path.join(HERE, "exif_le.jpg"), "rb") as f:
        jpeg = f.read()
    at = first_segment_end(jpeg)
    seeds = {
        "stray_bytes.jpg": jpeg[:at] + b"\0\x5a" + jpeg[at:],
        "iptc_after_index.jpg": multi_picture(jpeg),
        "motion_photo.jpg": jpeg + b"\0\0\0\x18ftypmp42\0\0\0\0mp42isom" + b"v" * 64,
        "animated.png": apng(),
        "maker_note_le.tif": camera_tiff(False),
        "maker_note_be.tif": camera_tiff(True),
        "maker_note_header.tif": camera_tiff(False, b"Panasonic\0", b"Panasonic\0\0\0"),
        "maker_note_header_be.tif": camera_tiff(True, b"SONY\0", b"SONY DSC \0\0\0"),
        "chunks.png": png_chunks(),
        "split_app13.jpg": photoshop(jpeg, 30, 0),
        "padded_app13.jpg": photoshop(jpeg, 0, 6),
        "segments_beyond_bound.jpg": jpeg[:at] + segment(0xFE, b"") * 4097 + jpeg[at:],
        "maker_note_sigma.tif": camera_tiff(False, b"SIGMA\0", b"SIGMA\0\0\0\1\0"),
        "maker_note_foveon_be.tif": camera_tiff(True, b"FOVEON\0", b"FOVEON\0\0\1\0"),
        "maker_note_minolta.tif": camera_tiff(False, b"Minolta\0", b"MINOL\0\1\0"),
        "maker_note_agfa_be.tif": camera_tiff(True, b"AGFA\0", b"AGFA \0\1\0"),
        "maker_note_leica.tif": camera_tiff(False, b"LEICA\0", b"LEICA\0\0\0"),
        "maker_note_unknown.tif": camera_tiff(False, b"Newcam\0", b"NEWCAM\0\0\1\0"),
        "raw_profile_exif.png": png_raw_profile(b"Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", False),
        "raw_profile_damaged.png": png_raw_profile(b"Exif\0\0II*\0", True),
        "bmp_alpha56.bmp": bitmap(56, 32, 3, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), b"\x20\x40\xe0\xff\x20\x40\xe0\x40" * 2),
        "bmp_argb1555.bmp": bitmap(124, 16, 3, (0x7C00, 0x03E0, 0x1F, 0x8000), b"\x00\x7c\x00\xfc" * 2),
        "bmp_v5_profile.bmp": bitmap(124, 24, 0, (), b"\x20\x40\xe0" * 2 + b"\0\0" + b"\x20\x40\xe0" * 2 + b"\0\0", b"\0\0\0\x84" + b"acsp" * 32),
        "bmp_os2_64.bmp": bitmap(64, 24, 0, (), b"\x20\x40\xe0" * 2 + b"\0\0" + b"\x20\x40\xe0" * 2 + b"\0\0"),
        "bmp_unknown_header.bmp": bitmap(100, 24, 0, (), b"\x20\x40\xe0" * 2 + b"\0\0" + b"\x20\x40\xe0" * 2 + b"\0\0"),
        "tga_alpha16.tga": targa(16, 1),
        "tga_extension.tga": targa(24, 0, b"The harbour", b"Jo Photographer".ljust(41, b"\0") + b"A harbour at dawn"),
    }
    seeds.update(photoshop_forms(jpeg))
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    # The blocks alone: the payloads of their APP13 segments, joined as readers join them.
    for name, payloads in photoshop_blocks().items():
        if not name.startswith("photoshop_"):
            continue
        with open(os.path.join(IPTC, name), "wb") as f:
            f.write(payloads[0] + b"".join(p[14:] for p in payloads[1:]))


if __name__ == "__main__":
    main()
