#!/usr/bin/env python3
"""Writes tune.mod, the sounds example's tracker module: a four-channel
"M.K." module of two patterns (lead with vibrato, an arpeggiated bass and
a drum) made from three samples computed here."""
import math
import os
import random
import struct

PERIODS = {"C2": 428, "D2": 381, "E2": 339, "F2": 320, "G2": 285, "A2": 254, "B2": 226,
           "C3": 214, "D3": 190, "E3": 170, "G3": 143, "C1": 856, "G1": 570, "A1": 508, "F1": 640}


def sample(name, data, volume, loop):
    words = len(data) // 2
    header = name.encode()[:22].ljust(22, b"\0")
    header += struct.pack(">HBBHH", words, 0, volume, 0 if loop else 0, words if loop else 1)
    return header, bytes(data)


def signed(values):
    return [int(max(-128, min(127, v))) & 0xFF for v in values]


lead = signed(90 * math.copysign(1, math.sin(2 * math.pi * i / 32)) for i in range(64))
bass = signed(110 * (2 * abs(2 * (i / 64 - math.floor(i / 64 + 0.5))) - 1) for i in range(128))
random.seed(7)
drum = signed(120 * random.uniform(-1, 1) * math.exp(-i / 300) for i in range(1200))
samples = [sample("lead", lead, 40, True), sample("bass", bass, 56, True), sample("drum", drum, 64, False)]


def cell(note=None, number=0, effect=0, param=0):
    period = PERIODS[note] if note else 0
    return bytes([(number & 0xF0) | (period >> 8), period & 0xFF, ((number & 0x0F) << 4) | effect, param])


def pattern(melody, bassline):
    rows = []
    for row in range(64):
        lead_note = melody[row // 4] if row % 4 == 0 else None
        lead_cell = cell(lead_note, 1, 4, 0x46) if lead_note else cell(effect=4, param=0x46)
        bass_note = bassline[row // 8] if row % 8 == 0 else None
        bass_cell = cell(bass_note, 2, 0, 0x37) if bass_note else cell(effect=0, param=0x37)
        drum_cell = cell("C2", 3) if row % 8 in (0, 6) else cell()
        speed = cell(effect=0xF, param=5) if row == 0 else cell()
        rows.append(lead_cell + bass_cell + drum_cell + speed)
    return b"".join(rows)


patterns = [
    pattern(["C3", "E3", "G3", "E3", "D3", "C3", "B2", "G2", "A2", "C3", "E3", "C3", "D3", "B2", "G2", "B2"],
            ["C1", "C1", "A1", "A1", "F1", "F1", "G1", "G1"]),
    pattern(["E3", "D3", "C3", "B2", "A2", "B2", "C3", "D3", "E3", "G3", "E3", "D3", "C3", "B2", "C3", "C3"],
            ["A1", "A1", "F1", "F1", "C1", "C1", "G1", "C1"]),
]

song = b"tune".ljust(20, b"\0")
for i in range(31):
    song += samples[i][0] if i < len(samples) else b"\0" * 30
order = [0, 1, 0, 1]
song += bytes([len(order), 127]) + bytes(order + [0] * (128 - len(order))) + b"M.K."
song += b"".join(patterns) + b"".join(s[1] for s in samples)
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "tune.mod"), "wb") as f:
    f.write(song)
