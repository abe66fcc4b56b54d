// Orvix slots: reservation, handler lists, firing order and firing from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/call/orvix.h"

namespace {

// Data passed to the handlers: the order in which they ran.
struct Recorder {
  // Handler numbers, in the order the handlers ran.
  std::vector<int> calls;
};

// Each handler appends its own number, so the recorded vector shows which handlers ran and in what
// order.
void First(void* data) { static_cast<Recorder*>(data)->calls.push_back(1); }
void Second(void* data) { static_cast<Recorder*>(data)->calls.push_back(2); }
void Third(void* data) { static_cast<Recorder*>(data)->calls.push_back(3); }

// Blocks held by the engine allocator, used to show that slot lists and systems were freed.
uint32_t BlocksHeld() {
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  return stats.blocksHeld;
}

class Orvix : public ::testing::Test {
 protected:
  void SetUp() override {
    // 16 slots, numbered 0 to 15.
    system = ORVIX_Create(16);
    ASSERT_NE(system, nullptr);
  }
  // The system of every test must destroy without error.
  void TearDown() override { EXPECT_EQ(ORVIX_Destroy(system), 0); }

  // Reads a slot's flags directly, to check the reserved and handler bits.
  uint32_t FlagsOf(int32_t slot) const { return system->slots[slot].flags.bits; }

  ORVIX* system = nullptr;
};

// A count of 0 gives 128 slots. ReserveDefaults reserves slots 0 to 12, each under its own number,
// and fails when the system has fewer than 13 slots or one of them is already taken.
TEST(OrvixCreate, DefaultCountAndDefaultSlots) {
  const uint32_t before = BlocksHeld();
  ORVIX* system = ORVIX_Create(0);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->slotCount, 128);
  EXPECT_EQ(ORVIX_ReserveDefaults(system), 0);
  for (int32_t slot = 0; slot < 13; ++slot) {
    EXPECT_EQ(system->slots[slot].flags.bits, ORVIX_SLOT_RESERVED) << slot;
  }
  EXPECT_EQ(system->slots[13].flags.bits, ORVIX_SLOT_FREE);
  // With -1, Reserve takes the lowest free slot, which is the first one after the defaults.
  EXPECT_EQ(ORVIX_Reserve(system, -1), 13);
  EXPECT_EQ(ORVIX_Destroy(system), 0);
  // Destroy returned all of the system's blocks.
  EXPECT_EQ(BlocksHeld(), before);

  ORVIX* small = ORVIX_Create(12);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(ORVIX_ReserveDefaults(small), -1);
  EXPECT_EQ(ORVIX_Destroy(small), 0);

  ORVIX* taken = ORVIX_Create(20);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(ORVIX_Reserve(taken, 5), 5);  // slot 5 no longer comes out as number 5
  EXPECT_EQ(ORVIX_ReserveDefaults(taken), -1);
  EXPECT_EQ(ORVIX_Destroy(taken), 0);
}

// Reserve takes the slot asked for, or with -1 the lowest free one. A taken slot, a number past
// the last slot or any other negative number gives -1. Here -1 answers 0, then 1, then 3 because 2
// was already taken, and 15, the last slot, can be asked for directly.
TEST_F(Orvix, ReserveAndRelease) {
  struct Step {
    int32_t ask;
    int32_t result;
  };
  const Step steps[] = {{2, 2}, {2, -1}, {-1, 0}, {-1, 1}, {-1, 3}, {16, -1}, {-2, -1}, {15, 15}};
  for (const Step& step : steps) EXPECT_EQ(ORVIX_Reserve(system, step.ask), step.result) << step.ask;
  // A released slot is free again and is now the lowest free one, so -1 gets it back.
  EXPECT_EQ(ORVIX_Release(system, 1), 0);
  EXPECT_EQ(FlagsOf(1), ORVIX_SLOT_FREE);
  EXPECT_EQ(ORVIX_Reserve(system, -1), 1);
  // Releasing a number outside 0 to 15 fails.
  EXPECT_EQ(ORVIX_Release(system, -1), -1);
  EXPECT_EQ(ORVIX_Release(system, 16), -1);
}

// Release empties the slot's handler list, so no handler survives into the next reservation.
TEST_F(Orvix, ReleaseEmptiesTheHandlerList) {
  Recorder recorder;
  ASSERT_EQ(ORVIX_Reserve(system, 4), 4);
  ASSERT_EQ(ORVIX_AddHandler(system, 4, First), 0);
  // Adding the first handler adds ORVIX_SLOT_HANDLERS to the slot's flags.
  EXPECT_EQ(FlagsOf(4), ORVIX_SLOT_RESERVED | ORVIX_SLOT_HANDLERS);
  EXPECT_EQ(ORVIX_Release(system, 4), 0);
  EXPECT_EQ(MTX_QLIST_Count(system->slots[4].handlers), 0);
  ASSERT_EQ(ORVIX_Reserve(system, 4), 4);
  EXPECT_EQ(ORVIX_Fire(system, 4, &recorder), 0);
  EXPECT_TRUE(recorder.calls.empty());
}

// Handlers run in the order added, duplicates included. RemoveHandler takes out only the first
// matching entry, so the second First stays and runs after Third.
TEST_F(Orvix, HandlersRunInTheOrderAddedAndRemoveTakesTheFirstEntry) {
  Recorder recorder;
  ASSERT_EQ(ORVIX_Reserve(system, 3), 3);
  for (ORVIX_HANDLER handler : {First, Second, Third, First}) {
    ASSERT_EQ(ORVIX_AddHandler(system, 3, handler), 0);
  }
  EXPECT_EQ(ORVIX_Fire(system, 3, &recorder), 0);
  EXPECT_EQ(recorder.calls, (std::vector<int>{1, 2, 3, 1}));

  recorder.calls.clear();
  EXPECT_EQ(ORVIX_RemoveHandler(system, 3, First), 0);
  EXPECT_EQ(ORVIX_RemoveHandler(system, 3, Second), 0);
  EXPECT_EQ(ORVIX_RemoveHandler(system, 3, Second), -1);  // no longer there
  EXPECT_EQ(ORVIX_RemoveHandler(system, 2, First), -1);   // slot without handlers
  EXPECT_EQ(ORVIX_RemoveHandler(system, -1, First), -1);
  EXPECT_EQ(ORVIX_Fire(system, 3, &recorder), 0);
  EXPECT_EQ(recorder.calls, (std::vector<int>{3, 1}));
}

// All 40 handlers on one slot run, and releasing the slot frees the memory its list took.
TEST_F(Orvix, ManyHandlersAllRun) {
  Recorder recorder;
  recorder.calls.reserve(40);  // the recorder's own block is not counted below
  const uint32_t before = BlocksHeld();
  ASSERT_EQ(ORVIX_Reserve(system, 0), 0);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(ORVIX_AddHandler(system, 0, Second), 0);
  EXPECT_EQ(ORVIX_Fire(system, 0, &recorder), 0);
  EXPECT_EQ(recorder.calls.size(), 40u);
  EXPECT_EQ(ORVIX_Release(system, 0), 0);
  EXPECT_EQ(BlocksHeld(), before);
}

// Needs 64 slots so the defaults can be reserved and slot 40 exists.
TEST_F(Orvix, FiringSlotsWithoutHandlersCallsNothing) {
  ORVIX_Destroy(system);
  system = ORVIX_Create(64);
  ASSERT_NE(system, nullptr);
  ASSERT_EQ(ORVIX_ReserveDefaults(system), 0);
  Recorder recorder;
  // Firing a slot with no handlers is no error, whether or not the slot is reserved; only numbers
  // out of range give -1.
  EXPECT_EQ(ORVIX_Fire(system, 9, &recorder), 0);   // reserved, no handlers
  EXPECT_EQ(ORVIX_Fire(system, 40, &recorder), 0);  // never reserved
  EXPECT_EQ(ORVIX_Fire(system, -1, &recorder), -1);
  EXPECT_EQ(ORVIX_Fire(system, 64, &recorder), -1);
  EXPECT_TRUE(recorder.calls.empty());
}

// Handlers can be added only to reserved slots in range and must not be null. A refused add leaves
// the handler bit unset, and the failures must not stop another thread from reserving, adding and
// firing.
TEST_F(Orvix, AddingToAFreeSlotFailsAndOtherThreadsCarryOn) {
  Recorder recorder;
  EXPECT_EQ(ORVIX_AddHandler(system, 5, First), -1);
  EXPECT_EQ(ORVIX_AddHandler(system, -1, First), -1);
  EXPECT_EQ(ORVIX_AddHandler(system, 16, First), -1);
  ASSERT_EQ(ORVIX_Reserve(system, 5), 5);
  EXPECT_EQ(ORVIX_AddHandler(system, 5, nullptr), -1);
  EXPECT_EQ(FlagsOf(5), ORVIX_SLOT_RESERVED);

  auto other = std::async(std::launch::async, [this, &recorder] {
    // With slot 5 taken, -1 gets the lowest free slot.
    const int32_t slot = ORVIX_Reserve(system, -1);
    if (slot < 0 || ORVIX_AddHandler(system, slot, Third) != 0) return false;
    return ORVIX_Fire(system, slot, &recorder) == 0;
  });
  // The five-second bound makes a hang fail the test instead of blocking it.
  ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(other.get());
  EXPECT_EQ(recorder.calls, (std::vector<int>{3}));
}

// The system the handlers below work on.
ORVIX* g_system = nullptr;

// Adds Third to slot 1 while slot 1 is firing.
void AddThirdToSlot1(void* data) {
  First(data);
  ORVIX_AddHandler(g_system, 1, Third);
}

// Removes Second from slot 1 while slot 1 is firing.
void RemoveSecondFromSlot1(void* data) {
  First(data);
  ORVIX_RemoveHandler(g_system, 1, Second);
}

// A handler may change its own slot on the firing thread. A handler it adds first runs in the next
// firing, while one it removes that has not yet run is skipped in the current firing.
TEST_F(Orvix, HandlerChangesItsOwnSlotOnTheFiringThread) {
  g_system = system;
  Recorder recorder;
  ASSERT_EQ(ORVIX_Reserve(system, 1), 1);
  ASSERT_EQ(ORVIX_AddHandler(system, 1, AddThirdToSlot1), 0);
  EXPECT_EQ(ORVIX_Fire(system, 1, &recorder), 0);
  EXPECT_EQ(recorder.calls, (std::vector<int>{1}));  // added during the firing: runs from the next one
  recorder.calls.clear();
  ASSERT_EQ(ORVIX_RemoveHandler(system, 1, AddThirdToSlot1), 0);
  EXPECT_EQ(ORVIX_Fire(system, 1, &recorder), 0);
  EXPECT_EQ(recorder.calls, (std::vector<int>{3}));

  // Releasing and reserving again starts the slot from an empty list.
  ASSERT_EQ(ORVIX_Release(system, 1), 0);
  ASSERT_EQ(ORVIX_Reserve(system, 1), 1);
  ASSERT_EQ(ORVIX_AddHandler(system, 1, RemoveSecondFromSlot1), 0);
  ASSERT_EQ(ORVIX_AddHandler(system, 1, Second), 0);
  ASSERT_EQ(ORVIX_AddHandler(system, 1, Third), 0);
  recorder.calls.clear();
  EXPECT_EQ(ORVIX_Fire(system, 1, &recorder), 0);
  EXPECT_EQ(recorder.calls, (std::vector<int>{1, 3}));  // removed during the firing: not called
}

// Shared by a handler running on one thread and the test body on another.
struct Rendezvous {
  // Atomic, like the next two flags, because the handler thread and the test thread read and write
  // them concurrently; the handler sets this once it is running.
  std::atomic<bool> entered{false};
  // Set by the test thread when its work on slot 2 is finished.
  std::atomic<bool> othersDone{false};
  // True means the slot 2 work ended while the handler was still inside its firing.
  std::atomic<bool> sawOthersDone{false};
  // Thread the handler ran on, written before entered is set.
  std::thread::id firedOn;
};

// Waits up to about two seconds, in 1 ms steps, for the test thread's signal.
void WaitInsideHandler(void* data) {
  auto* meeting = static_cast<Rendezvous*>(data);
  meeting->firedOn = std::this_thread::get_id();
  meeting->entered = true;
  for (int i = 0; i < 2000 && !meeting->othersDone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  meeting->sawOthersDone = meeting->othersDone.load();
}

// Slot 0's handler stays inside its firing on another thread while this thread reserves, fills and
// fires slot 2. The handler seeing othersDone shows that slot 2 stayed usable during that firing,
// and the thread ids show the handler ran on the thread that fired it.
TEST_F(Orvix, HandlerRunsOnTheFiringThreadWhileOtherSlotsStayUsable) {
  Rendezvous meeting;
  Recorder recorder;
  ASSERT_EQ(ORVIX_Reserve(system, 0), 0);
  ASSERT_EQ(ORVIX_AddHandler(system, 0, WaitInsideHandler), 0);
  std::thread::id firingThread;
  auto firing = std::async(std::launch::async, [&] {
    firingThread = std::this_thread::get_id();
    return ORVIX_Fire(system, 0, &meeting);
  });
  // Waits up to about five seconds for the handler to start.
  for (int i = 0; i < 5000 && !meeting.entered; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(meeting.entered);
  // While slot 0 is being fired on the other thread, this thread works with another slot.
  EXPECT_EQ(ORVIX_Reserve(system, 2), 2);
  EXPECT_EQ(ORVIX_AddHandler(system, 2, Second), 0);
  EXPECT_EQ(ORVIX_Fire(system, 2, &recorder), 0);
  meeting.othersDone = true;
  ASSERT_EQ(firing.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  // get() waits for the task to end, so firingThread has been written before it is read below.
  EXPECT_EQ(firing.get(), 0);
  EXPECT_TRUE(meeting.sawOthersDone);
  EXPECT_EQ(meeting.firedOn, firingThread);
  EXPECT_NE(meeting.firedOn, std::this_thread::get_id());
  EXPECT_EQ(recorder.calls, (std::vector<int>{2}));
}

}  // namespace
