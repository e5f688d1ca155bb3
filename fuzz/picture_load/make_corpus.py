#!/usr/bin/env python3
"""Writes the seeds of the picture_load fuzz corpus: the seeds of the bmp_read,
ico_read, gbm_pcx, gbm_tga and dcx_load corpora behind the extension line that
picks their reader, and an input whose extension no reader knows."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ = os.path.dirname(HERE)


def write(name, data):
    with open(os.path.join(HERE, "corpus", name), "wb") as f:
        f.write(data)


for folder, ext in (("bmp_read", b"bmp"), ("ico_read", b"ico"), ("gbm_pcx", b"pcx"), ("gbm_tga", b"tga"),
                    ("dcx_load", b"dcx*")):
    seeds = os.path.join(FUZZ, folder, "corpus")
    for name in sorted(os.listdir(seeds)):
        with open(os.path.join(seeds, name), "rb") as f:
            write(name, ext + b"\n" + f.read())
write("unknown.xyz", b"xyz\nnot a picture")
write("no_extension_line.bin", b"BM" + bytes(40))
