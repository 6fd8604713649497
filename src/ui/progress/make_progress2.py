#!/usr/bin/env python3
"""Writes progress2.png: the progress window's animation, four 32 x 32 frames side by side.

A clock face whose long hand turns a quarter per frame, drawn with 4 x 4 supersampling so the
edges are smooth. Standard library only; run it again after changing the drawing.
"""
import math
import pathlib
import struct
import zlib

SIZE = 32
FRAMES = 4
SAMPLES = 4
CENTRE = (SIZE - 1) / 2

RING = (24, 64, 140)
FACE = (250, 250, 255)
HAND = (200, 40, 40)
MARKS = (60, 60, 80)
SWEEP = (170, 200, 245)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def colour_at(x, y, frame):
    """The colour at a sample point, or None outside the clock."""
    r = math.hypot(x - CENTRE, y - CENTRE)
    if r > 15.5:
        return None
    if r > 13.0:
        return RING
    # Angle from twelve o'clock, clockwise, in quarter turns.
    angle = (math.atan2(x - CENTRE, CENTRE - y) / (math.pi / 2)) % 4
    hand = frame + 1
    tip_x = CENTRE + 10.5 * math.sin(hand * math.pi / 2)
    tip_y = CENTRE - 10.5 * math.cos(hand * math.pi / 2)
    if segment_distance(x, y, CENTRE, CENTRE, tip_x, tip_y) < 1.3:
        return HAND
    if segment_distance(x, y, CENTRE, CENTRE, CENTRE - 6.0, CENTRE) < 1.6:
        return MARKS
    for quarter in range(4):
        mx = CENTRE + 11.0 * math.sin(quarter * math.pi / 2)
        my = CENTRE - 11.0 * math.cos(quarter * math.pi / 2)
        if math.hypot(x - mx, y - my) < 1.2:
            return MARKS
    if angle < hand and r < 12.0:
        return SWEEP
    return FACE


def pixel(px, py, frame):
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour_at(px + (sx + 0.5) / SAMPLES - 0.5, py + (sy + 0.5) / SAMPLES - 0.5, frame)
            if c is not None:
                total[0] += c[0]
                total[1] += c[1]
                total[2] += c[2]
                total[3] += 255
    n = SAMPLES * SAMPLES
    covered = total[3] / 255
    if covered == 0:
        return (0, 0, 0, 0)
    return tuple(round(v / covered) for v in total[:3]) + (round(total[3] / n),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for frame in range(FRAMES):
            for x in range(SIZE):
                row.extend(pixel(x, y, frame))
        rows.append(row)
    out = pathlib.Path(__file__).with_name("progress2.png")
    out.write_bytes(png(SIZE * FRAMES, SIZE, rows))


if __name__ == "__main__":
    main()
