#!/usr/bin/env python3
"""Writes the seed files of the JPEG size reader's fuzz target into corpus/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def frame(marker, width, height):
    return segment(marker, bytes([8]) + struct.pack(">HH", height, width) + bytes([1, 1, 0x11, 0]))


SOI = b"\xFF\xD8"
APP0 = segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
DQT = segment(0xDB, bytes(65))
SOS = segment(0xDA, b"\x01\x01\x00\x00\x3f\x00") + b"\x12\x34"

SEEDS = {
    "baseline.jpg": SOI + APP0 + DQT + frame(0xC0, 640, 480) + SOS + b"\xFF\xD9",
    "extended.jpg": SOI + APP0 + frame(0xC1, 1, 65535),
    "progressive.jpg": SOI + APP0 + DQT + frame(0xC2, 640, 480) + SOS,
    "fill_and_restart.jpg": SOI + b"\xFF\xFF\xFF\xD0" + frame(0xC0, 3, 4)[1:],
    "zero_length.jpg": SOI + b"\xFF\xE0\x00\x00" * 4,
    "truncated.jpg": SOI + APP0 + frame(0xC0, 640, 480)[:6],
    "not_jpeg.bin": b"BM" + bytes(20),
}

os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, "corpus", name), "wb") as f:
        f.write(data)
