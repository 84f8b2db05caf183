#!/usr/bin/env python3
"""Writes lessons/midi-file/Noten.mid: five piano notes, each released well before the next
(so that an onset stands out of the tail before it), with a faster tempo from the third on."""
import pathlib
import struct


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def tempo(micros_per_quarter):
    return b"\xFF\x51\x03" + micros_per_quarter.to_bytes(3, "big")


events = [(0, tempo(500000)), (0, bytes([0xC0, 0])), (192, tempo(375000))]
for tick, key, velocity in [(0, 60, 100), (96, 64, 70), (192, 67, 90), (288, 72, 60), (336, 67, 110)]:
    events += [(tick, bytes([0x90, key, velocity])), (tick + 40, bytes([0x80, key, 0]))]
# Tempo changes before the notes of their tick.
events.sort(key=lambda e: (e[0], 0 if e[1][0] == 0xFF else 1))
track, last = b"", 0
for tick, data in events:
    track += vlq(tick - last) + data
    last = tick
track += vlq(48) + b"\xFF\x2F\x00"
smf = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track
pathlib.Path(__file__).with_name("lessons").joinpath("midi-file", "Noten.mid").write_bytes(smf)
