#!/usr/bin/env python3
"""Writes the tile sheets of the demo world's start map: tiles.png (4 x 2 tiles of 32 x 32, RGBA) and
big.png (one 64 x 64 tile). Run from this folder; plain Python, no libraries."""
import struct
import zlib


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


def tiles(x, y):
    tile, tx, ty = (y // 32) * 4 + x // 32, x % 32, y % 32
    edge = tx in (0, 31) or ty in (0, 31)
    if tile == 0:  # grass
        return (40, 160 + (tx * 3 + ty * 5) % 40, 50, 255)
    if tile == 1:  # wall, blocks walking
        return (90, 90, 100, 255) if not edge and (ty // 8 + (tx // 16)) % 2 else (150, 150, 160, 255)
    if tile in (2, 3):  # water, two frames
        wave = (tx + ty + (8 if tile == 3 else 0)) % 16 < 8
        return (30, 60, 200, 255) if wave else (80, 140, 240, 255)
    if tile == 4:  # door: an exit
        return (120, 70, 20, 255) if not edge else (40, 20, 0, 255)
    if tile == 5:  # flower on a transparent ground: a front tile
        d = (tx - 16) ** 2 + (ty - 16) ** 2
        return (230, 40, 60, 255) if d < 36 else (250, 220, 0, 255) if d < 64 else (0, 0, 0, 0)
    if tile == 6:  # sky of the back plane
        return (20, 30, 70 + ty, 255)
    return (200, 200, 200, 255)


def big(x, y):
    d = (x - 32) ** 2 + (y - 24) ** 2
    if d < 22 ** 2:
        return (20, 110 + (x + y) % 30, 30, 255)
    if 28 <= x < 36 and y >= 40:
        return (100, 60, 20, 255)
    return (0, 0, 0, 0)


png("tiles.png", 128, 64, tiles)
png("big.png", 64, 64, big)
