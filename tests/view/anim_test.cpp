// Animations and the animation system: frame order, ends and hooks, the update interval, and
// animated sprites.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/src/obj/anim.h"
#include "engine/gfx/src/obj/animsys.h"
#include "tests/view/view_fixture.h"

namespace {

// An animation that records its frames and hooks.
class RecordingAnimation : public ANIMATION {
 public:
  // Runs on the fake clock, so the tests move time by hand through FakeNow.
  RecordingAnimation() : ANIMATION(FakeClock) {}
  // Records the frame each time it changes, including the first frame shown by Start.
  void OnFrameChanged() override { shown.push_back(current); }
  void OnFinished() override { ++finished; }
  void OnWrapped() override { ++wrapped; }
  std::vector<int16_t> shown;
  int finished = 0;
  int wrapped = 0;
};

class AnimTest : public ::testing::Test {
 protected:
  // Every test starts at time 1000.
  AnimTest() { FakeNow() = 1000; }
  // Updates `system` `frames` times, 40 ms apart.
  void RunFrames(ANIM_SYSTEM& system, int frames) {
    for (int i = 0; i < frames; ++i) {
      FakeNow() += 40;
      system.Update();
    }
  }
  CollectedLog log;
  FrameLibrary frames{8, 4, 4};
};

TEST_F(AnimTest, OrderEndsAndHooks) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::vector<int16_t> shown;
    int finished, wrapped;
  };
  // Start shows the first frame at once, and each 40 ms update with a 40 ms frame time then steps
  // one frame. A loop over 2-4 shows 7 frames in 6 updates and wraps twice. A once animation stops
  // after 4 and calls OnFinished. Backward starts at 2 and runs 4, 3, 2. Backward once ends on its
  // first step.
  const Case cases[] = {
      {"loop", 0, {2, 3, 4, 2, 3, 4, 2}, 0, 2},
      {"once", ANIM_ONCE, {2, 3, 4}, 1, 0},
      {"backward", ANIM_BACKWARD, {2, 4, 3, 2, 4, 3, 2}, 0, 2},
      {"backward once", ANIM_BACKWARD | ANIM_ONCE, {2}, 1, 0},
  };
  for (const Case& c : cases) {
    ANIM_SYSTEM system(4, 4, 0, FakeClock);
    RecordingAnimation animation;
    animation.Setup(&frames.library, 2, 4, 40, c.flags);
    system.AddAnimation(&animation);
    RunFrames(system, 2);
    EXPECT_TRUE(animation.shown.empty()) << c.name << ": set up animations stay stopped";
    animation.Start();
    RunFrames(system, 6);
    EXPECT_EQ(animation.shown, c.shown) << c.name;
    EXPECT_EQ(animation.finished, c.finished) << c.name;
    EXPECT_EQ(animation.wrapped, c.wrapped) << c.name;
    EXPECT_EQ(animation.IsRunning(), c.finished == 0 ? 1 : 0) << c.name;
    // Removed with 0, so the system does not delete this stack object.
    system.RemoveAnimation(&animation, 0);
  }
}

TEST_F(AnimTest, StopAndResume) {
  ANIM_SYSTEM system(4, 4, 0, FakeClock);
  RecordingAnimation animation;
  animation.Setup(&frames.library, 0, 5, 40, 0);
  system.AddAnimation(&animation);
  animation.Start();
  RunFrames(system, 2);
  animation.Stop();
  // Stop leaves ANIM_PAUSED set and ANIM_RUNNING cleared.
  EXPECT_EQ(animation.Flags() & (ANIM_RUNNING | ANIM_PAUSED), ANIM_PAUSED);
  RunFrames(system, 3);
  EXPECT_EQ(animation.shown, (std::vector<int16_t>{0, 1, 2}));
  animation.Resume();
  // 39 ms after Resume is 1 ms short of the frame time, because Resume restarts it.
  FakeNow() += 39;
  system.Update();
  EXPECT_EQ(animation.Current(), 2) << "resume restarts the frame time";
  FakeNow() += 1;
  system.Update();
  EXPECT_EQ(animation.Current(), 3);
  system.RemoveAnimation(&animation, 0);
}

TEST_F(AnimTest, AnAnimationAdvancesAtMostOncePerUpdate) {
  // The third argument 100 spaces the system's updates. With 50 ms steps from 1000, only every
  // second Update advances, and it returns 1 then. The animation steps once per such Update even
  // though 100 ms covers 2.5 of its 40 ms frames: 5 steps from 0 give frame 5.
  ANIM_SYSTEM system(4, 4, 100, FakeClock);
  RecordingAnimation animation;
  animation.Setup(&frames.library, 0, 7, 40, 0);
  system.AddAnimation(&animation);
  animation.Start();
  std::vector<int32_t> counts;
  for (int i = 0; i < 10; ++i) {
    FakeNow() += 50;
    counts.push_back(system.Update());
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(animation.Current(), 5);
  system.RemoveAnimation(&animation, 0);
}

TEST_F(AnimTest, FramesBeyondTheLibraryAreCutAndShowNothing) {
  ANIM_SYSTEM system(4, 4, 0, FakeClock);
  RecordingAnimation animation;
  // Frames 6-30 are asked for, but the last is cut to 8. Frame 8 has no object in the library, and
  // the once animation finishes at the update after it.
  animation.Setup(&frames.library, 6, 30, 40, ANIM_ONCE);
  EXPECT_EQ(animation.Last(), 8);
  system.AddAnimation(&animation);
  animation.Start();
  EXPECT_EQ(frames.FrameOf(animation.GetFrameObject()), 6);
  RunFrames(system, 2);
  EXPECT_EQ(animation.Current(), 8);
  EXPECT_EQ(animation.GetFrameObject(), nullptr);
  RunFrames(system, 1);
  EXPECT_EQ(animation.finished, 1);
  system.RemoveAnimation(&animation, 0);
}

TEST_F(AnimTest, SystemListsAndRemoval) {
  // The first size is the library list and the second the animation list, as
  // AFailedListLeavesTheSystemInvalid's log messages show. A library list of 1 makes the second
  // AddLibrary fail.
  ANIM_SYSTEM system(1, 2, 0, FakeClock);
  ASSERT_EQ(system.IsValid(), 1);
  EXPECT_EQ(system.AddLibrary(&frames.library), 0);
  EXPECT_EQ(system.AddLibrary(&frames.library), -1) << "full";
  EXPECT_EQ(system.RemoveLibrary(&frames.library), 0);
  // Removing a library that is not listed fails.
  EXPECT_EQ(system.RemoveLibrary(0), -1);
  auto* owned = new RecordingAnimation;
  EXPECT_EQ(system.AddAnimation(owned), 0);
  EXPECT_EQ(system.RemoveAnimation(owned, 1), 0);  // deleted by the system (the leak check sees it)
  RecordingAnimation other;
  // Removing an animation that was never added returns -1.
  EXPECT_EQ(system.RemoveAnimation(&other, 0), -1);
}

TEST_F(AnimTest, AFailedListLeavesTheSystemInvalid) {
  // A negative size makes the list allocation fail and leaves the system invalid. An invalid
  // system refuses AddAnimation, and its Update returns 0.
  ANIM_SYSTEM system(-1, 4, 0, FakeClock);
  EXPECT_EQ(system.IsValid(), 0);
  EXPECT_TRUE(CollectedLog::Has("ANIM_SYSTEM: Cannot alloc lib_list."));
  ANIM_SYSTEM second(4, -1, 0, FakeClock);
  EXPECT_TRUE(CollectedLog::Has("ANIM_SYSTEM: Cannot alloc anim_list."));
  RecordingAnimation animation;
  EXPECT_EQ(second.AddAnimation(&animation), -1);
  EXPECT_EQ(second.Update(), 0);
}

TEST_F(AnimTest, AnAnimatedSpriteShowsItsFrameAtItsPosition) {
  ANIM_SYSTEM system(4, 4, 0, FakeClock);
  {
    ANIM_SPRITE sprite(30, 20, &system, &frames.library, 1, 3, 40, 0);
    // Before Start the sprite has no graphic. Start shows frame 1 at the sprite's (30, 20), and
    // one update moves it to frame 2.
    EXPECT_EQ(sprite.Sprite().GetGraphic(), nullptr);
    sprite.Start();
    GFXOBJ16* shown = sprite.Sprite().GetGraphic();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(frames.FrameOf(shown), 1);
    EXPECT_EQ(shown->x, 30);
    EXPECT_EQ(shown->y, 20);
    RunFrames(system, 1);
    EXPECT_EQ(frames.FrameOf(sprite.Sprite().GetGraphic()), 2);
  }
  EXPECT_EQ(system.Update(), 0) << "a destroyed animated sprite left the system";
}

// A 10 x 10 target at (100, 100), a background of colour 7 covering the same place, and a 4 x 4
// sprite of frame 0.
class SpriteDrawTest : public ::testing::Test {
 protected:
  SpriteDrawTest() {
    EXPECT_EQ(GFXOBJ16_Create(&target, 100, 100, 10, 10, 0), 0);
    EXPECT_EQ(GFXOBJ16_Create(&background, 100, 100, 10, 10, 0), 0);
    GFXOBJ16_FillAll(&target, 0);
    GFXOBJ16_FillAll(&background, 7);
  }
  ~SpriteDrawTest() override {
    GFXOBJ16_Clear(&target);
    GFXOBJ16_Clear(&background);
  }
  // Reads a target pixel relative to the target's corner at (100, 100).
  uint16_t At(int x, int y) const { return PixelOf(target.surface, x, y); }
  CollectedLog log;
  FrameLibrary frames{1, 4, 4};
  GFXOBJ16 target{}, background{};
};

TEST_F(SpriteDrawTest, DrawIsCutToTheTarget) {
  SPRITE sprite(frames.library.Object(0), 108, 98);
  // At (108, 98) the 4 x 4 sprite covers target columns 8-11 and rows -2 to 1. Only columns 8-9
  // and rows 0-1 fall inside the target and get ink; (7, 0) and (8, 2) stay 0.
  ASSERT_EQ(sprite.Draw(&target), 0);
  const uint16_t ink = FrameColour(0);
  EXPECT_EQ(At(8, 0), ink);
  EXPECT_EQ(At(9, 1), ink);
  EXPECT_EQ(At(7, 0), 0);
  EXPECT_EQ(At(8, 2), 0);
  sprite.SetPosition(200, 200);
  EXPECT_EQ(sprite.Draw(&target), 0) << "outside: nothing drawn, no failure";
}

TEST_F(SpriteDrawTest, DrawRepairRestoresTheOldPlace) {
  SPRITE sprite(frames.library.Object(0), 100, 100);
  sprite.Draw(&target);
  sprite.SetPosition(105, 105);
  // Restores the background over the old 4 x 4 place, target pixels 0-3, and then draws at the new
  // place, 5-8.
  ASSERT_EQ(sprite.DrawRepair(&target, &background, 100, 100), 0);
  EXPECT_EQ(At(0, 0), 7);
  EXPECT_EQ(At(3, 3), 7);
  EXPECT_EQ(At(4, 4), 0) << "outside the old place nothing is repaired";
  EXPECT_EQ(At(5, 5), FrameColour(0));
  // Erase at the new place puts the background back over pixels 5-8.
  ASSERT_EQ(sprite.Erase(&target, &background, 105, 105), 0);
  EXPECT_EQ(At(5, 5), 7);
  EXPECT_EQ(At(8, 8), 7);
}

}  // namespace
