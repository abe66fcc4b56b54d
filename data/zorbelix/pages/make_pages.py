#!/usr/bin/env python3
"""Draws the chat client's pages: the start menu library gfx/zorbmenu.bcf (buttons, arrows, the two
figures of the sex selection, the list arrows and the item box highlight), the page backgrounds, the
intro and credits pictures, the loading screen library gfx/screen_lib.bcf, and writes hobbies.ini (Windows-1252), gfx/data.bin and zorbel.ini.
One outline colour, light from the top left; black is the transparent colour of the library pictures.

Usage: make_pages.py GROTOOL OUTPUT_FOLDER WORK_FOLDER   (needs Debian's python3-pil)"""
import math
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
OUTLINE = (52, 36, 44)
INK = (40, 30, 60)
PANEL = (250, 244, 228)
SCREEN = (800, 600)


def font(size, bold=False):
    return ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"), size)


def shade(rgb, factor):
    return tuple(max(8, min(255, int(c * factor + (18 if factor > 1 else 0)))) for c in rgb)


def centred_text(d, box, text, fnt, fill, shadow=None):
    x0, y0, x1, y1 = box
    l, t, r, b = d.textbbox((0, 0), text, font=fnt)
    x = x0 + (x1 - x0 - (r - l)) // 2 - l
    y = y0 + (y1 - y0 - (b - t)) // 2 - t
    if shadow:
        d.text((x + 2, y + 2), text, font=fnt, fill=shadow)
    d.text((x, y), text, font=fnt, fill=fill)


def gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([0, y, w, y], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return img


def raised(d, box, colour, radius, state="normal"):
    """A rounded shape lit from the top left: outline, face, light rim top left, dark rim bottom right."""
    x0, y0, x1, y1 = box
    if state == "pressed":
        x0, y0, x1, y1 = x0 + 2, y0 + 3, x1 + 2, y1 + 3
        colour = shade(colour, 0.82)
    elif state == "lit":
        colour = shade(colour, 1.12)
    d.rounded_rectangle([x0 + 3, y0 + 4, x1 + 3, y1 + 4], radius, fill=(20, 16, 24))  # drop shadow
    d.rounded_rectangle([x0, y0, x1, y1], radius, fill=OUTLINE)
    d.rounded_rectangle([x0 + 2, y0 + 2, x1 - 2, y1 - 2], radius - 2, fill=shade(colour, 0.7))
    d.rounded_rectangle([x0 + 2, y0 + 2, x1 - 4, y1 - 4], radius - 2, fill=shade(colour, 1.2))
    d.rounded_rectangle([x0 + 5, y0 + 5, x1 - 5, y1 - 5], radius - 4, fill=colour)
    if state == "lit":
        d.rounded_rectangle([x0 - 1, y0 - 1, x1 + 1, y1 + 1], radius + 1, outline=(255, 200, 40), width=3)
    return (x0, y0, x1, y1)


def panel(d, box, fill=PANEL, radius=14):
    x0, y0, x1, y1 = box
    d.rounded_rectangle([x0 + 4, y0 + 5, x1 + 4, y1 + 5], radius, fill=(30, 40, 70))
    d.rounded_rectangle(box, radius, fill=OUTLINE)
    d.rounded_rectangle([x0 + 2, y0 + 2, x1 - 2, y1 - 2], radius - 2, fill=fill)


# ---------------------------------------------------------------- library pictures
def card_icon(d, kind, cx, cy, colour):
    ink = OUTLINE
    light = shade(colour, 1.35)
    if kind == 0:  # key
        d.ellipse([cx - 34, cy - 16, cx - 2, cy + 16], fill=light, outline=ink, width=3)
        d.ellipse([cx - 24, cy - 6, cx - 12, cy + 6], fill=colour, outline=ink, width=2)
        d.rectangle([cx - 2, cy - 5, cx + 36, cy + 5], fill=light, outline=ink, width=2)
        d.rectangle([cx + 22, cy + 5, cx + 28, cy + 16], fill=light, outline=ink, width=2)
        d.rectangle([cx + 30, cy + 5, cx + 36, cy + 12], fill=light, outline=ink, width=2)
    elif kind == 1:  # a new figure with a plus
        d.ellipse([cx - 30, cy - 34, cx + 2, cy - 2], fill=(246, 196, 160), outline=ink, width=3)
        d.pieslice([cx - 44, cy - 2, cx + 16, cy + 50], 180, 360, fill=light, outline=ink, width=3)
        d.rectangle([cx + 18, cy - 14, cx + 28, cy + 16], fill=(255, 220, 60), outline=ink, width=2)
        d.rectangle([cx + 8, cy - 4, cx + 38, cy + 6], fill=(255, 220, 60), outline=ink, width=2)
    elif kind == 2:  # a framed picture
        d.rectangle([cx - 36, cy - 28, cx + 36, cy + 28], fill=light, outline=ink, width=3)
        d.rectangle([cx - 28, cy - 20, cx + 28, cy + 20], fill=(150, 210, 250), outline=ink, width=2)
        d.polygon([(cx - 28, cy + 20), (cx - 8, cy - 6), (cx + 6, cy + 10), (cx + 14, cy + 2), (cx + 28, cy + 20)],
                  fill=(80, 170, 80), outline=ink)
        d.ellipse([cx + 10, cy - 16, cx + 22, cy - 4], fill=(255, 220, 60), outline=ink)
    else:  # a door
        d.rectangle([cx - 24, cy - 34, cx + 24, cy + 30], fill=shade(colour, 0.75), outline=ink, width=3)
        d.polygon([(cx - 20, cy - 30), (cx + 14, cy - 24), (cx + 14, cy + 32), (cx - 20, cy + 26)], fill=light,
                  outline=ink)
        d.ellipse([cx + 4, cy - 2, cx + 10, cy + 4], fill=(255, 220, 60), outline=ink)


START_BUTTONS = [("Einloggen", (70, 150, 230)), ("Anmelden", (80, 185, 95)), ("Bilder", (240, 160, 50)),
                 ("Beenden", (215, 80, 80))]


def start_button(path, n, state):
    text, colour = START_BUTTONS[n]
    img = Image.new("RGB", (182, 199), (0, 0, 0))
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = raised(d, (12, 12, 166, 180), colour, 22, state)
    card_icon(d, n, (x0 + x1) // 2, y0 + 62, colour)
    centred_text(d, (x0, y0 + 112, x1, y0 + 150), text, font(21, True), (255, 255, 255), shadow=OUTLINE)
    img.save(path)


def wide_button(path, text, colour, state, arrow):
    img = Image.new("RGB", (151, 140), (0, 0, 0))
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = raised(d, (8, 12, 140, 68), colour, 16, state)
    cy = (y0 + y1) // 2
    if arrow > 0:  # points right, after the text
        centred_text(d, (x0 + 8, y0, x1 - 26, y1), text, font(19, True), (255, 255, 255), shadow=OUTLINE)
        d.polygon([(x1 - 26, cy - 9), (x1 - 12, cy), (x1 - 26, cy + 9)], fill=(255, 255, 255), outline=OUTLINE)
    else:
        centred_text(d, (x0 + 24, y0, x1 - 6, y1), text, font(19, True), (255, 255, 255), shadow=OUTLINE)
        d.polygon([(x0 + 24, cy - 9), (x0 + 10, cy), (x0 + 24, cy + 9)], fill=(255, 255, 255), outline=OUTLINE)
    img.save(path)


def small_arrow(path, forward, state):
    img = Image.new("RGB", (20, 20), (0, 0, 0))
    d = ImageDraw.Draw(img)
    colour = {"normal": (70, 150, 230), "pressed": (45, 100, 170), "lit": (255, 190, 50)}[state]
    d.ellipse([0, 0, 19, 19], fill=OUTLINE)
    d.ellipse([1, 1, 18, 18], fill=shade(colour, 1.25))
    d.ellipse([3, 3, 18, 18], fill=colour)
    if forward:
        d.polygon([(7, 5), (15, 10), (7, 15)], fill=(255, 255, 255), outline=OUTLINE)
    else:
        d.polygon([(13, 5), (5, 10), (13, 15)], fill=(255, 255, 255), outline=OUTLINE)
    img.save(path)


def list_arrow(path, up, state):
    img = Image.new("RGB", (162, 50), (0, 0, 0))
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = raised(d, (2, 4, 156, 42), (120, 110, 200), 12, state)
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    if up:
        d.polygon([(cx - 16, cy + 7), (cx, cy - 9), (cx + 16, cy + 7)], fill=(255, 255, 255), outline=OUTLINE)
    else:
        d.polygon([(cx - 16, cy - 7), (cx, cy + 9), (cx + 16, cy - 7)], fill=(255, 255, 255), outline=OUTLINE)
    img.save(path)


def sex_figure(path, woman, phase, frames):
    """A small figure waving; the arm angle follows the animation phase."""
    img = Image.new("RGB", (90, 140), (0, 0, 0))
    d = ImageDraw.Draw(img)
    cx = 45
    body = (235, 110, 160) if woman else (70, 130, 220)
    skin = (246, 196, 160)
    hair = (200, 90, 40) if woman else (130, 80, 40)
    wave = math.sin(2 * math.pi * phase / frames)
    hx, hy = cx + 18 + int(14 * wave), 38 - int(10 * abs(wave))
    d.line([cx + 12, 62, hx, hy], fill=OUTLINE, width=9)
    d.line([cx + 12, 62, hx, hy], fill=skin, width=5)
    d.line([cx - 12, 62, cx - 22, 92], fill=OUTLINE, width=9)
    d.line([cx - 12, 62, cx - 22, 92], fill=skin, width=5)
    d.rectangle([cx - 12, 100, cx - 4, 128], fill=(70, 90, 150), outline=OUTLINE)
    d.rectangle([cx + 4, 100, cx + 12, 128], fill=(70, 90, 150), outline=OUTLINE)
    d.ellipse([cx - 16, 124, cx - 2, 134], fill=(120, 70, 40), outline=OUTLINE)
    d.ellipse([cx + 2, 124, cx + 16, 134], fill=(120, 70, 40), outline=OUTLINE)
    if woman:
        d.polygon([(cx - 14, 54), (cx + 14, 54), (cx + 24, 108), (cx - 24, 108)], fill=body, outline=OUTLINE)
        d.polygon([(cx - 11, 58), (cx - 2, 58), (cx - 14, 100), (cx - 19, 100)], fill=shade(body, 1.2))
    else:
        d.rounded_rectangle([cx - 16, 54, cx + 16, 104], 8, fill=body, outline=OUTLINE, width=2)
        d.rounded_rectangle([cx - 12, 58, cx - 4, 96], 4, fill=shade(body, 1.2))
    d.ellipse([cx - 17, 16, cx + 17, 52], fill=skin, outline=OUTLINE, width=2)
    if woman:
        d.pieslice([cx - 19, 12, cx + 19, 48], 180, 360, fill=hair, outline=OUTLINE)
        d.rectangle([cx - 19, 28, cx - 13, 58], fill=hair, outline=OUTLINE)
        d.rectangle([cx + 13, 28, cx + 19, 58], fill=hair, outline=OUTLINE)
    else:
        d.pieslice([cx - 18, 12, cx + 18, 40], 180, 360, fill=hair, outline=OUTLINE)
    d.ellipse([cx - 9, 31, cx - 4, 36], fill=(28, 24, 40))
    d.ellipse([cx + 4, 31, cx + 9, 36], fill=(28, 24, 40))
    d.arc([cx - 7, 36, cx + 7, 46], 20, 160, fill=(150, 50, 60), width=2)
    img.save(path)


def item_highlight(path):
    img = Image.new("RGB", (230, 50), (0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, 229, 49], 12, fill=(255, 150, 20))
    d.rounded_rectangle([3, 3, 226, 46], 10, fill=(255, 236, 170))
    d.rounded_rectangle([5, 5, 224, 44], 9, fill=(255, 224, 140))
    img.save(path)


def blank(path):
    Image.new("RGB", (4, 4), (0, 0, 0)).save(path)


def menu_library(work):
    pngs = []

    def add(name, draw, *args):
        path = os.path.join(work, "menu_%02d_%s.png" % (len(pngs), name))
        draw(path, *args)
        pngs.append(path)

    for n in range(4):  # 0..11: start buttons, normal, pressed, highlighted
        for state in ("normal", "pressed", "lit"):
            add("start", start_button, n, state)
    for _ in range(3):  # 12..14: not used by the pages
        add("blank", blank)
    for text, colour, arrow in [("Weiter", (80, 185, 95), 1), ("Zur\u00fcck", (215, 80, 80), -1),
                                ("Zur\u00fcck", (215, 80, 80), -1), ("Weiter", (80, 185, 95), 1)]:
        for state in ("normal", "pressed", "lit"):  # 15..26
            add("wide", wide_button, text, colour, state, arrow)
    for forward in (False, True):  # 27..32
        for state in ("normal", "pressed", "lit"):
            add("arrow", small_arrow, forward, state)
    for phase in range(10):  # 33..42
        add("man", sex_figure, False, phase, 10)
    for phase in range(5):  # 43..47
        add("woman", sex_figure, True, phase, 5)
    for up in (True, False):  # 48..53
        for state in ("normal", "pressed", "lit"):
            add("list", list_arrow, up, state)
    add("itembox", item_highlight)  # 54
    return pngs


# ---------------------------------------------------------------- backgrounds
def sky():
    img = gradient(SCREEN, (110, 170, 235), (200, 230, 250))
    d = ImageDraw.Draw(img)
    for cx, cy, r in [(90, 520, 70), (180, 560, 90), (700, 540, 80), (610, 575, 70), (380, 590, 60)]:
        d.ellipse([cx - r, cy - r // 2, cx + r, cy + r // 2], fill=(236, 246, 255))
    d.rectangle([0, 585, 800, 600], fill=(120, 190, 100))
    return img, d


def title(d, text, y=22):
    centred_text(d, (0, y, 800, y + 50), text, font(34, True), (255, 255, 255), shadow=OUTLINE)


def label(d, x_right, y_centre, text, size=17):
    fnt = font(size, True)
    l, t, r, b = d.textbbox((0, 0), text, font=fnt)
    d.text((x_right - (r - l) - l, y_centre - (b - t) // 2 - t), text, font=fnt, fill=INK)


def back_start(path):
    img, d = sky()
    centred_text(d, (0, 14, 800, 74), "Zorbelix", font(44, True), (255, 230, 90), shadow=OUTLINE)
    centred_text(d, (0, 540, 800, 580), "Willkommen im Zorbel! W\u00e4hle, wie es weitergeht.", font(18, True),
                 INK)
    img.save(path)


def back_login(path):
    img, d = sky()
    title(d, "Einloggen")
    panel(d, (150, 180, 740, 420))
    centred_text(d, (150, 186, 740, 212), "Melde dich mit deinem Namen und Passwort an.", font(15), INK)
    for y, text in [(226, "Server"), (306, "Login-Name"), (384, "Passwort")]:
        label(d, 328, y + 9, text)
    img.save(path)


def back_look(path):
    img, d = sky()
    centred_text(d, (20, 20, 440, 70), "Dein Aussehen", font(32, True), (255, 255, 255), shadow=OUTLINE)
    panel(d, (30, 100, 420, 420), fill=(236, 242, 252))
    for x, y, text in [(192, 112, "Haare"), (192, 356, "K\u00f6rper"), (98, 399, "Arm rechts"),
                       (283, 399, "Arm links")]:
        centred_text(d, (x - 60, y - 10, x + 60, y + 10), text, font(14, True), INK)
    panel(d, (447, 186, 697, 380), fill=(236, 242, 252))
    centred_text(d, (447, 382, 697, 404), "Vorschau", font(15, True), INK)
    centred_text(d, (460, 152, 580, 170), "Mann", font(14, True), INK)
    centred_text(d, (580, 152, 700, 170), "Frau", font(14, True), INK)
    img.save(path)


def back_hobbies(path, heading="Deine Hobbys"):
    img, d = sky()
    title(d, heading)
    centred_text(d, (0, 70, 800, 96), "Klicke ein Feld an und w\u00e4hle rechts ein Hobby aus der Liste.",
                 font(16, True), INK)
    for i, y in enumerate((130, 202, 277, 350)):
        label(d, 132, y + 25, "%d." % (i + 1), 20)
        panel(d, (143, y, 372, y + 49), radius=12)
    panel(d, (434, 184, 616, 356), fill=(255, 255, 255), radius=8)
    img.save(path)


def back_person(path):
    img, d = sky()
    title(d, "\u00dcber dich")
    panel(d, (150, 250, 740, 420))
    centred_text(d, (150, 258, 740, 290), "Wo wohnst du, und wie erreicht man dich?", font(15), INK)
    for y, text in [(306, "Wohnort"), (383, "E-Mail")]:
        label(d, 328, y + 9, text)
    img.save(path)


def night_sky(stars, step_x, step_y):
    """A deep blue to violet sky with `stars` small stars spread by the two steps."""
    img = gradient(SCREEN, (20, 24, 60), (60, 30, 90))
    d = ImageDraw.Draw(img)
    for k in range(stars):
        x, y = (k * step_x) % 800, (k * step_y) % 600
        d.ellipse([x, y, x + 2, y + 2], fill=(230, 230, 255))
    return img, d


def intro(path):
    img, d = night_sky(60, 137, 251)
    centred_text(d, (0, 230, 800, 300), "QRT", font(72, True), (255, 210, 80), shadow=(10, 10, 20))
    centred_text(d, (0, 310, 800, 350), "pr\u00e4sentiert", font(28), (235, 235, 255))
    img.save(path)


def start_screen(path):
    img, d = sky()
    centred_text(d, (0, 170, 800, 270), "Zorbelix", font(84, True), (255, 225, 80), shadow=OUTLINE)
    centred_text(d, (0, 290, 800, 330), "Die bunte Chatwelt", font(30, True), (255, 255, 255), shadow=OUTLINE)
    img.save(path)


def loading_screen(path):
    img, d = night_sky(80, 173, 311)
    centred_text(d, (0, 240, 800, 300), "Zorbel wird geladen \u2026", font(36, True), (255, 225, 80), shadow=(10, 10, 20))
    centred_text(d, (0, 310, 800, 345), "Gleich geht es weiter.", font(22), (235, 235, 255))
    img.save(path)


def credits(path, heading, lines):
    img = gradient(SCREEN, (40, 50, 100), (90, 60, 130))
    d = ImageDraw.Draw(img)
    centred_text(d, (0, 60, 800, 120), heading, font(40, True), (255, 220, 90), shadow=(10, 10, 20))
    for i, text in enumerate(lines):
        centred_text(d, (0, 170 + 44 * i, 800, 206 + 44 * i), text, font(22), (240, 240, 255))
    img.save(path)


# ---------------------------------------------------------------- text files
HOBBIES = [
    "Lesen", "Schwimmen", "Fu\u00dfball", "Radfahren", "Wandern", "Kochen", "Backen", "Malen", "Zeichnen",
    "Fotografieren", "Gitarre spielen", "Klavier spielen", "Singen", "Tanzen", "Reiten", "Tennis",
    "Tischtennis", "Basketball", "Volleyball", "Handball", "Joggen", "Klettern", "Skifahren", "Snowboarden",
    "Segeln", "Angeln", "G\u00e4rtnern", "Basteln", "Stricken", "N\u00e4hen", "Schach", "Brettspiele",
    "Computerspiele", "Programmieren", "Filme schauen", "Musik h\u00f6ren", "Theater", "Reisen",
    "Sprachen lernen", "Briefmarken sammeln", "Modellbau", "Astronomie", "Yoga", "Kampfsport", "Inlineskaten",
    "Zaubern", "Comics lesen", "Geschichten schreiben", "Tiere", "Kino",
]


def write_text(path, text, encoding="ascii"):
    with open(path, "w", newline="\r\n", encoding=encoding) as f:
        f.write(text)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    grotool, output, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    gfx = os.path.join(output, "gfx")
    os.makedirs(gfx, exist_ok=True)
    subprocess.run([grotool, "lib", os.path.join(gfx, "zorbmenu.bcf")] + menu_library(work), check=True)
    loading = os.path.join(work, "screen_lib_00.png")
    loading_screen(loading)
    subprocess.run([grotool, "lib", os.path.join(gfx, "screen_lib.bcf"), loading], check=True)
    pictures = [
        ("back", back_start), ("back2", back_login), ("back3", back_look), ("back4", back_hobbies),
        ("persinfo", back_person), ("qrt-praesent", intro), ("start-screen", start_screen),
        ("credits1", lambda p: credits(p, "Mitwirkende", ["Idee und Welt: das Zorbelix-Team", "Grafik: Zorbelix-Werkstatt",
                                                          "Kl\u00e4nge: Zorbelix-Tonstudio", "Programm: Zorbelix-Entwickler"])),
        ("credits2", lambda p: credits(p, "Vielen Dank!", ["an alle Zorbeler f\u00fcrs Mitmachen,",
                                                          "Chatten, Spielen und Tanzen.", "", "Bis bald im Zorbel!"])),
    ]
    for name, draw in pictures:
        png = os.path.join(work, name + ".png")
        draw(png)
        subprocess.run([grotool, "togro", png, os.path.join(gfx, name + ".gro"), "--ref", "0,0"], check=True)
    write_text(os.path.join(output, "hobbies.ini"), "".join(h + "\n" for h in HOBBIES), encoding="cp1252")
    write_text(os.path.join(gfx, "data.bin"), "; Libraries of a part folder the look page keeps out of reach\n"
               "; (the highest numbers are reserved)\n[data]\na=1\n")
    write_text(os.path.join(output, "zorbel.ini"),
               "; The chat client's connection and the first entries of its pages.\n"
               "; The connection always goes to host (or address) and port; \"server\" is only shown.\n"
               "[connect_data]\nhost=127.0.0.1\naddress=127.0.0.1\nport=7072\nkey=zorbelix\n"
               "login=\npassword=\nserver=demo.zorbel\n\n[personal_data]\ncity=\nemail=\n\n"
               "; time_stamps=1 puts the time of arrival, [HH:MM], before every line of the chat box.\n"
               "[chat]\ntime_stamps=0\n")


if __name__ == "__main__":
    main()
