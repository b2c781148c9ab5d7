#!/usr/bin/env python3
"""Draws the DXV icon, dxv.png (48 x 48): a quiz card with a question mark on the game's
magenta screen, in the old machine's flat colours. Run it to make the file again."""
import struct
import sys
import zlib

SIZE = 48
MAGENTA, SHADOW, BLACK, YELLOW, WHITE, CYAN = (
    (204, 0, 204), (68, 68, 68), (0, 0, 0), (238, 204, 0), (255, 255, 255), (0, 221, 221))

QUESTION = [  # 7 x 10, drawn at twice the size
    ".#####.",
    "##...##",
    "##...##",
    ".....##",
    "....##.",
    "...##..",
    "...##..",
    ".......",
    "...##..",
    "...##..",
]
LETTERS = {  # 3 x 5
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
}


def draw():
    dots = [[None] * SIZE for _ in range(SIZE)]

    def fill(left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                dots[y][x] = colour

    # The screen, its corners rounded off.
    fill(1, 1, SIZE - 2, SIZE - 2, MAGENTA)
    for x, y in [(1, 1), (2, 1), (1, 2)]:
        for cx, cy in [(x, y), (SIZE - 1 - x, y), (x, SIZE - 1 - y), (SIZE - 1 - x, SIZE - 1 - y)]:
            dots[cy][cx] = None
    # The card: a shadow, the black body and its outline.
    fill(10, 10, 39, 39, SHADOW)
    fill(6, 6, 35, 35, YELLOW)
    fill(8, 8, 33, 33, BLACK)
    for row, line in enumerate(QUESTION):
        for column, mark in enumerate(line):
            if mark == "#":
                fill(14 + 2 * column, 11 + 2 * row, 15 + 2 * column, 12 + 2 * row, WHITE)
    for index, letter in enumerate("DXV"):
        for row, line in enumerate(LETTERS[letter]):
            for column, mark in enumerate(line):
                if mark == "#":
                    fill(33 + 4 * index + column, 40 + row, 33 + 4 * index + column, 40 + row, CYAN)
    return dots


def png(dots):
    raw = b"".join(
        b"\0" + b"".join(bytes(dot + (255,)) if dot else b"\0\0\0\0" for dot in row)
        for row in dots)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "dxv.png", "wb") as out:
        out.write(png(draw()))
