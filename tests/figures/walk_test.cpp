// Walking figures: routes from the path finder at 85 pixels per second, queued moves, exits with
// their jump direction, the dip and the jump that leaves the layer, driven by the object control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "tests/figures/fake_world.h"
#include "tests/figures/figure_fixture.h"
#include "tests/gfx/gfx_support.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"

namespace {

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(loader.Init(), 0); }
  ZORBFIGUR* Figure(int16_t sx, int16_t sy, int32_t id = 1) {
    auto* figure = new ZORBFIGUR(sx, sy, id, &loader, FIGUR_LOOK{0, 0, 0, 0, 0, 0, 1, -1}, "Wanda", nullptr, &clock);
    figure->SetWorld(&world);
    objects.Add(figure);
    return figure;
  }
  // Runs 40 ms frames until `done` or `limit` ms; the time it took.
  template <typename Done>
  uint32_t RunUntil(Done done, uint32_t limit = 10000) {
    const uint32_t start = clock.now;
    while (!done() && clock.now - start < limit) {
      clock.now += 40;
      objects.StepMovements(clock.now);
      objects.StepAll(clock.now);
    }
    return clock.now - start;
  }
  CollectedLog log;
  FakeWorldClock clock;
  FakeWorld world;
  GLOB_LOADER loader{DEMO_WORLD};
  ZORBOBJ_CTRL objects;
};

TEST_F(WalkTest, AWalkOfThreeSquaresTakesTheTimeOf85PixelsPerSecond) {
  ZORBFIGUR* figure = Figure(2, 2);
  figure->MoveTo(figure->X(), figure->Y(), 5, 2);
  ASSERT_TRUE(figure->Moving());
  EXPECT_EQ(figure->GetPose(), FIGUR_WALK);
  EXPECT_EQ(figure->GetDirection(), 1) << "turned right";
  const uint32_t took = RunUntil([&] { return !figure->Moving(); });
  // 192 pixels at 85 per second: 2259 ms, reached in the first 40 ms frame after it.
  EXPECT_GE(took, 2259u);
  EXPECT_LT(took, 2259u + 40u);
  EXPECT_EQ(figure->X(), 64 * 5 + 32);
  EXPECT_EQ(figure->Y(), 64 * 2 + 32);
  EXPECT_EQ(figure->GetPose(), FIGUR_STAND);
  EXPECT_EQ(figure->GetDirection(), 2) << "turned to the front at the end";
}

TEST_F(WalkTest, VerticalStepsMoveTheDepthWithTheFigure) {
  ZORBFIGUR* figure = Figure(2, 2);
  figure->MoveTo(figure->X(), figure->Y(), 2, 4);
  RunUntil([&] { return !figure->Moving(); });
  EXPECT_EQ(figure->Y(), 64 * 4 + 32);
  EXPECT_EQ(figure->Depth(), figure->Y() + 186);
}

TEST_F(WalkTest, AMoveWhileWalkingIsCarriedOutAfterTheWalk) {
  ZORBFIGUR* figure = Figure(1, 1);
  figure->MoveTo(figure->X(), figure->Y(), 3, 1);
  RunUntil([] { return false; }, 400);
  figure->MoveTo(0, 0, 3, 3);  // the position is not taken while walking
  EXPECT_TRUE(figure->MoveQueued());
  EXPECT_TRUE(CollectedLog::Has("Zorbelix FIGUR: New Move!"));
  RunUntil([&] { return figure->SquareX() == 3 && figure->SquareY() == 3 && !figure->Moving(); });
  EXPECT_EQ(figure->SquareX(), 3);
  EXPECT_EQ(figure->SquareY(), 3);
  EXPECT_TRUE(CollectedLog::Has("Zorbelix FIGUR: NewMove!"));
}

TEST_F(WalkTest, ABlockedSquareWithoutExitValueDoesNothing) {
  world.blocked.insert({4, 2});
  ZORBFIGUR* figure = Figure(2, 2);
  figure->MoveTo(figure->X(), figure->Y(), 4, 2);
  EXPECT_FALSE(figure->Moving());
  EXPECT_FALSE(figure->Jumping());
  EXPECT_TRUE(CollectedLog::Has("Zorbelix FIGUR: Oh no!"));
}

TEST_F(WalkTest, AnExitTwoSquaresBelowIsReachedFromTheSquareAboveItAndJumpedOnto) {
  world.exits.insert({2, 4});
  ZORBFIGUR* figure = Figure(2, 2);
  objects.SetOwnFigure(figure);
  figure->MoveTo(figure->X(), figure->Y(), 2, 4);
  ASSERT_TRUE(figure->Moving());
  RunUntil([&] { return figure->Jumping(); });
  EXPECT_EQ(figure->SquareY(), 3) << "the free square above the exit";
  EXPECT_EQ(figure->JumpDirection(), 4) << "same column, below";
  EXPECT_EQ(figure->GetDirection(), 2);
  EXPECT_EQ(figure->GetPose(), FIGUR_JUMP);
  EXPECT_TRUE(figure->Dipping());
  const int32_t before = figure->Y();
  bool left = false;
  RunUntil([&] { return (left = objects.LeftLayer()); });
  EXPECT_TRUE(left);
  EXPECT_EQ(figure->Y() - before, 80) << "jumped 80 pixels down";
  EXPECT_TRUE(CollectedLog::Has("Player Change Layer"));
}

// Exits in a wall that the figure does not face straight: the figure walks to the free square beside
// the exit and jumps straight into it, whatever row and column it starts from.
TEST_F(WalkTest, AnExitInASideWallIsJumpedIntoFromTheFreeSquareBesideIt) {
  struct Case {
    int16_t fromX, fromY;  // where the figure stands
    int16_t exitX, exitY;  // the exit in the wall
    int16_t besideX, besideY;
    int16_t jumpDirection;
  };
  const Case cases[] = {
      {4, 2, 0, 5, 1, 5, 6},  // west wall, the figure up and to the right
      {4, 8, 0, 5, 1, 5, 6},  // west wall, the figure down and to the right
      {3, 2, 9, 6, 8, 6, 2},  // east wall, the figure up and to the left
      {1, 8, 9, 6, 8, 6, 2},  // east wall, the figure down and to the left
      {7, 2, 4, 9, 4, 8, 4},  // south wall, the figure up and to the right
      {2, 7, 6, 0, 6, 1, 0},  // north wall, the figure down and to the left
  };
  for (const Case& c : cases) {
    world.blocked.clear();
    world.exits.clear();
    for (int16_t i = 0; i < 10; ++i) {  // walls all round, the exit one of their squares
      for (const auto& wall : {std::make_pair(int16_t{0}, i), std::make_pair(int16_t{9}, i),
                                                      std::make_pair(i, int16_t{0}), std::make_pair(i, int16_t{9})}) {
        world.blocked.insert(wall);
      }
    }
    world.blocked.erase({c.exitX, c.exitY});
    world.exits.insert({c.exitX, c.exitY});
    ZORBOBJ_CTRL walkers;
    auto* figure = new ZORBFIGUR(c.fromX, c.fromY, 1, &loader, FIGUR_LOOK{0, 0, 0, 0, 0, 0, 1, -1}, "Wanda", nullptr,
                                 &clock);
    figure->SetWorld(&world);
    walkers.Add(figure);
    walkers.SetOwnFigure(figure);
    figure->MoveTo(figure->X(), figure->Y(), c.exitX, c.exitY);
    const std::string where = std::to_string(c.exitX) + "," + std::to_string(c.exitY);
    ASSERT_TRUE(figure->Moving()) << where;
    const uint32_t start = clock.now;
    bool left = false, jumped = false;
    while (!left && clock.now - start < 20000) {
      clock.now += 40;
      walkers.StepMovements(clock.now);
      if (figure->Jumping() && !jumped) {  // the square the jump starts from
        jumped = true;
        EXPECT_EQ(figure->SquareX(), c.besideX) << where;
        EXPECT_EQ(figure->SquareY(), c.besideY) << where;
      }
      left = walkers.LeftLayer();
    }
    ASSERT_TRUE(left) << where;
    EXPECT_EQ(figure->JumpDirection(), c.jumpDirection) << where;
    EXPECT_EQ(figure->X() / 64, c.exitX) << where << ": the jump ends inside the exit square";
    EXPECT_EQ(figure->Y() / 64, c.exitY) << where;
  }
}

TEST_F(WalkTest, JumpDirectionsAndFacings) {
  struct Case {
    int16_t dx, dy;
    int16_t jumpDirection, facing;
  };
  const Case cases[] = {{1, 1, 3, 2}, {1, -1, 1, 0}, {1, 0, 2, 1}, {-1, 1, 5, 2},
                        {-1, -1, 7, 0}, {-1, 0, 6, 3}, {0, 1, 4, 2}, {0, -1, 0, 0}};
  ZORBFIGUR* figure = Figure(5, 5);
  for (const Case& c : cases) {
    figure->StartJump(static_cast<int16_t>(5 + c.dx), static_cast<int16_t>(5 + c.dy));
    EXPECT_EQ(figure->JumpDirection(), c.jumpDirection) << c.dx << "," << c.dy;
    EXPECT_EQ(figure->GetDirection(), c.facing) << c.dx << "," << c.dy;
  }
}

}  // namespace
