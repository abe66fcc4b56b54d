// The world server's layer descriptions: round trip and refusals with their line numbers.
#include <gtest/gtest.h>

#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

namespace {

ZBX_LAYERDESC Sample() {
  ZBX_LAYERDESC d;
  d.layer = 4;
  d.width = 3;
  d.height = 2;
  // Row by row, three squares each: (x, y) is entry y*3+x, so (1, 0) is walkable and (2, 0) is the
  // blocked entry 2 that the exit stands on.
  d.walkable = {1, 1, 0, 1, 1, 1};
  d.exits.push_back({{2, 0}, 7});
  d.starts.push_back({0, 0});
  // A sign holds one or four lines; these Windows-1252 texts carry a quote, a backslash and an
  // empty line so that quoting and escaping must survive the round trip.
  d.signs.push_back({1, 96, 40, {"Caf\xE9 \"Zur M\xFChle\""}});
  d.signs.push_back({2, 10, 20, {"eins", "zwei", "", "vier \\ f\xFCnf"}});
  d.spawns.push_back({{1, 1}, 63});
  return d;
}

TEST(LayerDesc, WritesAndReadsBackUnchanged) {
  std::string text, error;
  ASSERT_TRUE(ZBX_FormatLayerDesc(Sample(), &text, &error)) << error;
  EXPECT_NE(text.find("Caf\xC3\xA9"), std::string::npos);  // UTF-8 in the file
  ZBX_LAYERDESC back;
  ASSERT_TRUE(ZBX_ParseLayerDesc(text, &back, &error)) << error;
  EXPECT_EQ(back, Sample());
  EXPECT_TRUE(back.Walkable(1, 0));
  EXPECT_FALSE(back.Walkable(2, 0));
  // Squares off the layer, such as x = 3 or x = -1, count as not walkable.
  EXPECT_FALSE(back.Walkable(3, 0));
  EXPECT_FALSE(back.Walkable(-1, 0));
  ASSERT_NE(back.ExitAt(2, 0), nullptr);
  EXPECT_EQ(back.ExitAt(2, 0)->target, 7);
}

TEST(LayerDesc, RefusesDamagedFilesNamingTheLine) {
  const std::string head = "layer 1\nsize 2 2\nrow ..\nrow .#\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"size 2 2\n", "line 1: the first record must be 'layer N'"},
      {"layer 1\nrow ..\n", "line 2: 'size W H' must come before 'row'"},
      {"layer 1\nsize 0 2\n", "line 2: size must be 1..1024 squares each way"},
      {"layer 1\nsize 2 2\nrow ...\n", "line 3: row has 3 squares, the size says 2"},
      {"layer 1\nsize 2 2\nrow .x\n", "line 3: row square 1 is neither '.' nor '#'"},
      {"layer 1\nsize 2 2\nrow ..\n", "expected 2 rows, found 1"},
      {head + "start 2 0\n", "line 5: square (2, 0) lies outside the layer of 2 by 2"},
      {head + "start 1 1\n", "start square (1, 1) is blocked"},
      {head + "exit 0 0 3\n", "exit square (0, 0) is walkable"},
      {head + "spawn 0 0 64\n", "line 5: item type '64' is not 0..63"},
      {head + "sign 1 0 0 \"offen\n", "line 5: a quoted text is not closed"},
      {head + "sign 1 0 0 \"a\" \"b\"\n", "line 5: 'sign' takes an ID, a position and one or four lines"},
      {head + "door 1 1\n", "line 5: unknown record 'door'"},
      {head + "start 99999999999999 0\n", "line 5: square (99999999999999, 0) lies outside the layer of 2 by 2"},
  };
  for (const auto& c : cases) {
    ZBX_LAYERDESC d;
    std::string error;
    EXPECT_FALSE(ZBX_ParseLayerDesc(c.text, &d, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Formatting checks the same rules as parsing and gives the same message.
TEST(LayerDesc, FormatRefusesWhatTheFileCannotHold) {
  ZBX_LAYERDESC d = Sample();
  d.signs[0].lines = {"a", "b"};
  std::string text, error;
  EXPECT_FALSE(ZBX_FormatLayerDesc(d, &text, &error));
  d = Sample();
  d.starts.push_back({2, 0});  // blocked
  EXPECT_FALSE(ZBX_FormatLayerDesc(d, &text, &error));
  EXPECT_EQ(error, "start square (2, 0) is blocked");
}

}  // namespace
