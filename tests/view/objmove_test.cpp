// Moving objects: sub-pixel steps, step counts and arrival, the 16 directions, turning and steering,
// and the timers of timed objects, driven by the object control's maintenance pass.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/src/obj/objctrl.h"
#include "engine/gfx/src/obj/objmove.h"
#include "tests/view/view_fixture.h"

namespace {

// A mover that counts its arrival callbacks, so a test can check that arrival is reported exactly
// once.
class CountingMover : public OBJ_MOVER {
 public:
  CountingMover() : OBJ_MOVER(0, nullptr) {}
  void OnArrived() override { ++arrivals; }
  int arrivals = 0;
};

// The x moves of `steps` maintenance passes of a mover with velocity (vx, 0).
std::vector<int32_t> XMoves(float vx, int steps) {
  OBJ_CTRL_BASE objects;
  auto* mover = new CountingMover;
  objects.Add(mover);
  mover->MoveEndlessly(vx, 0);
  std::vector<int32_t> moves;
  for (int i = 0; i < steps; ++i) {
    // Each entry is the whole-pixel change of x over one pass. The fraction left over stays in the
    // mover and shows up in a later pass.
    const int32_t before = mover->GetX();
    objects.Maintain();
    moves.push_back(mover->GetX() - before);
  }
  return moves;
}

TEST(ObjMove, FractionsAccumulateIntoWholePixels) {
  // At 0.5 per pass the sums are 0.5, 1.0, 1.5 and 2.0, so whole pixels appear only on the second
  // and fourth passes. At -1.5 the first pass moves -1 and the next moves -2, reaching -3, with
  // the half pixel carried between them.
  EXPECT_EQ(XMoves(0.5f, 4), (std::vector<int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(XMoves(-1.5f, 4), (std::vector<int32_t>{-1, -2, -1, -2}));
  EXPECT_EQ(XMoves(2.0f, 2), (std::vector<int32_t>{2, 2}));
}

TEST(ObjMove, AMoveOfThreeStepsArrivesAfterTheThirdThatMoved) {
  OBJ_CTRL_BASE objects;
  auto* mover = new CountingMover;
  objects.Add(mover);
  // Passes that add only half a pixel move nothing, return 0 and do not count as steps. Only the
  // three passes that move count, so the move ends after six passes at (3, 3), and later passes
  // return 0 because it has stopped.
  mover->Move(0.5f, 0.5f, 3);
  std::vector<int32_t> results;
  for (int i = 0; i < 8; ++i) results.push_back(objects.Maintain());
  EXPECT_EQ(results, (std::vector<int32_t>{0, 2, 0, 2, 0, 2, 0, 0}));
  EXPECT_EQ(mover->GetX(), 3);
  EXPECT_EQ(mover->GetY(), 3);
  EXPECT_EQ(mover->HasArrived(), 1);
  EXPECT_EQ(mover->IsMoving(), 0);
  EXPECT_EQ(mover->arrivals, 1);
}

TEST(ObjMove, DirectionsWrapAndInvalidOnesReadAsZero) {
  CountingMover mover;
  struct Case {
    int16_t from, by, expected;
  };
  // Directions wrap modulo 16: 15 + 1 gives 0, 0 - 1 gives 15, and 14 + 5 = 19 gives 3.
  for (const Case& c : {Case{15, 1, 0}, Case{0, -1, 15}, Case{3, 4, 7}, Case{14, 5, 3}}) {
    mover.SetDirection(c.from);
    mover.TurnBy(c.by);
    EXPECT_EQ(mover.GetDirection(), c.expected) << c.from << " by " << c.by;
  }
  // Setting -1 reads back 0 rather than wrapping to 15, and 16 also reads 0.
  mover.SetDirection(16);
  EXPECT_EQ(mover.GetDirection(), 0);
  mover.SetDirection(-1);
  EXPECT_EQ(mover.GetDirection(), 0);
}

TEST(ObjMove, TurnSignToAPoint) {
  CountingMover mover;  // at (0, 0): angles are measured from (40, 40)
  struct Case {
    const char* name;
    int16_t direction;
    int32_t px, py;
    int32_t sign;
  };
  // As DirectionTo below shows, direction 0 points up, 4 right and 8 down. A sign of 1 turns
  // clockwise and -1 anticlockwise, while 0 means the point already lies within the current
  // direction, as for the point about 10 degrees off up.
  const Case cases[] = {
      {"right of direction 0", 0, 140, 40, 1},
      {"right of direction 4", 4, 140, 40, 0},
      {"10 degrees beside up", 0, 40 + 18, 40 - 100, 0},
      {"left of direction 0", 0, -60, 40, -1},
      {"up from direction 4", 4, 40, -60, -1},
      {"down from direction 4", 4, 40, 140, 1},
      {"up-left from direction 15", 15, -60, -60, -1},
  };
  for (const Case& c : cases) {
    mover.SetDirection(c.direction);
    EXPECT_EQ(mover.TurnSignTo(c.px, c.py), c.sign) << c.name;
  }
  EXPECT_EQ(mover.DirectionTo(140, 40), 4);
  EXPECT_EQ(mover.DirectionTo(40, 140), 8);
}

TEST(ObjMove, SteeringTurnsUntilThePointLiesAhead) {
  OBJ_CTRL_BASE objects;
  auto* mover = new CountingMover;
  objects.Add(mover);
  mover->SteerTo(40, 140, 1.5f);  // straight down: direction 8
  ASSERT_EQ(mover->IsSteering(), 1);
  // The limit of 20 passes keeps a turn that never ends from hanging the test.
  for (int i = 0; i < 20 && (mover->State() & OBJ_TURNING) != 0; ++i) objects.Maintain();
  EXPECT_EQ(mover->State() & OBJ_TURNING, 0u);
  EXPECT_EQ(mover->GetDirection(), 8);
  mover->SteerTo(40, 140, 1.5f);
  EXPECT_EQ(mover->IsSteering(), 0) << "already ahead: nothing to do";
}

TEST(ObjMove, TurningToADirectionStopsThere) {
  CountingMover mover;
  mover.SetDirection(14);
  mover.StartTurning(2, 2.5f);
  std::vector<int16_t> seen;
  // Up to six steps are allowed, but the loop ends once OBJ_TURNING clears, so the list shows the
  // turn from 14 to 2 took two steps.
  for (int i = 0; i < 6 && (mover.State() & OBJ_TURNING) != 0; ++i) {
    mover.TurnStep();
    seen.push_back(mover.GetDirection());
  }
  // 2.5 per step: two turns (2.5 -> 1.5 -> 0.5), then 3.0 turns twice more and reaches the target.
  EXPECT_EQ(seen, (std::vector<int16_t>{0, 2}));
}

TEST(ObjMove, SlowDownPassesThroughZero) {
  CountingMover mover;
  mover.SetVelocity(1.0f, -0.25f);
  // SlowDown moves each component 0.5 toward zero and does not stop there: 1.0 becomes 0.5, and
  // -0.25 passes through zero to 0.25.
  mover.SlowDown(0.5f);
  EXPECT_FLOAT_EQ(mover.VelocityX(), 0.5f);
  EXPECT_FLOAT_EQ(mover.VelocityY(), 0.25f);
  mover.SetSpeedLevel(7);
  EXPECT_EQ(mover.IsMoving(), 0) << "an invalid level reads as 0 and stops";
  mover.SetSpeedLevel(2);
  EXPECT_EQ(mover.IsMoving(), 1);
}

class FlagAction : public OBJ_TIMER_ACTION {
 public:
  explicit FlagAction(int* fired) : fired(fired) {}
  void Expire() override { ++*fired; }
  int* fired;
};

TEST(ObjMove, TimedObjectsRunTheirTimerAndLifetime) {
  OBJ_CTRL_BASE objects;
  auto* timed = new OBJ_TIMED(2, 0, nullptr, nullptr, 10, 20);
  objects.Add(timed);
  EXPECT_EQ(timed->GetX(), 10);
  int fired = 0;
  // Armed with 1, the action does not fire on the first maintenance pass but on the second, after
  // which the OBJ_TIMER bit is clear.
  timed->ArmTimer(1, new FlagAction(&fired));
  objects.Maintain();
  EXPECT_EQ(fired, 0);
  objects.Maintain();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timed->State() & OBJ_TIMER, 0u);
  std::vector<int32_t> updates;
  // The first three updates report nothing and the fourth reports OBJ_CHANGE. The next maintenance
  // pass then removes the object, leaving the control empty.
  for (int i = 0; i < 4; ++i) updates.push_back(timed->Update());
  EXPECT_EQ(updates, (std::vector<int32_t>{0, 0, 0, OBJ_CHANGE}));
  objects.Maintain();
  EXPECT_EQ(objects.Objects().count, 0u);
}

}  // namespace
