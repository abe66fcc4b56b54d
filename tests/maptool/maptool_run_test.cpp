// maptool on the committed map that the Tiled editor exported: the files it writes, the world
// server's description, the cut of a large tile, dump and check, and broken maps refused with the
// file and the position.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/tileengine/src/tilemap_file.h"
#include "engine/tileengine/src/tileset_file.h"
#include "tests/tools/tool_run.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

namespace {

// The committed map that the editor exported. MAP_DATA is the folder prefix it is read from, and
// the same folder holds tiles.png and the reference picture.
const std::string kMap = std::string(MAP_DATA) + "/small.tmj";

// Run starts maptool and returns its exit status, stdout and stderr. Path, Read and Write name,
// read and write files in the test's scratch folder, and Path("") is that folder itself.
class MapTool : public ToolTest {
 protected:
  // Converts the committed map into the scratch folder.
  void ConvertSmall() {
    // No --layer is passed, so the layer number comes from the map itself; it reads back as 0
    // below. A map without one is refused further down with "no layer number".
    const ToolResult result = Run(MAP_TOOL, {"convert", kMap, Path("")});
    ASSERT_EQ(result.status, 0) << result.err;
    // A successful conversion prints nothing on stdout.
    EXPECT_EQ(result.out, "");
  }
};

TEST_F(MapTool, TheEditorsMapBecomesTheLayerFiles) {
  ConvertSmall();
  // Five files describe layer 0, and layer/0/ holds the one picture the tile sheet did not cover:
  // picture 8, the 64 x 64 tree.
  for (const char* name : {"layer/0.nfo", "layer/0.til", "layer/0.set", "layer/0.map", "layer/0.wld", "layer/0/t8.bmp"}) {
    EXPECT_TRUE(std::filesystem::exists(Path(name))) << name;
  }
  ZBX_LAYERDESC desc;
  std::string error;
  ASSERT_TRUE(ZBX_ReadLayerDesc(Path("layer/0.wld").c_str(), &desc, &error)) << error;
  EXPECT_EQ(desc.layer, 0);
  ASSERT_EQ(desc.width, 6);
  ASSERT_EQ(desc.height, 5);
  // '#' is a blocked square and '.' a walkable one. Each square covers 2 x 2 of the map's 12-wide
  // rows of cells, so the tree on cells (6..7, 6..7) makes square (3, 3) blocked.
  const char* rows[] = {"######", "#....#", "#....#", "#..#.#", "######"};
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(desc.Walkable(x, y), rows[y][x] == '.') << x << "," << y;
  }
  ASSERT_EQ(desc.exits.size(), 1u);
  // The exit lies on the wall square (5, 2), which holds the door cell (10, 4) whose value 1 is
  // checked below; it leads to layer 1.
  EXPECT_EQ(desc.exits[0], (ZBX_LAYEREXIT{{5, 2}, 1}));
  EXPECT_EQ(desc.starts, (std::vector<ZBX_SQUARE>{{1, 1}, {2, 2}}));
  ASSERT_EQ(desc.signs.size(), 1u);
  EXPECT_EQ(desc.signs[0].id, 3);
  EXPECT_EQ(desc.signs[0].x, 200);
  EXPECT_EQ(desc.signs[0].lines, std::vector<std::string>{"Gr\xFC\xDF" "e aus Zorbelix!"});
  // One spawn of item 5 on square (2, 3).
  EXPECT_EQ(desc.spawns, (std::vector<ZBX_ITEMSPAWN>{{{2, 3}, 5}}));
}

TEST_F(MapTool, TilesTakeTheirPropertiesAndALargeTileIsCutIntoCells) {
  ConvertSmall();
  const std::string til = Read("layer/0.til");
  std::vector<TILE_DEF> tiles;
  ASSERT_TRUE(TILESET_Parse(reinterpret_cast<const uint8_t*>(til.data()), til.size(), &tiles));
  ASSERT_EQ(tiles.size(), 7u);
  // Tile 3 alternates pictures 4 and 5, with 300 and 200 stored as its frame time and pause.
  EXPECT_EQ(tiles[3].frames, (std::vector<uint16_t>{4, 5}));  // the water's animation
  EXPECT_EQ(tiles[3].frameTime, 300);
  EXPECT_EQ(tiles[3].pause, 200);
  EXPECT_TRUE(tiles[1].blocks);
  EXPECT_FALSE(tiles[2].blocks);
  EXPECT_TRUE(tiles[5].transparent);   // the flower on a transparent ground
  EXPECT_FALSE(tiles[2].transparent);  // grass
  const std::string bytes = Read("layer/0.map");
  TILEMAP_FILE map;
  std::string error;
  ASSERT_TRUE(TILEMAP_Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &map, &error)) << error;
  ASSERT_EQ(map.width, 12);
  // the 64 x 64 tree stands on cell (6, 7) and covers (6..7, 6..7)
  auto cell = [&](int p, int c, int r) { return map.planes[p].cells[static_cast<size_t>(r) * TILEMAP_PlaneSide(p, 12) + c]; };
  // All four tree cells use tile 6, stepping 32 pixels into the 64 x 64 picture per column and per
  // row. The cell right of it stays empty, so the cut does not spill over.
  EXPECT_EQ(cell(2, 6, 6), (TILEMAP_CELLREC{6, 0, 0, 0}));
  EXPECT_EQ(cell(2, 7, 6), (TILEMAP_CELLREC{6, 32, 0, 0}));
  EXPECT_EQ(cell(2, 6, 7), (TILEMAP_CELLREC{6, 0, 32, 0}));
  EXPECT_EQ(cell(2, 7, 7), (TILEMAP_CELLREC{6, 32, 32, 0}));
  EXPECT_EQ(cell(2, 8, 7).tile, TILEMAP_EMPTY);
  EXPECT_EQ(cell(1, 10, 4).value, 1);  // the door
  EXPECT_EQ(cell(1, 9, 1).tile, TILEMAP_EMPTY);
  EXPECT_EQ(map.planes[0].cells.size(), 30u);
}

TEST_F(MapTool, DumpAndCheck) {
  ConvertSmall();
  // Among other lines, dump draws each square row with E marking the exit square: row 2, "#....#",
  // shows as "#....E".
  ToolResult dump = Run(MAP_TOOL, {"dump", Path(""), "0"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  for (const char* words : {"tile set: 7 tiles", "picture 8: t8.bmp, 64 x 64", "plane 0 (back): 6 x 5 cells, 30 with a tile",
                            "cell (10, 4): value 1", "  #....E\n", "exit (5, 2) to layer 1", "spawn of item 5 at (2, 3)"}) {
    EXPECT_NE(dump.out.find(words), std::string::npos) << words << "\n" << dump.out;
  }
  ToolResult check = Run(MAP_TOOL, {"check", Path(""), "0"});
  // Status 1 means problems were found. Here the only problem is that layer 1 does not exist yet.
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "exit (5, 2) leads to layer 1, which has no definitions file\nlayer 0: 1 problem\n");
  // with layer 1 present, and a start walled in by a hand-made description
  ASSERT_EQ(Run(MAP_TOOL, {"convert", kMap, Path(""), "--layer", "1"}).status, 0);
  check = Run(MAP_TOOL, {"check", Path(""), "0"});
  EXPECT_EQ(check.status, 0) << check.out;
  // In this description square (1, 1) has walls on all four sides: (1, 0), (0, 1), (2, 1) and (1,
  // 2). Start (3, 1) has the open (4, 1) beside it, so only the first start is reported.
  Write("layer/1.wld", "layer 1\nsize 6 5\nrow ######\nrow #.#..#\nrow ##...#\nrow #....#\nrow ######\n"
                       "exit 5 2 0\nstart 1 1\nstart 3 1\n");
  // Without this picture, layer 1's tile 2 points at a picture that no longer exists.
  std::filesystem::remove(Path("layer/1/t3.bmp"));
  check = Run(MAP_TOOL, {"check", Path(""), "1"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("start square (1, 1) is walled in"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("start square (3, 1)"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("tile 2 shows picture 3, which does not exist"), std::string::npos) << check.out;
}

TEST_F(MapTool, HelpForEachCommand) {
  for (const char* command : {"convert", "dump", "check"}) {
    const ToolResult help = Run(MAP_TOOL, {command, "--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 tests that stdout begins with the usage line for that command.
    EXPECT_EQ(help.out.rfind(std::string("usage: maptool ") + command, 0), 0u) << help.out;
  }
  EXPECT_EQ(Run(MAP_TOOL, {"--help"}).status, 0);
  // Misuse, here a missing output folder or a layer number of 40000, ends with status 2, unlike
  // the status 1 given for a refused map.
  EXPECT_EQ(Run(MAP_TOOL, {"convert", kMap}).status, 2);
  EXPECT_EQ(Run(MAP_TOOL, {"dump", Path(""), "40000"}).status, 2);
}

// A map of 4 x 2 cells with the committed tile sheet, its layers and objects given as JSON text.
std::string MapJson(const std::string& layers, const std::string& extra = "", int tileSize = 32) {
  // The sheet is 128 x 64 in 32-pixel tiles, so it has 4 columns, 2 rows and 8 tiles. With
  // firstgid 1 the numbers run 1..8, and number 2 (id 1) blocks. Extra is spliced in before
  // "tilesets", so it must end with a comma, and tileSize changes only the map's tilewidth.
  return "{\"orientation\":\"orthogonal\",\"width\":4,\"height\":2,\"tilewidth\":" + std::to_string(tileSize) +
         ",\"tileheight\":32,\"infinite\":false," + extra +
         "\"tilesets\":[{\"firstgid\":1,\"name\":\"tiles\",\"image\":\"" + std::string(MAP_DATA) +
         "/tiles.png\",\"imagewidth\":128,\"imageheight\":64,\"tilewidth\":32,\"tileheight\":32,\"tilecount\":8,"
         "\"columns\":4,\"tiles\":[{\"id\":1,\"properties\":[{\"name\":\"blocks\",\"type\":\"bool\",\"value\":true}]}]}],"
         "\"layers\":[" + layers + "]}";
}
// More is spliced in before "data", so like extra it must end with a comma.
std::string Ground(const std::string& data, const std::string& name = "ground", const std::string& more = "") {
  return "{\"type\":\"tilelayer\",\"name\":\"" + name + "\",\"width\":4,\"height\":2," + more + "\"data\":[" + data + "]}";
}
std::string Objects(const std::string& objects) { return "{\"type\":\"objectgroup\",\"name\":\"w\",\"objects\":[" + objects + "]}"; }
// An object layer with one sign: Tiled's object id, the sign's id and its text (JSON string content).
std::string Sign(int objectId, int signId, const std::string& text) {
  // The text goes into the JSON string unescaped, so a \\n in the C++ source reaches the parser as
  // the JSON escape \n.
  return Objects("{\"id\":" + std::to_string(objectId) + ",\"type\":\"sign\",\"x\":1,\"y\":1,\"properties\":["
                 "{\"name\":\"id\",\"type\":\"int\",\"value\":" + std::to_string(signId) + "},"
                 "{\"name\":\"text\",\"type\":\"string\",\"value\":\"" + text + "\"}]}");
}

struct Broken {
  std::string json;
  std::string message;  // expected in stderr after "<file>: "
};

TEST_F(MapTool, BrokenMapsAreRefusedWithFileAndPosition) {
  // The cases, worked through: 2147483649 is 2^31 + 1, tile 1 with the top bit set. The back plane
  // of a 4 x 2 map is 2 x 1, so cell (2, 0) falls outside it. Item 64 is just past 0..63. The
  // start at pixel (10, 10) lies in square (0, 0), whose first cell holds the blocking number 2.
  // Column 37 is the first digit after the 36 characters up to "width":. The property plane=GROUND
  // makes layer "x" a second ground.
  const std::vector<Broken> cases = {
      {"{\"width\": 4,\n \"height\": ]", "line 2, column 12: not JSON"},
      {MapJson(Ground("1,1,1,1,1,1,1,1"), "", 16), "tilewidth: 16 outside 32..32"},
      {MapJson("{\"type\":\"tilelayer\",\"name\":\"ground\",\"width\":4,\"height\":2,\"encoding\":\"base64\",\"data\":\"AAAA\"}"),
       "layers[0] \"ground\": layer data encoded as base64"},
      {MapJson(Ground("1,1,1,1,1,1,1")), "layers[0] \"ground\".data: 7 cells instead of 8"},
      {MapJson(Ground("1,1,1,1,1,1,1,-3")), "layers[0] \"ground\".data[7]: not a tile number"},
      {MapJson(Ground("1,1,1,1,1,1,1,99")), "layers[0] \"ground\".data[7] (cell 3, 1): tile number 99 is in no tile set"},
      {MapJson(Ground("1,1,1,1,1,2147483649,1,1")), "layers[0] \"ground\".data[5] (cell 1, 1): flipped or rotated tiles are not taken"},
      {MapJson(Ground("1,1,1,1,1,1,1,1", "decor")), "layers[0] \"decor\": not a plane"},
      {MapJson(Ground("1,1,1,1,1,1,1,1") + "," + Ground("1,1,1,1,1,1,1,1", "x", "\"properties\":[{\"name\":\"plane\",\"type\":\"string\",\"value\":\"GROUND\"}],")),
       "layers[1] \"x\": a second ground layer"},
      {MapJson(Ground("0,0,1,0,0,0,0,0", "back")), "layers[0] \"back\".data[2] (cell 2, 0): lies outside the back plane of 2 x 1"},
      {MapJson(Ground("1,1,1,1,1,1,1,1") + "," + Objects("{\"type\":\"sign\",\"x\":1,\"y\":1,\"properties\":[{\"name\":\"id\",\"type\":\"int\",\"value\":1},{\"name\":\"text\",\"type\":\"string\",\"value\":\"a\\nb\"}]}")),
       "layers[1].objects[0]: a sign's text has one or four lines"},
      {MapJson(Ground("1,1,1,1,1,1,1,1") + "," + Objects("{\"type\":\"spawn\",\"x\":1,\"y\":1,\"properties\":[{\"name\":\"item\",\"type\":\"int\",\"value\":64}]}")),
       "layers[1].objects[0]: needs the property item, a number 0..63"},
      {MapJson(Ground("2,1,1,1,1,1,1,1") + "," + Objects("{\"type\":\"start\",\"name\":\"gate\",\"x\":10,\"y\":10,\"point\":true}")),
       "layers[1].objects[0] \"gate\": start square (0, 0) is blocked"},
      // sign texts: a character without a Windows-1252 form is named, never turned into "?"
      {MapJson(Ground("1,1,1,1,1,1,1,1") + "," + Sign(7, 3, "Gy\u0151r \u263a")),
       "layers[1].objects[0] (id 7): sign 3: the character \"\u0151\" has no Windows-1252 form"},
      {MapJson(Ground("1,1,1,1,1,1,1,1") + "," + Sign(8, 4, "eins\\nzwei\\ndrei\\nvier \u263a")),
       "layers[1].objects[0] (id 8): sign 4: the character \"\u263a\" has no Windows-1252 form"},
      {MapJson(Ground("1,1,1,1,1,1,1,1") + "," + Sign(9, 5, "Tab\\there")),
       "layers[1].objects[0] (id 9): sign 5: the text holds the control character 0x09"},
      // numbers beyond a double, anywhere in the file
      {"{\"orientation\":\"orthogonal\",\"width\":1e999999,\"height\":3}",
       "line 1, column 37: the number 1e999999 is too large"},
      {MapJson(Ground("1,1,1,1,1,1,1,1") + "," + Objects("{\"type\":\"start\",\"x\":1,\n\"y\":-2E400}")),
       "line 2, column 5: the number -2E400 is too large"},
      // layer offsets the engine cannot show
      {MapJson(Ground("1,1,1,1,1,1,1,1", "ground", "\"offsetx\":16,\"offsety\":0,")),
       "layers[0] \"ground\": the layer is shifted by 16, 0 pixels; set its offset to 0, 0"},
      {MapJson("{\"type\":\"group\",\"name\":\"g\",\"offsety\":-8.5,\"layers\":[" + Ground("1,1,1,1,1,1,1,1") + "]}"),
       "layers[0] \"g\": the layer is shifted by 0, -8.5 pixels"},
      {MapJson(Ground("1,1,1,1,1,1,1,1") + ",{\"type\":\"objectgroup\",\"name\":\"w\",\"offsetx\":3,\"objects\":[]}"),
       "layers[1] \"w\": the layer is shifted by 3, 0 pixels"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string file = Write("broken" + std::to_string(i) + ".tmj", cases[i].json);
    // Layer 2 into "out" keeps the broken maps' output apart from the committed layer's.
    const ToolResult result = Run(MAP_TOOL, {"convert", file, Path("out"), "--layer", "2"});
    EXPECT_EQ(result.status, 1) << i;
    EXPECT_NE(result.err.find("maptool: " + file + ": " + cases[i].message), std::string::npos)
        << i << ": " << result.err;
  }
  // The text before "layers" does not depend on the layers given, so the offset found in
  // MapJson("") also points at "tiles.png" (9 characters) in the full map.
  const std::string missing = Write("nopicture.tmj", MapJson(Ground("1,1,1,1,1,1,1,1")).replace(
                                                       MapJson("").find("tiles.png"), 9, "gone.png"));
  const ToolResult result = Run(MAP_TOOL, {"convert", missing, Path("out"), "--layer", "2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("gone.png"), std::string::npos) << result.err;
  // Unlike small.tmj, a MapJson map carries no layer number, so leaving out --layer is refused.
  const ToolResult noLayer = Run(MAP_TOOL, {"convert", Write("n.tmj", MapJson(Ground("1,1,1,1,1,1,1,1"))), Path("out")});
  EXPECT_EQ(noLayer.status, 1);
  EXPECT_NE(noLayer.err.find("no layer number"), std::string::npos) << noLayer.err;
}

// A tile set kept in the editor's XML form cannot be read; the message says how to save it.
TEST_F(MapTool, AnXmlTileSetIsRefusedWithTheWayToSaveIt) {
  Write("sheet.tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"sheet\"/>\n");
  // The file is named .json but holds XML, so the refusal depends on the content, not the file
  // name.
  Write("sheet.json", "\n <tileset name=\"sheet\"/>\n");  // XML whatever the name says
  for (const char* source : {"sheet.tsx", "sheet.json"}) {
    std::string json = MapJson(Ground("1,1,1,1,1,1,1,1"));
    const size_t from = json.find("{\"firstgid\"");
    // Finding "}]}]," and adding 3 replaces the whole inline tile set object (its tiles array and
    // closing brace included) with a reference to source. The tilesets array's closing ] and comma
    // are kept.
    json.replace(from, json.find("}]}],") + 3 - from, std::string("{\"firstgid\":1,\"source\":\"") + source + "\"}");
    const std::string file = Write("xml.tmj", json);
    const ToolResult result = Run(MAP_TOOL, {"convert", file, Path("out"), "--layer", "2"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("maptool: " + file + ": tilesets[0].source: " + Path(source) +
                              " is a tile set in XML; save it as a JSON tile set (.tsj)"),
              std::string::npos)
        << result.err;
  }
}

// Layers and objects hidden in the editor are left out of the layer, each named on stderr; what is
// in them would be refused if it were converted.
TEST_F(MapTool, HiddenLayersAndObjectsAreLeftOutAndNamed) {
  // Number 99 is in no tile set, so this front layer would be refused if it were converted.
  const std::string hiddenFront = Ground("99,99,99,99,99,99,99,99", "front", "\"visible\":false,");
  // Both the back plane's 99 and the spawn without an item property would be refused if converted.
  const std::string hiddenGroup = "{\"type\":\"group\",\"name\":\"sketch\",\"visible\":false,\"layers\":[" +
                                  Ground("99,0,0,0,0,0,0,0", "back") + "," +
                                  Objects("{\"type\":\"spawn\",\"x\":1,\"y\":1,\"properties\":[]}") + "]}";
  // The starts at pixel x 10, 300 and 100 fall in squares 0, 4 and 1. Square 4 lies outside this
  // two-square-wide map, but being hidden it is left out, so only (0, 0) and (1, 0) remain.
  const std::string objects = Objects("{\"type\":\"start\",\"x\":10,\"y\":10,\"point\":true},"
                                      "{\"id\":4,\"type\":\"start\",\"x\":300,\"y\":10,\"point\":true,\"visible\":false},"
                                      "{\"type\":\"start\",\"x\":100,\"y\":10,\"point\":true,\"visible\":true}");
  const std::string file =
      Write("hidden.tmj", MapJson(Ground("1,1,1,1,1,1,1,1") + "," + hiddenFront + "," + hiddenGroup + "," + objects));
  const ToolResult result = Run(MAP_TOOL, {"convert", file, Path("out"), "--layer", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Notices follow the layers' order in the file, and an object is named by its index within its
  // layer and by its id.
  EXPECT_EQ(result.err, "maptool: " + file + ": layers[1] \"front\": hidden in the editor, not converted\n"
                        "maptool: " + file + ": layers[2] \"sketch\": hidden in the editor, not converted\n"
                        "maptool: " + file + ": layers[3].objects[1] (id 4): hidden in the editor, not converted\n");
  const std::string bytes = Read("out/layer/2.map");
  TILEMAP_FILE map;
  std::string error;
  ASSERT_TRUE(TILEMAP_Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &map, &error)) << error;
  // Only the visible ground layer is converted, so the back and front planes carry no cells.
  EXPECT_FALSE(map.planes[0].hasCells);
  EXPECT_TRUE(map.planes[1].hasCells);
  EXPECT_FALSE(map.planes[2].hasCells);
  ZBX_LAYERDESC desc;
  ASSERT_TRUE(ZBX_ReadLayerDesc(Path("out/layer/2.wld").c_str(), &desc, &error)) << error;
  EXPECT_EQ(desc.starts, (std::vector<ZBX_SQUARE>{{0, 0}, {1, 0}}));
  EXPECT_TRUE(desc.spawns.empty());
}

}  // namespace
