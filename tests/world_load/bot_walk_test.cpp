// Where a bot's next walk can end: the reach of a walk, walls, and the roaming rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tools/zorbelix_bot/bot_walk.h"

namespace {

// A layer from rows of '.' (walkable) and '#' (blocked).
ZBX_LAYERDESC Layer(const std::vector<std::string>& rows) {
  ZBX_LAYERDESC layer;
  layer.height = static_cast<int32_t>(rows.size());
  layer.width = static_cast<int32_t>(rows[0].size());
  for (const std::string& row : rows) {
    for (char c : row) layer.walkable.push_back(c == '.' ? 1 : 0);
  }
  return layer;
}

bool Has(const std::vector<ZBX_SQUARE>& squares, ZBX_SQUARE s) {
  return std::find(squares.begin(), squares.end(), s) != squares.end();
}

const ZBX_LAYERDESC kOpen = Layer(std::vector<std::string>(11, std::string(11, '.')));

TEST(BotWalk, AWalkReachesEverySquareWithinItsStepsAndNotItsOwn) {
  const std::vector<ZBX_SQUARE> targets = BOT_WalkTargets(kOpen, {5, 5}, 2, {5, 5}, 0);
  // The diamond of 2 steps round (5,5): 4 at one step, 8 at two.
  EXPECT_EQ(targets.size(), 12u);
  EXPECT_TRUE(Has(targets, {7, 5}));
  EXPECT_TRUE(Has(targets, {6, 6}));
  EXPECT_FALSE(Has(targets, {7, 6}));
  EXPECT_FALSE(Has(targets, {5, 5}));
}

TEST(BotWalk, WallsAreWalkedRoundNotThrough) {
  const ZBX_LAYERDESC layer = Layer({"...#...", "...#...", "...#...", "......."});
  const std::vector<ZBX_SQUARE> targets = BOT_WalkTargets(layer, {2, 0}, 6, {2, 0}, 0);
  EXPECT_FALSE(Has(targets, {3, 0}));
  EXPECT_TRUE(Has(targets, {4, 3}));   // 3 down and 2 across, round the wall's end
  EXPECT_FALSE(Has(targets, {4, 0}));  // 8 steps round the wall
}

TEST(BotWalk, RoamingKeepsEveryWalkInsideTheRectangleRoundHome) {
  struct Case {
    ZBX_SQUARE from;
    int32_t roam;
    size_t expected;  // targets
  };
  const Case cases[] = {
      {{5, 5}, 2, 24},  // the 5 x 5 rectangle round home, all within 6 steps, less the own square
      {{7, 7}, 2, 21},  // from its corner: the same rectangle less the 3 squares over 6 steps away
      {{5, 5}, 1, 8},
      {{5, 5}, 0, 80},  // no rectangle: the 85 squares within 6 steps, less 4 off the layer and the own
  };
  for (const Case& c : cases) {
    const std::vector<ZBX_SQUARE> targets = BOT_WalkTargets(kOpen, c.from, 6, {5, 5}, c.roam);
    EXPECT_EQ(targets.size(), c.expected) << c.from.x << "," << c.from.y << " roam " << c.roam;
    if (c.roam == 0) continue;
    for (const ZBX_SQUARE& s : targets) {
      EXPECT_LE(std::max(std::abs(s.x - 5), std::abs(s.y - 5)), c.roam) << s.x << "," << s.y;
    }
  }
  // A user outside its rectangle (moved there by a script) is not stuck: it walks freely.
  EXPECT_FALSE(BOT_WalkTargets(kOpen, {10, 10}, 2, {5, 5}, 2).empty());
}

}  // namespace
