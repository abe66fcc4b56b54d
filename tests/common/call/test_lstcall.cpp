// The timed call list: registration, class masks, blocking, timers and calls that change the list
// while they run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/call/lstcall.h"
#include "engine/common/src/os/timing.h"
#include "tests/common/log/log_capture.h"

namespace {

// A call's user data: counts its runs and answers with scripted results.
struct Probe {
  // Incremented by Next on every run, so tests read it to see how often the call ran.
  int runs = 0;
  std::vector<int32_t> results;  // result of run n; the last one repeats; empty means 0

  // Picks the result by run number: with results {AGAIN, AGAIN, 0}, runs 0 and 1 answer AGAIN and
  // run 2 and every later run answer 0.
  int32_t Next() {
    const size_t index = static_cast<size_t>(runs++);
    if (results.empty()) return 0;
    return results[index < results.size() ? index : results.size() - 1];
  }
};

// Adapter with the function signature CALL_Register takes; data must point to a Probe.
int32_t RunProbe(void* data) { return static_cast<Probe*>(data)->Next(); }

// Blocks held by the engine allocator, compared before and after to show that user data and list
// memory were freed.
uint32_t BlocksHeld() {
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  return stats.blocksHeld;
}

class CallList : public ::testing::Test {
 protected:
  void SetUp() override {
    // A pool of 8 ids shared with a list of 4 entries, so the table fills before the pool runs
    // out.
    ids = BEID_Create(8);
    ASSERT_NE(ids, nullptr);
    control = CALL_Create(4, ids);
    ASSERT_NE(control, nullptr);
  }
  void TearDown() override {
    // Passing 0 leaves user data alone, which the stack-held probes here need; the lifetime test
    // shows 1 freeing it.
    CALL_Destroy(control, 0);
    BEID_Destroy(ids);
  }

  // Makes a timed call due now, as if its interval had just passed.
  void Expire(uint32_t id) {
    call_item* call = CALL_Find(control, id);
    ASSERT_NE(call, nullptr);
    // Restarts the timer one duration in the past with the same length. ExpiredAt counts start
    // plus duration as expired, so the call is due at once.
    call->timer.StartAt(TIMING_Ticks() - call->timer.duration, call->timer.duration);
  }

  BEID* ids = nullptr;
  call_ctrl* control = nullptr;
};

// Arguments after the data are the interval, the registration flags and the two class masks. The
// raw values 100 and 34 are checked only through the flags they produce.
TEST_F(CallList, RegistrationFlagsBecomeCallFlags) {
  struct Case {
    uint32_t registration;
    uint32_t flags;
    uint32_t interval;
  };
  // Without CALL_REG_KEEP a call runs once, and without CALL_REG_UNMARKED it is marked.
  // restartInterval keeps the given 500 only in the repeating timed case.
  const Case cases[] = {
      {100, CALL_FLAG_USED | CALL_FLAG_TIMED | CALL_FLAG_REPEAT | CALL_FLAG_MARKED, 500},  // keep-alive
      {34, CALL_FLAG_USED | CALL_FLAG_TIMED | CALL_FLAG_ONCE | CALL_FLAG_MARKED, 0},       // one-shot timer
      {0, CALL_FLAG_USED | CALL_FLAG_ONCE | CALL_FLAG_MARKED, 0},
      {CALL_REG_KEEP | CALL_REG_UNMARKED, CALL_FLAG_USED, 0},
      {CALL_REG_REPEAT, CALL_FLAG_USED | CALL_FLAG_ONCE | CALL_FLAG_MARKED, 0},  // repeat needs timed
  };
  Probe probe;
  for (const Case& c : cases) {
    const uint32_t id = CALL_Register(control, RunProbe, &probe, 500, c.registration, 1, 1);
    ASSERT_NE(id, 0u) << c.registration;
    call_item* call = CALL_Find(control, id);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->id, id);
    EXPECT_EQ(call->flags, c.flags) << c.registration;
    EXPECT_EQ(call->restartInterval, c.interval) << c.registration;
    if (c.registration & CALL_REG_TIMED) {
      EXPECT_EQ(call->timer.duration, 500u);
    }
    // Removing frees the entry and returns its id to the pool, so the next case can use it again.
    EXPECT_EQ(CALL_Remove(control, call, 0), 0);
    EXPECT_EQ(BEID_IsFree(ids, id), 1);
  }
}

// Registration needs both a free entry and a free id; if either is missing it returns id 0.
TEST_F(CallList, FullTableOrEmptyIdPoolRegistersNothing) {
  Probe probe;
  uint32_t registered[4];
  for (uint32_t& id : registered) id = CALL_Register(control, RunProbe, &probe, 0, CALL_REG_KEEP, 1, 1);
  EXPECT_EQ(CALL_Register(control, RunProbe, &probe, 0, CALL_REG_KEEP, 1, 1), 0u);  // table full
  // An id that no call holds is refused with -1.
  EXPECT_EQ(CALL_RemoveId(control, registered[0] + 100), -1);
  ASSERT_EQ(CALL_Remove(control, CALL_Find(control, registered[1]), 0), 0);

  // Take the pool's remaining ids: a free entry alone is not enough.
  while (BEID_Get(ids) != 0) {
  }
  EXPECT_EQ(CALL_Register(control, RunProbe, &probe, 0, CALL_REG_KEEP, 1, 1), 0u);
  // The failed registration left nothing behind: three calls remain and all of them run.
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 3);  // only the three registered calls exist
  // Releasing 8 makes it the only free id, so the next registration must receive exactly that id.
  BEID_Release(ids, 8);
  EXPECT_EQ(CALL_Register(control, RunProbe, &probe, 0, CALL_REG_KEEP, 1, 1), 8u);
}

// Freed entries, whether at the end of the table or inside it, are reused and still reached by
// dispatch.
TEST_F(CallList, EntriesFreedAtTheTopAndInTheMiddleAreFilledAgainAndDispatched) {
  Probe probes[6];
  uint32_t id[4];
  for (int i = 0; i < 4; ++i) id[i] = CALL_Register(control, RunProbe, &probes[i], 0, CALL_REG_KEEP, 1, 1);
  auto remove = [&](uint32_t which) { return CALL_Remove(control, CALL_Find(control, which), 0); };
  ASSERT_EQ(remove(id[3]), 0);  // the top entry
  ASSERT_EQ(remove(id[1]), 0);
  // Only the two remaining calls run.
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 2);
  // Both freed entries take calls again, and the table is full once more.
  const uint32_t again1 = CALL_Register(control, RunProbe, &probes[4], 0, CALL_REG_KEEP, 1, 1);
  const uint32_t again2 = CALL_Register(control, RunProbe, &probes[5], 0, CALL_REG_KEEP, 1, 1);
  ASSERT_NE(again1, 0u);
  ASSERT_NE(again2, 0u);
  // A fifth call would need a fifth entry, and the table has four.
  EXPECT_EQ(CALL_Register(control, RunProbe, &probes[0], 0, CALL_REG_KEEP, 1, 1), 0u);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 4);
  // Probes 0 and 2 ran in both passes, 1 and 3 were removed before any pass, and 4 and 5 ran only
  // in the second.
  const int expectedRuns[6] = {2, 0, 2, 0, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(probes[i].runs, expectedRuns[i]) << "probe " << i;
  EXPECT_NE(CALL_Find(control, again2), nullptr);
  // Emptied from the top down, the table runs nothing and then fills from its first entry.
  for (uint32_t each : {again2, id[2], again1, id[0]}) ASSERT_EQ(remove(each), 0);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
  for (int i = 0; i < 4; ++i) EXPECT_NE(CALL_Register(control, RunProbe, &probes[i], 0, CALL_REG_KEEP, 1, 1), 0u);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 4);
}

// A call registered with flags 0 runs once and is then removed; its id returns to the pool and its
// user data is freed.
TEST_F(CallList, RunOnceCallIsRemovedWithItsUserData) {
  const uint32_t before = BlocksHeld();
  // Allocated from the engine allocator because the list frees it after the run.
  auto* counter = static_cast<int32_t*>(BL_GETMEM(sizeof(int32_t)));
  ASSERT_NE(counter, nullptr);
  *counter = 0;
  auto increment = [](void* data) -> int32_t {
    ++*static_cast<int32_t*>(data);
    return 0;
  };
  // Interval 0 and registration 0: the call is not timed, so the first dispatch runs it.
  const uint32_t id = CALL_Register(control, increment, counter, 0, 0, 1, 1);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);
  EXPECT_EQ(CALL_Find(control, id), nullptr);
  EXPECT_EQ(BEID_IsFree(ids, id), 1);
  EXPECT_EQ(BlocksHeld(), before);  // the counter went with the call
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
}

// A timed repeating call becomes due after Expire. Answering CALL_RESULT_AGAIN keeps it due for
// the next pass, and the first other answer restarts its timer for the full interval.
TEST_F(CallList, RepeatingCallAnsweringAgainRunsEveryPassThenWaitsAFullInterval) {
  Probe probe;
  probe.results = {CALL_RESULT_AGAIN, CALL_RESULT_AGAIN, 0};
  // 60000 ticks is long enough that only Expire can make the call due during the test.
  const uint32_t id = CALL_Register(control, RunProbe, &probe, 60000, 100, 1, 1);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);  // not due yet
  Expire(id);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);  // answered "again": still due
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);  // answers 0 now: timer restarts
  EXPECT_EQ(probe.runs, 3);
  // Run 3 restarted the timer, so nothing is due.
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
  call_item* call = CALL_Find(control, id);
  ASSERT_NE(call, nullptr);  // repeating calls stay registered
  EXPECT_EQ(call->timer.duration, 60000u);
  // Expiry starts exactly at start tick plus duration; one tick earlier the call is still pending.
  EXPECT_EQ(call->timer.ExpiredAt(call->timer.startTick + 59999), 0);
  EXPECT_EQ(call->timer.ExpiredAt(call->timer.startTick + 60000), 1);
  Expire(id);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);
  EXPECT_EQ(probe.runs, 4);
}

// Uses the real clock: the call must not run before 200 ticks have passed, and must run once after
// that.
TEST_F(CallList, TimedCallRunsOnceItsShortTimerHasPassed) {
  // Static so the capture-free lambda converts to the plain function pointer CALL_Register takes.
  static int runs;
  runs = 0;
  auto count = [](void*) -> int32_t {
    ++runs;
    return 0;
  };
  // The timer runs from registration, so the start tick is taken before it.
  const uint32_t start = TIMING_Ticks();
  const uint32_t id = CALL_Register(control, count, nullptr, 200, 34, 1, 1);  // run once: owns no data
  ASSERT_NE(id, 0u);
  // Checked only when fewer than 200 ticks have really passed since start.
  const int32_t earlyRuns = CALL_Dispatch(control, 1, 1);
  if (TIMING_Ticks() - start < 200) {
    EXPECT_EQ(earlyRuns, 0);  // a stalled machine may have passed the timer already
  }
  // Polls with short sleeps for up to 2000 ticks, so a slow machine still gets the run.
  while (runs == 0 && TIMING_Ticks() - start < 2000) {
    TIMING_Sleep(2);
    CALL_Dispatch(control, 1, 1);
  }
  EXPECT_EQ(runs, 1);
  EXPECT_GE(TIMING_Ticks() - start, 200u);
  EXPECT_EQ(CALL_Find(control, id), nullptr);  // flags 34 run once
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
}

// A call runs only when its first mask overlaps the first dispatch mask and its second mask
// overlaps the second. With masks 1/0xFF and 0xFF/2, dispatch 1/2 runs both calls, 1/1 runs only
// the first, and 4/1 runs neither.
TEST_F(CallList, ClassMasksSelectTheCalls) {
  Probe onlyA1;
  Probe onlyB2;
  CALL_Register(control, RunProbe, &onlyA1, 0, CALL_REG_KEEP, 1, 0xFF);
  CALL_Register(control, RunProbe, &onlyB2, 0, CALL_REG_KEEP, 0xFF, 2);
  struct Case {
    uint32_t classesA;
    uint32_t classesB;
    int runsA1;
    int runsB2;
  };
  const Case cases[] = {{1, 1, 1, 0}, {2, 2, 0, 1}, {1, 2, 1, 1},
                        {4, 1, 0, 0}, {0, 0xFF, 0, 0}, {3, 3, 1, 1}};
  for (const Case& c : cases) {
    onlyA1.runs = onlyB2.runs = 0;
    // The return value is the number of calls that ran.
    EXPECT_EQ(CALL_Dispatch(control, c.classesA, c.classesB), c.runsA1 + c.runsB2);
    EXPECT_EQ(onlyA1.runs, c.runsA1) << c.classesA << "/" << c.classesB;
    EXPECT_EQ(onlyB2.runs, c.runsB2) << c.classesA << "/" << c.classesB;
  }
}

// Blocking is checked against the dispatch masks, not against each call: while a blocked class
// overlaps them, the pass runs nothing.
TEST_F(CallList, BlockedClassesStopDispatchingUntilUnblocked) {
  Probe probe;
  CALL_Register(control, RunProbe, &probe, 0, CALL_REG_KEEP, 1, 1);
  CALL_Block(control, 0, 1);  // first argument: classes B, second: classes A
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
  EXPECT_EQ(CALL_Dispatch(control, 3, 1), 0);  // any overlap blocks the whole pass
  CALL_Unblock(control, 0, 0);                 // 0 changes nothing
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
  CALL_Unblock(control, 0, 1);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);

  CALL_Block(control, 1, 0);
  // Block(1, 0) sets blockedB, which confirms the argument order noted above.
  EXPECT_EQ(control->blockedB, 1u);
  EXPECT_EQ(control->blockedA, 0u);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
  CALL_Unblock(control, 1, 0);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);
  EXPECT_EQ(probe.runs, 2);
}

// CALL_FLAG_SKIP set on a registered entry keeps dispatch from running or counting it.
TEST_F(CallList, SkippedCallIsPassedOver) {
  Probe probe;
  const uint32_t id = CALL_Register(control, RunProbe, &probe, 0, CALL_REG_KEEP, 1, 1);
  CALL_Find(control, id)->flags |= CALL_FLAG_SKIP;
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
  EXPECT_EQ(probe.runs, 0);
}

// User data of a call that changes the list from inside its function.
struct Changer {
  // The list the call changes from inside its own function.
  call_ctrl* control = nullptr;
  // Id of the running call itself, used to find its entry from inside.
  uint32_t ownId = 0;
  // registerOnce registers only while this is 0, and removeSelf writes it to touch the data after
  // asking for its own removal.
  uint32_t registeredId = 0;
  Probe registered;
};

// A running call can register another call. The new one is timed and becomes due only after
// Expire, and the guard keeps later passes from registering more.
TEST_F(CallList, CallRegistersAnotherCallWhileRunning) {
  Changer changer;
  changer.control = control;
  auto registerOnce = [](void* data) -> int32_t {
    auto* self = static_cast<Changer*>(data);
    if (self->registeredId == 0) {
      self->registeredId = CALL_Register(self->control, RunProbe, &self->registered, 60000, 100, 1, 1);
    }
    return 0;
  };
  changer.ownId = CALL_Register(control, registerOnce, &changer, 0, CALL_REG_KEEP, 1, 1);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);  // the new call is timed and not yet due
  ASSERT_NE(changer.registeredId, 0u);
  EXPECT_NE(changer.registeredId, changer.ownId);
  Expire(changer.registeredId);
  // Both the changer and the expired new call run in this pass.
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 2);
  EXPECT_EQ(changer.registered.runs, 1);
}

// Removing itself with 1 as the last argument frees the call's data only after its function
// returns. A CALL_RESULT_AGAIN answer does not bring the removed call back.
TEST_F(CallList, CallRemovingItselfWhileRunningIsFreedAfterItsRun) {
  const uint32_t before = BlocksHeld();
  // Taken from the engine allocator, since the removal frees it.
  auto* self = static_cast<Changer*>(BL_GETMEM(sizeof(Changer)));
  ASSERT_NE(self, nullptr);
  self->control = control;
  // Static for the capture-free lambda; it starts at 1 so a call that never ran fails the check
  // below.
  static int16_t removeResult;
  removeResult = 1;
  auto removeSelf = [](void* data) -> int32_t {
    auto* me = static_cast<Changer*>(data);
    removeResult = CALL_Remove(me->control, CALL_Find(me->control, me->ownId), 1);
    me->registeredId = 1;  // the data stays valid until the function returns
    return CALL_RESULT_AGAIN;  // "again" must not keep a removed call
  };
  self->ownId = CALL_Register(control, removeSelf, self, 0, CALL_REG_KEEP, 1, 1);
  ASSERT_NE(self->ownId, 0u);
  // Copied out because self is freed during the dispatch.
  const uint32_t ownId = self->ownId;
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);
  EXPECT_EQ(removeResult, 0);
  EXPECT_EQ(CALL_Find(control, ownId), nullptr);
  EXPECT_EQ(BEID_IsFree(ids, ownId), 1);
  // Back to the starting count: the Changer block was freed.
  EXPECT_EQ(BlocksHeld(), before);
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 0);
}

// The call starts a second thread that registers a call and waits up to five seconds for it. If
// dispatch kept the list locked during the run, that registration would wait for the run to end
// and the wait would time out.
TEST_F(CallList, DispatchReleasesItsLockWhileACallRuns) {
  struct Job {
    call_ctrl* control = nullptr;
    Probe registered;
    bool otherThreadDone = false;
  } job;
  job.control = control;
  auto registerFromAnotherThread = [](void* data) -> int32_t {
    auto* self = static_cast<Job*>(data);
    auto other = std::async(std::launch::async, [self] {
      return CALL_Register(self->control, RunProbe, &self->registered, 60000, 100, 1, 1);
    });
    self->otherThreadDone = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    return 0;
  };
  CALL_Register(control, registerFromAnotherThread, &job, 0, CALL_REG_KEEP, 1, 1);
  // The call registered from the other thread is timed, so only the first call runs.
  EXPECT_EQ(CALL_Dispatch(control, 1, 1), 1);
  EXPECT_TRUE(job.otherThreadDone);
}

// The visitor gets each call's user data and the given argument. Answering 1 removes the call and
// frees its data; answering 0 keeps it.
TEST_F(CallList, ForEachRemovesTheCallsItAnswersOneFor) {
  const uint32_t before = BlocksHeld();
  uint32_t idOf[4];
  for (int32_t value = 0; value < 4; ++value) {
    auto* data = static_cast<int32_t*>(BL_GETMEM(sizeof(int32_t)));
    ASSERT_NE(data, nullptr);
    *data = value;
    idOf[value] = CALL_Register(control, [](void*) -> int32_t { return 0; }, data, 0, CALL_REG_KEEP, 1, 1);
  }
  int32_t visited = 0;
  CALL_ForEach(
      control,
      [](void* data, void* argument) -> int32_t {
        ++*static_cast<int32_t*>(argument);
        // Even values 0 and 2 are removed; odd values 1 and 3 are kept.
        return *static_cast<int32_t*>(data) % 2 == 0 ? 1 : 0;
      },
      &visited);
  EXPECT_EQ(visited, 4);
  EXPECT_EQ(CALL_Find(control, idOf[0]), nullptr);
  EXPECT_NE(CALL_Find(control, idOf[1]), nullptr);
  EXPECT_EQ(CALL_Find(control, idOf[2]), nullptr);
  EXPECT_NE(CALL_Find(control, idOf[3]), nullptr);
  // RemoveId frees the remaining data as well, which brings the block count back.
  EXPECT_EQ(CALL_RemoveId(control, idOf[1]), 0);
  EXPECT_EQ(CALL_RemoveId(control, idOf[3]), 0);
  EXPECT_EQ(BlocksHeld(), before);
}

// Destroy with 1 frees the entries and each call's user data, and gives their ids back.
TEST(CallListLifetime, DestroyFreesCallsAndOptionallyTheirData) {
  BEID* ids = BEID_Create(4);
  ASSERT_NE(ids, nullptr);
  // Measured after the pool exists, so only the list and the call data count.
  const uint32_t before = BlocksHeld();
  call_ctrl* control = CALL_Create(3, ids);
  ASSERT_NE(control, nullptr);
  for (int i = 0; i < 2; ++i) {
    // Nothing dispatches here, so both calls and their 16-byte blocks are still held when Destroy
    // runs.
    ASSERT_NE(CALL_Register(control, [](void*) -> int32_t { return 0; }, BL_GETMEM(16), 1000, 100, 1, 1), 0u);
  }
  CALL_Destroy(control, 1);
  EXPECT_EQ(BlocksHeld(), before);
  // Id 1, handed to the first call, is free again.
  EXPECT_EQ(BEID_Get(ids), 1u);  // the ids went back to the pool
  BEID_Destroy(ids);
}

// A list with room for no calls is refused and logs exactly one line.
TEST(CallListLifetime, CreateWithoutRoomForCallsFailsWithItsMessage) {
  LogCapture capture;
  BEID* ids = BEID_Create(1);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(CALL_Create(0, ids), nullptr);
  ASSERT_EQ(LogCapture::Lines().size(), 1u);
  EXPECT_EQ(LogCapture::Lines()[0], "CALL: Cannot create list.");
  BEID_Destroy(ids);
}

}  // namespace
