// The demo world's maps as the build converts them: each layer passes maptool's check, has its back,
// ground and front planes, start squares, signs and item spawns, and every exit has one back.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/tools/tool_run.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

namespace {

struct DemoLayer {
  int16_t number;
  const char* map;
};
constexpr DemoLayer kLayers[] = {{1, "marktplatz"}, {2, "park"}, {3, "strand"}, {4, "cafe"}};

class DemoWorld : public ToolTest {
 protected:
  // Converts every map into the scratch folder and reads the world server's descriptions.
  void SetUp() override {
    for (const DemoLayer& l : kLayers) {
      const ToolResult result = Run(MAP_TOOL, {"convert", std::string(WORLD_MAPS) + "/" + l.map + ".tmj", Path(""),
                                               "--layer", std::to_string(l.number)});
      ASSERT_EQ(result.status, 0) << l.map << ": " << result.err;
    }
    for (const DemoLayer& l : kLayers) {
      std::string error;
      ASSERT_TRUE(ZBX_ReadLayerDesc(Path("layer/" + std::to_string(l.number) + ".wld").c_str(), &descs[l.number], &error))
          << error;
    }
  }

  std::map<int16_t, ZBX_LAYERDESC> descs;
};

TEST_F(DemoWorld, EachLayerPassesTheCheckWithAllThreePlanes) {
  for (const DemoLayer& l : kLayers) {
    const std::string number = std::to_string(l.number);
    const ToolResult check = Run(MAP_TOOL, {"check", Path(""), number});
    EXPECT_EQ(check.status, 0) << l.map << ":\n" << check.out;
    EXPECT_EQ(check.out, "layer " + number + ": 0 problems\n");
    const ToolResult dump = Run(MAP_TOOL, {"dump", Path(""), number});
    ASSERT_EQ(dump.status, 0) << dump.err;
    for (const char* plane : {"plane 0 (back): 25 x 20 cells", "plane 1 (ground): 50 x 40 cells", "plane 2 (front): 50 x 40 cells"}) {
      EXPECT_NE(dump.out.find(plane), std::string::npos) << l.map << " lacks " << plane;
    }
    EXPECT_NE(dump.out.find(" ms a frame"), std::string::npos) << l.map << " has no animated tile";
  }
}

TEST_F(DemoWorld, EachLayerHasStartsSignsAndSpawns) {
  for (const auto& [number, desc] : descs) {
    EXPECT_GE(desc.width, 25) << number;
    EXPECT_GE(desc.height, 20) << number;
    EXPECT_FALSE(desc.starts.empty()) << number;
    EXPECT_FALSE(desc.signs.empty()) << number;
    EXPECT_GE(desc.spawns.size(), 5u) << number;
  }
}

// A one-line sign's text (18 pixels high, centred in the sign's 200 pixels) stands right on its
// signboard: the board fills the lower left cell of a blocked square, its top 34 pixels below the
// square's top; the text ends at most 4 pixels above it and its middle is over the board.
TEST_F(DemoWorld, OneLineSignTextsStandOnTheirBoards) {
  int oneLine = 0;
  for (const auto& [number, desc] : descs) {
    for (const ZBX_LAYERSIGN& sign : desc.signs) {
      if (sign.lines.size() != 1) continue;
      ++oneLine;
      const int32_t middle = sign.x + 100, bottom = sign.y + 18;
      const int32_t sx = middle / 64, sy = (bottom + 8) / 64;
      EXPECT_FALSE(desc.Walkable(sx, sy)) << "layer " << number << " sign " << sign.id << " has no board below";
      const int32_t boardTop = 64 * sy + 34, boardLeft = 64 * sx + 2, boardRight = 64 * sx + 29;
      EXPECT_GE(bottom, boardTop - 4) << "layer " << number << " sign " << sign.id << " floats above its board";
      EXPECT_LE(bottom, boardTop) << "layer " << number << " sign " << sign.id << " covers its board";
      EXPECT_GE(middle, boardLeft) << "layer " << number << " sign " << sign.id;
      EXPECT_LE(middle, boardRight) << "layer " << number << " sign " << sign.id;
    }
  }
  EXPECT_GE(oneLine, 4);
}

TEST_F(DemoWorld, EveryExitLeadsToALayerWithAnExitBack) {
  std::set<int16_t> reached = {kLayers[0].number};
  for (const auto& [number, desc] : descs) {
    EXPECT_FALSE(desc.exits.empty()) << number;
    for (const ZBX_LAYEREXIT& exit : desc.exits) {
      ASSERT_EQ(descs.count(exit.target), 1u) << "layer " << number << " leads to unknown layer " << exit.target;
      bool back = false;
      for (const ZBX_LAYEREXIT& other : descs[exit.target].exits) back = back || other.target == number;
      EXPECT_TRUE(back) << "layer " << exit.target << " has no exit back to layer " << number;
      reached.insert(exit.target);
    }
  }
  EXPECT_EQ(reached.size(), descs.size());
}

}  // namespace
