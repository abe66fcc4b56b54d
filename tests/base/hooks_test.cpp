// The allocation hooks inside a running memory manager (the shared test main started it).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "tests/base/message_capture.h"

namespace {

// Allocated by a static constructor, before the memory manager starts: a foreign block.
int* g_earlyBlock = new int(7);

const char* const kNotFound = "ERROR: BASELIB MEM BL_DebugFreeMem : Memory handle not found.";

BL_MEMSTATS Stats() {
  BL_MEMSTATS stats;
  BL_GetMemStats(&stats);
  return stats;
}

// Leak report line of one block; the report callback must not allocate, so it copies into a buffer.
struct ReportSearch {
  char suffix[40];
  char line[1100];
};
ReportSearch g_search;

void KeepLineOfBlock(const char* text) {
  size_t length = std::strlen(text), suffixLength = std::strlen(g_search.suffix);
  if (length >= suffixLength && std::strcmp(text + length - suffixLength, g_search.suffix) == 0) {
    std::snprintf(g_search.line, sizeof g_search.line, "%s", text);
  }
}

std::string ReportLineOf(const void* block) {
  std::snprintf(g_search.suffix, sizeof g_search.suffix, " ADR: 0x%lx",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
  g_search.line[0] = '\0';
  BL_ReportMem(&KeepLineOfBlock);
  return g_search.line;
}

// The part of a leak report line after the entry index.
std::string ExpectedReportTail(const void* block, long size, unsigned long line, const char* file) {
  char text[1100];
  std::snprintf(text, sizeof text, "LEN: %7ld LINE: %5lu FILE: %s ADR: 0x%lx", size, line, file,
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Hands a block to the global operator delete without letting the compiler see where it came from.
[[gnu::noinline]] void DeleteThroughHook(void* block) { ::operator delete(block); }

struct alignas(128) Wide {
  char bytes[200];
};

}  // namespace

TEST(MemHooks, NewAndDeleteAreCountedByTheManager) {
  BL_MEMSTATS before = Stats();
  auto* value = new int(42);
  BL_MEMSTATS during = Stats();
  EXPECT_EQ(during.blocksHeld, before.blocksHeld + 1);
  EXPECT_EQ(during.getCount, before.getCount + 1);
  EXPECT_EQ(during.bytesHeld, before.bytesHeld + sizeof(int));
  delete value;
  BL_MEMSTATS after = Stats();
  EXPECT_EQ(after.blocksHeld, before.blocksHeld);
  EXPECT_EQ(after.bytesHeld, before.bytesHeld);
  EXPECT_EQ(after.freeCount, before.freeCount + 1);
}

TEST(MemHooks, EngineNewRecordsTheCallersLineAndFile) {
  auto* value = BL_NEW int(5);
  const unsigned long line = __LINE__ - 1;
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(EndsWith(ReportLineOf(value), ExpectedReportTail(value, sizeof(int), line, __FILE__)))
      << ReportLineOf(value);
  delete value;
  EXPECT_EQ(ReportLineOf(value), "");
}

TEST(MemHooks, PlainNewRecordsTheHookFile) {
  auto* text = new char[33];
  std::string line = ReportLineOf(text);
  EXPECT_NE(line.find("LEN:      33 LINE: "), std::string::npos) << line;
  EXPECT_NE(line.find("engine/base/hooks/memhooks.cpp ADR:"), std::string::npos) << line;
  delete[] text;
}

TEST(MemHooks, NothrowArrayAndAlignedFormsGoThroughTheManager) {
  BL_MEMSTATS before = Stats();
  auto* numbers = new (std::nothrow) int[10];
  auto* wide = new Wide;
  auto* wideArray = new Wide[3];
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wideArray) % 128, 0u);
  std::memset(wideArray, 0xAB, 3 * sizeof(Wide));
  EXPECT_EQ(Stats().blocksHeld, before.blocksHeld + 3);
  delete[] numbers;
  delete wide;
  delete[] wideArray;
  EXPECT_EQ(Stats().blocksHeld, before.blocksHeld);
  EXPECT_EQ(Stats().bytesHeld, before.bytesHeld);
}

TEST(MemHooks, FailedNewThrowsAndNothrowNewYieldsNull) {
  MessageCapture capture;
  const size_t tooLarge = size_t{1} << 40;
  EXPECT_THROW(static_cast<void>(::operator new(tooLarge)), std::bad_alloc);
  EXPECT_EQ(::operator new(tooLarge, std::nothrow), nullptr);
  EXPECT_EQ(new (static_cast<uint32_t>(__LINE__), __FILE__) char[tooLarge], nullptr);
  ASSERT_EQ(capture.Texts().size(), 3u);
  const std::string expected = "ERROR: BASELIB MEM BL_DebugGetMem : Can not alloc dOS memory. (SIZE: 1099511627776 ID: ";
  for (const std::string& text : capture.Texts()) EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
}

TEST(MemHooks, DeleteOfAnUnknownBlockIsReportedAndNotFreed) {
  MessageCapture capture;
  // A block the manager never saw: the hook must leave it alone, so freeing it here must not be a
  // double free (which the C run-time and the sanitizers abort on).
  void* outsider = std::malloc(16);
  DeleteThroughHook(outsider);
  DeleteThroughHook(nullptr);
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{kNotFound, kNotFound}));
  std::free(outsider);
}

TEST(MemHooks, ForeignBlockFromBeforeTheStartIsFreedSilently) {
  MessageCapture capture;
  BL_MEMSTATS before = Stats();
  EXPECT_EQ(*g_earlyBlock, 7);
  EXPECT_EQ(ReportLineOf(g_earlyBlock), "");
  delete g_earlyBlock;
  g_earlyBlock = nullptr;
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_EQ(Stats().freeCount, before.freeCount);
}

TEST(MemHooks, ThreadsAllocateAndReleaseConcurrently) {
  std::vector<std::thread> threads;
  threads.reserve(4);
  BL_MEMSTATS before = Stats();
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      std::vector<std::string*> held;
      for (int round = 0; round < 2000; ++round) {
        held.push_back(new std::string(40, 'x'));
        if (round % 3 == 0) {
          delete held.back();
          held.pop_back();
        }
      }
      for (std::string* text : held) delete text;
    });
  }
  for (std::thread& thread : threads) thread.join();
  BL_MEMSTATS after = Stats();
  EXPECT_EQ(after.blocksHeld, before.blocksHeld);
  EXPECT_EQ(after.bytesHeld, before.bytesHeld);
  EXPECT_EQ(after.getCount - before.getCount, after.freeCount - before.freeCount);
}

TEST(MemHooks, StatisticsAndReportAreReadConsistentlyWhileOtherThreadsAllocate) {
  std::atomic<bool> done{false};
  std::thread worker([&done] {
    for (int round = 0; round < 3000; ++round) delete new std::string(40, 'y');
    done = true;
  });
  // Every read must see a record that is not half updated: a block counted as held is also in bytes.
  int reads = 0;
  while (!done || reads == 0) {
    BL_MEMSTATS stats = Stats();
    EXPECT_GE(stats.highestBytes, stats.bytesHeld);
    BL_ReportMem(&KeepLineOfBlock);
    ++reads;
  }
  worker.join();
}
