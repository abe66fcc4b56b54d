// The own figure: target layer from an exit, the click, the view following it, and leaving the
// layer at the end of the jump, on the small square map of the walking tests.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/figures/fake_world.h"
#include "tests/figures/figure_fixture.h"
#include "tests/gfx/gfx_support.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/playerview.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/figures/zorbplayer.h"

namespace {

// Records what the figure asks of the view.
class RecordingView : public PLAYER_VIEW {
 public:
  // Each Follow stores the point it was asked to bring into view, in order, so tests can compare
  // the whole list.
  void Follow(int32_t x, int32_t y) override { followed.emplace_back(x, y); }
  void StopScroll() override { ++stops; }
  void Click() override { ++clicks; }

  std::vector<std::pair<int32_t, int32_t>> followed;
  int stops = 0;
  int clicks = 0;
};

// Fixture for the own figure: a recording view, a fake world and a fake clock, with 40 ms frames
// run by RunUntil.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(loader.Init(), 0); }
  // The own figure on square (sx, sy) of layer 1, added to the object control.
  ZORBPLAYER* Player(int16_t sx, int16_t sy) {
    auto* player = new ZORBPLAYER(sx, sy, 1, 5, &loader, FIGUR_LOOK{0, 0, 0, 0, 0, 0, 1, -1}, "Ich", nullptr, &clock,
                                  &view);
    player->SetWorld(&world);
    objects.Add(player);
    // As the own figure of the object control, its leaving is reported by that control's LeftLayer
    // too.
    objects.SetOwnFigure(player);
    return player;
  }
  // Runs 40 ms frames until `done` or ten seconds.
  template <typename Done>
  void RunUntil(Done done) {
    const uint32_t start = clock.now;
    // The ten-second limit ends a test whose condition never comes true.
    while (!done() && clock.now - start < 10000) {
      clock.now += 40;
      objects.StepMovements(clock.now);
      objects.StepAll(clock.now);
    }
  }
  // Centre of a square in pixels: square 2 gives 64*2 + 32 = 160.
  static int32_t Centre(int16_t square) { return 64 * square + 32; }

  CollectedLog log;
  FakeWorldClock clock;
  FakeWorld world;
  RecordingView view;
  GLOB_LOADER loader{DEMO_WORLD};
  ZORBOBJ_CTRL objects;
};

TEST_F(PlayerTest, AJumpThroughAnExitTakesItsCellValueAsTargetLayerAndLeavesTheLayer) {
  world.exits.insert({2, 4});
  world.exitValue = 7;
  ZORBPLAYER* player = Player(2, 2);
  player->MoveTo(player->X(), player->Y(), 2, 4);
  // The target layer comes from the exit's value as soon as MoveTo is called, before any frame,
  // and the view hears one click.
  EXPECT_EQ(player->TargetLayer(), 7);
  EXPECT_EQ(view.clicks, 1);
  EXPECT_EQ(player->GetPose(), FIGUR_WALK) << "the walk starts at once";
  RunUntil([&] { return player->Jumping(); });
  ASSERT_TRUE(player->Jumping());
  EXPECT_FALSE(player->LeftLayer());
  // While jumping the scroll is not stopped; it stops once, when the layer is left.
  EXPECT_EQ(view.stops, 0);
  RunUntil([&] { return player->LeftLayer(); });
  EXPECT_TRUE(player->LeftLayer());
  EXPECT_FALSE(player->Jumping());
  EXPECT_EQ(player->GetPose(), FIGUR_STAND);
  EXPECT_EQ(view.stops, 1);
  EXPECT_EQ(player->TargetLayer(), 7);
  // Leaving keeps the figure's own layer at 1; only the target is 7.
  EXPECT_EQ(player->Layer(), 1);
  EXPECT_TRUE(CollectedLog::Has("ZorbelixClient: Figur leaves layer..."));
  EXPECT_TRUE(objects.LeftLayer()) << "the client learns that its own figure left";
}

TEST_F(PlayerTest, AClickOnABlockedSquareWithoutCellValueDoesNothing) {
  world.blocked.insert({4, 2});
  ZORBPLAYER* player = Player(2, 2);
  player->MoveTo(player->X(), player->Y(), 4, 2);
  EXPECT_FALSE(player->Moving());
  EXPECT_EQ(player->TargetLayer(), 0);
  EXPECT_EQ(view.clicks, 0);
  // The figure stays on the centre of square 2 and the view hears no click.
  EXPECT_EQ(player->X(), Centre(2));
}

TEST_F(PlayerTest, TheViewFollowsEveryFourthSquareAndAtTheDestination) {
  ZORBPLAYER* player = Player(1, 1);
  player->MoveTo(player->X(), player->Y(), 8, 1);
  EXPECT_EQ(view.clicks, 1);
  EXPECT_TRUE(CollectedLog::Has("MOVE:Player from: 1 :1 to dest_xpos: 8 dest_ypos:1 SSS 7"));
  RunUntil([&] { return !player->Moving(); });
  // From square 1 to 8 the view follows after four squares, at square 5, and at the destination,
  // square 8.
  const std::vector<std::pair<int32_t, int32_t>> sevenSquares = {{Centre(5), Centre(1)}, {Centre(8), Centre(1)}};
  EXPECT_EQ(view.followed, sevenSquares);
  EXPECT_TRUE(CollectedLog::Has("Player: Reached Pos"));
  EXPECT_TRUE(CollectedLog::Has("Zorbelix ZORBPLAYER: Moving..."));
  EXPECT_TRUE(CollectedLog::Has("Move:Player dest_xpos: 8 dest_ypos:1 tile_x :5 tile_y: 1 distance 3"));
  // Reaching the destination sets the square count back to 0.
  EXPECT_EQ(player->SquaresSinceFollow(), 0);

  // The count starts anew after the destination: two squares back are followed only at the end.
  view.followed.clear();
  player->MoveTo(player->X(), player->Y(), 6, 1);
  RunUntil([&] { return !player->Moving(); });
  const std::vector<std::pair<int32_t, int32_t>> twoSquares = {{Centre(6), Centre(1)}};
  // From 8 back to 6 is two squares, short of four, so the only follow is at the destination.
  EXPECT_EQ(view.followed, twoSquares);
  EXPECT_EQ(view.clicks, 2);
}

TEST_F(PlayerTest, WithoutAViewTheFigureStillWalksAndLeaves) {
  world.exits.insert({3, 2});
  // With a null view the figure must still walk, jump and leave; this test does not make it the
  // own figure of the object control.
  auto* player = new ZORBPLAYER(1, 2, 2, 6, &loader, FIGUR_LOOK{0, 0, 0, 0, 0, 0, 1, -1}, "Ich", nullptr, &clock, nullptr);
  player->SetWorld(&world);
  objects.Add(player);
  player->MoveTo(player->X(), player->Y(), 3, 2);
  RunUntil([&] { return player->LeftLayer(); });
  EXPECT_TRUE(player->LeftLayer());
  EXPECT_EQ(player->TargetLayer(), 3);
}

}  // namespace
