#!/usr/bin/env python3
"""Seeds of the package reader: a small sound package, the same cut short at
several places, with a wrong check, with an entry claiming a size past the
end, and with a name that climbs out of its folder."""
import os
import struct

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
os.makedirs(out, exist_ok=True)


def package(stub, entries, check=None, s=None):
    body = b''
    x = 0
    for name, data, n, l in entries:
        n = len(name) if n is None else n
        l = len(data) if l is None else l
        body += struct.pack('<i', n) + name + struct.pack('<I', l) + data
        x ^= n ^ l
    return stub + body + struct.pack('<I', x if check is None else check) + struct.pack('<I', len(stub) if s is None else s)


stub = b'\x7fELF stub bytes'
entries = [(b'AUTOSHOW.QVP', b'[Settings]\r\nVersion=3\r\n', None, None),
           (b'Start', b'#!/bin/sh\n', None, None),
           (b'Slide001.JPG', b'', None, None)]
good = package(stub, entries)
seeds = {'good.bin': good,
         'empty.bin': package(stub, []),
         'wrong_check.bin': package(stub, entries, check=7),
         'size_past_end.bin': package(stub, [(b'Start', b'#!', None, 4096)]),
         'climbs_out.bin': package(stub, [(b'../x', b'x', None, None)])}
for cut in (1, 4, 8, 20):
    seeds['truncated_%d.bin' % cut] = good[:-cut]
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
