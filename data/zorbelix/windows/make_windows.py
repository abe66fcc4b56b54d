#!/usr/bin/env python3
"""Draws the pictures of the chat client's window library "gfx\\qreq.bcf" and turns them into the
library with grotool. A warm parchment panel in a wooden frame with a gold inner line; buttons of
glazed terracotta, lit from the top left, brighter with a gold rim when the pointer is on them and
sunk in when pressed. Black is the transparent colour.

Entries: 0-2 wide labelled button (normal, highlighted, pressed), 3-5 numbered answer button,
6-9 frame corners (top-left, top-right, bottom-left, bottom-right), 10-13 frame edges (left, right,
top, bottom), 14 fill tile, 15-17 close button, 18 groove under a result bar.

Usage: make_windows.py GROTOOL LIBRARY WORK_FOLDER   (needs Debian's python3-pil)"""
import os
import subprocess
import sys

from PIL import Image, ImageDraw

OUTLINE = (62, 34, 18)
WOOD_LIGHT, WOOD, WOOD_DARK = (190, 126, 70), (150, 92, 46), (104, 60, 28)
GOLD, GOLD_SHADOW = (226, 182, 96), (120, 78, 36)
PARCHMENT = (250, 238, 208)
TILE = 16  # frame band and fill tile


def frame_pictures():
    """The nine frame pieces, cut from a small window drawn whole: corners, edges and the fill tile."""
    size = 3 * TILE
    im = Image.new("RGB", (size, size), (0, 0, 0))
    d = ImageDraw.Draw(im)
    last = size - 1
    d.rounded_rectangle([0, 0, last, last], radius=8, fill=OUTLINE)
    d.rounded_rectangle([1, 1, last - 1, last - 1], radius=7, fill=WOOD_DARK)
    d.rounded_rectangle([1, 1, last - 2, last - 2], radius=7, fill=WOOD_LIGHT)
    d.rounded_rectangle([2, 2, last - 2, last - 2], radius=6, fill=WOOD)
    d.rectangle([6, 6, last - 6, last - 6], fill=GOLD_SHADOW)
    d.rectangle([7, 7, last - 6, last - 6], fill=GOLD)
    d.rectangle([8, 8, last - 8, last - 8], fill=GOLD_SHADOW)
    d.rectangle([9, 9, last - 8, last - 8], fill=PARCHMENT)

    def cut(column, row):
        return im.crop((column * TILE, row * TILE, (column + 1) * TILE, (row + 1) * TILE))

    corners = [cut(0, 0), cut(2, 0), cut(0, 2), cut(2, 2)]
    edges = [cut(0, 1), cut(2, 1), cut(1, 0), cut(1, 2)]
    return corners + edges + [cut(1, 1)]


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def button(width, height, state):
    """A terracotta button; state 0 normal, 2 highlighted, 3 pressed."""
    top, bottom = {0: ((204, 112, 50), (146, 70, 28)), 2: ((226, 136, 66), (168, 86, 36)),
                   3: ((134, 62, 24), (172, 88, 38))}[state]
    im = Image.new("RGB", (width, height), (0, 0, 0))
    d = ImageDraw.Draw(im)
    rim = (236, 196, 110) if state == 2 else OUTLINE
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=7, fill=rim)
    if state == 2:
        d.rounded_rectangle([1, 1, width - 2, height - 2], radius=6, fill=OUTLINE)
    inner = 2 if state == 2 else 1
    body = Image.new("RGB", (width, height), (0, 0, 0))
    for y in range(height):
        ImageDraw.Draw(body).line([(0, y), (width, y)], fill=mix(top, bottom, y / max(1, height - 1)))
    mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(mask).rounded_rectangle([inner, inner, width - 1 - inner, height - 1 - inner],
                                           radius=7 - inner, fill=255)
    im.paste(body, (0, 0), mask)
    # Light from the top left: a bright rim above and left, a dark one below and right; pressed
    # buttons are sunk in, so the rims change places.
    bright, dark = mix(top, (255, 240, 210), 0.45), mix(bottom, (40, 20, 8), 0.45)
    if state == 3:
        bright, dark = dark, bright
    a, b = inner + 1, (width - 2 - inner, height - 2 - inner)
    d.line([(a + 3, a), (b[0] - 3, a)], fill=bright)
    d.line([(a, a + 3), (a, b[1] - 3)], fill=bright)
    d.line([(a + 3, b[1]), (b[0] - 3, b[1])], fill=dark)
    d.line([(b[0], a + 3), (b[0], b[1] - 3)], fill=dark)
    return im


def groove(width, height):
    """The sunken groove a result bar grows in (a 1-pixel border around the bar): shaded above and
    left, lit below and right."""
    im = Image.new("RGB", (width, height), (0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, width - 1, height - 1], fill=(255, 248, 232))
    d.rectangle([0, 0, width - 2, height - 2], fill=(150, 108, 66))
    d.rectangle([1, 1, width - 2, height - 2], fill=(234, 216, 180))
    return im


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    grotool, library, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    os.makedirs(os.path.dirname(library), exist_ok=True)
    pictures = [button(96, 28, s) for s in (0, 2, 3)] + [button(56, 28, s) for s in (0, 2, 3)]
    pictures += frame_pictures()
    pictures += [button(64, 28, s) for s in (0, 2, 3)] + [groove(302, 22)]
    paths = []
    for number, picture in enumerate(pictures):
        path = os.path.join(work, "qreq_%02d.png" % number)
        picture.save(path)
        paths.append(path)
    subprocess.run([grotool, "lib", library] + paths, check=True)


if __name__ == "__main__":
    main()
