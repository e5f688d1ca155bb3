#!/usr/bin/env python3
"""The picture budget's rows, measured from outside through the probe.

Two tables. The cameras' photos: every size a camera's sensor makes (24, 45,
50, 61, 102 and 151 million pixels) in every coding a camera or a raw
converter writes, made by ImageMagick, jpegtran and tiffcp (JPEG baseline
4:2:0 and 4:4:4, progressive, a scan per component, CMYK; TIFF of 8 and 16
bits in strips, tiles and planes, Deflate, JPEG-coded, CMYK, and LZW, which is
refused in words; PNG of 8 and 16 bits, interlaced). Each goes through
`pvtool gfx-load` whole (as the viewer and the picture tools hold it),
`gfx-load --shown 1920 1080` (as a slide shows it), `thumb`, `pic-info` and
`picture-edit FILE OUT` (Replace Original's writing); a path that shows it
small meets 256 MB and a progressive file's coefficients beside that, a tool
holding it whole two and a half times its 32-bit picture and 64 MB.

The hostile files: for each reader and coding, the smallest valid file of
the largest picture the budget admits, one a pixel larger each way (refused
with its reason where it would be held whole), and a small valid picture
followed by gigabytes of nothing (sparse files, no disk taken), each through
`gfx-load`, `thumb`, `pic-info` and `picture-edit` (the loss box's check; not
for the padded files by default), against 256 MB.

One line a row and tool: reader, coding, picture, file bytes, tool, peak MB,
seconds, and met or MISSED against its goals (CRASH for a signal).

    bench/picture_budget_rows.py [--pvtool PATH] [--work DIR] [--only TEXT] [--keep]
                                 [--sizes 24,151] [--no-photos] [--no-hostile]

Run it by hand on a release build, one at a time on a shared machine (the
largest photos take gigabytes); it is not part of the test suite. The
hostile files are made with the standard library, their TIFFs coded by
`tiffcp`.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PEAK_MB = 256
SECONDS = 30


def le16(v):
    return struct.pack('<H', v)


def le32(v):
    return struct.pack('<I', v)


def png_chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def png(w, h, depth, colour_type, chunks=b''):
    """Black pixels (clear where there is alpha); chunks before the data."""
    samples = {2: 3, 4: 2, 6: 4}.get(colour_type, 1)
    row = bytes(1 + (w * samples * depth + 7) // 8)
    z = zlib.compressobj(9)
    data = b''.join(z.compress(row) for _ in range(h)) + z.flush()
    ihdr = struct.pack('>IIBBBBB', w, h, depth, colour_type, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', ihdr) + chunks + png_chunk(b'IDAT', data) +
            png_chunk(b'IEND', b''))


def gif_zeros(count):
    """LZW codes (least code size 2) of count zero pixels: each code one zero
    longer than the one before until the table is full, then the longest."""
    clear, end = 4, 5
    out = bytearray()
    bits = held = 0
    size = 3

    def put(code):
        nonlocal bits, held
        bits |= code << held
        held += size
        while held >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            held -= 8

    put(clear)
    nxt = end + 1
    longest = 4095 - (end + 1) + 2
    n, left = 1, count
    while left > 0:
        length = min(n if nxt < 4096 else longest, left)
        put(0 if length == 1 else end + 1 + (length - 2))
        left -= length
        if n >= 2 and nxt < 4096:
            nxt += 1
            if nxt == (1 << size) and size < 12:
                size += 1
        n += 1
    put(end)
    if held > 0:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(screen_w, screen_h, w, h):
    b = bytearray(b'GIF89a' + le16(screen_w) + le16(screen_h) + b'\x81\x00\x00')
    b += b'\0\0\0\xff\xff\xff\0\0\0\xff\xff\xff'
    b += b',' + le16(0) + le16(0) + le16(w) + le16(h) + b'\0\x02'
    data = gif_zeros(w * h)
    for at in range(0, len(data), 255):
        block = data[at:at + 255]
        b.append(len(block))
        b += block
    return bytes(b + b'\0;')


def rle_dib(w, h, bits, rows=0):
    row = bytearray()
    x = w
    while x > 0:
        row += bytes([min(255, x), 0])
        x -= 255
    row += b'\0\0'
    data = bytearray(bytes(row) * h)
    data[-1] = 1
    head = (le32(40) + le32(w) + le32(rows or h) + le16(1) + le16(bits) + le32(1 if bits == 8 else 2) +
            le32(len(data)) + le32(0) * 2 + le32(2) + le32(0) + b'\0\0\0\0\xff\xff\xff\0')
    return head + bytes(data)


def bmp(w, h, bits):
    dib = rle_dib(w, h, bits)
    return b'BM' + le32(14 + len(dib)) + le32(0) + le32(14 + 40 + 8) + dib


def icon(kind, image):
    return le16(0) + le16(kind) + le16(1) + b'\0' * 4 + le16(1) + le16(8) + le32(len(image)) + le32(22) + image


def pcx(w, h):
    head = bytearray(128)
    head[0:4] = b'\x0a\x05\x01\x08'
    struct.pack_into('<HHHHHH', head, 4, 0, 0, w - 1, h - 1, 72, 72)
    head[65] = 1
    struct.pack_into('<HH', head, 66, w + (w & 1), 1)
    row = bytearray()
    x = w + (w & 1)
    while x > 0:
        row += bytes([0xC0 | min(63, x), 1])
        x -= 63
    return bytes(head) + bytes(row) * h + b'\x0c' + b'\0' * 3 + b'\xff' * 765


def dcx(w, h):
    return le32(987654321) + le32(12) + le32(0) + pcx(w, h)


def tga(w, h, bits):
    head = bytearray(18)
    head[2] = 0x0A if bits == 24 else 0x0B
    struct.pack_into('<HHBB', head, 12, w, h, bits, 0x20)
    pixel = b'\x10\x20\x30' if bits == 24 else b'\x40'
    pixels = w * h
    body = (b'\xff' + pixel) * (pixels // 128)
    if pixels % 128:
        body += bytes([0x80 | (pixels % 128 - 1)]) + pixel
    return bytes(head) + body


def tiff(scratch, w, h, coding, alpha=False):
    """A white 1-bit page in one strip, coded by tiffcp; with alpha, an 8-bit
    colour page with an unassociated alpha sample, every pixel clear."""
    samples, bits = (4, 8) if alpha else (1, 1)
    row_bytes = (w * samples * bits + 7) // 8
    entries = [(256, 4, w), (257, 4, h), (258, 3, bits), (259, 3, 1), (262, 3, 2 if alpha else 0), (273, 4, 0),
               (277, 3, samples), (278, 4, h), (279, 4, row_bytes * h)] + ([(338, 3, 2)] if alpha else [])
    ifd_at = 8
    bits_at = ifd_at + 2 + 12 * len(entries) + 4
    data_at = bits_at + 2 * samples
    ifd = le16(len(entries))
    for tag, kind, value in entries:
        if tag == 273:
            value = data_at
        if tag == 258 and samples > 1:
            ifd += le16(tag) + le16(kind) + le32(samples) + le32(bits_at)
            continue
        ifd += le16(tag) + le16(kind) + le32(1) + (le16(value) + b'\0\0' if kind == 3 else le32(value))
    plain = os.path.join(scratch, 'plain.tif')
    with open(plain, 'wb') as f:
        f.write(b'II*\0' + le32(ifd_at) + ifd + le32(0) + le16(bits) * samples)
        f.truncate(data_at + row_bytes * h)
    coded = os.path.join(scratch, 'coded.tif')
    subprocess.run(['tiffcp', '-c', coding, '-r', str(h), plain, coded], check=True)
    with open(coded, 'rb') as f:
        return f.read()


def jpeg(scratch, w, h):
    out = os.path.join(scratch, 'made.jpg')
    subprocess.run(['convert', '-size', f'{w}x{h}', 'xc:gray', out], check=True)
    with open(out, 'rb') as f:
        return f.read()


def alpha_bmp(w, h):
    """32-bit bit fields with an alpha mask: opaque but for one pixel."""
    head = 14 + 56
    size = w * h * 4
    info = (le32(56) + le32(w) + le32(h) + le16(1) + le16(32) + le32(3) + le32(size) + le32(0) * 4 +
            le32(0xFF0000) + le32(0xFF00) + le32(0xFF) + le32(0xFF000000))
    pixels = bytearray(b'\xff' * size)
    pixels[w * 4 - 1] = 0
    return b'BM' + le32(head + size) + le32(0) + le32(head) + info + bytes(pixels)


def rows(scratch):
    """(reader, coding, suffix, largest side the budget admits, maker)."""
    def t(coding):
        return lambda s: tiff(scratch, s, s, coding)

    return [
        ('PNG', '1-bit Deflate', 'png', 6985, lambda s: png(s, s, 1, 0)),
        ('PNG', '16-bit colour Deflate', 'png', 5361, lambda s: png(s, s, 16, 2)),
        ('GIF', 'flat LZW, no screen', 'gif', 5362, lambda s: gif(0, 0, s, s)),
        ('GIF', 'flat LZW on its screen', 'gif', 5362, lambda s: gif(s, s, s, s)),
        ('BMP', 'RLE8 full runs', 'bmp', 6344, lambda s: bmp(s, s, 8)),
        ('BMP', 'RLE4 full runs', 'bmp', 6687, lambda s: bmp(s, s, 4)),
        ('ICO', 'holding a 1-bit PNG', 'ico', 5015, lambda s: icon(1, png(s, s, 1, 0))),
        # A cursor goes by the icon's extension: its type is in the file.
        ('CUR', 'holding a 1-bit PNG', 'ico', 5015, lambda s: icon(2, png(s, s, 1, 0))),
        ('ICO', 'holding BMP RLE8', 'ico', 4728, lambda s: icon(1, rle_dib(s, s, 8, 2 * s))),
        ('CUR', 'holding BMP RLE4', 'ico', 4865, lambda s: icon(2, rle_dib(s, s, 4, 2 * s))),
        ('PCX', 'RLE 256 colours', 'pcx', 6344, lambda s: pcx(s, s)),
        ('DCX', 'RLE 256 colours', 'dcx', 6344, lambda s: dcx(s, s)),
        ('TGA', 'RLE colour', 'tga', 5362, lambda s: tga(s, s, 24)),
        ('TGA', 'RLE grey', 'tga', 6344, lambda s: tga(s, s, 8)),
        ('TIFF', 'G3', 'tif', 6985, t('g3')),
        ('TIFF', 'G4', 'tif', 6985, t('g4')),
        ('TIFF', 'Deflate', 'tif', 6881, t('zip')),
        ('TIFF', 'PackBits', 'tif', 6881, t('packbits')),
        ('TIFF', 'LZW', 'tif', 6881, t('lzw')),
        # Transparency the loss box's check looks for.
        ('PNG', '1-bit, black transparent', 'png', 6985, lambda s: png(s, s, 1, 0, png_chunk(b'tRNS', b'\0\0'))),
        ('PNG', '16-bit colour and alpha', 'png', 5361, lambda s: png(s, s, 16, 6)),
        ('TIFF', '8-bit colour, alpha Deflate', 'tif', 4277, lambda s: tiff(scratch, s, s, 'zip', alpha=True)),
    ]


def padded_rows(scratch):
    """(reader, coding, suffix, bytes of a small valid picture)."""
    w, h = 31, 17
    return [
        ('PNG', '8-bit colour', 'png', png(w, h, 8, 2)),
        ('GIF', 'LZW', 'gif', gif(w, h, w, h)),
        ('BMP', 'RLE8', 'bmp', bmp(w, h, 8)),
        ('BMP', '32-bit alpha', 'bmp', alpha_bmp(w, h)),
        ('ICO', 'holding a PNG', 'ico', icon(1, png(w, h, 1, 0))),
        ('ICO', 'holding BMP RLE4', 'ico', icon(1, rle_dib(w, h, 4, 2 * h))),
        ('PCX', 'RLE', 'pcx', pcx(w, h)),
        ('DCX', 'RLE', 'dcx', dcx(w, h)),
        ('TGA', 'RLE', 'tga', tga(w, h, 24)),
        ('TIFF', 'G4', 'tif', tiff(scratch, w, h, 'g4')),
        ('TIFF', 'Deflate', 'tif', tiff(scratch, w, h, 'zip')),
        ('JPEG', 'baseline', 'jpg', jpeg(scratch, w, h)),
    ]


def measure(pvtool, args):
    """(peak MB, seconds, exit status, the probe's last line)."""
    with tempfile.NamedTemporaryFile('r', suffix='.time') as times:
        env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=os.path.dirname(times.name))
        run = subprocess.run(['/usr/bin/time', '-v', '-o', times.name, 'timeout', '-s', 'KILL', '300', pvtool] + args,
                             capture_output=True, text=True, errors='replace', env=env)
        peak_kb, wall = 0, 0.0
        for line in times.read().splitlines():
            line = line.strip()
            if line.startswith('Maximum resident set size'):
                peak_kb = int(line.split(':')[-1])
            elif line.startswith('Elapsed (wall clock)'):
                parts = line.split(': ')[-1].split(':')
                for p in parts:
                    wall = wall * 60 + float(p)
            elif line.startswith('Command terminated by signal'):
                run.returncode = 128 + int(line.split()[-1])
    said = [l for l in (run.stdout + run.stderr).splitlines() if l.strip() and not l.startswith('QStandardPaths')]
    # What the loss box names is every line; the other tools' outcome is their last.
    losses = [l for l in said if l.startswith('loses ')]
    return peak_kb / 1024, wall, run.returncode, '; '.join(losses) if losses else said[-1] if said else ''


def probe(pvtool, cache, file, tool):
    shutil.rmtree(cache, ignore_errors=True)
    os.makedirs(cache)
    if tool == 'thumb':
        return measure(pvtool, ['thumb', file, '160', '120', '--cache', cache])
    if tool == 'slide':
        return measure(pvtool, ['gfx-load', file, '--shown', '1920', '1080'])
    if tool == 'edit':
        return measure(pvtool, ['picture-edit', file, os.path.join(cache, 'written' + os.path.splitext(file)[1])])
    return measure(pvtool, [tool, file])


def report(reader, coding, picture, size, tool, result, peak_mb=PEAK_MB, seconds=SECONDS):
    peak, wall, status, said = result
    verdict = 'CRASH' if status >= 128 or status < 0 else 'met' if peak <= peak_mb and wall <= seconds else 'MISSED'
    print(f'{reader:5} {coding:26} {picture:12} {size:>11} {tool:12} {peak:8.1f} MB {wall:7.2f} s  {verdict:6} '
          f'(at most {peak_mb:.0f} MB) {said[:80]}', flush=True)


SENSORS = [('24', 6000, 4000), ('45', 8256, 5504), ('50', 8688, 5792), ('61', 9504, 6336), ('102', 11648, 8736),
           ('151', 14204, 10652)]

# ImageMagick's own limits stop far below the largest sensor.
IM = ['-limit', 'area', '4GiB', '-limit', 'memory', '4GiB', '-limit', 'map', '8GiB', '-limit', 'disk', '32GiB',
      '-limit', 'width', '64KP', '-limit', 'height', '64KP']


def run(*args):
    subprocess.run(list(args), check=True, stdout=subprocess.DEVNULL)


def photo_codings(scratch):
    """(reader, coding, suffix, maker(w, h, out), coefficients in units of
    the 32-bit picture): as the issue's tools make them."""
    def convert(*opts):
        return lambda w, h, out: run('convert', *IM, '-size', f'{w}x{h}', 'gradient:navy-orange', *opts, out)

    def jpegtran(source_opts, *opts):
        def make(w, h, out):
            base = os.path.join(scratch, 'base.jpg')
            convert(*source_opts)(w, h, base)
            run('jpegtran', *opts, '-outfile', out, base)
        return make

    def tiffcp(source_opts, *opts):
        def make(w, h, out):
            base = os.path.join(scratch, 'base.tif')
            convert(*source_opts)(w, h, base)
            run('tiffcp', *opts, base, out)
        return make

    scans = os.path.join(scratch, 'scans.txt')
    with open(scans, 'w') as f:
        f.write('0;\n1;\n2;\n')
    q = ['-quality', '90']
    return [
        ('JPEG', 'baseline 4:2:0', 'jpg', convert(*q), 0),
        ('JPEG', 'baseline 4:4:4', 'jpg', convert(*q, '-sampling-factor', '1x1'), 0),
        ('JPEG', 'progressive', 'jpg', jpegtran(q, '-progressive', '-optimize'), 0.375),
        ('JPEG', 'progressive 4:4:4', 'jpg', jpegtran(q + ['-sampling-factor', '1x1'], '-progressive'), 0.75),
        ('JPEG', 'a scan per component', 'jpg', jpegtran(q, '-scans', scans), 0.375),
        ('JPEG', 'CMYK', 'jpg', convert('-colorspace', 'CMYK', *q), 0),
        ('TIFF', '8-bit strips Deflate', 'tif', convert('-depth', '8', '-compress', 'zip'), 0),
        ('TIFF', '16-bit strips Deflate', 'tif', convert('-depth', '16', '-compress', 'zip'), 0),
        ('TIFF', '8-bit tiles', 'tif', tiffcp(['-depth', '8', '-compress', 'zip'], '-t', '-c', 'zip'), 0),
        ('TIFF', '16-bit planes', 'tif', convert('-depth', '16', '-compress', 'zip', '-interlace', 'plane'), 0),
        ('TIFF', 'JPEG-coded', 'tif', tiffcp(['-depth', '8', '-compress', 'none'], '-c', 'jpeg'), 0),
        ('TIFF', 'CMYK', 'tif', convert('-colorspace', 'CMYK', '-depth', '8', '-compress', 'zip'), 0),
        ('TIFF', 'LZW', 'tif', convert('-depth', '8', '-compress', 'lzw'), 0),
        ('PNG', '8-bit', 'png', convert('-depth', '8'), 0),
        ('PNG', '16-bit', 'png', convert('-depth', '16'), 0),
        ('PNG', '8-bit interlaced', 'png', convert('-depth', '8', '-interlace', 'PNG'), 0),
        ('PNG', '16-bit interlaced', 'png', convert('-depth', '16', '-interlace', 'PNG'), 0),
    ]


PHOTO_TOOLS = ('gfx-load', 'slide', 'thumb', 'pic-info', 'edit')
WHOLE_TOOLS = ('gfx-load', 'edit')


def photos(args, work, scratch, cache):
    sizes = [s for s in SENSORS if not args.sizes or s[0] in args.sizes.split(',')]
    for reader, coding, suffix, make, kept in photo_codings(scratch):
        for name, w, h in sizes:
            if args.only.lower() not in f'{reader} {coding} {name} MP'.lower():
                continue
            file = os.path.join(work, f'{reader}-{coding}-{name}.{suffix}'.replace(' ', '_').replace(':', ''))
            make(w, h, file)
            picture_mb = w * h * 4 / (1 << 20)
            for tool in PHOTO_TOOLS:
                goal = picture_mb * 2.5 + 64 if tool in WHOLE_TOOLS else PEAK_MB + picture_mb * kept
                report(reader, coding, f'{w}x{h}', os.path.getsize(file), tool, probe(args.pvtool, cache, file, tool),
                       peak_mb=max(PEAK_MB, goal), seconds=120)
            if not args.keep:
                os.remove(file)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--pvtool', default=os.path.join(here, '..', 'build', 'release', 'tools', 'pvtool', 'pvtool'))
    ap.add_argument('--work', help='folder for the files (default: a temporary one)')
    ap.add_argument('--only', default='', help='rows whose reader or coding hold this text')
    ap.add_argument('--keep', action='store_true', help='keep the files')
    ap.add_argument('--tools', default='gfx-load,thumb,pic-info,picture-edit')
    ap.add_argument('--padded-tools', default='gfx-load,thumb,pic-info',
                    help='the tools the padded files go through (picture-edit reads the original whole for its metadata)')
    ap.add_argument('--sizes', default='', help='the sensors of the photos, in millions of pixels (24,45,50,61,102,151)')
    ap.add_argument('--no-photos', action='store_true', help='leave the cameras\' photos out')
    ap.add_argument('--no-hostile', action='store_true', help='leave the hostile files out')
    args = ap.parse_args()
    work = args.work or tempfile.mkdtemp(prefix='picture-budget-rows.')
    os.makedirs(work, exist_ok=True)
    scratch = os.path.join(work, 'scratch')
    cache = os.path.join(work, 'cache')
    os.makedirs(scratch, exist_ok=True)
    tools = args.tools.split(',')
    wanted = lambda reader, coding: args.only.lower() in f'{reader} {coding}'.lower()
    try:
        if not args.no_photos:
            photos(args, work, scratch, cache)
        if args.no_hostile:
            return 0
        for reader, coding, suffix, side, make in rows(scratch):
            if not wanted(reader, coding):
                continue
            for s in (side, side + 1):
                file = os.path.join(work, f'{reader}-{coding}-{s}.{suffix}'.replace(' ', '_').replace(',', ''))
                with open(file, 'wb') as f:
                    f.write(make(s))
                for tool in tools:
                    report(reader, coding, f'{s}x{s}', os.path.getsize(file), tool, probe(args.pvtool, cache, file, tool))
                if not args.keep:
                    os.remove(file)
        for reader, coding, suffix, head in padded_rows(scratch):
            if not wanted(reader, coding):
                continue
            for length in (190 << 20, 2200 << 20, 4600 << 20):
                file = os.path.join(work, f'{reader}-{coding}-padded.{suffix}'.replace(' ', '_'))
                with open(file, 'wb') as f:
                    f.write(head)
                    f.truncate(length)
                for tool in args.padded_tools.split(','):
                    report(reader, coding + ' padded', '31x17', length, tool, probe(args.pvtool, cache, file, tool))
                os.remove(file)
            if suffix == 'jpg':
                # 61,000 segments of metadata of the longest length before
                # the frame (4 GB), their bytes holes.
                file = os.path.join(work, 'behind-segments.jpg')
                with open(file, 'wb') as f:
                    f.write(head[:2])
                    for i in range(61000):
                        f.seek(2 + i * 65537)
                        f.write(b'\xff\xef\xff\xff')
                    f.seek(2 + 61000 * 65537)
                    f.write(head[2:])
                for tool in args.padded_tools.split(','):
                    report(reader, coding + ' behind segments', '31x17', os.path.getsize(file), tool,
                           probe(args.pvtool, cache, file, tool))
                os.remove(file)
    finally:
        if not args.keep and not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
