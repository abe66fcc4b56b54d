// The memory manager on records the tests start and release themselves (no allocation hooks here,
// so the test framework's own blocks never land in these records).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "tests/base/message_capture.h"

namespace {

// The calling function's name goes in front of this suffix, so each refused call sends "ERROR:
// BASELIB MEM <function>" followed by this text; the first test builds its five expected messages
// this way.
const char* const kNotInitialised = " : Memory system not initilized.";
const char* const kNoHandleFree = "ERROR: BASELIB MEM BL_DebugGetMem : No memory handle free.";
const char* const kNotFound = "ERROR: BASELIB MEM BL_DebugFreeMem : Memory handle not found.";

// Returns a copy of the current record's counters, so a test can hold a snapshot from before a
// call and compare it with one taken after.
BL_MEMSTATS Stats() {
  BL_MEMSTATS stats;
  BL_GetMemStats(&stats);
  return stats;
}

// CollectReport fills this with one string per report line, in the order BL_ReportMem sends them;
// Report clears it first, so each call returns only its own lines.
std::vector<std::string> g_report;
void CollectReport(const char* text) { g_report.emplace_back(text); }

std::vector<std::string> Report() {
  g_report.clear();
  BL_ReportMem(&CollectReport);
  return g_report;
}

std::string ReportLine(long index, long size, unsigned long line, const char* file, const void* block) {
  char text[512];
  std::snprintf(text, sizeof text, "%4ld LEN: %7ld LINE: %5lu FILE: %s ADR: 0x%lx", index, size, line, file,
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
  return text;
}

// Starts the global record in a mode with a given number of entries and releases it afterwards.
class MemSystem : public ::testing::Test {
 protected:
  // The mode is set before the record is initialised because the record takes its mode at
  // initialisation; ModeIsFixedWhenTheRecordIsInitialised checks this.
  void Start(BL_MEMMODE mode, int32_t entries) {
    BL_SetMemMode(mode);
    ASSERT_EQ(BL_InitMemSystem(nullptr, entries), 0);
  }
  // Runs after every test, including tests that never started the record; a repeated release
  // returns 0. The mode goes back to tracking so the next test starts in a known mode.
  void TearDown() override {
    BL_FreeMemSystem(nullptr);
    BL_SetMemMode(BL_MEMMODE_TRACKING);
  }
  // A member, so it is built before each test body runs and every message the manager sends during
  // the test lands in its list.
  MessageCapture capture_;
};

// The arguments follow the order of the fields: held blocks, free entries, bytes held, gets,
// frees, highest bytes.
void ExpectStats(const BL_MEMSTATS& stats, uint32_t held, uint32_t freeEntries, uint32_t bytes, uint32_t gets,
                 uint32_t frees, uint32_t highest) {
  EXPECT_EQ(stats.blocksHeld, held);
  EXPECT_EQ(stats.freeEntries, freeEntries);
  EXPECT_EQ(stats.bytesHeld, bytes);
  EXPECT_EQ(stats.getCount, gets);
  EXPECT_EQ(stats.freeCount, frees);
  EXPECT_EQ(stats.highestBytes, highest);
}

}  // namespace

// Nothing is started here, so the global record is uninitialised; each call returns its failure
// value (null or -1) and sends exactly one message, five in this order.
TEST_F(MemSystem, EveryOperationRefusesWithoutAnInitialisedRecord) {
  int dummy = 0;
  EXPECT_EQ(BL_MemSystemReady(), 0);
  EXPECT_EQ(BL_DebugGetMem(8, 1, "x.cpp"), nullptr);
  EXPECT_EQ(BL_OrgGetMem(8), nullptr);
  EXPECT_EQ(BL_DebugFreeMem(&dummy), -1);
  EXPECT_EQ(BL_OrgFreeMem(&dummy), -1);
  EXPECT_EQ(BL_FreeAllMem(), -1);
  const std::vector<std::string> expected = {
      std::string("ERROR: BASELIB MEM BL_DebugGetMem") + kNotInitialised,
      std::string("ERROR: BASELIB MEM BL_OrgGetMem") + kNotInitialised,
      std::string("ERROR: BASELIB MEM BL_DebugFreeMem") + kNotInitialised,
      std::string("ERROR: BASELIB MEM BL_OrgFreeMem") + kNotInitialised,
      std::string("ERROR: BASELIB MEM BL_FreeAllMem") + kNotInitialised,
  };
  EXPECT_EQ(capture_.Texts(), expected);
}

// Both 0 and -5 fall back to 8192 entries. Each record is released inside the loop because
// initialising a live record is refused, and a request of 3 is kept exactly.
TEST_F(MemSystem, EntryCountDefaultsTo8192) {
  for (int32_t requested : {0, -5}) {
    Start(BL_MEMMODE_TRACKING, requested);
    EXPECT_EQ(Stats().freeEntries, 8192u) << requested;
    BL_FreeMemSystem(nullptr);
  }
  Start(BL_MEMMODE_TRACKING, 3);
  EXPECT_EQ(Stats().freeEntries, 3u);
}

TEST_F(MemSystem, StatisticsFollowAllocationAndRelease) {
  Start(BL_MEMMODE_TRACKING, 10);
  void* first = BL_DebugGetMem(100, 1, "a.cpp");
  void* second = BL_DebugGetMem(50, 2, "a.cpp");
  // Gets of 100 and 50 take two of the ten entries: 150 bytes held and a highest mark of 150.
  ExpectStats(Stats(), 2, 8, 150, 2, 0, 150);
  ASSERT_EQ(BL_DebugFreeMem(first), 0);
  // Freeing the 100-byte block drops the bytes held to 50, but the highest mark stays at 150 and
  // the get count stays at 2.
  ExpectStats(Stats(), 1, 9, 50, 2, 1, 150);
  // BL_OrgGetMem is counted like the debug form: 50 + 20 = 70 bytes and 3 gets.
  void* third = BL_OrgGetMem(20);
  ExpectStats(Stats(), 2, 8, 70, 3, 1, 150);
  ASSERT_EQ(BL_OrgFreeMem(third), 0);
  ASSERT_EQ(BL_DebugFreeMem(second), 0);
  ExpectStats(Stats(), 0, 10, 0, 3, 3, 150);
  EXPECT_TRUE(capture_.Texts().empty());
}

// After the first release, a second debug release, an Org release of the same block and a null
// release are each refused with "not found", and no counter moves.
TEST_F(MemSystem, SecondReleaseOfABlockIsReportedAndChangesNothing) {
  Start(BL_MEMMODE_TRACKING, 4);
  void* block = BL_DebugGetMem(16, 1, "a.cpp");
  void* other = BL_DebugGetMem(16, 2, "a.cpp");
  ASSERT_EQ(BL_DebugFreeMem(block), 0);
  BL_MEMSTATS before = Stats();
  EXPECT_EQ(BL_DebugFreeMem(block), -1);
  EXPECT_EQ(BL_OrgFreeMem(block), -1);
  EXPECT_EQ(BL_DebugFreeMem(nullptr), -1);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  kNotFound, "ERROR: BASELIB MEM BL_OrgFreeMem : Memory handle not found.", kNotFound}));
  ExpectStats(Stats(), before.blocksHeld, before.freeEntries, before.bytesHeld, before.getCount, before.freeCount,
              before.highestBytes);
  EXPECT_EQ(BL_DebugFreeMem(other), 0);
}

// With all four entries taken, the fifth and sixth gets each fail with one "no handle" message and
// count nothing: 4 gets, 32 bytes.
TEST_F(MemSystem, FullTableRefusesUntilAnEntryIsFreedAndThenReusesIt) {
  Start(BL_MEMMODE_TRACKING, 4);
  void* blocks[4];
  for (void*& block : blocks) ASSERT_NE(block = BL_DebugGetMem(8, 1, "a.cpp"), nullptr);
  EXPECT_EQ(BL_DebugGetMem(8, 2, "a.cpp"), nullptr);
  EXPECT_EQ(BL_DebugGetMem(8, 3, "a.cpp"), nullptr);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{kNoHandleFree, kNoHandleFree}));
  ExpectStats(Stats(), 4, 0, 32, 4, 0, 32);

  ASSERT_EQ(BL_DebugFreeMem(blocks[2]), 0);
  ASSERT_EQ(BL_DebugFreeMem(blocks[1]), 0);
  // Entries 2 and 1 are free, and the new block shows up in the report at index 1 with its own
  // size, line and file; the next get then fills entry 2.
  void* reused = BL_DebugGetMem(24, 7, "b.cpp");
  ASSERT_NE(reused, nullptr);
  std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[1], ReportLine(1, 24, 7, "b.cpp", reused));
  blocks[1] = reused;
  blocks[2] = BL_DebugGetMem(8, 8, "b.cpp");
  EXPECT_EQ(Report()[2], ReportLine(2, 8, 8, "b.cpp", blocks[2]));
}

// A zero-size request still gets a non-null block and an entry. It adds 0 bytes and leaves the
// highest mark at 0.
TEST_F(MemSystem, SizeZeroIsAllocatedAsIs) {
  Start(BL_MEMMODE_TRACKING, 4);
  void* block = BL_DebugGetMem(0, 5, "z.cpp");
  ASSERT_NE(block, nullptr);
  ExpectStats(Stats(), 1, 3, 0, 1, 0, 0);
  EXPECT_EQ(Report(), (std::vector<std::string>{ReportLine(0, 0, 5, "z.cpp", block)}));
  EXPECT_EQ(BL_DebugFreeMem(block), 0);
}

// The peak is 1000 + 10 = 1010. After the 1000 is freed and 500 is taken, 510 bytes are held and
// the mark stays at 1010.
TEST_F(MemSystem, HighestBytesNeverDecreases) {
  Start(BL_MEMMODE_TRACKING, 8);
  void* big = BL_DebugGetMem(1000, 1, "a.cpp");
  void* small = BL_DebugGetMem(10, 2, "a.cpp");
  BL_DebugFreeMem(big);
  EXPECT_EQ(Stats().highestBytes, 1010u);
  void* middle = BL_DebugGetMem(500, 3, "a.cpp");
  EXPECT_EQ(Stats().bytesHeld, 510u);
  EXPECT_EQ(Stats().highestBytes, 1010u);
  BL_DebugFreeMem(middle);
  BL_DebugFreeMem(small);
}

TEST_F(MemSystem, LeakReportShowsEntryIndexesWithGaps) {
  Start(BL_MEMMODE_TRACKING, 8);
  void* blocks[5];
  for (int i = 0; i < 5; ++i) blocks[i] = BL_DebugGetMem(10 * (i + 1), 100 + i, "leak.cpp");
  BL_DebugFreeMem(blocks[1]);
  BL_DebugFreeMem(blocks[3]);
  void* anonymous = BL_OrgGetMem(7);  // takes entry 1 again
  EXPECT_EQ(Report(), (std::vector<std::string>{
                          ReportLine(0, 10, 100, "leak.cpp", blocks[0]),
                          ReportLine(1, 7, 0, "", anonymous),
                          ReportLine(2, 30, 102, "leak.cpp", blocks[2]),
                          ReportLine(4, 50, 104, "leak.cpp", blocks[4]),
                      }));
}

// Six gets of 16 bytes and one free give a highest mark of 96. After BL_FreeAllMem, held blocks
// and bytes are 0 and all 8 entries are free, but the get, free and highest counters stay as they
// were; the next get takes entry 0.
TEST_F(MemSystem, FreeAllReleasesEveryBlockButKeepsTheCounters) {
  Start(BL_MEMMODE_TRACKING, 8);
  for (int i = 0; i < 5; ++i) BL_DebugGetMem(16, 1, "a.cpp");
  BL_DebugFreeMem(BL_DebugGetMem(16, 1, "a.cpp"));
  ASSERT_EQ(BL_FreeAllMem(), 0);
  ExpectStats(Stats(), 0, 8, 0, 6, 1, 96);
  EXPECT_TRUE(Report().empty());
  void* again = BL_DebugGetMem(4, 9, "a.cpp");
  EXPECT_EQ(Report(), (std::vector<std::string>{ReportLine(0, 4, 9, "a.cpp", again)}));
  EXPECT_EQ(BL_DebugFreeMem(again), 0);
}

// Drives many blocks through a table whose free map has three levels and checks the lowest free
// entry, the address index and the report against a simple model.
TEST_F(MemSystem, ManyBlocksKeepLowestFreeEntryAndFindEveryAddress) {
  // The set models the free entries, and its smallest member is the entry the manager is expected
  // to take next.
  const uint32_t entries = 4100;
  Start(BL_MEMMODE_TRACKING, static_cast<int32_t>(entries));
  struct Held {
    void* block;
    uint32_t size;
  };
  std::map<uint32_t, Held> held;  // entry index -> block; each block records its entry as its line
  std::set<uint32_t> freeEntries;
  for (uint32_t i = 0; i < entries; ++i) freeEntries.insert(i);
  // The predicted entry is passed as the line number, so the report later shows whether the
  // manager chose the same entry.
  auto allocate = [&](uint32_t size) {
    uint32_t expected = *freeEntries.begin();
    freeEntries.erase(freeEntries.begin());
    held[expected] = Held{BL_DebugGetMem(size, expected, "many.cpp"), size};
    ASSERT_NE(held[expected].block, nullptr);
  };
  // The sizes i % 97 include zero. Once all entries are full, one more get fails, and its message
  // is the only one the end of the test allows.
  for (uint32_t i = 0; i < entries; ++i) allocate(i % 97);
  EXPECT_EQ(BL_DebugGetMem(1, 0, "many.cpp"), nullptr);
  uint32_t state = 12345;
  for (int round = 0; round < 20000; ++round) {
    // A linear congruential step with a fixed seed, so every run goes through the same sequence.
    // Held entries it picks are freed, and free ones are refilled on every third round.
    state = state * 1103515245u + 12345u;
    uint32_t entry = (state >> 8) % entries;
    if (held.count(entry)) {
      ASSERT_EQ(BL_DebugFreeMem(held[entry].block), 0) << entry;
      held.erase(entry);
      freeEntries.insert(entry);
    } else if (!freeEntries.empty() && round % 3 == 0) {
      allocate(entry % 61);
    }
  }
  // Release-then-allocate pairs and releases above and below the lowest free entry in turn.
  for (int round = 0; round < 3000; ++round) {
    state = state * 1103515245u + 12345u;
    const uint32_t entry = (state >> 8) % entries;
    if (held.count(entry)) {
      ASSERT_EQ(BL_DebugFreeMem(held[entry].block), 0) << entry;
      held.erase(entry);
      freeEntries.insert(entry);
    }
    // Gets happen on every even round whether or not a block was freed, so the lowest free entry
    // moves both up and down.
    if (round % 2 == 0 && !freeEntries.empty()) allocate(entry % 53);
  }
  // The map iterates in ascending entry order, the same order as the report, so the two can be
  // compared line by line.
  std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), held.size());
  size_t line = 0;
  for (const auto& [entry, block] : held) {
    EXPECT_EQ(report[line++], ReportLine(entry, block.size, entry, "many.cpp", block.block));
  }
  EXPECT_EQ(Stats().blocksHeld, held.size());
  for (const auto& [entry, block] : held) EXPECT_EQ(BL_DebugFreeMem(block.block), 0);
  EXPECT_EQ(Stats().bytesHeld, 0u);
  // Only the failed get after the fill may have sent a message; a refused release in the loops
  // would add a "not found".
  EXPECT_TRUE(capture_.Texts().size() == 1 && capture_.Texts()[0] == kNoHandleFree);
}

// Runs first without and then with freeing the inputs. With freeing, only the joined block remains
// (1 block, 7 bytes); without it, 3 blocks hold 3 + 4 + 7 = 14 bytes.
TEST_F(MemSystem, JoinCopiesBothBlocksAndOptionallyFreesThem) {
  Start(BL_MEMMODE_TRACKING, 8);
  for (int32_t freeInputs : {0, 1}) {
    auto* first = static_cast<char*>(BL_DebugGetMem(3, 1, "j.cpp"));
    auto* second = static_cast<char*>(BL_DebugGetMem(4, 2, "j.cpp"));
    std::memcpy(first, "abc", 3);
    std::memcpy(second, "defg", 4);
    auto* joined = static_cast<char*>(BL_JoinMem(first, 3, second, 4, freeInputs));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(std::string(joined, 7), "abcdefg");
    EXPECT_EQ(Stats().blocksHeld, freeInputs ? 1u : 3u);
    EXPECT_EQ(Stats().bytesHeld, freeInputs ? 7u : 14u);
    BL_DebugFreeMem(joined);
    if (!freeInputs) {
      EXPECT_EQ(BL_DebugFreeMem(first), 0);
      EXPECT_EQ(BL_DebugFreeMem(second), 0);
    }
  }
  EXPECT_TRUE(capture_.Texts().empty());
}

// Both entries are in use, so the join cannot get one. It returns null with a "no handle" message,
// and even with freeing requested, both inputs keep their bytes and can still be freed.
TEST_F(MemSystem, JoinThatCannotAllocateLeavesTheInputsAlone) {
  Start(BL_MEMMODE_TRACKING, 2);
  auto* first = static_cast<char*>(BL_DebugGetMem(2, 1, "j.cpp"));
  auto* second = static_cast<char*>(BL_DebugGetMem(2, 2, "j.cpp"));
  std::memcpy(first, "ab", 2);
  EXPECT_EQ(BL_JoinMem(first, 2, second, 2, 1), nullptr);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{kNoHandleFree}));
  EXPECT_EQ(std::string(first, 2), "ab");
  EXPECT_EQ(BL_DebugFreeMem(first), 0);
  EXPECT_EQ(BL_DebugFreeMem(second), 0);
}

// A null part of length 0 is accepted, so the result holds only 'x'. A null part of length 5 is
// refused as a wrong parameter, and `only` is not freed, so two blocks stay held.
TEST_F(MemSystem, JoinWithEmptyAndMissingParts) {
  Start(BL_MEMMODE_TRACKING, 4);
  auto* only = static_cast<char*>(BL_DebugGetMem(1, 1, "j.cpp"));
  *only = 'x';
  auto* joined = static_cast<char*>(BL_JoinMem(nullptr, 0, only, 1, 0));
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(*joined, 'x');
  EXPECT_EQ(BL_JoinMem(nullptr, 5, only, 1, 1), nullptr);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{"ERROR: BASELIB MEM BL_JoinMem : Wrong parameter."}));
  EXPECT_EQ(Stats().blocksHeld, 2u);
  BL_DebugFreeMem(joined);
  BL_DebugFreeMem(only);
}

TEST_F(MemSystem, ReleaseFreesHeldBlocksAndMayBeRepeated) {
  Start(BL_MEMMODE_TRACKING, 4);
  BL_DebugGetMem(64, 1, "r.cpp");  // still held at release: freed by it (the leak checker would see it)
  // The release returns 0 and leaves the record not ready; a second release also returns 0 and
  // sends no message.
  EXPECT_EQ(BL_FreeMemSystem(nullptr), 0);
  EXPECT_EQ(BL_MemSystemReady(), 0);
  EXPECT_EQ(BL_FreeMemSystem(nullptr), 0);
  EXPECT_TRUE(capture_.Texts().empty());
}

// The refused initialisation keeps the live record and its held block.
TEST_F(MemSystem, InitialisingALiveRecordAgainIsRefused) {
  Start(BL_MEMMODE_TRACKING, 4);
  void* block = BL_DebugGetMem(8, 1, "a.cpp");
  EXPECT_EQ(BL_InitMemSystem(nullptr, 4), -1);
  EXPECT_EQ(capture_.Texts(),
            (std::vector<std::string>{"ERROR: BASELIB MEM BL_InitMemSystem : Memory system already initilized."}));
  EXPECT_EQ(Stats().blocksHeld, 1u);
  EXPECT_EQ(BL_DebugFreeMem(block), 0);
}

// A separate record is initialised and holds a 32-byte block before the global record starts.
// Releasing the separate record leaves the global one ready, and only the global block appears in
// the report.
TEST_F(MemSystem, ReleasingAnotherRecordFreesItsOwnBlocks) {
  BL_MEMSYSTEM own{};
  BL_SetMemMode(BL_MEMMODE_TRACKING);
  ASSERT_EQ(BL_InitMemSystem(&own, 4), 0);
  BL_DebugGetMem(32, 1, "own.cpp");  // freed by the release of `own` below
  Start(BL_MEMMODE_TRACKING, 4);     // the global record becomes the current one
  void* block = BL_DebugGetMem(8, 2, "global.cpp");
  EXPECT_EQ(BL_FreeMemSystem(&own), 0);
  EXPECT_EQ(BL_MemSystemReady(), 1);
  EXPECT_EQ(Report(), (std::vector<std::string>{ReportLine(0, 8, 2, "global.cpp", block)}));
  EXPECT_EQ(BL_DebugFreeMem(block), 0);
}

// In plain mode nothing is counted, not even free entries, although 128000 were requested. Gets
// still return blocks, including one of size 0, and the report is empty.
TEST_F(MemSystem, PlainModeAllocatesDirectlyAndCountsNothing) {
  Start(BL_MEMMODE_PLAIN, 128000);
  void* first = BL_DebugGetMem(100, 1, "p.cpp");
  void* second = BL_OrgGetMem(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::memset(first, 0x5A, 100);
  ExpectStats(Stats(), 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(Report().empty());
  EXPECT_EQ(BL_FreeAllMem(), 0);  // keeps the blocks
  // The block's last byte is still readable after BL_FreeAllMem.
  EXPECT_EQ(static_cast<unsigned char*>(first)[99], 0x5A);
  EXPECT_EQ(BL_DebugFreeMem(first), 0);
  EXPECT_EQ(BL_OrgFreeMem(second), 0);
  EXPECT_TRUE(capture_.Texts().empty());
}

// Changing the mode after initialisation does not affect the live record, so this block is
// counted. After a release and a new initialisation, plain mode applies and nothing is counted.
TEST_F(MemSystem, ModeIsFixedWhenTheRecordIsInitialised) {
  Start(BL_MEMMODE_TRACKING, 4);
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  void* block = BL_DebugGetMem(8, 1, "a.cpp");
  EXPECT_EQ(Stats().blocksHeld, 1u);
  EXPECT_EQ(BL_DebugFreeMem(block), 0);
  BL_FreeMemSystem(nullptr);
  ASSERT_EQ(BL_InitMemSystem(nullptr, 4), 0);
  block = BL_DebugGetMem(8, 1, "a.cpp");
  EXPECT_EQ(Stats().blocksHeld, 0u);
  EXPECT_EQ(BL_DebugFreeMem(block), 0);
}

// BL_Start(16) brings up a record of 16 entries, and BL_End releases it along with the file table,
// so the held 8-byte block needs no free. A second BL_End returns -1 and sends the IO message, the
// only message captured.
TEST_F(MemSystem, StartAndEndBringUpAndReleaseMemoryAndFiles) {
  BL_SetMemMode(BL_MEMMODE_TRACKING);
  ASSERT_EQ(BL_Start(16), 0);
  EXPECT_EQ(BL_MemSystemReady(), 1);
  EXPECT_EQ(Stats().freeEntries, 16u);
  BL_DebugGetMem(8, 1, "s.cpp");
  EXPECT_EQ(BL_End(), 0);
  EXPECT_EQ(BL_MemSystemReady(), 0);
  EXPECT_EQ(BL_End(), -1);  // the file table is no longer initialised
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{"ERROR: BASELIB IO FreeBL : System not initilized."}));
}
