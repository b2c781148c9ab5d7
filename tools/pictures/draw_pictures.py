#!/usr/bin/env python3
"""Draws the pictures of the bundled picture quiz as PNG files into the folder given.

Every picture is 208 x 208 dots in flat colours, few enough that dxv-makemag keeps them
exactly next to the ten colours of the question screen it is told to keep.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 208


def rgb(value):
    """A 4096-colour value 0xRGB as 8-bit components."""
    return tuple(((value >> shift) & 15) * 17 for shift in (8, 4, 0))


class Canvas:
    def __init__(self, colour):
        self.dots = [[rgb(colour)] * SIZE for _ in range(SIZE)]

    def fill(self, inside, colour):
        c = rgb(colour)
        for y in range(SIZE):
            row = self.dots[y]
            for x in range(SIZE):
                if inside(x + 0.5, y + 0.5):
                    row[x] = c

    def box(self, x1, y1, x2, y2, colour):
        self.fill(lambda x, y: x1 <= x <= x2 and y1 <= y <= y2, colour)

    def disc(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    hit = not hit
            return hit
        self.fill(inside, colour)

    def line(self, x1, y1, x2, y2, width, colour):
        length = math.hypot(x2 - x1, y2 - y1)
        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / length ** 2))
            return math.hypot(x - x1 - t * (x2 - x1), y - y1 - t * (y2 - y1)) <= width / 2
        self.fill(inside, colour)

    def frame(self):
        """A one-dot black outline, as the screen's boxes have."""
        for i in range(SIZE):
            self.dots[0][i] = self.dots[SIZE - 1][i] = rgb(0x000)
            self.dots[i][0] = self.dots[i][SIZE - 1] = rgb(0x000)

    def png(self):
        raw = b"".join(b"\0" + bytes(v for dot in row for v in dot) for row in self.dots)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def mountain():
    c = Canvas(0x8CF)  # sky
    c.disc(160, 48, 20, 0xF84)  # the morning sun
    c.polygon([(8, 170), (84, 60), (124, 60), (200, 170)], 0x449)
    c.polygon([(70, 80), (84, 60), (124, 60), (138, 80), (120, 92), (104, 80), (88, 92)], 0xFFF)
    c.box(0, 160, SIZE, SIZE, 0x4A4)  # fields
    c.frame()
    return c


def flag():
    c = Canvas(0xAAA)  # the screen's own background
    c.box(30, 20, 36, 200, 0x777)  # pole
    c.box(36, 30, 190, 134, 0x000)
    c.box(37, 31, 189, 133, 0xFFF)
    c.disc(113, 82, 31, 0xD02)
    c.frame()
    return c


def planet():
    c = Canvas(0x113)  # night sky
    for x, y in [(20, 30), (180, 20), (40, 180), (190, 150), (100, 16), (14, 110), (170, 196)]:
        c.box(x, y, x + 1, y + 1, 0xFFF)
    def ring(x, y):
        outer = ((x - 104) / 96) ** 2 + ((y - 104) / 26) ** 2 <= 1
        inner = ((x - 104) / 70) ** 2 + ((y - 104) / 16) ** 2 <= 1
        return outer and not inner
    on_planet = lambda x, y: (x - 104) ** 2 + (y - 104) ** 2 <= 52 ** 2
    c.disc(104, 104, 52, 0xDA6)
    c.fill(lambda x, y: on_planet(x, y) and (y // 14) % 2 == 0, 0xB84)
    # The ring passes behind the planet above its middle and in front of it below.
    c.fill(lambda x, y: ring(x, y) and (y > 104 or not on_planet(x, y)), 0xEC9)
    c.frame()
    return c


def clock():
    c = Canvas(0xAAA)
    c.disc(104, 104, 94, 0x36A)  # rim
    c.disc(104, 104, 84, 0xFFF)  # face
    for hour in range(12):
        angle = math.radians(hour * 30)
        inner = 70 if hour % 3 else 62
        c.line(104 + inner * math.sin(angle), 104 - inner * math.cos(angle),
               104 + 78 * math.sin(angle), 104 - 78 * math.cos(angle), 4, 0x000)
    c.line(104, 104, 104, 34, 5, 0x000)   # minutes: on the 12
    c.line(104, 104, 152, 104, 8, 0x000)  # hours: on the 3
    c.disc(104, 104, 7, 0xD02)
    c.frame()
    return c


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, draw in [("FUJI", mountain), ("FLAG", flag), ("PLANET", planet), ("CLOCK", clock)]:
        (folder / f"{name}.png").write_bytes(draw().png())


if __name__ == "__main__":
    main()
