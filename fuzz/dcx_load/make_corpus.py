#!/usr/bin/env python3
"""Writes the seeds of the dcx_load fuzz corpus: DCX files built around the
PCX seeds of the gbm_pcx corpus (run make_gbm_corpus.py first) -- a new file
as the kit writes it, several pages behind a short table, a table that is
full, and tables that do not hold their pages -- each also cut short and with
bits flipped."""
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ = os.path.dirname(HERE)
sys.path.insert(0, FUZZ)
from make_gbm_corpus import variants  # noqa: E402

SIGNATURE = struct.pack("<I", 987654321)


def pcx(name):
    with open(os.path.join(FUZZ, "gbm_pcx", "corpus", name), "rb") as f:
        return f.read()


def table(*entries):
    return SIGNATURE + b"".join(struct.pack("<I", e) for e in entries)


def new_file(*pages):
    """A 1024-entry table as the kit writes it, then the pages."""
    offsets, at = [], 4100
    for p in pages:
        offsets.append(at)
        at += len(p)
    return table(*(offsets + [0] * (1024 - len(offsets)))) + b"".join(pages)


def short_table(*pages):
    """A table just long enough for its pages and the end mark."""
    at = 4 + 4 * (len(pages) + 1)
    offsets = []
    for p in pages:
        offsets.append(at)
        at += len(p)
    return table(*(offsets + [0])) + b"".join(pages)


def main():
    bw, palette, rgb, planes = pcx("bw.pcx"), pcx("palette.pcx"), pcx("rgb.pcx"), pcx("planes4.pcx")
    nibbles = pcx("nibbles.pcx")
    full = bytearray(new_file(nibbles))
    for n in range(2, 1023):
        struct.pack_into("<I", full, 4 * n, 4100)
    seeds = {
        "one.dcx": new_file(palette),
        "three.dcx": new_file(rgb, bw, planes),
        "short_table.dcx": short_table(nibbles, palette),
        "full.dcx": bytes(full),
        "backwards.dcx": table(24 + len(nibbles), 24, 0) + nibbles + planes,
        "past_end.dcx": table(16, 99999, 0) + nibbles,
        "unaligned.dcx": table(14, 0) + b"ab" + nibbles,
        "no_end_mark.dcx": table(12, 12, 12),
    }
    rng = random.Random(20240612)
    corpus = os.path.join(HERE, "corpus")
    os.makedirs(corpus, exist_ok=True)
    for old in os.listdir(corpus):
        os.remove(os.path.join(corpus, old))
    for name, data in sorted(seeds.items()):
        for vname, vdata in variants(name, data, rng).items():
            with open(os.path.join(corpus, vname), "wb") as f:
                f.write(vdata)
    with open(os.path.join(corpus, "empty.dcx"), "wb"):
        pass


if __name__ == "__main__":
    main()
