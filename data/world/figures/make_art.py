#!/usr/bin/env python3
"""Draws the chat world's figure, item and effect pictures and turns them into graphic libraries with
grotool. Every figure part is drawn on the 230 x 186 figure picture (feet centre at 115, 152), cut to
its bounding box and stored with its place in the PNG note, 14 pixels higher, so the parts compose.
All parts share one light (from the top left) and one outline colour; black is the transparent colour.

Usage: make_art.py GROTOOL OUTPUT_FOLDER WORK_FOLDER   (needs Debian's python3-pil; the PNG pictures
go to WORK_FOLDER, the libraries and gfx/type.ini below OUTPUT_FOLDER)"""
import math
import os
import subprocess
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter
from PIL.PngImagePlugin import PngInfo

W, H = 230, 186
CX, FEET_Y = 115, 152
PLACE_SHIFT = 14

# ---------------------------------------------------------------- palette: ramps of (light, base, dark)
PALETTE = [(0, 0, 0), (52, 36, 44), (255, 255, 255), (28, 24, 40)]  # transparent, outline, white, pupil
RAMPS = {}


def ramp(name, rgb):
    base = tuple(rgb)
    light = tuple(min(255, int(c * 1.18 + 18)) for c in base)
    dark = tuple(max(8, int(c * 0.72)) for c in base)
    RAMPS[name] = len(PALETTE)
    PALETTE.extend([light, base, dark])


for name, rgb in [
    ("skin", (246, 196, 160)), ("cheek", (240, 140, 140)), ("lip", (200, 80, 90)), ("mouth", (150, 50, 60)),
    ("trousers", (70, 90, 150)), ("shoe", (120, 70, 40)), ("sock", (230, 230, 230)),
    ("red", (220, 70, 70)), ("blue", (70, 130, 220)), ("green", (80, 180, 90)), ("yellow", (245, 200, 60)),
    ("purple", (150, 90, 200)), ("orange", (245, 140, 50)), ("pink", (240, 130, 180)), ("teal", (50, 170, 170)),
    ("brown_hair", (130, 80, 40)), ("black_hair", (60, 50, 60)), ("blond_hair", (240, 205, 100)),
    ("red_hair", (200, 90, 40)), ("grey_hair", (180, 180, 190)), ("blue_hair", (80, 120, 220)),
    ("bear", (170, 120, 70)), ("muzzle", (240, 215, 170)), ("grey", (150, 150, 160)), ("silver", (200, 205, 215)),
    ("gold", (240, 190, 50)), ("wood", (160, 110, 60)), ("leaf", (70, 160, 60)), ("water", (90, 160, 240)),
    ("white", (245, 245, 245)), ("dark", (70, 70, 80)),
]:
    ramp(name, rgb)
PALETTE_BYTES = bytes(c for rgb in PALETTE for c in rgb) + bytes(3 * (256 - len(PALETTE)))
OUTLINE, WHITE, PUPIL = 1, 2, 3


def light(name):
    return RAMPS[name]


def base(name):
    return RAMPS[name] + 1


def dark(name):
    return RAMPS[name] + 2


# ---------------------------------------------------------------- shapes as masks
def mask(size=(W, H)):
    return Image.new("1", size, 0)


def ellipse(m, cx, cy, rx, ry):
    ImageDraw.Draw(m).ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=1)
    return m


def capsule(m, x0, y0, x1, y1, r):
    d = ImageDraw.Draw(m)
    d.line([x0, y0, x1, y1], fill=1, width=int(2 * r))
    d.ellipse([x0 - r, y0 - r, x0 + r, y0 + r], fill=1)
    d.ellipse([x1 - r, y1 - r, x1 + r, y1 + r], fill=1)
    return m


def rounded(m, x0, y0, x1, y1, r):
    ImageDraw.Draw(m).rounded_rectangle([x0, y0, x1, y1], radius=r, fill=1)
    return m


def polygon(m, points):
    ImageDraw.Draw(m).polygon(points, fill=1)
    return m


def invert(m):
    """The pixels outside the mask."""
    return ImageChops.logical_xor(m, Image.new("1", m.size, 1))


def shifted(m, dx, dy):
    out = mask(m.size)
    out.paste(m, (dx, dy))
    return out


class Canvas:
    """A palette picture the size of the figure picture (or of an item or effect)."""

    def __init__(self, size=(W, H)):
        self.image = Image.new("P", size, 0)
        self.image.putpalette(PALETTE_BYTES)

    def shaded(self, m, ramp_name, outline=True):
        """Fills the mask lit from the top left, with a one-pixel outline inside its edge."""
        inner = m.filter(ImageFilter.MinFilter(3)) if outline else m
        shadow = ImageChops.logical_and(inner, invert(shifted(m, 3, 3)))
        shine = ImageChops.logical_and(inner, invert(shifted(m, -3, -3)))
        if outline:
            self.image.paste(OUTLINE, mask=m)
        self.image.paste(base(ramp_name), mask=inner)
        self.image.paste(light(ramp_name), mask=ImageChops.logical_and(shine, invert(shadow)))
        self.image.paste(dark(ramp_name), mask=shadow)

    def flat(self, m, index):
        self.image.paste(index, mask=m)

    def draw(self):
        return ImageDraw.Draw(self.image)


def save(canvas, path, crop=True, place_shift=PLACE_SHIFT, rgb=False):
    """Writes the picture cut to its content with its place in the figure picture as the note."""
    image = canvas.image
    box = image.getbbox() if crop else None
    if box is None:  # keeps an empty picture one transparent pixel big
        box = (0, 0, 1, 1) if crop else (0, 0) + image.size
    part = image.crop(box)
    if rgb:
        part = part.convert("RGB")
    info = PngInfo()
    info.add_text("note", "pos=%d,%d ref=%d,%d" % (box[0], box[1] - place_shift, CX - box[0], FEET_Y - box[1]))
    part.save(path, pnginfo=info)


# ---------------------------------------------------------------- figure geometry
HEAD_Y, HEAD_R = 64, 27
SHOULDER_Y = 96
ARM_LENGTH, ARM_R = 34, 6
HIP_Y, LEG_LENGTH = 124, 24
FRONT, RIGHT, BACK, LEFT = 2, 1, 0, 3


def facing(direction):
    """+1 when the figure looks to the right, -1 to the left, 0 front or back."""
    return {RIGHT: 1, LEFT: -1}.get(direction, 0)


def shoulder(direction, side):
    """Shoulder of the figure's left (side -1... the arm libraries: 'l' or 'r') in the picture."""
    if direction in (RIGHT, LEFT):
        return CX + (2 if side == "r" else -2) * facing(direction), SHOULDER_Y
    viewer_right = (side == "l") == (direction == FRONT)
    return CX + (25 if viewer_right else -25), SHOULDER_Y


def arm_end(direction, side, forward, raise_):
    """Hand position for a swing `forward` (degrees, + ahead) and a sideways raise `raise_` (degrees)."""
    sx, sy = shoulder(direction, side)
    f = facing(direction)
    if f:
        angle = math.radians(max(forward, raise_) if raise_ > 0 else forward)
        return sx + f * ARM_LENGTH * math.sin(angle), sy + ARM_LENGTH * math.cos(angle)
    out = 1 if sx > CX else -1
    angle = math.radians(8 + raise_)
    length = ARM_LENGTH * (0.55 + 0.45 * math.cos(math.radians(min(abs(forward), 90))))
    return sx + out * ARM_LENGTH * math.sin(angle), sy + length * math.cos(angle)


ARM_STYLES = [  # sleeve colour, long sleeve
    ("red", False), ("blue", True), ("green", False), ("purple", True),
]


def draw_arm(path, direction, side, style, forward, raise_):
    c = Canvas()
    sleeve, long_sleeve = ARM_STYLES[style]
    sx, sy = shoulder(direction, side)
    hx, hy = arm_end(direction, side, forward, raise_)
    ex, ey = sx + (hx - sx) * (0.8 if long_sleeve else 0.45), sy + (hy - sy) * (0.8 if long_sleeve else 0.45)
    c.shaded(capsule(mask(), sx, sy, hx, hy, ARM_R), "skin")
    c.shaded(capsule(mask(), sx, sy, ex, ey, ARM_R + 1), sleeve)
    c.shaded(ellipse(mask(), hx, hy, ARM_R + 1, ARM_R + 1), "skin")
    save(c, path)


def walk_swing(phase, side):
    shift = 7 if side == "l" else 0
    return -35 * math.sin(2 * math.pi * (phase - shift) / 13)


def jump_raise(phase):
    if phase <= 8:
        return 150 * phase / 8
    if phase <= 11:
        return 150 + 14 * math.sin(2 * math.pi * (phase - 9) / 3)
    return 150


def wave_raise(phase):
    """Gesture: up in four phases, wave, down again."""
    if phase <= 3:
        return 150 * phase / 3, 0
    if phase <= 9:
        return 150, 22 * math.sin(2 * math.pi * (phase - 4) / 3)
    return 150 * (12 - phase) / 3, 0


def give_forward(phase):
    if phase <= 5:
        return 85 * phase / 5
    if phase <= 8:
        return 85
    return 85 * (12 - phase) / 4


def arm_library(folder, side, style):
    """Walk 0..51, jump and hover 52..103; the right arm also gesture 104..155 and giving 156..207."""
    paths = []
    poses = ["walk", "jump"] + (["wave", "give"] if side == "r" else [])
    for pose in poses:
        for d in range(4):
            for p in range(13):
                path = os.path.join(folder, "%s_%d_%s_%d_%02d.png" % (side, style, pose, d, p))
                if pose == "walk":
                    draw_arm(path, d, side, style, walk_swing(p, side), 0)
                elif pose == "jump":
                    draw_arm(path, d, side, style, 0, jump_raise(p))
                elif pose == "wave":
                    up, wave = wave_raise(p)
                    draw_arm(path, d, side, style, 0, max(0.0, up + wave))
                else:
                    draw_arm(path, d, side, style, give_forward(p), 0)
                paths.append(path)
    return paths


# ---------------------------------------------------------------- legs (feet libraries)
def draw_legs(path, direction, left_lift, right_lift, left_swing, right_swing, tuck=0):
    """Two legs from the hips; lifts raise a foot (pixels), swings move it ahead (degrees)."""
    c = Canvas()
    f = facing(direction)
    legs = []
    for leg, lift, swing in (("l", left_lift, left_swing), ("r", right_lift, right_swing)):
        if f:
            hx = CX + (-3 if leg == "l" else 3) * f
        else:
            viewer_right = (leg == "l") == (direction == FRONT)
            hx = CX + (9 if viewer_right else -9)
        angle = math.radians(swing)
        length = LEG_LENGTH - tuck
        fx = hx + (f * length * math.sin(angle) if f else 0)
        fy = HIP_Y + length * math.cos(angle) - lift
        legs.append((leg, hx, fx, fy))
    # the leg further from the viewer first
    if f:
        legs.sort(key=lambda item: 0 if (item[0] == "l") == (f > 0) else 1)
    for _, hx, fx, fy in legs:
        c.shaded(capsule(mask(), hx, HIP_Y, fx, fy, 7), "trousers")
        toe = 6 * f
        c.shaded(ellipse(mask(), fx + toe, fy + 5, 9 if f else 8, 5), "shoe")
    save(c, path)


def stand_library(folder):
    paths = []
    for d in range(4):
        for p in range(6):  # 0 standing, 1..5 idle: a little toe tap
            tap = [0, 2, 4, 2, 4, 0][p]
            path = os.path.join(folder, "stand_%d_%d.png" % (d, p))
            draw_legs(path, d, tap, 0, 0, 0)
            paths.append(path)
    return paths


def walk_library(folder):
    paths = []
    for d in range(4):
        for p in range(13):
            s = 25 * math.sin(2 * math.pi * p / 13)
            lift_l = max(0.0, 5 * math.sin(2 * math.pi * p / 13))
            lift_r = max(0.0, -5 * math.sin(2 * math.pi * p / 13))
            path = os.path.join(folder, "walk_%d_%02d.png" % (d, p))
            if facing(d):
                draw_legs(path, d, lift_l, lift_r, s, -s)
            else:
                draw_legs(path, d, lift_l, lift_r, 0, 0)
            paths.append(path)
    return paths


def jump_library(folder):
    paths = []
    for d in range(4):
        for p in range(10):  # crouch, push off, tuck up; 9 hovering
            tuck = [2, 5, 7, 3, 0, 3, 6, 8, 9, 9][p]
            lift = [0, 0, 0, 2, 4, 6, 8, 9, 10, 10][p]
            path = os.path.join(folder, "jump_%d_%d.png" % (d, p))
            draw_legs(path, d, lift, lift, 10 if p >= 5 else 0, -10 if p >= 5 else 0, tuck)
            paths.append(path)
    return paths


# ---------------------------------------------------------------- bodies
BODY_STYLES = [  # shirt colour, detail
    ("red", "collar"), ("blue", "stripes"), ("green", "star"), ("yellow", "buttons"),
    ("purple", "dress"), ("teal", "heart"),
]


def draw_body(path, direction, style):
    colour, detail = BODY_STYLES[style]
    c = Canvas()
    f = facing(direction)
    half = 15 if f else 23
    top, bottom = SHOULDER_Y - 10, HIP_Y + 6
    if detail == "dress":
        m = polygon(mask(), [(CX - half + 2, top + 4), (CX + half - 2, top + 4), (CX + half + 9, bottom + 10),
                             (CX - half - 9, bottom + 10)])
        m = ImageChops.logical_or(m, rounded(mask(), CX - half, top, CX + half, top + 20, 9))
    else:
        m = rounded(mask(), CX - half, top, CX + half, bottom, 10)
    c.shaded(m, colour)
    d = c.draw()
    if direction == FRONT:
        if detail == "collar":
            d.polygon([(CX - 8, top + 1), (CX, top + 9), (CX + 8, top + 1)], fill=base("white"), outline=OUTLINE)
        elif detail == "stripes":
            for y in range(top + 9, bottom - 2, 8):
                d.line([CX - half + 2, y, CX + half - 2, y], fill=base("white"), width=2)
        elif detail == "star":
            pts = []
            for k in range(10):
                r = 8 if k % 2 == 0 else 3.5
                a = math.pi * k / 5 - math.pi / 2
                pts.append((CX + r * math.cos(a), top + 20 + r * math.sin(a)))
            d.polygon(pts, fill=base("yellow"), outline=OUTLINE)
        elif detail == "buttons":
            for y in (top + 10, top + 19, top + 28):
                d.ellipse([CX - 2, y - 2, CX + 2, y + 2], fill=OUTLINE)
        elif detail == "heart":
            hx, hy = CX + 8, top + 16
            d.ellipse([hx - 5, hy - 4, hx, hy + 1], fill=base("pink"))
            d.ellipse([hx, hy - 4, hx + 5, hy + 1], fill=base("pink"))
            d.polygon([(hx - 5, hy - 1), (hx + 5, hy - 1), (hx, hy + 6)], fill=base("pink"))
        else:
            d.line([CX - 6, top + 3, CX + 6, top + 3], fill=base("white"), width=2)
    elif f:
        d.line([CX + 2 * f, top + 6, CX + 2 * f, bottom - 6], fill=dark(colour), width=1)
    save(c, path)


# ---------------------------------------------------------------- faces
EXPRESSIONS = 16


def draw_head(c, direction, skin="skin"):
    c.shaded(ellipse(mask(), CX, HEAD_Y, HEAD_R, HEAD_R - 1), skin)
    f = facing(direction)
    if f:  # ear on the back side
        c.shaded(ellipse(mask(), CX - 8 * f, HEAD_Y + 2, 5, 7), skin)


def eyes(c, direction, expression, blink, woman):
    d = c.draw()
    f = facing(direction)
    centres = [CX + 12 * f + 4 * f] if f else [CX - 10, CX + 10]
    ey = HEAD_Y + 1
    for ex in centres:
        if blink or expression == 9:  # closed, or happy closed eyes
            d.arc([ex - 5, ey - 3, ex + 5, ey + 5], 200, 340, fill=OUTLINE, width=2)
        elif expression == 5 and ex == centres[-1] and not f:  # wink
            d.line([ex - 5, ey + 1, ex + 5, ey + 1], fill=OUTLINE, width=2)
        else:
            big = 7 if expression == 3 else 6
            d.ellipse([ex - big + 1, ey - big - 1, ex + big - 1, ey + big + 1], fill=WHITE, outline=OUTLINE)
            look = {6: -2, 7: 2}.get(expression, 0) + f
            d.ellipse([ex - 2 + look, ey - 2, ex + 2 + look, ey + 3], fill=PUPIL)
            d.point([ex - 1 + look, ey - 1], fill=WHITE)
        if woman and not blink:
            d.line([ex - 6, ey - 6, ex - 8, ey - 8], fill=OUTLINE)
            d.line([ex + 6, ey - 6, ex + 8, ey - 8], fill=OUTLINE)
        brow = {4: (3, -3), 2: (-3, 3), 3: (0, 0), 12: (-2, -2)}.get(expression)
        if brow is not None:
            lift = -11 if expression in (3, 12) else -9
            d.line([ex - 5, ey + lift + brow[0], ex + 5, ey + lift + brow[1]], fill=OUTLINE, width=2)


def mouth(c, direction, expression, woman):
    d = c.draw()
    f = facing(direction)
    mx, my = CX + 12 * f, HEAD_Y + 14
    lip = base("lip") if woman else OUTLINE
    if expression in (0, 5, 6, 7, 9, 11):  # smile
        d.arc([mx - 8, my - 6, mx + 8, my + 4], 20, 160, fill=lip, width=2)
    elif expression in (1, 10):  # laugh
        d.chord([mx - 8, my - 5, mx + 8, my + 7], 0, 180, fill=base("mouth"), outline=OUTLINE)
        d.line([mx - 6, my + 1, mx + 6, my + 1], fill=WHITE)
    elif expression in (2, 13):  # sad
        d.arc([mx - 7, my, mx + 7, my + 9], 200, 340, fill=lip, width=2)
    elif expression in (3, 12):  # surprised
        d.ellipse([mx - 4, my - 2, mx + 4, my + 7], fill=base("mouth"), outline=OUTLINE)
    elif expression == 4:  # angry
        d.line([mx - 6, my + 3, mx + 6, my + 3], fill=lip, width=2)
    elif expression == 8:  # tongue out
        d.arc([mx - 8, my - 6, mx + 8, my + 4], 20, 160, fill=lip, width=2)
        d.ellipse([mx - 3, my + 2, mx + 3, my + 8], fill=base("pink"), outline=OUTLINE)
    elif expression == 14:  # whistling
        d.ellipse([mx - 3, my, mx + 3, my + 5], fill=OUTLINE)
    else:  # 15 flat
        d.line([mx - 5, my + 2, mx + 5, my + 2], fill=lip, width=2)
    if woman or expression in (10, 11):
        for cx_ in ([CX + 4 * f] if f else [CX - 17, CX + 17]):
            d.ellipse([cx_ - 4, my - 6, cx_ + 4, my - 2], fill=base("cheek"))
    if f:  # a small nose on the profile
        d.ellipse([CX + f * (HEAD_R - 3) - 3, HEAD_Y + 5, CX + f * (HEAD_R - 3) + 3, HEAD_Y + 10],
                  fill=dark("skin"))


def face_library(folder, woman):
    """Picture 0 the back of the head; then for directions 1..3 two pictures (open, blink) for each of
    the sixteen expressions: 32 d - 31 + 2 e + blink."""
    tag = "w" if woman else "m"
    paths = []
    c = Canvas()
    draw_head(c, BACK)
    path = os.path.join(folder, "face_%s_back.png" % tag)
    save(c, path)
    paths.append(path)
    for d in (1, 2, 3):
        for e in range(EXPRESSIONS):
            for blink in (0, 1):
                c = Canvas()
                draw_head(c, d)
                eyes(c, d, e, blink, woman)
                mouth(c, d, e, woman)
                path = os.path.join(folder, "face_%s_%d_%02d_%d.png" % (tag, d, e, blink))
                save(c, path)
                paths.append(path)
    return paths


# ---------------------------------------------------------------- hair
HAIR_STYLES = [  # colour, style
    ("brown_hair", "short"), ("blond_hair", "long"), ("black_hair", "spiky"), ("red_hair", "bob"),
    ("blond_hair", "ponytail"), ("brown_hair", "curly"), ("grey_hair", "bun"), ("blue_hair", "mohawk"),
]
MASCOT = 99


def hair_mask(direction, style):
    f = facing(direction)
    top = HEAD_Y - HEAD_R
    m = mask()
    if direction == BACK:
        ellipse(m, CX, HEAD_Y - 2, HEAD_R + 2, HEAD_R + 1)
    else:
        # the cap over the top of the head, opened at the face
        ellipse(m, CX - 3 * f, HEAD_Y - 12, HEAD_R + 2, HEAD_R - 9)
        face_cut = ellipse(mask(), CX + 12 * f, HEAD_Y + 12, HEAD_R - 3 - 4 * abs(f), HEAD_R - 5)
        m = ImageChops.logical_and(m, invert(face_cut))
        if f:
            ellipse(m, CX - 14 * f, HEAD_Y, 14, 20)
    if style == "long":
        rounded(m, CX - HEAD_R - 2 + (10 if f > 0 else 0), HEAD_Y - 10, CX + HEAD_R + 2 - (10 if f < 0 else 0),
                HEAD_Y + 34, 10)
        if direction != BACK:
            m = ImageChops.logical_and(m, invert(ellipse(mask(), CX + 12 * f, HEAD_Y + 14, 21, 26)))
    elif style == "spiky":
        for k in range(-3, 4):
            polygon(m, [(CX + 9 * k - 7, top + 8), (CX + 9 * k + 2, top - 10 + abs(k) * 2), (CX + 9 * k + 7, top + 8)])
    elif style == "bob":
        rounded(m, CX - HEAD_R - 3, HEAD_Y - 14, CX + HEAD_R + 3, HEAD_Y + 16, 12)
        if direction != BACK:
            m = ImageChops.logical_and(m, invert(ellipse(mask(), CX + 12 * f, HEAD_Y + 12, 21, 22)))
    elif style == "ponytail":
        px = CX - (HEAD_R + 2) * f if f else CX
        if direction != FRONT:
            capsule(m, px, HEAD_Y - 12, px - 6 * f, HEAD_Y + 24, 7)
        ellipse(m, px, HEAD_Y - 14, 6, 6)
    elif style == "curly":
        for k in range(12):
            a = math.pi + math.pi * k / 11
            ellipse(m, CX + (HEAD_R + 1) * math.cos(a), HEAD_Y - 6 + (HEAD_R - 4) * math.sin(a), 7, 7)
        if direction == BACK:
            for k in range(5):
                ellipse(m, CX - 20 + 10 * k, HEAD_Y + 16, 7, 7)
    elif style == "bun":
        ellipse(m, CX - 4 * f, top - 4, 11, 10)
    elif style == "mohawk":
        rounded(m, CX - 5 - 6 * f, top - 14, CX + 5 - 6 * f, HEAD_Y - 10, 5)
    return m


def hair_library(folder, number):
    paths = []
    for d in range(4):
        c = Canvas()
        if number == MASCOT:
            draw_mascot(c, d)
        else:
            colour, style = HAIR_STYLES[number]
            c.shaded(hair_mask(d, style), colour)
            if style == "bun" or style == "ponytail":
                dd = c.draw()
                f = facing(d)
                dd.ellipse([CX - 4 * f - 3, HEAD_Y - 31, CX - 4 * f + 3, HEAD_Y - 26], fill=base("pink"), outline=OUTLINE)
        path = os.path.join(folder, "hair_%02d_%d.png" % (number, d))
        save(c, path)
        paths.append(path)
    return paths


def draw_mascot(c, direction):
    """A friendly bear head that replaces face and hair (hair number 99)."""
    f = facing(direction)
    for ex in ([CX - 6 * f] if f else [CX - 20, CX + 20]):
        c.shaded(ellipse(mask(), ex, HEAD_Y - 24, 9, 9), "bear")
    c.shaded(ellipse(mask(), CX, HEAD_Y, HEAD_R + 3, HEAD_R + 1), "bear")
    if direction == BACK:
        return
    d = c.draw()
    mx = CX + 14 * f
    c.shaded(ellipse(mask(), mx, HEAD_Y + 10, 12, 9), "muzzle")
    d.ellipse([mx - 4, HEAD_Y + 3, mx + 4, HEAD_Y + 8], fill=PUPIL)
    d.arc([mx - 6, HEAD_Y + 6, mx + 6, HEAD_Y + 15], 30, 150, fill=OUTLINE, width=2)
    for ex in ([CX + 16 * f] if f else [CX - 11, CX + 11]):
        d.ellipse([ex - 3, HEAD_Y - 8, ex + 3, HEAD_Y - 1], fill=PUPIL)
        d.point([ex - 1, HEAD_Y - 6], fill=WHITE)


# ---------------------------------------------------------------- shades (16-bit)
def shade_library(folder):
    paths = []
    for n, rx in enumerate((26, 32)):  # 0 front and back, 1 side views
        c = Canvas()
        m = ellipse(mask(), CX, FEET_Y + 4, rx, 7)
        checker = Image.new("1", (W, H), 0)
        checker.putdata([(x + y) % 2 for y in range(H) for x in range(W)])
        c.flat(ImageChops.logical_and(m, checker), base("dark"))
        path = os.path.join(folder, "shade_%d.png" % n)
        save(c, path, rgb=True)
        paths.append(path)
    return paths


# ---------------------------------------------------------------- items (48 x 48)
def item_picture(path, kind):
    c = Canvas((48, 48))
    d = c.draw()
    m = lambda: mask((48, 48))
    colours = ["red", "blue", "green", "yellow", "purple", "orange", "pink", "teal"]
    col = colours[kind % 8]
    shape = kind // 8
    if shape == 0:  # fruit: apple, berry, orange, lemon ...
        c.shaded(ellipse(m(), 24, 27, 15, 14), col)
        d.line([24, 13, 26, 7], fill=base("wood"), width=3)
        c.shaded(ellipse(m(), 31, 10, 6, 3), "leaf")
    elif shape == 1:  # gift box
        c.shaded(rounded(m(), 8, 16, 40, 42, 3), col)
        d.rectangle([21, 16, 27, 42], fill=base("gold"))
        d.rectangle([8, 25, 40, 30], fill=base("gold"))
        c.shaded(ellipse(m(), 18, 12, 6, 4), "gold")
        c.shaded(ellipse(m(), 30, 12, 6, 4), "gold")
    elif shape == 2:  # flower
        for k in range(6):
            a = math.pi * k / 3
            c.shaded(ellipse(m(), 24 + 9 * math.cos(a), 18 + 9 * math.sin(a), 6, 6), col)
        c.shaded(ellipse(m(), 24, 18, 5, 5), "yellow")
        d.line([24, 26, 24, 45], fill=base("leaf"), width=3)
        c.shaded(ellipse(m(), 30, 37, 6, 3), "leaf")
    elif shape == 3:  # cup with steam
        c.shaded(rounded(m(), 10, 18, 34, 42, 5), col)
        d.arc([28, 22, 42, 36], 270, 90, fill=OUTLINE, width=3)
        d.rectangle([13, 19, 31, 22], fill=base("wood"))
        for sx in (16, 24):
            d.arc([sx - 3, 6, sx + 3, 16], 90, 270, fill=base("grey"), width=2)
    elif shape == 4:  # key
        c.shaded(ellipse(m(), 15, 24, 10, 10), "gold")
        d.ellipse([11, 20, 19, 28], fill=0)
        c.shaded(rounded(m(), 23, 21, 44, 27, 2), "gold")
        d.rectangle([36, 27, 39, 33], fill=base("gold"), outline=OUTLINE)
        d.ellipse([8, 34, 14, 40], fill=base(col))
    elif shape == 5:  # book
        c.shaded(rounded(m(), 9, 8, 38, 42, 2), col)
        d.rectangle([11, 38, 38, 41], fill=base("white"))
        d.line([14, 8, 14, 42], fill=dark(col), width=2)
        d.rectangle([19, 15, 33, 20], fill=base("white"))
    elif shape == 6:  # ball / gem: a star for even kinds, a round gem for odd
        if kind % 2 == 0:
            pts = []
            for k in range(10):
                r = 19 if k % 2 == 0 else 8
                a = math.pi * k / 5 - math.pi / 2
                pts.append((24 + r * math.cos(a), 26 + r * math.sin(a)))
            c.shaded(polygon(m(), pts), col)
        else:
            c.shaded(polygon(m(), [(24, 6), (42, 20), (24, 44), (6, 20)]), col)
            d.line([6, 20, 42, 20], fill=light(col))
    else:  # heart, balloon, bottle, hat ...
        if kind % 4 == 0:
            c.shaded(ImageChops.logical_or(ImageChops.logical_or(ellipse(m(), 16, 19, 10, 10), ellipse(m(), 32, 19, 10, 10)),
                                           polygon(m(), [(7, 23), (41, 23), (24, 42)])), col)
        elif kind % 4 == 1:
            c.shaded(ellipse(m(), 24, 19, 13, 15), col)
            d.line([24, 34, 22, 46], fill=OUTLINE)
        elif kind % 4 == 2:
            c.shaded(rounded(m(), 15, 18, 33, 44, 5), col)
            c.shaded(rounded(m(), 20, 6, 28, 20, 2), "silver")
        else:
            c.shaded(rounded(m(), 6, 32, 42, 40, 3), col)
            c.shaded(rounded(m(), 14, 12, 34, 36, 4), col)
            d.rectangle([14, 28, 34, 32], fill=base("white"))
    save(c, path, crop=False, place_shift=0)


# ---------------------------------------------------------------- effects
EFFECTS = [(64, 64, 13, "sparkle"), (82, 54, 20, "hearts"), (64, 77, 16, "smoke"), (100, 75, 20, "stars"),
           (100, 100, 14, "rings")]


def effect_frame(path, kind, frame):
    w, h, frames, style = EFFECTS[kind]
    c = Canvas((w, h))
    d = c.draw()
    t = frame / (frames - 1)
    cx, cy = w / 2, h / 2
    if style == "sparkle":
        for k in range(8):
            a = 2 * math.pi * k / 8 + t
            r = 4 + 24 * t
            x, y = cx + r * math.cos(a), cy + r * math.sin(a)
            s = 5 * (1 - t) + 1
            d.polygon([(x, y - s), (x + s / 3, y), (x, y + s), (x - s / 3, y)], fill=base("yellow"), outline=OUTLINE)
            d.polygon([(x - s, y), (x, y - s / 3), (x + s, y), (x, y + s / 3)], fill=light("yellow"))
    elif style == "hearts":
        for k in range(3):
            x = 16 + 25 * k + 5 * math.sin(2 * math.pi * (t + k / 3))
            y = h - 10 - (h - 18) * ((t + k / 3) % 1)
            s = 6
            c.shaded(ImageChops.logical_or(ImageChops.logical_or(ellipse(mask((w, h)), x - s / 2, y, s / 2 + 1, s / 2 + 1),
                                                                 ellipse(mask((w, h)), x + s / 2, y, s / 2 + 1, s / 2 + 1)),
                                           polygon(mask((w, h)), [(x - s - 1, y + 1), (x + s + 1, y + 1), (x, y + s + 3)])), "pink")
    elif style == "smoke":
        for k in range(5):
            y = h - 12 - 50 * t * (0.6 + k / 8)
            x = cx + 10 * math.sin(k * 1.7 + 3 * t)
            r = 6 + 10 * t + k
            c.shaded(ellipse(mask((w, h)), x, y, r, r * 0.8), "grey")
    elif style == "stars":
        for k in range(6):
            a = 2 * math.pi * k / 6 + 2 * math.pi * t
            x, y = cx + 36 * math.cos(a), cy + 26 * math.sin(a)
            pts = []
            for j in range(10):
                r = 8 if j % 2 == 0 else 3.5
                b = math.pi * j / 5 - math.pi / 2 + a
                pts.append((x + r * math.cos(b), y + r * math.sin(b)))
            c.shaded(polygon(mask((w, h)), pts), ["yellow", "orange", "pink"][k % 3])
    else:  # rings
        for k in range(3):
            r = ((t + k / 3) % 1) * 46 + 3
            d.ellipse([cx - r, cy - r * 0.6, cx + r, cy + r * 0.6], outline=base(["water", "teal", "white"][k]), width=3)
    save(c, path, crop=False, place_shift=0)


# ---------------------------------------------------------------- libraries
def library(grotool, output, name, pngs, sixteen=False):
    target = os.path.join(output, *name.split("/"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    command = [grotool, "lib", target] + (["--16"] if sixteen else []) + pngs
    subprocess.run(command, check=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    grotool, output, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    library(grotool, output, "gfx/Stand.bcf", stand_library(work))
    library(grotool, output, "gfx/Walk.bcf", walk_library(work))
    library(grotool, output, "gfx/Jump.bcf", jump_library(work))
    library(grotool, output, "gfx/Mnface.bcf", face_library(work, woman=False))
    library(grotool, output, "gfx/Fnface.bcf", face_library(work, woman=True))
    library(grotool, output, "gfx/shades.bcf", shade_library(work), sixteen=True)
    for number in list(range(len(HAIR_STYLES))) + [MASCOT]:
        library(grotool, output, "gfx/typen/hair/%d.bcf" % number, hair_library(work, number))
    for style in range(len(ARM_STYLES)):
        library(grotool, output, "gfx/typen/arml/%d.bcf" % style, arm_library(work, "l", style))
        library(grotool, output, "gfx/typen/armr/%d.bcf" % style, arm_library(work, "r", style))
    for style in range(len(BODY_STYLES)):
        pngs = []
        for d in range(4):
            path = os.path.join(work, "body_%d_%d.png" % (style, d))
            draw_body(path, d, style)
            pngs.append(path)
        library(grotool, output, "gfx/typen/body/%d.bcf" % style, pngs)
    items = []
    for kind in range(64):
        path = os.path.join(work, "item_%02d.png" % kind)
        item_picture(path, kind)
        items.append(path)
    library(grotool, output, "gfx/items.bcf", items)
    for kind in range(len(EFFECTS)):
        frames = []
        for frame in range(EFFECTS[kind][2]):
            path = os.path.join(work, "anim_%d_%02d.png" % (kind, frame))
            effect_frame(path, kind, frame)
            frames.append(path)
        library(grotool, output, "gfx/anim/%02d.bcf" % kind, frames)
    with open(os.path.join(output, "gfx", "type.ini"), "w", newline="\r\n") as ini:
        ini.write("[type_data]\nhair_max=%d\narml_max=%d\narmr_max=%d\nbody_max=%d\n"
                  % (len(HAIR_STYLES) - 1, len(ARM_STYLES) - 1, len(ARM_STYLES) - 1, len(BODY_STYLES) - 1))


if __name__ == "__main__":
    main()
