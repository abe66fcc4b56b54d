// Definitions file: entries, comments, odd lines and bounded reading.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/tileengine/src/tiledefs.h"

namespace {

// Parses `text` from a block of exactly its length, so that a read past the end is caught.
std::vector<TILEDEFS_ENTRY> ParseExact(const std::string& text) {
  std::unique_ptr<char[]> block(new char[text.size() ? text.size() : 1]);
  std::memcpy(block.get(), text.data(), text.size());
  return TILEDEFS_Parse(block.get(), text.size());
}

struct DefsCase {
  const char* text;
  const char* key;    // expected first key, or null for no entry
  const char* value;
  int32_t number;
};

class DefsTable : public testing::TestWithParam<DefsCase> {};

TEST_P(DefsTable, FirstEntry) {
  const DefsCase& c = GetParam();
  std::vector<TILEDEFS_ENTRY> entries = ParseExact(c.text);
  if (!c.key) {
    EXPECT_TRUE(entries.empty());
    return;
  }
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].key, c.key);
  EXPECT_EQ(entries[0].value, c.value);
  EXPECT_EQ(entries[0].number, c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DefsTable,
    testing::Values(DefsCase{"#TileSet \"layer\\0.til\"\r\n", "TileSet", "layer\\0.til", 0},
                    DefsCase{"#Count \"42\"", "Count", "42", 42},
                    DefsCase{"#Count \"-7 cells\"\n", "Count", "-7 cells", -7},
                    DefsCase{"#Big \"99999999999\"\n", "Big", "99999999999", INT32_MAX},
                    // a key line without quotes has an empty value
                    DefsCase{"#MapFile layer.map\n", "MapFile", "", 0},
                    // one quote only: empty value, the quote is not followed to the next line
                    DefsCase{"#MapFile \"open\n\"x\"\n", "MapFile", "", 0},
                    // a key without a blank after it is ignored, also at the very end of the text
                    DefsCase{"#MapFile\n", nullptr, nullptr, 0}, DefsCase{"#", nullptr, nullptr, 0},
                    DefsCase{"#MapFile\"x\"", nullptr, nullptr, 0},
                    // comments and short lines are skipped
                    DefsCase{";#MapFile \"no\"\n\r\n\n#MapFile \"yes\"", "MapFile", "yes", 0},
                    DefsCase{"  x #Key \"v\" tail\n", "Key", "v", 0}, DefsCase{"", nullptr, nullptr, 0}));

TEST(TileDefs, KeysIgnoreCaseAndTheFirstOfTwoCounts) {
  std::vector<TILEDEFS_ENTRY> entries = ParseExact("#mapfile \"first\"\n#MAPFILE \"second\"\n#Flag \"TrUe\"\n");
  ASSERT_EQ(entries.size(), 3u);
  ASSERT_NE(TILEDEFS_Find(entries, TILEDEFS_MAPFILE), nullptr);
  EXPECT_EQ(TILEDEFS_Find(entries, TILEDEFS_MAPFILE)->value, "first");
  EXPECT_EQ(TILEDEFS_Find(entries, "TileSet"), nullptr);
  EXPECT_TRUE(TILEDEFS_IsTrue(TILEDEFS_Find(entries, "flag")));
  EXPECT_FALSE(TILEDEFS_IsTrue(TILEDEFS_Find(entries, "MapFile")));
  EXPECT_FALSE(TILEDEFS_IsTrue(nullptr));
}

TEST(TileDefs, EveryCutOfAFileIsReadWithinItsLength) {
  const std::string text = "; layer\r\n#TileSet \"a.til\"\r\n#SurfacePath \"pics\"\r\n#MapFile \"m\"";
  for (size_t length = 0; length <= text.size(); ++length) ParseExact(text.substr(0, length));
  EXPECT_EQ(ParseExact(text).size(), 3u);
}

}  // namespace
