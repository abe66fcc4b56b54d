// Tile set, surface set and map files: round trips, and damaged files refused within their length.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/tileengine/src/surfaceset_file.h"
#include "engine/tileengine/src/tilemap_file.h"
#include "engine/tileengine/src/tileset_file.h"
#include "tests/tileengine/layer_files.h"

namespace {

// A copy of the first `length` bytes in a block of exactly that size.
std::unique_ptr<uint8_t[]> Exact(const std::vector<uint8_t>& bytes, size_t length) {
  // Allocates one byte when length is 0 so the block is never a zero-size array; otherwise it
  // holds exactly `length` bytes with nothing after them, so a parser that reads past the cut
  // reads outside the allocation.
  std::unique_ptr<uint8_t[]> block(new uint8_t[length ? length : 1]);
  if (length) std::memcpy(block.get(), bytes.data(), length);
  return block;
}

// Three records: one with a single frame, one with every field set and three frames, and a default
// record; the size and cut checks below count on these four frames in all.
std::vector<TILE_DEF> SampleTiles() {
  TILE_DEF grass;
  grass.frames = {1};
  TILE_DEF water;
  water.transparent = 1;
  water.pause = 500;
  water.randomPause = 1;
  water.frameTime = 120;
  water.blocks = 1;
  water.flag17 = 3;
  water.flag18 = 4;
  water.frames = {2, 3, 4};
  return {grass, water, TILE_DEF{}};
}

TEST(TileSetFile, WrittenAndReadBack) {
  const std::vector<uint8_t> bytes = TILESET_Format(SampleTiles());
  // 12 header bytes, 24 bytes for each of the three records and 2 bytes for each of the four
  // frames.
  EXPECT_EQ(bytes.size(), 12u + 3 * 24 + 2 * 4);
  std::vector<TILE_DEF> read;
  ASSERT_TRUE(TILESET_Parse(bytes.data(), bytes.size(), &read));
  EXPECT_EQ(read, SampleTiles());
}

TEST(TileSetFile, EveryCutIsRefusedAndKeepsTheWholeRecordsBeforeIt) {
  const std::vector<uint8_t> bytes = TILESET_Format(SampleTiles());
  for (size_t length = 0; length < bytes.size(); ++length) {
    auto block = Exact(bytes, length);
    std::vector<TILE_DEF> read;
    EXPECT_FALSE(TILESET_Parse(block.get(), length, &read)) << length;
    // The first record with its one frame ends at byte 38 and the second with its three frames at
    // 68, so lengths 0..37 keep no record, 38..67 one and 68..91 two; the third, frameless record
    // ends at 92, the full size, which no cut reaches.
    const size_t whole = length < 12 + 24 + 2 ? 0 : length < 12 + 48 + 8 ? 1 : 2;
    EXPECT_EQ(read.size(), whole) << length;
  }
}

TEST(TileSetFile, NegativeOrInflatedCountIsRefused) {
  std::vector<uint8_t> bytes = TILESET_Format(SampleTiles());
  std::vector<TILE_DEF> read;
  // Byte 7 is taken as the top byte of the record count: 0x80 makes it negative as a signed 32-bit
  // number, and 0x7F makes it far larger than the three records present.
  bytes[7] = 0x80;
  EXPECT_FALSE(TILESET_Parse(bytes.data(), bytes.size(), &read));
  bytes[7] = 0x7F;
  EXPECT_FALSE(TILESET_Parse(bytes.data(), bytes.size(), &read));
  // The refused inflated count still leaves the three complete records the data holds, as the cut
  // test expects of whole records.
  EXPECT_EQ(read.size(), 3u);
}

TEST(SurfaceSetFile, WrittenAndReadBackAndDamageRefused) {
  const std::vector<std::string> names = {"grass.bmp", "water.bmp"};
  const std::vector<uint8_t> bytes = SURFACESET_Format(names);
  std::vector<std::string> read;
  ASSERT_TRUE(SURFACESET_Parse(bytes.data(), bytes.size(), &read));
  EXPECT_EQ(read, names);
  for (size_t length = 0; length < bytes.size(); ++length) {
    auto block = Exact(bytes, length);
    // Filled beforehand to show that a refused surface set leaves the output vector as it was,
    // unlike the tile set parser, which keeps whole records.
    std::vector<std::string> cut = {"kept"};
    EXPECT_FALSE(SURFACESET_Parse(block.get(), length, &cut)) << length;
    EXPECT_EQ(cut, std::vector<std::string>{"kept"});
  }
  // An empty name is refused even though the file itself is complete.
  const std::vector<uint8_t> emptyName = SURFACESET_Format({""});
  EXPECT_FALSE(SURFACESET_Parse(emptyName.data(), emptyName.size(), &read));
  std::vector<uint8_t> negative = bytes;
  // Byte 3 is taken as the top byte of a leading 32-bit count, so 0xFF makes it negative.
  negative[3] = 0xFF;
  EXPECT_FALSE(SURFACESET_Parse(negative.data(), negative.size(), &read));
}

TEST(MapFile, WrittenAndReadBackWithAnEmptyPlane) {
  TILEMAP_FILE map = EmptyMap(6, 4);
  CellOf(map, 1, 5, 3) = TILEMAP_CELLREC{7, 32, 64, 12};
  CellOf(map, 0, 2, 1) = TILEMAP_CELLREC{1, 0, 0, 0};
  // Plane 2 is replaced by a default record without cells, with a reserved value that must survive
  // the round trip.
  map.planes[2] = TILEMAP_PLANEREC{};
  map.planes[2].reserved = 0xBEEF;
  const std::vector<uint8_t> bytes = TILEMAP_Format(map);
  EXPECT_EQ(bytes.size(), 8u + 2 + 3 * 2 * 8 + 2 + 6 * 4 * 8 + 4);
  // The empty plane is written last, as the mark "NL" followed by two more bytes.
  EXPECT_EQ(std::string(bytes.end() - 4, bytes.end() - 2), "NL");
  TILEMAP_FILE read;
  std::string error;
  ASSERT_TRUE(TILEMAP_Parse(bytes.data(), bytes.size(), &read, &error)) << error;
  EXPECT_EQ(read, map);
}

TEST(MapFile, EveryCutIsRefusedWithItsReason) {
  const std::vector<uint8_t> bytes = TILEMAP_Format(EmptyMap(4, 4));
  for (size_t length = 0; length < bytes.size(); ++length) {
    auto block = Exact(bytes, length);
    TILEMAP_FILE read;
    std::string error;
    EXPECT_FALSE(TILEMAP_Parse(block.get(), length, &read, &error)) << length;
    // Every refusal must also say why.
    EXPECT_FALSE(error.empty());
  }
}

TEST(MapFile, SizesOutsideTheLimitsAreRefusedBeforeAnyCellIsRead) {
  struct Size {
    int32_t width, height;
  };
  for (Size size : {Size{-4, 4}, Size{4, -1}, Size{TILEMAP_MAX_SIDE + 1, 4}, Size{0x7FFFFFFF, 0x7FFFFFFF}}) {
    std::vector<uint8_t> bytes = TILEMAP_Format(EmptyMap(4, 4));
    for (int i = 0; i < 4; ++i) {
      // Writes width and height little-endian into the first eight bytes, so -4 becomes FC FF FF
      // FF; the rest of the 4×4 file stays, so only the size check can refuse it.
      bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(size.width) >> (8 * i));
      bytes[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(size.height) >> (8 * i));
    }
    TILEMAP_FILE read;
    std::string error;
    EXPECT_FALSE(TILEMAP_Parse(bytes.data(), bytes.size(), &read, &error)) << size.width << " " << size.height;
    EXPECT_NE(error.find("map size"), std::string::npos) << error;
  }
}

TEST(MapFile, AnyMarkOtherThanLFMeansNoCells) {
  // Three planes of four bytes each and no cell data: plane 0 has the mark "xy" and the reserved
  // bytes 1, 2, read little-endian as 0x0201; the parse succeeds only if a mark other than "LF"
  // makes the parser expect no cells.
  std::vector<uint8_t> bytes = {4, 0, 0, 0, 4, 0, 0, 0, 'x', 'y', 1, 2, 'N', 'L', 0, 0, 'N', 'L', 0, 0};
  TILEMAP_FILE read;
  std::string error;
  ASSERT_TRUE(TILEMAP_Parse(bytes.data(), bytes.size(), &read, &error)) << error;
  EXPECT_FALSE(read.planes[0].hasCells);
  EXPECT_EQ(read.planes[0].reserved, 0x0201);
  EXPECT_TRUE(read.planes[0].cells.empty());
}

}  // namespace
