#!/usr/bin/env python3
"""Draws the chat client's four sliding menus and turns them into graphic libraries with grotool:
gfx/facem.bcf (face menu: background, then the sixteen expressions shown in its tab), gfx/chat.bcf
(chat menu: unfolded 600 x 300, folded bar 600 x 48), gfx/figurm.bcf (figure menu: own card, other
card, stat marker, private mark) and gfx/online.bcf (the on-air sign). Warm wood and cream colours,
one outline colour, light from the top left; black is the transparent colour key.

Usage: make_menus.py GROTOOL OUTPUT_FOLDER WORK_FOLDER   (needs Debian's python3-pil and the DejaVu
fonts; the faces come from data/world/figures/make_art.py)"""
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "world", "figures"))
sys.dont_write_bytecode = True  # keeps the source folder clean
import make_art  # noqa: E402  (the figures' faces and hair)

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
OUTLINE = (52, 36, 44)
WOOD = (176, 112, 64)
WOOD_LIGHT = (214, 152, 96)
WOOD_DARK = (120, 72, 40)
CREAM = (250, 236, 208)
CREAM_DARK = (222, 196, 156)
PAPER = (255, 248, 232)
INK = (60, 44, 40)
NIGHT = (58, 38, 34)  # behind the chat text: white lines stay readable
ACCENT = (226, 64, 32)
SOCKET = (200, 168, 128)


def font(size, bold=False):
    return ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"), size)


def panel(draw, box, radius, fill=WOOD, light=WOOD_LIGHT, dark=WOOD_DARK):
    """A raised panel: outline, face, a light rim at the top left and a dark rim at the bottom right.
    Corners meant square are drawn beyond the picture's edge."""
    x0, y0, x1, y1 = box
    draw.rounded_rectangle(box, radius, fill=OUTLINE)
    draw.rounded_rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), max(0, radius - 1), fill=dark)
    draw.rounded_rectangle((x0 + 1, y0 + 1, x1 - 3, y1 - 3), max(0, radius - 1), fill=light)
    draw.rounded_rectangle((x0 + 3, y0 + 3, x1 - 3, y1 - 3), max(0, radius - 2), fill=fill)


def well(draw, box, fill=PAPER, radius=3):
    """A recessed field: dark rim at the top left, light rim at the bottom right."""
    x0, y0, x1, y1 = box
    draw.rounded_rectangle(box, radius, fill=WOOD_LIGHT)
    draw.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius, fill=WOOD_DARK)
    draw.rounded_rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), radius, fill=fill)


def button(draw, box, label=None, size=11):
    panel(draw, box, 4, fill=CREAM, light=PAPER, dark=CREAM_DARK)
    if label:
        f = font(size, bold=True)
        x0, y0, x1, y1 = box
        w = draw.textlength(label, font=f)
        draw.text(((x0 + x1) / 2 - w / 2, y0 + (y1 - y0 - size) / 2 - 1), label, font=f, fill=INK)


def face_picture(expression, scale):
    """The front face of `expression` with short hair, scaled; RGBA, transparent around it."""
    c = make_art.Canvas()
    make_art.draw_head(c, make_art.FRONT)
    make_art.eyes(c, make_art.FRONT, expression, 0, False)
    make_art.mouth(c, make_art.FRONT, expression, False)
    c.shaded(make_art.hair_mask(make_art.FRONT, "short"), "brown_hair")
    box = (make_art.CX - 31, make_art.HEAD_Y - 33, make_art.CX + 31, make_art.HEAD_Y + 29)
    rgba = c.image.convert("RGBA").crop(box)
    indexes = c.image.crop(box)
    rgba.putalpha(Image.frombytes("L", indexes.size, bytes(0 if i == 0 else 255 for i in indexes.tobytes())))
    size = (round(rgba.width * scale), round(rgba.height * scale))
    return rgba.resize(size, Image.LANCZOS)


def save(image, work, name):
    path = os.path.join(work, name)
    image.save(path)
    return path


# ---------------------------------------------------------------- face menu
FACE_BUTTONS = [23, 66, 112, 162, 211, 255, 307, 357, 406, 458, 503, 549, 603, 651, 696, 742]


def face_menu(work):
    image = Image.new("RGB", (798, 118), (0, 0, 0))
    d = ImageDraw.Draw(image)
    panel(d, (0, 58, 797, 130), 12)                       # the bar, its bottom below the screen edge
    panel(d, (106, 0, 169, 70), 12)                       # the tab that shows the current face
    d.rectangle((109, 58, 166, 66), fill=WOOD)            # the tab grows out of the bar
    well(d, (110, 6, 165, 57), fill=CREAM, radius=8)
    for n, x in enumerate(FACE_BUTTONS):
        button(d, (x - 2, 76, x + 28, 111))
        small = face_picture(n, 0.38)
        image.paste(small, (x + 13 - small.width // 2, 93 - small.height // 2), small)
    f = font(10, bold=True)
    d.text((14, 61), "Gesichter", font=f, fill=CREAM)
    paths = [save(image, work, "facem_00.png")]
    for n in range(16):
        paths.append(save(face_picture(n, 0.74), work, "facem_%02d.png" % (n + 1)))
    return paths


# ---------------------------------------------------------------- chat menu
def chat_bar(d, top, folded):
    """The input bar with its small field and the two buttons; `top` is the panel row of the bar."""
    panel(d, (82, top + 8, 104, top + 42), 5, fill=CREAM, light=PAPER, dark=CREAM_DARK)
    well(d, (54, top + 2, 501, top + 21), fill=(255, 255, 255))
    d.polygon([(88, top + 28), (98, top + 28), (93, top + 34)], fill=INK)      # the small field: a tuck
    for x, sign in ((515, "fold"), (541, "height")):
        button(d, (x, top, x + 16, top + 23))
        cx, cy = x + 8, top + 11
        if sign == "fold":
            if folded:
                d.polygon([(cx - 4, cy - 2), (cx + 4, cy - 2), (cx, cy + 3)], fill=INK)
            else:
                d.polygon([(cx - 4, cy + 2), (cx + 4, cy + 2), (cx, cy - 3)], fill=INK)
        else:
            d.polygon([(cx - 4, cy - 2), (cx + 4, cy - 2), (cx, cy - 6)], fill=INK)
            d.polygon([(cx - 4, cy + 2), (cx + 4, cy + 2), (cx, cy + 6)], fill=INK)
    d.text((14, top + 5), "Chat", font=font(10, bold=True), fill=CREAM)


def chat_menu(work):
    open_ = Image.new("RGB", (600, 300), (0, 0, 0))
    d = ImageDraw.Draw(open_)
    panel(d, (-20, -20, 599, 299), 14)
    well(d, (16, -4, 574, 234), fill=NIGHT, radius=6)
    chat_bar(d, 252, folded=False)
    folded = Image.new("RGB", (600, 48), (0, 0, 0))
    d = ImageDraw.Draw(folded)
    panel(d, (-20, -20, 599, 47), 14)
    chat_bar(d, 0, folded=True)
    return [save(open_, work, "chat_00.png"), save(folded, work, "chat_01.png")]


# ---------------------------------------------------------------- figure menu
STATS = ["Laune", "Humor", "Mut", "Energie", "Neugier"]


def figure_card(own):
    image = Image.new("RGB", (242, 529), (0, 0, 0))
    d = ImageDraw.Draw(image)
    panel(d, (0, 360, 90, 450), 12)                       # the tab
    d.polygon([(18, 396), (30, 386), (30, 406)], fill=CREAM)
    f = font(10, bold=True)
    d.text((33, 390), "Info", font=f, fill=CREAM)
    panel(d, (62, 0, 262, 528), 14)                       # the card, its right edge off screen
    d.rectangle((63, 363, 68, 447), fill=WOOD)            # the tab joins the card
    well(d, (76, 18, 152, 114), fill=(206, 226, 236), radius=4)
    small = font(10)
    d.text((155, 12), "Name", font=small, fill=CREAM)
    well(d, (153, 24, 238, 40), fill=PAPER)
    d.text((155, 41), "Heimatort", font=small, fill=CREAM)
    well(d, (153, 53, 238, 69), fill=PAPER)
    well(d, (208, 74, 238, 90), fill=CREAM)
    for row, name in enumerate(STATS):
        y = 125 + 29 * row
        well(d, (96, y - 4, 190, y + 10), fill=CREAM, radius=5)
        for v in range(10):
            x = 100 + 9 * v
            d.ellipse((x, y, x + 5, y + 5), fill=SOCKET)
        d.text((194, y - 4), name, font=small, fill=CREAM)
    d.text((88, 262), "Hobbies", font=font(11, bold=True), fill=CREAM)
    well(d, (86, 277, 227, 407), fill=PAPER, radius=6)
    for y in (288, 318, 346, 375):
        d.line((96, y + 15, 220, y + 15), fill=CREAM_DARK)
    if own:
        button(d, (153, 95, 238, 110), "Aussehen")
        d.text((76, 430), "Gegenstand", font=small, fill=CREAM)
        well(d, (140, 409, 194, 463), fill=CREAM, radius=6)
        button(d, (73, 474, 203, 489), "Benutzen")
        button(d, (73, 498, 203, 513), "Beenden")
        button(d, (211, 475, 239, 516))
        bin_ = (216, 486, 234, 510)                      # a waste bin
        d.rectangle((bin_[0] + 2, bin_[1], bin_[2] - 2, bin_[3]), fill=(150, 150, 160), outline=OUTLINE)
        d.rectangle((bin_[0], bin_[1] - 4, bin_[2], bin_[1]), fill=(180, 180, 190), outline=OUTLINE)
        for x in (bin_[0] + 6, bin_[0] + 9, bin_[0] + 12):
            d.line((x, bin_[1] + 4, x, bin_[3] - 4), fill=OUTLINE)
        tiny = font(8)
        w = d.textlength("Wegwerfen", font=tiny)
        # over the bin, but clear of the screen edge the card runs into
        d.text((min(225 - w / 2, 235 - w), 463), "Wegwerfen", font=tiny, fill=CREAM)
    else:
        d.text((100, 413), "Hobbies", font=small, fill=CREAM)
        d.text((168, 413), "Werte", font=small, fill=CREAM)
        well(d, (104, 425, 150, 442), fill=CREAM)
        well(d, (170, 425, 216, 442), fill=CREAM)
        button(d, (73, 449, 203, 464), "Privat")
        well(d, (185, 449, 199, 463), fill=PAPER, radius=2)
        button(d, (73, 471, 203, 486), "Geben")
        button(d, (73, 498, 203, 513), "Benutzen")
    return image


def marker():
    image = Image.new("RGB", (6, 6), (0, 0, 0))
    d = ImageDraw.Draw(image)
    d.ellipse((0, 0, 5, 5), fill=ACCENT, outline=OUTLINE)
    d.point((2, 2), fill=(255, 220, 170))
    return image


def private_mark():
    image = Image.new("RGB", (12, 12), (0, 0, 0))
    d = ImageDraw.Draw(image)
    d.line((1, 6, 4, 10, 11, 1), fill=(40, 140, 60), width=3)
    return image


def figure_menu(work):
    return [save(figure_card(True), work, "figurm_00.png"), save(figure_card(False), work, "figurm_01.png"),
            save(marker(), work, "figurm_02.png"), save(private_mark(), work, "figurm_03.png")]


# ---------------------------------------------------------------- on-air sign
def on_air(work):
    image = Image.new("RGB", (100, 75), (0, 0, 0))
    d = ImageDraw.Draw(image)
    panel(d, (-14, 0, 99, 74), 12, fill=(200, 50, 50), light=(240, 110, 100), dark=(130, 30, 30))
    d.ellipse((10, 10, 22, 22), fill=(255, 230, 120), outline=OUTLINE)
    f = font(16, bold=True)
    for text, y in (("ON", 26), ("AIR", 44)):
        w = d.textlength(text, font=f)
        d.text((55 - w / 2 + 1, y + 1), text, font=f, fill=(110, 24, 24))
        d.text((55 - w / 2, y), text, font=f, fill=(255, 246, 230))
    d.text((28, 9), "Sendung", font=font(9, bold=True), fill=(255, 230, 200))
    return [save(image, work, "online_00.png")]


def library(grotool, output, name, pngs):
    target = os.path.join(output, "gfx", name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run([grotool, "lib", target] + pngs, check=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    grotool, output, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    library(grotool, output, "facem.bcf", face_menu(work))
    library(grotool, output, "chat.bcf", chat_menu(work))
    library(grotool, output, "figurm.bcf", figure_menu(work))
    library(grotool, output, "online.bcf", on_air(work))


if __name__ == "__main__":
    main()
