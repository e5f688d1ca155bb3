#!/usr/bin/env python3
"""Writes the GIF reader's corpus: the image service's GIF fixtures (made by
ImageMagick) and hand-made broken files beside them."""
import os
import shutil

here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(here, '..', '..', 'tests', 'Src', 'Common', 'fixtures', 'gif')
corpus = os.path.join(here, 'corpus')
os.makedirs(corpus, exist_ok=True)
for name in os.listdir(fixtures):
    if name.endswith('.gif'):
        shutil.copy(os.path.join(fixtures, name), corpus)


def write(name, data):
    with open(os.path.join(corpus, name), 'wb') as f:
        f.write(data)


still = open(os.path.join(corpus, 'still.gif'), 'rb').read()
anim = open(os.path.join(corpus, 'animated.gif'), 'rb').read()
write('truncated_half.gif', still[:len(still) // 2])
write('header_only.gif', still[:13])
write('anim_cut_in_frame2.gif', anim[:int(len(anim) * 0.7)])
write('no_image.gif', b'GIF89a\x01\x00\x01\x00\x00\x00\x00;')
# A 65535 x 65535 screen with an image as large.
write('huge_screen.gif', b'GIF89a\xff\xff\xff\xff\x80\x00\x00' + b'\x00' * 6 +
      b'\x2c\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x02\x44\x01\x00\x3b')
# An image lying outside a 2 x 2 screen, with a local colour table.
write('outside_screen.gif', b'GIF89a\x02\x00\x02\x00\x00\x00\x00' +
      b'\x2c\x10\x00\x10\x00\x02\x00\x02\x00\x80' + b'\x00\x00\x00\xff\xff\xff' + b'\x02\x02\x44\x01\x00\x3b')
# No colour table at all.
write('no_table.gif', b'GIF89a\x02\x00\x02\x00\x00\x00\x00' +
      b'\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00' + b'\x02\x02\x44\x01\x00\x3b')
# Pixel indices beyond a two-entry table.
write('index_beyond.gif', b'GIF89a\x02\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff' +
      b'\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00' + b'\x03\x02\x0c\x02\x00\x3b')
