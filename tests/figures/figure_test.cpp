// Figures: picture numbers per pose and direction, poses with their phase rates, caps and ends,
// blinking and expressions, shared part libraries, hobby and stat matches, and composed figures
// compared with reference pictures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/txt/korfont.h"
#include "tests/figures/figure_fixture.h"
#include "tests/gfx/gfx_support.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"

namespace {

// Walk at direction 3, phase 12 gives feet 13 * 3 + 12 = 51. Jump at direction 1, phase 5 gives 10
// * 1 + 5 = 15. Gesture and give take their feet from the stand library.
TEST(FigurPictures, NumbersPerPoseDirectionAndPhase) {
  struct Case {
    int16_t pose, d, p;
    FIGUR_FEET_LIBRARY feetLibrary;
    int16_t feet, armLeft, armRight;
  };
  const Case cases[] = {
      {FIGUR_STAND, 2, 4, FIGUR_FEET_STAND, 12, 33, 26},
      {FIGUR_IDLE, 1, 4, FIGUR_FEET_STAND, 10, 20, 13},
      {FIGUR_WALK, 3, 12, FIGUR_FEET_WALK, 51, 51, 51},
      {FIGUR_JUMP, 1, 5, FIGUR_FEET_JUMP, 15, 70, 70},
      {FIGUR_GESTURE, 0, 6, FIGUR_FEET_STAND, 0, 7, 110},
      {FIGUR_GIVE, 3, 12, FIGUR_FEET_STAND, 18, 46, 207},
      {FIGUR_HOVER, 2, 2, FIGUR_FEET_JUMP, 29, 89, 89},
      {FIGUR_WALK_GESTURE, 1, 3, FIGUR_FEET_WALK, 16, 16, 120},
  };
  for (const Case& c : cases) {
    const FIGUR_FEET_PICTURE feet = FIGUR_FeetPicture(c.pose, c.d, c.p);
    EXPECT_EQ(feet.library, c.feetLibrary) << "pose " << c.pose;
    EXPECT_EQ(feet.picture, c.feet) << "pose " << c.pose;
    EXPECT_EQ(FIGUR_ArmLeftPicture(c.pose, c.d, c.p), c.armLeft) << "pose " << c.pose;
    EXPECT_EQ(FIGUR_ArmRightPicture(c.pose, c.d, c.p), c.armRight) << "pose " << c.pose;
  }
  // Directions 2 and 3 at the same expression and blink give 64 and 96, so face pictures step by
  // 32 per direction.
  EXPECT_EQ(FIGUR_FacePicture(0, 9, 1), 0) << "from behind always picture 0";
  EXPECT_EQ(FIGUR_FacePicture(1, 0, 0), 1);
  EXPECT_EQ(FIGUR_FacePicture(2, 15, 1), 64);
  EXPECT_EQ(FIGUR_FacePicture(3, 15, 1), 96);
  EXPECT_EQ(FIGUR_ShadePicture(1), 1);
  EXPECT_EQ(FIGUR_ShadePicture(2), 0);
  // Index 4 is the last part drawn, so it is the one in front.
  EXPECT_EQ(FIGUR_DrawOrder(2)[2], FIGUR_PART_BODY);
  EXPECT_EQ(FIGUR_DrawOrder(1)[4], FIGUR_PART_ARMR) << "facing right the right arm is in front";
  EXPECT_EQ(FIGUR_DrawOrder(3)[4], FIGUR_PART_ARML);
  EXPECT_EQ(FIGUR_DrawOrder(0)[4], FIGUR_PART_BODY) << "from behind the body covers both arms";
}

// A figure of the demo world on square (3, 2) with hair 1, arms 0 and 1, body 1.
class FigureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(loader.Init(), 0); }
  // Each figure gets the next id, 1 for the first. The vector owns it until the fixture ends or a
  // test pops it.
  ZORBFIGUR* Make(const FIGUR_LOOK& look = {1, 0, 1, 1, 0, 7, 1, -1}, const char* name = "Anna") {
    figures.push_back(std::make_unique<ZORBFIGUR>(3, 2, static_cast<int32_t>(figures.size() + 1), &loader, look, name,
                                                  nullptr, &clock));
    return figures.back().get();
  }
  // Moves the world time on by `ms` and steps the figure.
  int32_t Step(ZORBFIGUR* figure, uint32_t ms) {
    // The figure receives the absolute world time. The tests read its return as 1 when a phase or
    // pose moved and 0 otherwise.
    clock.now += ms;
    return figure->StepAnimation(clock.now);
  }
  CollectedLog log;
  FakeWorldClock clock;
  GLOB_LOADER loader{DEMO_WORLD};
  std::vector<std::unique_ptr<ZORBFIGUR>> figures;
};

TEST_F(FigureTest, CreationPlacesTheFigureOnItsSquare) {
  ZORBFIGUR* figure = Make({1, 0, 1, 1, 0, 7, 1, 12});
  ASSERT_EQ(figure->InitResult(), 0);
  // The figure stands at the middle of its 64-pixel square: 64 * 3 + 32 = 224 across and 64 * 2 +
  // 32 = 160 down. Its depth is 64 * 2 + 218 = 346.
  EXPECT_EQ(figure->X(), 64 * 3 + 32);
  EXPECT_EQ(figure->Y(), 64 * 2 + 32);
  EXPECT_EQ(figure->Depth(), 64 * 2 + 218);
  EXPECT_EQ(figure->GetDirection(), 2);
  EXPECT_EQ(figure->GetPose(), FIGUR_STAND);
  EXPECT_EQ(figure->Stat(4), 4);
  EXPECT_EQ(figure->HeldItemNumber(), 0) << "a held type gives number 0";
  // The default look has -1 as its last field, which gives -1 here.
  EXPECT_EQ(Make()->HeldItemNumber(), -1);
  EXPECT_EQ(figure->GetAttributeB(), 7);
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Zorbfigur: Figur created: 1"));
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Zorbfigur: OK"));
}

TEST_F(FigureTest, AMissingPartFailsTheFigure) {
  ZORBFIGUR* figure = Make({1, 0, 1, 40, 0, 0, 1, -1});
  EXPECT_EQ(figure->InitResult(), -1);
  EXPECT_TRUE(CollectedLog::Has("Zorbelix Figur: Alloc BODY failed."));
}

TEST_F(FigureTest, StandingTurnsIdleOnADrawDivisibleBy1000AndReturnsAfterSixPhases) {
  ZORBFIGUR* figure = Make();
  // The first draw, 999, is not divisible by 1000 and keeps the figure standing. The second, 2000,
  // is divisible and starts the idle pose.
  clock.script = {999, 2000};
  EXPECT_EQ(Step(figure, 40), 0);
  EXPECT_EQ(figure->GetPose(), FIGUR_STAND);
  EXPECT_EQ(Step(figure, 40), 1);
  EXPECT_EQ(figure->GetPose(), FIGUR_IDLE);
  std::vector<int16_t> phases;
  // Idle advances one phase per 100 ms. The step after phase 5 returns the figure to standing,
  // which shows here as -1.
  for (int i = 0; i < 6; ++i) {
    Step(figure, 100);
    phases.push_back(figure->GetPose() == FIGUR_IDLE ? figure->FeetPhase() : -1);
  }
  EXPECT_EQ(phases, (std::vector<int16_t>{1, 2, 3, 4, 5, -1}));
  EXPECT_EQ(figure->GetPose(), FIGUR_STAND);
}

TEST_F(FigureTest, PhasesAdvanceByWholePeriodsWithTheirCaps) {
  ZORBFIGUR* figure = Make();
  figure->SetPose(FIGUR_WALK);
  // Walking has a 50 ms period. Later, 125 ms gives two periods with 25 ms left over, and the next
  // 25 ms completes a fourth phase.
  EXPECT_EQ(Step(figure, 49), 0) << "less than one period changes nothing";
  EXPECT_EQ(Step(figure, 1), 1);
  EXPECT_EQ(figure->FeetPhase(), 1);
  Step(figure, 125);  // two whole periods; the rest is kept
  EXPECT_EQ(figure->FeetPhase(), 3);
  Step(figure, 25);
  EXPECT_EQ(figure->FeetPhase(), 4);
  // 2000 ms is 40 walk periods, but at most 13 are applied, which is one full cycle. So the phase
  // stays at 4.
  Step(figure, 50 * 40);  // capped at 13 phases: a full cycle
  EXPECT_EQ(figure->FeetPhase(), 4);
  figure->SetPose(FIGUR_HOVER);
  Step(figure, 100 * 7);  // capped at 3: the arms cycle 0..2 and come back
  EXPECT_EQ(figure->ArmPhase(), 0);
  EXPECT_EQ(figure->FeetPhase(), 9);
}

TEST_F(FigureTest, PosesEndWhereTheyShould) {
  ZORBFIGUR* figure = Make();
  figure->SetPose(FIGUR_JUMP);
  // Twelve jump steps of 100 ms bring the arm to phase 12, and the next step moves it past 12.
  for (int i = 0; i < 12; ++i) Step(figure, 100);
  EXPECT_EQ(figure->GetPose(), FIGUR_JUMP);
  EXPECT_EQ(figure->FeetPhase(), 9) << "the feet are held at phase 9";
  Step(figure, 100);
  EXPECT_EQ(figure->GetPose(), FIGUR_HOVER) << "an arm passing phase 12 hovers";
  // Gesture and give both hold at arm phase 12 for one step, then end in standing.
  for (int16_t pose : {FIGUR_GESTURE, FIGUR_GIVE}) {
    figure->SetPose(pose);
    for (int i = 0; i < 12; ++i) Step(figure, 100);
    EXPECT_EQ(figure->GetPose(), pose);
    EXPECT_EQ(figure->ArmPhase(), 12);
    Step(figure, 100);
    EXPECT_EQ(figure->GetPose(), FIGUR_STAND);
  }
  figure->SetPose(FIGUR_WALK_GESTURE);
  // Thirteen 50 ms steps finish the walking wave.
  for (int i = 0; i < 13; ++i) Step(figure, 50);
  EXPECT_EQ(figure->GetPose(), FIGUR_WALK) << "back to walking once the wave is done";
}

TEST_F(FigureTest, BlinkingLastsTenDrawsAfterItStarts) {
  ZORBFIGUR* figure = Make();
  // 7 is not divisible by 40, so the first compose starts no blink. 80 is divisible, so the blink
  // starts on the second compose and shows for it and ten more. After that, the fallback 1 starts
  // none.
  clock.script = {7, 80};
  std::vector<int16_t> blinks;
  for (int i = 0; i < 14; ++i) {
    figure->Compose();
    blinks.push_back(figure->Blink());
  }
  EXPECT_EQ(blinks, (std::vector<int16_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(FigureTest, ExpressionsCycleAndTheBackViewShowsPictureZero) {
  ZORBFIGUR* figure = Make();
  std::vector<int16_t> seen;
  for (int i = 0; i < 4; ++i) {
    // The three expressions, 0 to 2, wrap in both directions, starting from 0.
    figure->NextExpression();
    seen.push_back(figure->GetExpression());
  }
  for (int i = 0; i < 4; ++i) {
    figure->PreviousExpression();
    seen.push_back(figure->GetExpression());
  }
  EXPECT_EQ(seen, (std::vector<int16_t>{1, 2, 0, 1, 0, 2, 1, 0}));
  // From behind every expression and blink draws the same head.
  figure->SetDirection(0);
  figure->SetExpression(0);
  figure->Compose();
  const auto reference = RowsOf(figure->Picture().surface);
  // Expression 9, plus a blink started by the scripted 0, still draws the same back view as
  // expression 0.
  figure->SetExpression(9);
  clock.script = {0};
  figure->Compose();
  EXPECT_EQ(figure->Blink(), 1);
  EXPECT_EQ(RowsOf(figure->Picture().surface), reference);
}

TEST_F(FigureTest, HairNinetyNineDrawsNoFace) {
  ZORBFIGUR* figure = Make({FIGUR_NO_FACE_HAIR, 0, 0, 0, 0, 0, 1, -1});
  EXPECT_TRUE(figure->NoFace());
  clock.script = {0};  // a blink would be drawn by a face
  figure->Compose();
  EXPECT_EQ(figure->Blink(), 0) << "no face drawn, so no blink started";
  // Exchanging to hair 2 gives the figure a face again.
  EXPECT_EQ(figure->ExchangePart(GLOB_PART_HAIR, 2), 0);
  EXPECT_FALSE(figure->NoFace());
}

TEST_F(FigureTest, ExchangingAPartKeepsSharedLibrariesForOthers) {
  ZORBFIGUR* first = Make({5, 0, 0, 0, 0, 0, 1, -1});
  ZORBFIGUR* second = Make({5, 0, 0, 0, 0, 0, 2, -1});
  // Both figures use hair library 5, so it has two users.
  EXPECT_EQ(loader.PartUsers(GLOB_PART_HAIR, 5), 2);
  EXPECT_EQ(first->ExchangePart(GLOB_PART_HAIR, 6), 0);
  EXPECT_EQ(loader.PartUsers(GLOB_PART_HAIR, 5), 1);
  // Body 77 has no library, so the exchange fails with -1 and logs.
  EXPECT_EQ(first->ExchangePart(GLOB_PART_BODY, 77), -1);
  EXPECT_TRUE(CollectedLog::Has("ZORBELIX Figurbody: Cannot alloc body library."));
  // Destroying the second figure releases its hair 5. That leaves no user, since the first figure
  // already moved to hair 6.
  figures.pop_back();  // the second figure leaves
  EXPECT_EQ(loader.PartUsers(GLOB_PART_HAIR, 5), 0);
  (void)second;
}

TEST_F(FigureTest, HobbyAndStatMatches) {
  ZORBFIGUR* a = Make();
  ZORBFIGUR* b = Make();
  const int16_t hobbiesA[4] = {1, 2, 3, 3};
  const int16_t hobbiesB[4] = {3, 9, 1, 8};
  const int16_t statsA[5] = {4, 4, 0, 8, 5};
  const int16_t statsB[5] = {4, 6, 8, 0, 5};
  a->SetInfo(hobbiesA, statsA, "Bremen");
  b->SetInfo(hobbiesB, statsB, "Ulm");
  // Three of A's four hobbies find a match in B, at 25 points each.
  EXPECT_EQ(a->HobbyMatch(*b), 75) << "1-1, 3-3 twice";
  // Per stat, equal values give 20, a difference of 2 gives 14 and a difference of 8 gives 2. So
  // five equal stats give 100.
  EXPECT_EQ(a->StatMatch(*b), 20 + 14 + 2 + 2 + 20);
  EXPECT_EQ(a->StatMatch(*a), 100);
  EXPECT_STREQ(b->HomeTown(), "Ulm");
}

// One composed figure per direction (columns) for standing, walking, jumping, gesturing and giving
// (rows), on a green ground.
TEST_F(FigureTest, ComposedFiguresLookLikeTheirReference) {
  GFXOBJ16 sheet{};
  // The sheet has four columns, one per direction, and five rows, one per pose.
  ASSERT_EQ(GFXOBJ16_Create(&sheet, 0, 0, FIGUR_WIDTH * 4, FIGUR_HEIGHT * 5, 0), 0);
  GFXOBJ16_FillAll(&sheet, 0x5D48);
  struct Row {
    int16_t pose;
    int32_t steps;
    uint32_t period;
  };
  const Row rows[] = {{FIGUR_STAND, 0, 0}, {FIGUR_WALK, 3, 50}, {FIGUR_JUMP, 6, 100}, {FIGUR_GESTURE, 5, 100},
                      {FIGUR_GIVE, 6, 100}};
  ZORBFIGUR* figure = Make({1, 0, 1, 1, 1, 0, 2, -1});
  for (int32_t r = 0; r < 5; ++r) {
    for (int16_t d = 0; d < 4; ++d) {
      figure->SetDirection(d);
      // The pose is set anew for each direction, then stepped its row's number of periods on the
      // shared clock before composing.
      figure->SetPose(rows[r].pose);
      for (int32_t s = 0; s < rows[r].steps; ++s) Step(figure, rows[r].period);
      ASSERT_EQ(figure->Compose(), 0);
      // Copies the whole composed picture into cell (d, r) of the sheet, using the transparent
      // mode so the ground stays where the figure is transparent.
      GFXOBJ16_DrawPart(&figure->Picture(), 0, 0, 0, 0, static_cast<int16_t>(FIGUR_WIDTH * d),
                        static_cast<int16_t>(FIGUR_HEIGHT * r), nullptr, &sheet, GFXOBJ16_TRANSPARENT);
    }
  }
  ExpectLikeReference(sheet, "figure_poses.png");
  // Clears the sheet created at the start of the test.
  GFXOBJ16_Clear(&sheet);
}

}  // namespace
