// MTX_QLIST: the locked FIFO alone and between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/common/src/list/mtx_qlist.h"
#include "engine/platform/plat_thread.h"
#include "held_blocks.h"

namespace {

// Only the addresses are used as data pointers; the values are never read.
int a = 1, b = 2;

TEST(MtxQlist, FifoCountRemoveAndFreeingDestroy) {
  // Comparing held blocks before and after shows that destroying with QLIST_FREE_DATA frees every
  // node and data block.
  uint32_t before = HeldBlocks();
  MTX_QLIST* list = MTX_QLIST_Create();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->mutex->state.load(), 1u);  // released at the end of creation
  EXPECT_EQ(MTX_QLIST_Put(list, &a, 40), 0);
  EXPECT_EQ(MTX_QLIST_Put(list, &b, 40), 0);
  // Null data is refused, and the count stays at 2.
  EXPECT_EQ(MTX_QLIST_Put(list, nullptr, 40), -1);
  EXPECT_EQ(MTX_QLIST_Count(list), 2);
  uint32_t size = 0;
  EXPECT_EQ(MTX_QLIST_Get(list, &size), &a);
  EXPECT_EQ(size, 40u);
  EXPECT_EQ(MTX_QLIST_RemoveData(list, &b), 0);
  // The second removal fails because b is no longer queued.
  EXPECT_EQ(MTX_QLIST_RemoveData(list, &b), -1);
  EXPECT_EQ(MTX_QLIST_Get(list, &size), nullptr);
  // After the get of a and the removal of b the list is empty, and Get still writes a size of 0.
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(list->total, 40u);  // 80 put, 40 removed, get does not count
  MTX_QLIST_Put(list, NewInt(3), sizeof(int));
  MTX_QLIST_Put(list, NewInt(4), sizeof(int));
  // Both NewInt blocks are still queued, so the freeing destroy is what brings the held count back
  // to before.
  EXPECT_EQ(MTX_QLIST_Destroy(list, QLIST_FREE_DATA), 0);
  EXPECT_EQ(HeldBlocks(), before);
}

TEST(MtxQlist, OperationsWorkWhileTheCallerHoldsTheMutex) {
  MTX_QLIST* list = MTX_QLIST_Create();
  // The list calls below take the same mutex again from this thread, so they only return if its
  // holder can lock it again.
  ASSERT_EQ(MUTX_Lock(list->mutex, 1), 1);
  EXPECT_EQ(MTX_QLIST_Put(list, &a, 0), 0);
  EXPECT_EQ(MTX_QLIST_RemoveNode(list, list->head), 0);
  EXPECT_EQ(MTX_QLIST_Count(list), 0);
  MUTX_Unlock(list->mutex);
  // Mode 0 is used because &a is static and must not be freed.
  MTX_QLIST_Destroy(list, 0);
}

// One producer thread: puts `count` numbered blocks, then raises `done`.
struct Producer {
  MTX_QLIST* list;
  int first;
  int count;
  // The flags are atomic because the producer thread writes them while the test thread reads them.
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
};

uint32_t Produce(void* param) {
  auto* producer = static_cast<Producer*>(param);
  for (int i = 0; i < producer->count; ++i) {
    // Values run from first to first+count-1, so producer 0 sends 0..1999 and producer 1 sends
    // 2000..3999.
    if (MTX_QLIST_Put(producer->list, NewInt(producer->first + i), sizeof(int)) != 0) ++producer->failures;
  }
  producer->done = true;
  return 0;
}

TEST(MtxQlist, TwoProducerThreadsAndOneConsumerLoseNothingAndKeepEachOrder) {
  constexpr int kPerProducer = 2000;
  MTX_QLIST* list = MTX_QLIST_Create();
  Producer producers[2];
  for (int p = 0; p < 2; ++p) {
    producers[p].list = list;
    producers[p].first = p * kPerProducer;
    producers[p].count = kPerProducer;
    PLAT_Thread* thread = PLAT_ThreadCreate(Produce, &producers[p], 0);
    ASSERT_NE(thread, nullptr);
    // The test keeps no handle; it learns that a producer has finished only from that producer's
    // done flag.
    PLAT_ThreadRelease(thread);
  }
  std::vector<int> next = {0, kPerProducer};  // the value each producer's next block must carry
  int received = 0;
  // The signed difference keeps the deadline test correct even when the tick counter wraps past
  // zero.
  uint32_t deadline = PLAT_TickCount() + 20000;
  while (received < 2 * kPerProducer && static_cast<int32_t>(deadline - PLAT_TickCount()) > 0) {
    uint32_t size = 0;
    auto* value = static_cast<int*>(MTX_QLIST_Get(list, &size));
    if (!value) {
      // An empty queue only means the producers are behind, so the consumer yields and tries
      // again.
      PLAT_Sleep(0);
      continue;
    }
    EXPECT_EQ(size, sizeof(int));
    // The quotient names the sender, for example 2345 / 2000 = 1.
    int producer = *value / kPerProducer;
    // Each producer's values must arrive consecutively, which proves FIFO order per producer even
    // while the two streams interleave.
    EXPECT_EQ(*value, next[producer]);
    next[producer] = *value + 1;
    // After Get the consumer owns the block and frees it.
    BL_DebugFreeMem(value);
    ++received;
  }
  // Waiting for both done flags keeps the list and the Producer records alive until each thread
  // has stopped touching them.
  while ((!producers[0].done || !producers[1].done) && static_cast<int32_t>(deadline - PLAT_TickCount()) > 0) {
    PLAT_Sleep(1);
  }
  EXPECT_EQ(received, 2 * kPerProducer);
  EXPECT_EQ(producers[0].failures + producers[1].failures, 0);
  EXPECT_EQ(MTX_QLIST_Count(list), 0);
  // Get never lowers the total, so it ends at 2 * 2000 * sizeof(int) bytes.
  EXPECT_EQ(list->total, 2u * kPerProducer * sizeof(int));
  MTX_QLIST_Destroy(list, QLIST_FREE_DATA);
}

}  // namespace
