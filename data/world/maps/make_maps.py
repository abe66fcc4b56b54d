#!/usr/bin/env python3
"""Writes the Tiled maps of the demo world (JSON, as Tiled 1.8 saves them) from the tile catalogue of
world_tiles.py:

    marktplatz.tmj  layer 1, the town square with the fountain, the café's front and the market
    park.tmj        layer 2, the park with the duck pond
    strand.tmj      layer 3, the beach with the pier and the ice-cream kiosk
    cafe.tmj        layer 4, inside the café

Exits: Marktplatz <-> Park, Marktplatz <-> Strand, Marktplatz <-> Café, Park <-> Strand. Layer 0 is
not used: a cell value of 0 means "no exit". Needs Debian's python3-pil (through world_tiles).
Run `python3 world_tiles.py` first when the pictures changed, then this script; both write next to
themselves. The maps open in Tiled for further editing.
"""
import json
import os
import random
import re

from world_tiles import SHEETS, TILES

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 50, 40  # cells of 32 x 32; squares are 2 x 2 cells

FIRST_GID = {}
_gid = 1
for _sheet in SHEETS.values():
    FIRST_GID[_sheet.name] = _gid
    _gid += _sheet.rows * _sheet.columns  # the editor counts every place of the sheet


def gid(name):
    t = TILES[name]
    return FIRST_GID[t.sheet] + t.index


def cells_of(name):
    return SHEETS[TILES[name].sheet].side // 32


class Layer:
    def __init__(self, number, title, seed):
        self.number, self.title = number, title
        self.rnd = random.Random(seed)
        self.planes = {p: [0] * (W * H) for p in ("back", "ground", "front")}
        self.objects = []
        for r in range(H // 2):
            for c in range(W // 2):
                self.planes["back"][r * W + c] = gid(self.rnd.choices(
                    ["sky", "sky_stars", "sky_twinkle", "sky_band"], [5, 4, 2, 1])[0])
        self.put("back", 19, 3, "sky_moon")

    def put(self, plane, c, r, name):
        """Puts tile `name` with its bottom-left cell at (c, r); a big tile covers the cells above and to
        the right, which are left empty as in the editor."""
        k = cells_of(name)
        for j in range(k):
            for i in range(k):
                if 0 <= c + i < W and 0 <= r - j < H:
                    self.planes[plane][(r - j) * W + c + i] = 0
        self.planes[plane][r * W + c] = gid(name)

    def on_square(self, plane, sx, sy, name):
        """Puts a 32, 64 or 128 pixel tile so that its bottom-left square is (sx, sy)."""
        self.put(plane, 2 * sx, 2 * sy + 1, name)

    def fill(self, plane, c0, r0, c1, r1, names, weights=None):
        for r in range(r0, r1):
            for c in range(c0, c1):
                choice = names if isinstance(names, str) else self.rnd.choices(names, weights)[0]
                self.planes[plane][r * W + c] = gid(choice)

    def fill_squares(self, plane, sx0, sy0, sx1, sy1, names, weights=None):
        self.fill(plane, 2 * sx0, 2 * sy0, 2 * sx1, 2 * sy1, names, weights)

    def obj(self, kind, sx, sy, name="", **properties):
        self.objects.append((kind, name, 64 * sx + 32, 64 * sy + 32, properties))

    def sign(self, number, sx, sy, text, base):
        """A signboard on square (sx, sy) and its text, shown above it. The board stands on the
        square's lower left cell, its top 34 pixels below the square's top. A one-line text (a plate
        18 pixels high, centred in the sign's 200 pixels) sits on the board; four lines stand above it
        from the board's left edge."""
        self.on_square("ground", sx, sy, "signboard@" + base)
        if "\n" in text:
            x, y = 64 * sx, 64 * sy - 40
        else:
            x, y = 64 * sx + 16 - 100, 64 * sy + 32 - 18 - 1
        self.objects.append(("sign", "Schild", x, y, {"id": number, "text": text}))

    def lamp(self, sx, sy, base):
        """A street lamp: the post blocks its square, the pole and the light stand in front of the
        square above."""
        self.put("ground", 2 * sx, 2 * sy + 1, "lamp_post@" + base)
        self.put("front", 2 * sx, 2 * sy, "lamp_pole")
        self.put("front", 2 * sx, 2 * sy - 1, "lamp_head")

    def tree(self, sx, sy, trunk="trunk@grass", top="tree_crown"):
        self.on_square("ground", sx, sy, trunk)
        self.put("front", 2 * sx - 1, 2 * sy, top)

    def flag(self, sx, sy, base, name):
        self.put("ground", 2 * sx, 2 * sy + 1, "flag_pole@" + base)
        self.put("front", 2 * sx, 2 * sy, name)

    # ------------------------------------------------------------ Tiled JSON

    def tiled(self):
        layers = []
        for number, plane in enumerate(("back", "ground", "front"), start=1):
            layers.append({"data": self.planes[plane], "height": H, "id": number, "name": plane, "opacity": 1,
                           "type": "tilelayer", "visible": True, "width": W, "x": 0, "y": 0})
        objects = []
        for number, (kind, name, x, y, properties) in enumerate(self.objects, start=1):
            o = {"height": 0, "id": number, "name": name, "point": True, "rotation": 0, "type": kind,
                 "visible": True, "width": 0, "x": x, "y": y}
            if properties:
                o["properties"] = [property_json(k, v) for k, v in sorted(properties.items())]
            objects.append(o)
        layers.append({"draworder": "topdown", "id": 4, "name": "world", "objects": objects, "opacity": 1,
                       "type": "objectgroup", "visible": True, "x": 0, "y": 0})
        return {"compressionlevel": -1, "height": H, "infinite": False, "layers": layers, "nextlayerid": 5,
                "nextobjectid": len(objects) + 1, "orientation": "orthogonal",
                "properties": [property_json("layer", self.number), property_json("title", self.title)],
                "renderorder": "right-down", "tiledversion": "1.8.2", "tileheight": 32, "tilesets": tilesets(),
                "tilewidth": 32, "type": "map", "version": "1.8", "width": W}


def property_json(name, value):
    kind = "bool" if isinstance(value, bool) else "int" if isinstance(value, int) else "string"
    return {"name": name, "type": kind, "value": value}


def tilesets():
    result = []
    for sheet in SHEETS.values():
        tiles = []
        for t in sheet.tiles:
            entry = {"id": t.index}
            if t.frames > 1:
                entry["animation"] = [{"duration": t.duration, "tileid": t.index + f} for f in range(t.frames)]
            properties = []
            if t.blocks:
                properties.append(property_json("blocks", True))
            if t.pause:
                properties.append(property_json("pause", t.pause))
            if t.randompause:
                properties.append(property_json("randompause", True))
            if t.value:
                properties.append(property_json("value", t.value))
            if properties:
                entry["properties"] = sorted(properties, key=lambda p: p["name"])
            if len(entry) > 1:
                tiles.append(entry)
        side = sheet.side
        result.append({"columns": sheet.columns, "firstgid": FIRST_GID[sheet.name], "image": sheet.name + ".png",
                       "imageheight": sheet.rows * side, "imagewidth": sheet.columns * side, "margin": 0,
                       "name": sheet.name, "spacing": 0, "tilecount": sheet.rows * sheet.columns, "tileheight": side,
                       "tiles": tiles, "tilewidth": side})
    return result


def save(layer, file):
    text = json.dumps(layer.tiled(), indent=1, separators=(",", ":"), ensure_ascii=False)
    # tile layer data on one line, as the editor writes it
    text = re.sub(r'"data":\[([\d,\s]*)\]', lambda m: '"data":[' + ", ".join(m.group(1).split()).replace(",,", ",") + "]", text)
    with open(os.path.join(HERE, file), "w", encoding="utf-8") as out:
        out.write(text + "\n")


# ---------------------------------------------------------------- the maps

def house(m, c0, c1, ridge, walls, windows, chimney_at=None):
    """A house front from column c0 to c1 (exclusive): ridge row, roof, eave, wall rows down to row 9."""
    m.fill("ground", c0, ridge, c1, ridge + 1, "roof_ridge")
    if chimney_at is not None:
        m.put("ground", chimney_at, ridge, "roof_chimney")
    m.fill("ground", c0, ridge + 1, c1, ridge + 3, "roof")
    m.fill("ground", c0, ridge + 3, c1, ridge + 4, "roof_eave")
    m.fill("ground", c0, ridge + 4, c1, 10, walls)
    for r in range(ridge + 4, 9, 2):
        for c in range(c0 + 1, c1 - 1, 3):
            m.put("ground", c, r, windows)
    m.fill("ground", c0, 9, c1, 10, "wall_base")


def marktplatz():
    m = Layer(1, "Marktplatz", 11)
    m.fill("ground", 0, 10, W, H, ["cobble", "cobble_b"], [3, 1])
    house(m, 0, 12, 3, "wall", "wall_window", chimney_at=4)
    house(m, 12, 24, 2, "wall_pink", "wall_pink_window", chimney_at=20)
    house(m, 24, 36, 4, "wall_blue", "wall_blue_window", chimney_at=30)
    house(m, 36, W, 3, "wall", "wall_window", chimney_at=44)
    # the café: its door is the exit to layer 4, its awning shades the tables in front
    m.on_square("ground", 8, 4, "exit_cafe@wall_pink")
    for c in (12, 14, 18, 20, 22):
        m.put("front", c, 8, "awning_cafe")
    for sx in (6, 10, 11):
        m.on_square("ground", sx, 5, "cafe_table@cobble")
    m.on_square("ground", 7, 6, "flower_pot@cobble")
    # the fountain in the middle, a ring of rosettes round it
    for sx in range(10, 14):
        for sy in (8, 11):
            m.put("ground", 2 * sx, 2 * sy, "cobble_rose")
    m.on_square("ground", 11, 10, "fountain@cobble")
    # the market
    for sx in (3, 4, 5):
        m.on_square("ground", sx, 15, "stall_counter@cobble")
        m.on_square("front", sx, 14, "awning_stall")
    for sx in (18, 19):
        m.on_square("ground", sx, 15, "stall_counter@cobble")
        m.on_square("front", sx, 14, "awning_stall")
    m.on_square("ground", 6, 15, "barrel@cobble")
    m.on_square("ground", 17, 15, "barrel@cobble")
    # bunting across the square; figures walk beneath it
    m.fill("front", 4, 15, 46, 16, "bunting")
    for sx, sy in ((2, 7), (22, 7), (7, 11), (17, 11), (2, 17), (22, 17)):
        m.lamp(sx, sy, "cobble")
    m.flag(9, 8, "cobble", "flag_town")
    m.flag(15, 8, "cobble", "flag_town")
    for sx, sy in ((14, 13), (9, 13)):
        m.on_square("ground", sx, sy, "bench@cobble")
    # the edge of the square: hedges and flower beds, with the gates to the park and the beach
    m.fill_squares("ground", 0, 19, 25, 20, ["hedge", "flowerbed"], [3, 1])
    m.fill_squares("ground", 0, 5, 1, 19, "hedge")
    m.fill_squares("ground", 24, 5, 25, 19, "hedge")
    m.on_square("ground", 0, 12, "exit_park@cobble")
    m.on_square("ground", 24, 12, "exit_strand@cobble")
    m.sign(101, 12, 6, "Willkommen auf dem\nMarktplatz! Brunnen,\nMarkt und das\nCafé Sternschnuppe.", "cobble")
    m.sign(102, 2, 12, "Zum Park", "cobble")
    m.sign(103, 22, 12, "Zum Strand", "cobble")
    m.sign(104, 8, 16, "Frisches Obst\nvom Land:\nÄpfel, Birnen\nund Kirschen!", "cobble")
    for sx, sy in ((9, 12), (14, 12), (12, 14), (11, 7)):
        m.obj("start", sx, sy, "Eingang")
    for sx, sy, item in ((4, 16, 0), (5, 16, 1), (3, 16, 62), (19, 16, 6), (18, 16, 63), (12, 16, 21),
                         (20, 9, 27), (5, 9, 28), (15, 11, 39)):
        m.obj("spawn", sx, sy, "", item=item)
    return m


def park():
    m = Layer(2, "Park", 22)
    m.fill("ground", 0, 10, W, H, ["grass", "grass", "grass_flowers", "grass_tufts"], [6, 3, 2, 2])
    m.fill("ground", 0, 6, W, 7, "hedge_top")
    m.fill("ground", 0, 7, W, 10, "hedge")
    m.fill_squares("ground", 0, 5, 1, 20, "hedge")
    m.fill_squares("ground", 0, 19, 25, 20, "hedge")
    m.fill_squares("ground", 24, 5, 25, 20, "hedge")
    # paths: one across to the Marktplatz gate, one down to the beach
    m.fill_squares("ground", 1, 15, 24, 16, "path")
    m.fill_squares("ground", 16, 5, 17, 19, "path")
    # the pond: water in a ring of stones, two ducks
    x0, y0, x1, y1 = 6, 12, 30, 26  # cells
    m.fill("ground", x0 + 1, y0 + 1, x1 - 1, y1 - 1, "water")
    m.fill("ground", x0 + 1, y0, x1 - 1, y0 + 1, "rim_n")
    m.fill("ground", x0 + 1, y1 - 1, x1 - 1, y1, "rim_s")
    m.fill("ground", x0, y0 + 1, x0 + 1, y1 - 1, "rim_w")
    m.fill("ground", x1 - 1, y0 + 1, x1, y1 - 1, "rim_e")
    m.put("ground", x0, y0, "rim_nw")
    m.put("ground", x1 - 1, y0, "rim_ne")
    m.put("ground", x0, y1 - 1, "rim_sw")
    m.put("ground", x1 - 1, y1 - 1, "rim_se")
    m.on_square("ground", 6, 8, "duck")
    m.on_square("ground", 10, 10, "duck")
    for sx, sy in ((2, 6), (20, 6), (22, 10), (3, 17), (21, 17), (12, 17), (19, 13)):
        m.tree(sx, sy)
    for sx, sy in ((5, 5), (11, 5), (23, 7), (8, 17), (15, 6)):
        m.on_square("ground", sx, sy, "bush@grass")
    for sx, sy in ((13, 14), (18, 14), (6, 14)):
        m.on_square("ground", sx, sy, "bench@grass")
    m.fill_squares("ground", 18, 8, 21, 9, "flowerbed")
    m.fill_squares("ground", 2, 10, 4, 11, "flowerbed")
    for sx, sy in ((15, 11), (15, 17), (22, 14), (2, 14)):
        m.lamp(sx, sy, "grass")
    m.on_square("ground", 24, 15, "exit_marktplatz@grass")
    m.on_square("ground", 16, 19, "exit_strand@grass")
    m.sign(201, 17, 12, "Stadtpark\nBitte die Enten\nnicht füttern!\nRuhe genießen.", "grass")
    m.sign(202, 22, 16, "Zum Marktplatz", "grass")
    m.sign(203, 17, 18, "Zum Strand", "grass")
    for sx, sy in ((20, 15), (10, 15), (16, 9)):
        m.obj("start", sx, sy, "Eingang")
    for sx, sy, item in ((18, 9, 2), (20, 9, 3), (2, 12, 35), (22, 18, 36), (4, 18, 37), (10, 16, 38),
                         (13, 5, 9), (15, 8, 22), (2, 11, 24), (12, 13, 23)):
        m.obj("spawn", sx, sy, "", item=item)
    return m


def strand():
    m = Layer(3, "Strand", 33)
    m.fill("ground", 0, 6, W, 7, "horizon")
    m.fill("ground", 0, 7, W, 15, "water")
    m.fill("ground", 0, 15, W, 16, "surf")
    m.fill("ground", 0, 16, W, H, ["sand", "sand", "sand_ripples", "sand_shell"], [8, 3, 3, 1])
    m.fill("ground", 0, 37, W, 40, ["dune_grass", "sand"], [2, 1])
    # the pier: planks out over the water to a flag at its end
    m.fill("ground", 30, 7, 32, 16, "boardwalk")
    m.fill("ground", 28, 8, 30, 10, "boardwalk")
    m.flag(14, 4, "boardwalk", "flag_beach")
    m.flag(5, 8, "sand", "flag_beach")
    for sx, sy in ((2, 12), (22, 11), (13, 17), (23, 16)):
        m.tree(sx, sy, "palm_trunk@sand", "palm_crown")
    for sx, sy in ((6, 12), (11, 10), (19, 13)):
        m.on_square("ground", sx, sy, "umbrella_pole@sand")
        m.put("front", 2 * sx - 1, 2 * sy - 1, "umbrella_top")
    for sx, sy, towel in ((7, 12, "towel_red"), (12, 10, "towel_blue"), (20, 13, "towel_red"), (9, 14, "towel_blue")):
        m.fill_squares("ground", sx, sy, sx + 1, sy + 1, towel)
    m.on_square("ground", 16, 12, "sandcastle@sand")
    m.on_square("ground", 3, 16, "kiosk@sand")
    for sx, sy in ((24, 9), (18, 18), (9, 18)):
        m.on_square("ground", sx, sy, "rock")
    m.on_square("ground", 0, 13, "exit_marktplatz@sand")
    m.on_square("ground", 20, 19, "exit_park@sand")
    m.sign(301, 5, 13, "Eisbude Möwe:\nVanille, Erdbeer,\nSchoko, Pistazie.\nKugel: eine Muschel!", "sand")
    m.sign(302, 2, 14, "Zum Marktplatz", "sand")
    m.sign(303, 18, 16, "Baden nur bei\ngelber Flagge!\nDie Wasserwacht\npasst auf euch auf.", "sand")
    for sx, sy in ((8, 15), (14, 14), (15, 6)):
        m.obj("start", sx, sy, "Eingang")
    for sx, sy, item in ((5, 16, 4), (10, 16, 14), (22, 14, 15), (18, 11, 16), (8, 10, 56), (14, 12, 45),
                         (21, 9, 55), (15, 4, 24), (11, 17, 60), (3, 10, 8)):
        m.obj("spawn", sx, sy, "", item=item)
    return m


def cafe():
    m = Layer(4, "Café", 44)
    m.fill("ground", 0, 0, W, 2, "inner_wall_top")
    m.fill("ground", 0, 2, W, 7, "inner_wall")
    for c in range(4, 46, 5):
        if not 30 <= c < 46:
            m.fill("ground", c, 3, c + 2, 5, "inner_wall_window")
    m.fill("ground", 0, 7, W, 8, "wainscot")
    m.fill("ground", 0, 8, 2, H, "inner_wall_top")
    m.fill("ground", 48, 8, W, H, "inner_wall_top")
    m.fill("ground", 2, 8, 48, 38, "wood_floor")
    m.fill("ground", 2, 38, 48, H, "wainscot")
    # the counter with the coffee machine and the cakes, the shelves behind it
    m.fill("ground", 30, 8, 48, 16, "cafe_tiles")
    m.fill("ground", 32, 4, 46, 6, "shelf")
    for c, name in enumerate(["counter", "counter_cakes", "counter_cakes", "coffee_machine", "counter",
                              "coffee_machine", "counter", "counter_cakes"]):
        m.put("ground", 32 + 2 * c, 13, name)
        m.put("ground", 33 + 2 * c, 13, "counter")
    m.fill("ground", 32, 12, 48, 13, "counter")
    # tables with lamps hanging above the aisles; a rug and a piano
    m.fill_squares("ground", 14, 16, 22, 19, "rug")
    for sx, sy in ((4, 7), (8, 7), (12, 7), (4, 11), (8, 11), (12, 11), (4, 15), (8, 15), (12, 15), (17, 15),
                   (21, 15), (17, 10), (21, 10)):
        m.on_square("ground", sx, sy, "cafe_table@wood_floor")
        m.put("front", 2 * sx, 2 * sy - 2, "hanging_lamp")
    m.on_square("ground", 2, 5, "piano@wood_floor")
    for sx, sy in ((1, 18), (23, 18), (14, 4)):
        m.on_square("ground", sx, sy, "plant_big@wood_floor")
    m.on_square("ground", 12, 19, "exit_marktplatz@wainscot")
    m.sign(401, 15, 6, "Café Sternschnuppe\nKaffee, Kuchen und\nein Blick auf die\nSterne. Willkommen!", "cafe_tiles")
    m.sign(402, 10, 18, "Zum Marktplatz", "wood_floor")
    for sx, sy in ((12, 17), (10, 9), (18, 12)):
        m.obj("start", sx, sy, "Eingang")
    for sx, sy, item in ((18, 7, 7), (20, 7, 7), (22, 7, 5), (6, 10, 10), (3, 7, 42), (10, 13, 59),
                         (14, 15, 32), (19, 17, 47), (6, 16, 48), (15, 9, 61)):
        m.obj("spawn", sx, sy, "", item=item)
    return m


if __name__ == "__main__":
    for layer, file in ((marktplatz(), "marktplatz.tmj"), (park(), "park.tmj"), (strand(), "strand.tmj"),
                        (cafe(), "cafe.tmj")):
        save(layer, file)
