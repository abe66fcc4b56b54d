#!/usr/bin/env python3
"""The tile sheets of the demo world and their catalogue.

Every tile has a name, a picture drawn here (cosy pixel art: soft dark-brown outlines, warm colours, a
summer evening under the stars) and the properties the map tool reads (blocks, value, animation).
make_maps.py builds the Tiled maps from the catalogue; running this file writes the sheets:

    tiles32.png   32 x 32 tiles: ground, walls, water, small things
    tiles64.png   64 x 64 tiles: doors (exits), furniture, bushes, awnings
    tiles128.png  128 x 128 tiles: the fountain, tree and palm crowns, the ice-cream kiosk

Needs Debian's python3-pil. Run from any folder; the sheets are written next to this file.
"""
import math
import os
import random

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))

# Colours. Outlines are a dark warm brown, never pure black (the engine's transparent colour).
INK = (72, 46, 52)
GRASS = [(104, 172, 84), (122, 190, 96), (146, 206, 110), (88, 150, 76)]
COBBLE = [(222, 198, 164), (204, 178, 146), (236, 216, 186), (168, 140, 118)]
SAND = [(244, 220, 166), (234, 204, 146), (250, 234, 192), (214, 182, 128)]
WATER = [(70, 150, 206), (96, 178, 226), (150, 212, 240), (226, 246, 252), (52, 122, 182)]
WOOD = [(196, 138, 88), (176, 118, 72), (214, 160, 108), (140, 90, 58)]
PLASTER = [(248, 226, 196), (236, 208, 174), (255, 240, 214)]
ROOF = [(206, 96, 78), (180, 74, 64), (228, 128, 100)]
STONE = [(196, 188, 178), (170, 160, 152), (222, 216, 206), (132, 122, 118)]
SKY = [(30, 32, 78), (40, 40, 96), (52, 50, 116)]
STAR = [(255, 244, 196), (255, 226, 150), (200, 214, 255)]
LEAF = [(78, 156, 82), (98, 180, 92), (130, 204, 104), (60, 124, 72)]
WARM_LIGHT = [(255, 222, 128), (255, 196, 92), (255, 244, 196)]
RED = [(222, 84, 84), (190, 60, 66), (246, 130, 120)]
WHITE = [(250, 246, 236), (222, 214, 204)]
BLUE = [(84, 140, 214), (64, 110, 186)]
YELLOW = [(250, 206, 80), (228, 172, 56)]
PINK = [(242, 150, 182), (214, 112, 150)]


def shade(colour, factor):
    return tuple(max(1, min(255, int(c * factor))) for c in colour[:3])


class Tile:
    """One catalogue entry: `frames` consecutive pictures of its sheet from `index` on."""

    def __init__(self, sheet, name, draw, frames=1, duration=0, blocks=False, value=0, pause=0, randompause=False,
                 base=None):
        self.sheet, self.name, self.draw, self.base = sheet, name, draw, base
        self.frames, self.duration = frames, duration
        self.blocks, self.value, self.pause, self.randompause = blocks, value, pause, randompause
        self.index = 0


class Sheet:
    def __init__(self, name, side, columns):
        self.name, self.side, self.columns = name, side, columns
        self.tiles = []
        self.count = 0

    def add(self, tile):
        tile.index = self.count
        self.count += tile.frames
        self.tiles.append(tile)

    @property
    def rows(self):
        return (self.count + self.columns - 1) // self.columns


SHEETS = {s.name: s for s in (Sheet("tiles32", 32, 8), Sheet("tiles64", 64, 8), Sheet("tiles128", 128, 4))}
TILES = {}


def tile(sheet, name, bases=(None,), **kwargs):
    """Registers a tile drawn by the decorated function. A thing that stands on the ground plane is
    drawn once for each of its `bases` (named "thing@base") on that ground tile: the ground plane's
    transparent pixels would show the starry back plane."""
    def register(draw):
        for base in bases:
            t = Tile(sheet, name + "@" + base if base else name, draw, base=base, **kwargs)
            SHEETS[sheet].add(t)
            TILES[t.name] = t
        return draw
    return register


# ---------------------------------------------------------------- helpers

def speckle(img, colours, weights, seed, box=None):
    """Fills `box` (default the whole picture) with colours picked at random by weight."""
    rnd = random.Random(seed)
    x0, y0, x1, y1 = box or (0, 0, img.width, img.height)
    px = img.load()
    for y in range(y0, y1):
        for x in range(x0, x1):
            px[x, y] = rnd.choices(colours, weights)[0] + (255,)


def wrapped(draw_fn, side=32):
    """Calls draw_fn(dx, dy) for the eight neighbours too, so shapes that cross an edge wrap round."""
    for dy in (-side, 0, side):
        for dx in (-side, 0, side):
            draw_fn(dx, dy)


def blob(d, box, fill, outline=INK):
    d.ellipse(box, fill=fill, outline=outline)


def grass_base(img, seed):
    speckle(img, GRASS[:3], [6, 3, 1], seed)
    d = ImageDraw.Draw(img)
    rnd = random.Random(seed * 7)
    for _ in range(5):
        x, y = rnd.randrange(2, img.width - 2), rnd.randrange(3, img.height - 1)
        d.line([(x, y), (x - 1, y - 2)], fill=GRASS[3])
        d.line([(x + 1, y), (x + 2, y - 2)], fill=GRASS[3])


def sand_base(img, seed):
    speckle(img, SAND[:3], [8, 3, 1], seed)


def sky_base(img, seed, stars):
    speckle(img, SKY, [6, 3, 1], seed)
    px = img.load()
    rnd = random.Random(seed * 13)
    for _ in range(stars):
        x, y = rnd.randrange(1, img.width - 1), rnd.randrange(1, img.height - 1)
        px[x, y] = rnd.choice(STAR) + (255,)


def sparkle(img, x, y, colour, size=1):
    px = img.load()
    px[x, y] = colour + (255,)
    for i in range(1, size + 1):
        for ax, ay in ((x - i, y), (x + i, y), (x, y - i), (x, y + i)):
            if 0 <= ax < img.width and 0 <= ay < img.height:
                px[ax, ay] = shade(colour, 0.85) + (255,)


def water_fill(img, frame, frames=4, box=None, seed=3):
    """Tileable water: two soft sine ripples that travel one period over the animation."""
    x0, y0, x1, y1 = box or (0, 0, img.width, img.height)
    px = img.load()
    phase = frame / frames
    for y in range(y0, y1):
        for x in range(x0, x1):
            v = math.sin(2 * math.pi * (x / 32 + phase)) + math.sin(2 * math.pi * (y / 16 + x / 32 - phase))
            v += 0.6 * math.sin(2 * math.pi * (2 * y / 32 - phase))
            tone = WATER[4] if v < -1.3 else WATER[0] if v < 0.4 else WATER[1] if v < 1.5 else WATER[2]
            px[x, y] = tone + (255,)
    rnd = random.Random(seed)
    for _ in range(3):
        x, y = rnd.randrange(x0 + 2, x1 - 3), rnd.randrange(y0 + 2, y1 - 2)
        x = x0 + (x - x0 + frame * 2) % (x1 - x0 - 2)
        px[x, y] = WATER[3] + (255,)
        px[x + 1, y] = WATER[3] + (255,)


# ---------------------------------------------------------------- 32 x 32: ground

@tile("tiles32", "grass")
def _(img, f):
    grass_base(img, 1)


@tile("tiles32", "grass_flowers")
def _(img, f):
    grass_base(img, 2)
    d = ImageDraw.Draw(img)
    for x, y, c in ((7, 9, PINK[0]), (22, 6, YELLOW[0]), (15, 21, WHITE[0]), (26, 25, PINK[0]), (5, 26, YELLOW[0])):
        d.point([(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)], fill=c)
        d.point((x, y), fill=YELLOW[1] if c != YELLOW[0] else RED[0])


@tile("tiles32", "grass_tufts")
def _(img, f):
    grass_base(img, 3)
    d = ImageDraw.Draw(img)
    for x, y in ((8, 12), (23, 22)):
        d.line([(x, y), (x - 2, y - 5)], fill=LEAF[3])
        d.line([(x, y), (x, y - 6)], fill=LEAF[0])
        d.line([(x, y), (x + 2, y - 5)], fill=LEAF[3])


def cobble(img, seed, size=8):
    img.paste(COBBLE[3] + (255,), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    rnd = random.Random(seed)
    for row in range(0, 32, size):
        shift = (row // size % 2) * size // 2
        for col in range(0, 32, size):
            fill = rnd.choice(COBBLE[:3])
            x = col + shift

            def stone(dx, dy, x=x, fill=fill):
                d.rounded_rectangle((x + dx, row + dy, x + dx + size - 2, row + dy + size - 2), 2, fill=fill)
                d.line((x + dx + 2, row + dy + 1, x + dx + size - 4, row + dy + 1), fill=COBBLE[2])
            wrapped(stone)


@tile("tiles32", "cobble")
def _(img, f):
    cobble(img, 4)


@tile("tiles32", "cobble_b")
def _(img, f):
    cobble(img, 5)


@tile("tiles32", "cobble_rose")
def _(img, f):
    # the centre stone of the square's paving: a warm rosette
    cobble(img, 6)
    d = ImageDraw.Draw(img)
    d.ellipse((4, 4, 27, 27), fill=ROOF[2], outline=shade(ROOF[1], 0.9))
    d.ellipse((10, 10, 21, 21), fill=YELLOW[0], outline=YELLOW[1])


@tile("tiles32", "path")
def _(img, f):
    speckle(img, [(214, 186, 140), (200, 170, 124), (228, 204, 160), (178, 150, 112)], [6, 3, 2, 1], 7)


@tile("tiles32", "sand")
def _(img, f):
    sand_base(img, 8)


@tile("tiles32", "sand_ripples")
def _(img, f):
    sand_base(img, 9)
    d = ImageDraw.Draw(img)
    for y in (8, 20):
        d.arc((2, y, 14, y + 6), 200, 340, fill=SAND[3])
        d.arc((17, y + 4, 29, y + 10), 200, 340, fill=SAND[3])


@tile("tiles32", "sand_shell")
def _(img, f):
    sand_base(img, 10)
    d = ImageDraw.Draw(img)
    d.pieslice((10, 12, 22, 24), 180, 360, fill=PINK[0], outline=PINK[1])
    for x in (13, 16, 19):
        d.line((16, 18, x, 13), fill=PINK[1])
    d.point((24, 26), fill=WHITE[0])


@tile("tiles32", "wood_floor")
def _(img, f):
    d = ImageDraw.Draw(img)
    rnd = random.Random(11)
    for row in range(4):
        y = row * 8
        d.rectangle((0, y, 31, y + 7), fill=rnd.choice(WOOD[:3]))
        d.line((0, y + 7, 31, y + 7), fill=WOOD[3])
        joint = (row * 13 + 5) % 32
        d.line((joint, y, joint, y + 6), fill=WOOD[3])
        d.line((0, y + 1, 31, y + 1), fill=shade(WOOD[2], 1.05))


@tile("tiles32", "cafe_tiles")
def _(img, f):
    d = ImageDraw.Draw(img)
    for y in range(0, 32, 16):
        for x in range(0, 32, 16):
            light = (x + y) // 16 % 2 == 0
            d.rectangle((x, y, x + 15, y + 15), fill=(244, 232, 212) if light else (174, 96, 82))
            d.line((x, y, x + 15, y), fill=(255, 246, 230) if light else (196, 118, 100))


@tile("tiles32", "rug")
def _(img, f):
    img.paste((188, 70, 86, 255), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rectangle((2, 2, 29, 29), outline=YELLOW[0])
    d.polygon([(16, 7), (25, 16), (16, 25), (7, 16)], fill=(226, 120, 100), outline=YELLOW[1])
    d.point((16, 16), fill=YELLOW[0])


@tile("tiles32", "boardwalk")
def _(img, f):
    d = ImageDraw.Draw(img)
    for i in range(4):
        x = i * 8
        d.rectangle((x, 0, x + 7, 31), fill=WOOD[i % 3])
        d.line((x + 7, 0, x + 7, 31), fill=WOOD[3])
        d.point([(x + 3, 4), (x + 3, 27)], fill=INK)


# ---------------------------------------------------------------- 32 x 32: water

@tile("tiles32", "water", frames=4, duration=260, blocks=True)
def _(img, f):
    water_fill(img, f)


@tile("tiles32", "surf", frames=4, duration=300, blocks=True)
def _(img, f):
    # sea above, wet sand below, a line of foam that runs up the beach and back
    reach = [0, 2, 4, 2][f]
    water_fill(img, f, box=(0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    px = img.load()
    for x in range(32):
        edge = 18 + reach + int(2 * math.sin(2 * math.pi * x / 32 + f * math.pi / 2))
        for y in range(edge, 32):
            px[x, y] = (SAND[3] if y < edge + 3 else SAND[1]) + (255,)
        for y in range(edge - 3, edge):
            px[x, y] = (WATER[3] if (x + y + f) % 5 else WHITE[1]) + (255,)
    d.point([(5 + f * 3, 20 + reach), (21 - f, 22 + reach)], fill=WHITE[0])


@tile("tiles32", "horizon", frames=4, duration=300, blocks=True)
def _(img, f):
    # the far sea: its upper half is open, so the starry back plane shows above it
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    water_fill(img, f, box=(0, 18, 32, 32))
    d = ImageDraw.Draw(img)
    d.line((0, 18, 31, 18), fill=(120, 110, 170))
    d.line((0, 19, 31, 19), fill=WATER[4])
    d.point([((4 + f * 8) % 32, 22), ((20 + f * 8) % 32, 26)], fill=WARM_LIGHT[2])


def rim(img, f, side):
    """The stone edge of the pond: grass outside, round stones on the side towards the water."""
    grass_base(img, 20 + len(side))
    d = ImageDraw.Draw(img)
    s = 14
    boxes = {"n": (0, 32 - s, 31, 31), "s": (0, 0, 31, s - 1), "w": (32 - s, 0, 31, 31), "e": (0, 0, s - 1, 31)}
    for part in side:
        x0, y0, x1, y1 = boxes[part]
        d.rectangle((x0, y0, x1, y1), fill=STONE[3])
        horizontal = part in "ns"
        for k in range(0, 32, 8):
            box = (x0 + k, y0 + 1, x0 + k + 9, y1 - 1) if horizontal else (x0 + 1, y0 + k, x1 - 1, y0 + k + 9)
            d.rounded_rectangle(box, 3, fill=STONE[k // 8 % 3], outline=shade(STONE[3], 0.8))


for _side in ("n", "s", "w", "e"):
    tile("tiles32", "rim_" + _side, blocks=True)(lambda img, f, s=_side: rim(img, f, s))


def rim_corner(img, f, corner):
    grass_base(img, 30)
    d = ImageDraw.Draw(img)
    cx = 31 if "w" in corner else 0
    cy = 31 if "n" in corner else 0
    d.ellipse((cx - 18, cy - 18, cx + 18, cy + 18), fill=STONE[3])
    d.ellipse((cx - 15, cy - 15, cx + 15, cy + 15), fill=STONE[0], outline=shade(STONE[3], 0.8))
    d.ellipse((cx - 9, cy - 9, cx + 9, cy + 9), fill=STONE[2], outline=STONE[1])


for _corner in ("nw", "ne", "sw", "se"):
    tile("tiles32", "rim_" + _corner, blocks=True)(lambda img, f, c=_corner: rim_corner(img, f, c))


# ---------------------------------------------------------------- 32 x 32: houses

def plaster(img, colour, seed):
    speckle(img, [colour, shade(colour, 0.96), shade(colour, 1.03)], [8, 2, 1], seed)


@tile("tiles32", "wall", blocks=True)
def _(img, f):
    plaster(img, PLASTER[0], 40)


@tile("tiles32", "wall_window", blocks=True)
def _(img, f):
    plaster(img, PLASTER[0], 41)
    d = ImageDraw.Draw(img)
    d.rectangle((7, 5, 24, 26), fill=WARM_LIGHT[0], outline=INK)
    d.rectangle((8, 6, 23, 12), fill=WARM_LIGHT[2])
    d.line((16, 6, 16, 25), fill=WOOD[3])
    d.line((8, 15, 23, 15), fill=WOOD[3])
    d.rectangle((5, 26, 26, 28), fill=WOOD[1], outline=INK)
    for x in (8, 13, 19, 23):
        d.point((x, 25), fill=RED[0])
        d.point((x, 24), fill=LEAF[1])


@tile("tiles32", "wall_pink", blocks=True)
def _(img, f):
    plaster(img, (244, 196, 190), 42)


@tile("tiles32", "wall_pink_window", blocks=True)
def _(img, f):
    plaster(img, (244, 196, 190), 43)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((8, 4, 23, 25), 6, fill=WARM_LIGHT[1], outline=INK)
    d.line((16, 5, 16, 24), fill=WOOD[3])
    d.rectangle((4, 6, 7, 25), fill=LEAF[0], outline=INK)
    d.rectangle((24, 6, 27, 25), fill=LEAF[0], outline=INK)


@tile("tiles32", "wall_blue", blocks=True)
def _(img, f):
    plaster(img, (190, 214, 236), 44)


@tile("tiles32", "wall_blue_window", blocks=True)
def _(img, f):
    plaster(img, (190, 214, 236), 45)
    d = ImageDraw.Draw(img)
    d.rectangle((7, 5, 24, 24), fill=WARM_LIGHT[0], outline=INK)
    d.line((8, 14, 23, 14), fill=WOOD[3])
    d.rectangle((6, 24, 25, 27), fill=WHITE[1], outline=INK)


@tile("tiles32", "wall_base", blocks=True)
def _(img, f):
    img.paste(STONE[1] + (255,), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    for y in (0, 10, 20):
        for x in range(-8 + (y // 10 % 2) * 8, 32, 16):
            d.rounded_rectangle((x, y, x + 14, y + 8), 2, fill=STONE[0], outline=STONE[3])
    d.line((0, 30, 31, 30), fill=shade(STONE[3], 0.8))
    d.line((0, 31, 31, 31), fill=shade(COBBLE[3], 0.8))


def roof(img, colours, seed):
    img.paste(colours[1] + (255,), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    for row in range(0, 32, 8):
        shift = (row // 8 % 2) * 4
        for x in range(-8 + shift, 32, 8):
            d.rounded_rectangle((x, row, x + 7, row + 9), 3, fill=colours[0], outline=shade(colours[1], 0.8))
            d.line((x + 2, row + 1, x + 5, row + 1), fill=colours[2])


@tile("tiles32", "roof", blocks=True)
def _(img, f):
    roof(img, ROOF, 50)


@tile("tiles32", "roof_ridge", blocks=True)
def _(img, f):
    # top of the roof: open above the ridge, where the sky shows
    roof(img, ROOF, 51)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 31, 11), fill=(0, 0, 0, 0))
    d.rectangle((0, 12, 31, 15), fill=ROOF[1], outline=INK)
    d.line((0, 13, 31, 13), fill=ROOF[2])


@tile("tiles32", "roof_chimney", blocks=True)
def _(img, f):
    roof(img, ROOF, 52)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 31, 11), fill=(0, 0, 0, 0))
    d.rectangle((0, 12, 31, 15), fill=ROOF[1], outline=INK)
    d.rectangle((10, 0, 21, 14), fill=(170, 100, 86), outline=INK)
    d.rectangle((8, 0, 23, 3), fill=(150, 86, 76), outline=INK)


@tile("tiles32", "roof_eave", blocks=True)
def _(img, f):
    roof(img, ROOF, 53)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 24, 31, 31), fill=WOOD[1])
    d.line((0, 24, 31, 24), fill=INK)
    d.line((0, 31, 31, 31), fill=WOOD[3])
    for x in range(2, 32, 8):
        d.rectangle((x, 26, x + 3, 29), fill=WOOD[2])


# ---------------------------------------------------------------- 32 x 32: the café's walls and counter

def wallpaper(img):
    d = ImageDraw.Draw(img)
    for x in range(0, 32, 8):
        d.rectangle((x, 0, x + 3, 31), fill=(236, 206, 160))
        d.rectangle((x + 4, 0, x + 7, 31), fill=(224, 190, 144))
    for y in range(4, 32, 12):
        d.point([(2, y), (18, y + 6)], fill=(200, 120, 96))


@tile("tiles32", "inner_wall", blocks=True)
def _(img, f):
    wallpaper(img)


@tile("tiles32", "inner_wall_window", blocks=True)
def _(img, f):
    # a window pane left open: the night sky of the back plane shines through
    wallpaper(img)
    d = ImageDraw.Draw(img)
    d.rectangle((4, 2, 27, 27), fill=WOOD[1], outline=INK)
    d.rectangle((7, 5, 24, 24), fill=(0, 0, 0, 0))
    d.line((15, 5, 15, 24), fill=WOOD[1])
    d.line((16, 5, 16, 24), fill=WOOD[3])
    d.line((7, 14, 24, 14), fill=WOOD[1])
    d.rectangle((2, 26, 29, 29), fill=WOOD[2], outline=INK)


@tile("tiles32", "inner_wall_top", blocks=True)
def _(img, f):
    img.paste((150, 92, 70, 255), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 24, 31, 31), fill=WOOD[0])
    d.line((0, 24, 31, 24), fill=INK)
    d.line((0, 27, 31, 27), fill=WOOD[3])
    for x in range(0, 32, 4):
        d.line((x, 0, x, 22), fill=(136, 82, 62))


@tile("tiles32", "wainscot", blocks=True)
def _(img, f):
    img.paste(WOOD[1] + (255,), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 31, 3), fill=WOOD[2], outline=INK)
    for x in (2, 18):
        d.rectangle((x, 7, x + 11, 27), fill=WOOD[0], outline=WOOD[3])
    d.line((0, 31, 31, 31), fill=WOOD[3])


@tile("tiles32", "counter", blocks=True)
def _(img, f):
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 31, 31), fill=WOOD[3])
    d.rectangle((0, 0, 31, 8), fill=(240, 232, 220), outline=INK)
    d.line((0, 2, 31, 2), fill=WHITE[0])
    for x in (1, 17):
        d.rectangle((x, 11, x + 13, 29), fill=WOOD[1], outline=INK)
        d.line((x + 2, 13, x + 11, 13), fill=WOOD[2])


@tile("tiles32", "counter_cakes", blocks=True)
def _(img, f):
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 31, 31), fill=WOOD[3])
    d.rectangle((0, 12, 31, 20), fill=(240, 232, 220), outline=INK)
    d.rectangle((2, 21, 29, 30), fill=WOOD[1], outline=INK)
    d.rounded_rectangle((3, 0, 28, 13), 5, fill=(220, 236, 240), outline=INK)
    d.pieslice((6, 4, 16, 16), 180, 360, fill=PINK[0], outline=INK)
    d.pieslice((16, 4, 26, 16), 180, 360, fill=(160, 100, 70), outline=INK)
    d.point([(11, 5), (21, 5)], fill=RED[0])


@tile("tiles32", "coffee_machine", frames=3, duration=240, blocks=True, pause=1200, randompause=True)
def _(img, f):
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 31, 31), fill=WOOD[3])
    d.rectangle((0, 22, 31, 31), fill=(240, 232, 220), outline=INK)
    d.rounded_rectangle((5, 6, 26, 24), 3, fill=(196, 72, 64), outline=INK)
    d.rectangle((8, 9, 23, 13), fill=(224, 214, 200), outline=INK)
    d.rectangle((11, 16, 14, 21), fill=(90, 80, 80))
    d.rectangle((18, 19, 22, 23), fill=WHITE[0], outline=INK)
    for k in range(f + 1):
        d.point([(20 - k % 2, 4 - k), (21 + k % 2, 2 - k)], fill=WHITE[0])
    d.point((16, 8 - f), fill=WHITE[1])


@tile("tiles32", "shelf", blocks=True)
def _(img, f):
    wallpaper(img)
    d = ImageDraw.Draw(img)
    for y in (12, 26):
        d.rectangle((1, y, 30, y + 3), fill=WOOD[1], outline=INK)
    jars = [(3, RED[0]), (10, YELLOW[0]), (17, LEAF[1]), (24, (150, 100, 70))]
    for x, c in jars:
        d.rectangle((x, 4, x + 5, 11), fill=c, outline=INK)
        d.rectangle((x + 1, 18, x + 4, 25), fill=c if x % 2 else WHITE[0], outline=INK)


# ---------------------------------------------------------------- 32 x 32: small things

@tile("tiles32", "lamp_post", blocks=True, bases=("cobble", "grass", "path"))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 25, 24, 31), fill=(60, 90, 60, 90))
    d.rectangle((13, 0, 18, 28), fill=(64, 72, 86), outline=INK)
    d.rectangle((10, 24, 21, 29), fill=(84, 92, 108), outline=INK)
    d.line((14, 0, 14, 23), fill=(104, 116, 136))


@tile("tiles32", "lamp_pole")
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rectangle((13, 0, 18, 31), fill=(64, 72, 86), outline=INK)
    d.line((14, 0, 14, 31), fill=(104, 116, 136))


@tile("tiles32", "lamp_head", frames=2, duration=700, randompause=True, pause=400)
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    glow = WARM_LIGHT[2] if f == 0 else WARM_LIGHT[0]
    d.ellipse((5, 4, 26, 26), fill=WARM_LIGHT[1] + (70 if f == 0 else 50,))
    d.polygon([(9, 8), (22, 8), (20, 22), (11, 22)], fill=glow, outline=INK)
    d.polygon([(7, 8), (24, 8), (16, 2)], fill=(64, 72, 86), outline=INK)
    d.rectangle((10, 22, 21, 25), fill=(64, 72, 86), outline=INK)
    d.rectangle((13, 26, 18, 31), fill=(64, 72, 86), outline=INK)
    d.line((12, 11, 12, 19), fill=WHITE[0])


@tile("tiles32", "hanging_lamp")
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.line((16, 0, 16, 12), fill=INK)
    d.ellipse((6, 14, 25, 30), fill=WARM_LIGHT[1] + (60,))
    d.pieslice((7, 10, 24, 26), 180, 360, fill=(90, 140, 110), outline=INK)
    d.ellipse((13, 17, 18, 22), fill=WARM_LIGHT[2])


@tile("tiles32", "bunting", frames=4, duration=180)
def _(img, f):
    # a string of pennants across the square, fluttering
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    sag = lambda x: 8 + int(3 * math.sin(math.pi * x / 32))
    d.line([(x, sag(x)) for x in range(0, 32, 2)], fill=WHITE[1], width=1)
    colours = [RED[0], YELLOW[0], BLUE[0], (120, 200, 120)]
    for k, x in enumerate((2, 10, 18, 26)):
        y = sag(x + 2)
        sway = [0, 1, 0, -1][(f + k) % 4]
        d.polygon([(x, y), (x + 6, y), (x + 3 + sway, y + 10)], fill=colours[k], outline=shade(colours[k], 0.7))


@tile("tiles32", "flag_pole", blocks=True, bases=("cobble", "sand", "boardwalk"))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rectangle((9, 0, 11, 29), fill=WHITE[1], outline=INK)
    d.ellipse((5, 26, 15, 31), fill=STONE[1], outline=INK)


def flag(img, f, colours):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rectangle((9, 0, 11, 31), fill=WHITE[1], outline=INK)
    d.ellipse((8, 0, 12, 4), fill=YELLOW[0], outline=INK)
    for x in range(12, 30):
        wave = int(2 * math.sin(2 * math.pi * (x / 18 - f / 4)))
        for y in range(6 + wave, 18 + wave):
            band = colours[(y - 6 - wave) * len(colours) // 12]
            img.putpixel((x, y), shade(band, 0.85 if (x + f * 4) % 18 < 6 else 1.0) + (255,))
        img.putpixel((x, 5 + wave), INK + (255,))
        img.putpixel((x, 18 + wave), INK + (255,))
    d.line((29, 6 + int(2 * math.sin(2 * math.pi * (29 / 18 - f / 4))), 29, 17), fill=INK)


@tile("tiles32", "flag_town", frames=4, duration=160)
def _(img, f):
    flag(img, f, [RED[0], YELLOW[0]])


@tile("tiles32", "flag_beach", frames=4, duration=160)
def _(img, f):
    flag(img, f, [RED[0], YELLOW[0], RED[0]])


@tile("tiles32", "signboard", blocks=True, bases=("cobble", "grass", "path", "sand", "cafe_tiles", "wood_floor"))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rectangle((14, 14, 17, 31), fill=WOOD[3], outline=INK)
    d.rounded_rectangle((2, 2, 29, 17), 3, fill=WOOD[2], outline=INK)
    d.rectangle((5, 5, 26, 14), fill=(244, 226, 186))
    for y in (7, 10, 12):
        d.line((7, y, 22 - (y % 3) * 3, y), fill=WOOD[3])


@tile("tiles32", "flower_pot", blocks=True, bases=("cobble", "cafe_tiles"))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.ellipse((4, 2, 27, 20), fill=LEAF[1], outline=INK)
    for x, y, c in ((9, 7, RED[0]), (18, 5, YELLOW[0]), (21, 12, PINK[0]), (11, 14, WHITE[0])):
        d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=c, outline=shade(c, 0.7))
    d.polygon([(7, 18), (24, 18), (21, 30), (10, 30)], fill=(206, 112, 76), outline=INK)
    d.line((8, 20, 23, 20), fill=(228, 140, 100))


@tile("tiles32", "barrel", blocks=True, bases=("cobble",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((6, 4, 25, 30), 6, fill=WOOD[1], outline=INK)
    for y in (9, 24):
        d.line((7, y, 24, y), fill=(90, 90, 100), width=2)
    d.line((11, 5, 11, 29), fill=WOOD[2])
    d.ellipse((8, 2, 23, 8), fill=WOOD[0], outline=INK)


@tile("tiles32", "hedge", blocks=True)
def _(img, f):
    speckle(img, LEAF[:3], [5, 4, 1], 60)
    d = ImageDraw.Draw(img)
    for x, y in ((4, 6), (18, 3), (10, 18), (25, 16)):
        d.arc((x - 4, y - 3, x + 5, y + 5), 180, 360, fill=LEAF[2])
        d.arc((x - 4, y - 2, x + 5, y + 6), 0, 180, fill=LEAF[3])
    d.line((0, 31, 31, 31), fill=LEAF[3])


@tile("tiles32", "hedge_top", blocks=True)
def _(img, f):
    # the hedge's upper edge, open to the sky
    img.paste((0, 0, 0, 0), (0, 0, 32, 32))
    d = ImageDraw.Draw(img)
    for x in range(-4, 36, 8):
        d.ellipse((x, 12, x + 11, 24), fill=LEAF[1], outline=LEAF[3])
    speckle(img, LEAF[:3], [5, 4, 1], 61, box=(0, 19, 32, 32))


@tile("tiles32", "fence", blocks=True)
def _(img, f):
    grass_base(img, 62)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 12, 31, 15), fill=WHITE[0], outline=INK)
    d.rectangle((0, 21, 31, 24), fill=WHITE[0], outline=INK)
    for x in (4, 20):
        d.rectangle((x, 6, x + 6, 29), fill=WHITE[0], outline=INK)
        d.polygon([(x, 6), (x + 3, 2), (x + 6, 6)], fill=WHITE[0], outline=INK)


@tile("tiles32", "flowerbed", blocks=True)
def _(img, f):
    speckle(img, [(140, 96, 70), (120, 80, 60)], [3, 1], 63)
    d = ImageDraw.Draw(img)
    rnd = random.Random(64)
    for _ in range(9):
        x, y = rnd.randrange(3, 29), rnd.randrange(4, 29)
        c = rnd.choice([RED[0], YELLOW[0], PINK[0], WHITE[0], (170, 120, 230)])
        d.line((x, y, x, y + 3), fill=LEAF[0])
        d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=c, outline=shade(c, 0.7))


@tile("tiles32", "dune_grass")
def _(img, f):
    sand_base(img, 65)
    d = ImageDraw.Draw(img)
    for x in (6, 16, 24):
        d.line((x, 26, x - 3, 12), fill=(150, 170, 90))
        d.line((x, 26, x + 1, 10), fill=(120, 150, 80))
        d.line((x, 26, x + 4, 14), fill=(170, 186, 100))


@tile("tiles32", "rock", blocks=True)
def _(img, f):
    sand_base(img, 66)
    d = ImageDraw.Draw(img)
    d.ellipse((3, 8, 29, 30), fill=STONE[1], outline=INK)
    d.ellipse((7, 10, 20, 20), fill=STONE[2])
    d.ellipse((16, 20, 24, 26), fill=STONE[3])


@tile("tiles32", "towel_red")
def _(img, f):
    sand_base(img, 67)
    d = ImageDraw.Draw(img)
    d.rectangle((3, 1, 28, 31), fill=RED[0], outline=shade(RED[1], 0.8))
    for y in range(5, 31, 8):
        d.rectangle((4, y, 27, y + 2), fill=WHITE[0])


@tile("tiles32", "towel_blue")
def _(img, f):
    sand_base(img, 68)
    d = ImageDraw.Draw(img)
    d.rectangle((3, 1, 28, 31), fill=BLUE[0], outline=shade(BLUE[1], 0.8))
    for x in range(7, 28, 8):
        d.rectangle((x, 2, x + 2, 30), fill=YELLOW[0])


# ---------------------------------------------------------------- 32 x 32: the starry back plane

@tile("tiles32", "sky")
def _(img, f):
    sky_base(img, 70, 1)


@tile("tiles32", "sky_stars")
def _(img, f):
    sky_base(img, 71, 4)
    sparkle(img, 20, 9, STAR[0])


@tile("tiles32", "sky_twinkle", frames=3, duration=400, pause=1500, randompause=True)
def _(img, f):
    sky_base(img, 72, 2)
    sparkle(img, 12, 14, STAR[0] if f != 1 else WHITE[0], [1, 2, 0][f])


@tile("tiles32", "sky_moon")
def _(img, f):
    sky_base(img, 73, 1)
    d = ImageDraw.Draw(img)
    d.ellipse((4, 4, 27, 27), fill=(255, 246, 210), outline=(230, 210, 150))
    d.ellipse((11, 1, 32, 22), fill=SKY[0])
    d.point([(9, 18), (12, 22)], fill=(236, 220, 170))


@tile("tiles32", "sky_band")
def _(img, f):
    # a soft band of the Milky Way
    sky_base(img, 74, 6)
    px = img.load()
    for y in range(32):
        for x in range(32):
            if abs((x - y) + 4 * math.sin(y / 5)) < 7 and (x * 7 + y * 3) % 4:
                r, g, b, a = px[x, y]
                px[x, y] = (min(255, r + 20), min(255, g + 18), min(255, b + 26), 255)


# ---------------------------------------------------------------- 64 x 64: exits

def doorway(img, frame_colour, icon):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((4, 2, 59, 63), 12, fill=frame_colour[0], outline=INK)
    d.rounded_rectangle((12, 12, 51, 63), 10, fill=(60, 40, 60), outline=shade(frame_colour[1], 0.7))
    for x in range(14, 50, 6):
        d.line((x, 16, x, 63), fill=(78, 56, 74))
    d.ellipse((20, 18, 43, 41), fill=WARM_LIGHT[2], outline=INK)
    icon(d)
    d.line((8, 6, 20, 4), fill=frame_colour[2])


def icon_house(d):
    d.polygon([(25, 31), (31, 24), (38, 31)], fill=ROOF[0], outline=INK)
    d.rectangle((27, 31, 36, 37), fill=PLASTER[0], outline=INK)


def icon_tree(d):
    d.rectangle((30, 32, 33, 38), fill=WOOD[3])
    d.ellipse((24, 21, 39, 34), fill=LEAF[1], outline=INK)


def icon_wave(d):
    d.arc((22, 24, 32, 34), 180, 360, fill=BLUE[1], width=2)
    d.arc((31, 24, 41, 34), 0, 180, fill=BLUE[1], width=2)
    d.ellipse((28, 20, 35, 27), fill=YELLOW[0], outline=INK)


def icon_cup(d):
    d.rectangle((25, 27, 35, 36), fill=WHITE[0], outline=INK)
    d.arc((33, 28, 39, 34), 270, 90, fill=INK)
    d.line((28, 21, 29, 25), fill=WOOD[2])
    d.line((32, 21, 31, 25), fill=WOOD[2])


tile("tiles64", "exit_marktplatz", blocks=True, value=1, bases=("grass", "sand", "wainscot"))(lambda img, f: doorway(img, STONE, icon_house))
tile("tiles64", "exit_park", blocks=True, value=2, bases=("cobble", "sand"))(lambda img, f: doorway(img, [LEAF[1], LEAF[3], LEAF[2]], icon_tree))
tile("tiles64", "exit_strand", blocks=True, value=3, bases=("cobble", "grass"))(lambda img, f: doorway(img, [WOOD[2], WOOD[3], SAND[2]], icon_wave))
tile("tiles64", "exit_cafe", blocks=True, value=4, bases=("wall_pink",))(lambda img, f: doorway(img, [(206, 100, 90), (150, 70, 64), (240, 150, 130)], icon_cup))


# ---------------------------------------------------------------- 64 x 64: furniture and plants

@tile("tiles64", "bush", blocks=True, bases=("grass",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.ellipse((4, 48, 60, 63), fill=(50, 90, 50, 110))
    for box, c in (((4, 22, 36, 56), LEAF[0]), ((26, 20, 60, 56), LEAF[0]), ((12, 8, 50, 46), LEAF[1])):
        d.ellipse(box, fill=c, outline=INK)
    for x, y in ((22, 18), (36, 24), (16, 34), (44, 40)):
        d.arc((x - 5, y - 4, x + 5, y + 4), 200, 340, fill=LEAF[2], width=2)
    for x, y in ((20, 26), (40, 34), (30, 44)):
        d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=RED[0], outline=INK)


@tile("tiles64", "bench", blocks=True, bases=("grass", "cobble"))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.rectangle((6, 26, 57, 33), fill=WOOD[2], outline=INK)
    d.rectangle((6, 35, 57, 40), fill=WOOD[2], outline=INK)
    d.rectangle((4, 44, 59, 51), fill=WOOD[0], outline=INK)
    for x in (8, 52):
        d.rectangle((x, 26, x + 3, 60), fill=(64, 72, 86), outline=INK)


@tile("tiles64", "cafe_table", blocks=True, bases=("cafe_tiles", "wood_floor", "cobble"))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    for x in (2, 46):
        d.rounded_rectangle((x, 24, x + 15, 36), 4, fill=(196, 80, 70), outline=INK)
        d.rectangle((x + 2, 36, x + 13, 46), fill=(176, 66, 60), outline=INK)
        d.line((x + 3, 46, x + 3, 58), fill=INK)
        d.line((x + 12, 46, x + 12, 58), fill=INK)
    d.rectangle((29, 38, 34, 58), fill=WOOD[3], outline=INK)
    d.ellipse((20, 56, 43, 62), fill=WOOD[3], outline=INK)
    d.ellipse((12, 26, 51, 42), fill=WHITE[0], outline=INK)
    d.ellipse((16, 28, 47, 38), fill=(250, 236, 220))
    d.rectangle((24, 28, 29, 33), fill=WHITE[0], outline=INK)
    d.point((26, 29), fill=WOOD[3])
    d.ellipse((34, 30, 42, 35), fill=PINK[0], outline=INK)


@tile("tiles64", "piano", blocks=True, bases=("wood_floor",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.rectangle((4, 8, 59, 50), fill=(90, 56, 50), outline=INK)
    d.rectangle((8, 12, 55, 24), fill=(110, 70, 60))
    d.rectangle((4, 34, 59, 42), fill=WHITE[0], outline=INK)
    for x in range(8, 58, 6):
        d.rectangle((x, 34, x + 2, 38), fill=INK)
    d.rectangle((8, 50, 12, 62), fill=(90, 56, 50), outline=INK)
    d.rectangle((51, 50, 55, 62), fill=(90, 56, 50), outline=INK)
    d.rectangle((26, 4, 36, 10), fill=WARM_LIGHT[0], outline=INK)


@tile("tiles64", "plant_big", blocks=True, bases=("wood_floor", "cafe_tiles"))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    for a in range(0, 360, 40):
        x = 32 + 22 * math.cos(math.radians(a))
        y = 24 + 14 * math.sin(math.radians(a))
        d.ellipse((x - 10, y - 7, x + 10, y + 7), fill=LEAF[a // 40 % 3], outline=INK)
    d.ellipse((22, 14, 42, 32), fill=LEAF[2], outline=INK)
    d.polygon([(18, 40), (46, 40), (42, 62), (22, 62)], fill=(206, 112, 76), outline=INK)
    d.line((20, 44, 44, 44), fill=(228, 140, 100))


@tile("tiles64", "trunk", blocks=True, bases=("grass",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 50, 56, 63), fill=(40, 80, 40, 110))
    d.polygon([(24, 0), (40, 0), (42, 50), (50, 58), (14, 58), (22, 50)], fill=(140, 96, 66), outline=INK)
    d.line((28, 4, 28, 50), fill=(164, 118, 82))
    d.line((35, 10, 35, 46), fill=(112, 76, 54))


@tile("tiles64", "palm_trunk", blocks=True, bases=("sand",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.ellipse((10, 52, 54, 63), fill=(190, 160, 110, 140))
    for k in range(7):
        y = 2 + k * 8
        x = 30 + int(4 * math.sin(k / 2))
        d.rounded_rectangle((x - 6, y, x + 6, y + 9), 3, fill=(186, 140, 92) if k % 2 else (168, 122, 80), outline=INK)


@tile("tiles64", "umbrella_pole", blocks=True, bases=("sand",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 50, 56, 62), fill=(190, 160, 110, 150))
    d.rectangle((30, 0, 33, 58), fill=WHITE[0], outline=INK)
    d.rectangle((36, 44, 60, 56), fill=BLUE[0], outline=INK)
    d.line((36, 50, 60, 50), fill=YELLOW[0])


@tile("tiles64", "sandcastle", blocks=True, bases=("sand",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.rectangle((8, 34, 56, 60), fill=SAND[1], outline=INK)
    for x in (8, 40):
        d.rectangle((x, 18, x + 16, 60), fill=SAND[0], outline=INK)
        for k in range(3):
            d.rectangle((x + k * 6, 14, x + k * 6 + 3, 18), fill=SAND[0], outline=INK)
    d.rounded_rectangle((26, 44, 38, 60), 5, fill=SAND[3], outline=INK)
    d.line((16, 18, 16, 4), fill=INK)
    d.polygon([(17, 4), (26, 7), (17, 10)], fill=RED[0], outline=INK)


@tile("tiles64", "duck", frames=2, duration=600, blocks=True)
def _(img, f):
    water_fill(img, 0, box=(0, 0, 64, 64), seed=80)
    d = ImageDraw.Draw(img)
    bob = f
    d.ellipse((14, 34 + bob, 48, 50 + bob), fill=WATER[2])
    d.ellipse((18, 28 + bob, 44, 44 + bob), fill=WHITE[0], outline=INK)
    d.ellipse((34, 18 + bob, 48, 32 + bob), fill=WHITE[0], outline=INK)
    d.polygon([(47, 24 + bob), (55, 26 + bob), (47, 28 + bob)], fill=YELLOW[1], outline=INK)
    d.point((42, 23 + bob), fill=INK)
    d.arc((20, 30 + bob, 34, 40 + bob), 180, 300, fill=WHITE[1])


@tile("tiles64", "awning_cafe")
def _(img, f):
    # the café's striped awning; figures walk in its shade
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    for x in range(0, 64, 16):
        d.polygon([(x, 8), (x + 8, 8), (x + 8, 44), (x, 44)], fill=RED[0])
        d.polygon([(x + 8, 8), (x + 16, 8), (x + 16, 44), (x + 8, 44)], fill=WHITE[0])
    d.line((0, 8, 63, 8), fill=INK)
    for x in range(0, 64, 8):
        c = RED[0] if x % 16 == 0 else WHITE[0]
        d.pieslice((x, 38, x + 8, 52), 0, 180, fill=c, outline=INK)
    d.line((0, 12, 63, 12), fill=shade(RED[1], 0.8))


@tile("tiles64", "awning_stall")
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.polygon([(2, 24), (62, 24), (58, 8), (6, 8)], fill=(120, 190, 120), outline=INK)
    for x in range(6, 60, 12):
        d.polygon([(x, 8), (x + 6, 8), (x + 5, 24), (x - 1, 24)], fill=WHITE[0])
    for x in range(2, 62, 10):
        d.pieslice((x, 20, x + 10, 30), 0, 180, fill=(120, 190, 120), outline=INK)
    d.rectangle((4, 28, 7, 63), fill=WOOD[3], outline=INK)
    d.rectangle((56, 28, 59, 63), fill=WOOD[3], outline=INK)


@tile("tiles64", "stall_counter", blocks=True, bases=("cobble",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 64, 64))
    d = ImageDraw.Draw(img)
    d.rectangle((4, 0, 7, 40), fill=WOOD[3], outline=INK)
    d.rectangle((56, 0, 59, 40), fill=WOOD[3], outline=INK)
    d.rectangle((2, 30, 61, 62), fill=WOOD[1], outline=INK)
    d.rectangle((2, 26, 61, 34), fill=WOOD[2], outline=INK)
    rnd = random.Random(82)
    for k in range(12):
        x = 6 + k * 4 + rnd.randrange(2)
        c = [RED[0], (120, 200, 80), YELLOW[0]][k // 4]
        d.ellipse((x, 18 + (k % 2) * 3, x + 7, 25 + (k % 2) * 3), fill=c, outline=INK)
    d.line((6, 44, 58, 44), fill=WOOD[3])


# ---------------------------------------------------------------- 128 x 128: big things

@tile("tiles128", "fountain", frames=4, duration=150, blocks=True, bases=("cobble",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 128, 128))
    d = ImageDraw.Draw(img)
    d.ellipse((2, 52, 125, 127), fill=STONE[3], outline=INK)
    d.ellipse((6, 54, 121, 119), fill=STONE[0], outline=shade(STONE[3], 0.8))
    d.ellipse((14, 60, 113, 113), fill=WATER[0], outline=INK)
    basin = Image.new("RGBA", (128, 128))
    water_fill(basin, f, box=(14, 60, 114, 114), seed=90)
    mask = Image.new("L", (128, 128))
    ImageDraw.Draw(mask).ellipse((16, 62, 111, 111), fill=255)
    img.paste(basin, (0, 0), mask)
    d.rectangle((56, 44, 71, 90), fill=STONE[0], outline=INK)
    d.line((59, 46, 59, 88), fill=STONE[2])
    d.ellipse((38, 34, 89, 52), fill=STONE[0], outline=INK)
    d.ellipse((44, 36, 83, 48), fill=WATER[1])
    # the jets: droplets on arcs that move outwards frame by frame
    for side in (-1, 1):
        for k in range(6):
            t = (k + f / 4) / 6
            x = 64 + side * (8 + 44 * t)
            y = 36 - 40 * t + 62 * t * t
            d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=WATER[3], outline=WATER[1])
    for k in range(5):
        y = 30 - ((k * 6 + f * 3) % 26)
        d.ellipse((62, y, 66, y + 5), fill=WATER[3], outline=WATER[2])
    for k in range(4):
        a = (k * 90 + f * 22) * math.pi / 180
        x, y = 64 + 34 * math.cos(a), 92 + 14 * math.sin(a)
        d.arc((x - 5, y - 2, x + 5, y + 2), 0, 360, fill=WATER[3])


def crown(img, leaves, seed):
    img.paste((0, 0, 0, 0), (0, 0, 128, 128))
    d = ImageDraw.Draw(img)
    rnd = random.Random(seed)
    blobs = [(64, 70, 56, 48), (34, 64, 30, 28), (94, 64, 30, 28), (64, 36, 38, 32), (44, 90, 28, 22), (84, 90, 28, 22)]
    for x, y, rx, ry in blobs:
        d.ellipse((x - rx, y - ry, x + rx, y + ry), fill=leaves[0], outline=INK)
    for x, y, rx, ry in blobs:
        d.ellipse((x - rx + 4, y - ry + 3, x + rx - 8, y + ry - 10), fill=leaves[1])
    for _ in range(26):
        x, y = rnd.randrange(20, 108), rnd.randrange(12, 100)
        if img.getpixel((x, y))[3]:
            d.arc((x - 5, y - 3, x + 5, y + 4), 200, 340, fill=leaves[2], width=2)
    for _ in range(5):
        x, y = rnd.randrange(30, 98), rnd.randrange(30, 96)
        if img.getpixel((x, y))[3]:
            d.ellipse((x - 3, y - 3, x + 3, y + 3), fill=RED[0], outline=INK)


@tile("tiles128", "tree_crown")
def _(img, f):
    crown(img, LEAF, 91)


@tile("tiles128", "palm_crown")
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 128, 128))
    d = ImageDraw.Draw(img)
    for a in (200, 240, 280, 320, 350, 20, 160, 140):
        r = math.radians(a)
        tip = (64 + 60 * math.cos(r), 60 + 40 * math.sin(r) + 22)
        mid = (64 + 34 * math.cos(r), 60 + 22 * math.sin(r) - 4)
        d.polygon([(64, 60), (mid[0] - 8, mid[1] - 6), tip, (mid[0] + 8, mid[1] + 6)], fill=LEAF[1], outline=INK)
        d.line([(64, 60), mid, tip], fill=LEAF[3])
    for x in (56, 68, 62):
        d.ellipse((x - 5, 62, x + 5, 72), fill=(130, 90, 60), outline=INK)
    d.rectangle((60, 72, 68, 127), fill=(176, 130, 86), outline=INK)


@tile("tiles128", "umbrella_top")
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 128, 128))
    d = ImageDraw.Draw(img)
    d.pieslice((8, 40, 120, 110), 180, 360, fill=RED[0], outline=INK)
    for k in range(0, 7, 2):
        a0, a1 = 180 + k * 180 / 7, 180 + (k + 1) * 180 / 7
        d.pieslice((8, 40, 120, 110), a0, a1, fill=WHITE[0], outline=INK)
    d.line((8, 75, 120, 75), fill=INK)
    for x in range(8, 120, 16):
        d.pieslice((x, 70, x + 16, 82), 0, 180, fill=RED[0] if x % 32 == 8 else WHITE[0], outline=INK)
    d.rectangle((62, 36, 66, 44), fill=WHITE[0], outline=INK)
    d.rectangle((62, 80, 65, 127), fill=WHITE[0], outline=INK)


@tile("tiles128", "kiosk", blocks=True, bases=("sand",))
def _(img, f):
    img.paste((0, 0, 0, 0), (0, 0, 128, 128))
    d = ImageDraw.Draw(img)
    d.rectangle((8, 48, 119, 125), fill=(250, 226, 236), outline=INK)
    d.rectangle((16, 62, 111, 92), fill=WARM_LIGHT[0], outline=INK)
    d.rectangle((8, 92, 119, 100), fill=WHITE[0], outline=INK)
    for k, c in enumerate([PINK[0], (250, 240, 200), (160, 100, 70), (140, 210, 140), (250, 180, 120)]):
        x = 24 + k * 17
        d.ellipse((x, 80, x + 10, 90), fill=c, outline=INK)
    for x in range(8, 120, 16):
        d.polygon([(x, 30), (x + 8, 30), (x + 8, 52), (x, 52)], fill=PINK[0])
        d.polygon([(x + 8, 30), (x + 16, 30), (x + 16, 52), (x + 8, 52)], fill=WHITE[0])
    d.rectangle((4, 26, 123, 32), fill=PINK[1], outline=INK)
    for x in range(4, 124, 10):
        d.pieslice((x, 48, x + 10, 58), 0, 180, fill=PINK[0], outline=INK)
    # the big ice-cream cone on the roof
    d.polygon([(56, 24), (72, 24), (64, 4 + 22)], fill=(220, 170, 100), outline=INK)
    d.ellipse((52, 6, 76, 26), fill=PINK[0], outline=INK)
    d.ellipse((58, 2, 70, 12), fill=(250, 240, 200), outline=INK)
    d.point((64, 1), fill=RED[0])
    for y in range(104, 124, 6):
        d.line((14, y, 113, y), fill=PINK[1])


def ground(name, side):
    """The 32 x 32 ground tile `name` repeated over side x side pixels."""
    cell = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    TILES[name].draw(cell, 0)
    picture = Image.new("RGBA", (side, side))
    for y in range(0, side, 32):
        for x in range(0, side, 32):
            picture.paste(cell, (x, y))
    return picture


def write_sheets():
    for sheet in SHEETS.values():
        img = Image.new("RGBA", (sheet.columns * sheet.side, sheet.rows * sheet.side), (0, 0, 0, 0))
        for t in sheet.tiles:
            for f in range(t.frames):
                picture = Image.new("RGBA", (sheet.side, sheet.side), (0, 0, 0, 0))
                t.draw(picture, f)
                if t.base:
                    picture = Image.alpha_composite(ground(t.base, sheet.side), picture)
                at = t.index + f
                img.paste(picture, ((at % sheet.columns) * sheet.side, (at // sheet.columns) * sheet.side))
        img.save(os.path.join(HERE, sheet.name + ".png"), optimize=True)


if __name__ == "__main__":
    write_sheets()
