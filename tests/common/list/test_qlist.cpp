// QLIST: FIFO order, counts and totals, removal, iteration and destruction modes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/common/src/list/qlist.h"
#include "held_blocks.h"

namespace {

// Only the addresses are stored; the values are never read.
int a = 1, b = 2, c = 3;

class QlistTest : public ::testing::Test {
 protected:
  // Mode 0 is used in TearDown because every test queues only static data.
  void SetUp() override { ASSERT_NE(list = QLIST_Create(), nullptr); }
  void TearDown() override { QLIST_Destroy(list, 0); }
  std::vector<void*> Iterate() {
    std::vector<void*> seen;
    // First starts at the head and Next follows put order, without removing anything.
    for (void* data = QLIST_First(list); data; data = QLIST_Next(list)) seen.push_back(data);
    return seen;
  }
  QLIST* list = nullptr;
};

TEST_F(QlistTest, GetReturnsInPutOrderWithSizesAndKeepsTheTotal) {
  ASSERT_EQ(QLIST_Put(list, &a, 10), 0);
  ASSERT_EQ(QLIST_Put(list, &b, 20), 0);
  ASSERT_EQ(QLIST_Put(list, &c, 30), 0);
  EXPECT_EQ(QLIST_Count(list), 3);
  // The total is the sum of the sizes passed to Put.
  EXPECT_EQ(list->total, 60u);
  uint32_t size = 0;
  EXPECT_EQ(QLIST_Get(list, &size), &a);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(QLIST_Get(list, &size), &b);
  // Each Get returns the current head together with the size it was put with.
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(QLIST_Count(list), 1);
  EXPECT_EQ(list->total, 60u);  // get does not reduce the total
}

TEST_F(QlistTest, GetOnEmptyReturnsNullAndCountStaysZero) {
  uint32_t size = 99;
  EXPECT_EQ(QLIST_Get(list, &size), nullptr);
  // On an empty list Get writes a size of 0, and it accepts a null size pointer.
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(QLIST_Count(list), 0);
  EXPECT_EQ(QLIST_Get(list, nullptr), nullptr);
}

TEST_F(QlistTest, PutAfterEmptyingMakesTheNodeHeadAndTail) {
  QLIST_Put(list, &a, 1);
  QLIST_Get(list, nullptr);
  // Emptying the list clears both ends, so the next Put starts a new chain.
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  QLIST_Put(list, &b, 2);
  ASSERT_NE(list->head, nullptr);
  // A single node is both the head and the tail.
  EXPECT_EQ(list->head, list->tail);
  QLIST_Put(list, &c, 3);
  EXPECT_EQ(QLIST_Get(list, nullptr), &b);
  EXPECT_EQ(QLIST_Get(list, nullptr), &c);
  EXPECT_EQ(QLIST_Get(list, nullptr), nullptr);
}

TEST_F(QlistTest, NullDataIsRefused) {
  EXPECT_EQ(QLIST_Put(list, nullptr, 4), -1);
  EXPECT_EQ(QLIST_Count(list), 0);
}

TEST_F(QlistTest, PutIsRefusedOnceTheSixteenBitCountIsFull) {
  list->count = 0xFFFE;  // as if that many entries were queued before
  // This Put raises the count to 0xFFFF, the largest 16-bit value, and every later Put fails until
  // a Get makes room.
  EXPECT_EQ(QLIST_Put(list, &a, 1), 0);
  EXPECT_EQ(QLIST_Put(list, &b, 1), -1);
  EXPECT_EQ(QLIST_Count(list), 0xFFFF);
  EXPECT_EQ(QLIST_Get(list, nullptr), &a);
  EXPECT_EQ(QLIST_Put(list, &b, 1), 0);
  // Once there is room again, b is appended as the tail.
  EXPECT_EQ(list->tail->data, &b);
}

TEST_F(QlistTest, FirstNextIterateWithoutRemoving) {
  EXPECT_EQ(QLIST_First(list), nullptr);
  QLIST_Put(list, &a, 1);
  QLIST_Put(list, &b, 1);
  QLIST_Put(list, &c, 1);
  EXPECT_EQ(Iterate(), (std::vector<void*>{&a, &b, &c}));
  // After iteration ends Next stays null, and iterating has not changed the count.
  EXPECT_EQ(QLIST_Next(list), nullptr);
  EXPECT_EQ(QLIST_Count(list), 3);
}

TEST_F(QlistTest, GetMovesTheCursorToTheNewHead) {
  QLIST_Put(list, &a, 1);
  QLIST_Put(list, &b, 1);
  QLIST_Put(list, &c, 1);
  QLIST_First(list);
  QLIST_Next(list);
  // After this Get, Next yields the new head b rather than c, so the cursor restarts at the head
  // instead of advancing from where it was.
  QLIST_Get(list, nullptr);
  EXPECT_EQ(QLIST_Next(list), &b);
}

TEST_F(QlistTest, RemoveDataAndNodeFixCountTotalEndsAndCursor) {
  QLIST_Put(list, &a, 1);
  QLIST_Put(list, &b, 2);
  QLIST_Put(list, &c, 4);
  EXPECT_EQ(QLIST_RemoveData(list, &c), 0);  // the tail
  EXPECT_EQ(list->tail->data, &b);
  EXPECT_EQ(QLIST_Count(list), 2);
  // Unlike Get, removal subtracts the node's size: 7 - 4 = 3.
  EXPECT_EQ(list->total, 3u);
  EXPECT_EQ(QLIST_RemoveData(list, &c), -1);
  EXPECT_EQ(QLIST_RemoveNode(list, list->head), 0);  // the head
  EXPECT_EQ(QLIST_Next(list), &b);                  // cursor at the new head
  EXPECT_EQ(QLIST_RemoveData(list, &b), 0);          // the only node
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  EXPECT_EQ(list->total, 0u);
  QLIST_Put(list, &a, 1);
  EXPECT_EQ(Iterate(), (std::vector<void*>{&a}));
}

TEST_F(QlistTest, ForeignNodeIsNotRemoved) {
  QLIST* other = QLIST_Create();
  QLIST_Put(other, &a, 1);
  QLIST_Put(list, &a, 1);
  // A node that belongs to another list is refused.
  EXPECT_EQ(QLIST_RemoveNode(list, other->head), -1);
  EXPECT_EQ(QLIST_RemoveNode(list, nullptr), -1);
  EXPECT_EQ(QLIST_Count(list), 1);
  QLIST_Destroy(other, 0);
}

TEST(QlistDestroy, ModeBitOneAlsoFreesTheData) {
  uint32_t before = HeldBlocks();
  // Held separately so it can show whether each destroy mode frees data.
  int* kept = NewInt(1);
  QLIST* list = QLIST_Create();
  QLIST_Put(list, kept, sizeof(int));
  // Mode 0 frees only the list and its nodes.
  EXPECT_EQ(QLIST_Destroy(list, 0), 0);
  EXPECT_EQ(HeldBlocks(), before + 1);  // the data was not freed
  list = QLIST_Create();
  QLIST_Put(list, kept, sizeof(int));
  QLIST_Put(list, NewInt(2), sizeof(int));
  // QLIST_FREE_DATA also frees both data blocks, kept included.
  EXPECT_EQ(QLIST_Destroy(list, QLIST_FREE_DATA), 0);
  EXPECT_EQ(HeldBlocks(), before);
  // A null list is refused with -1.
  EXPECT_EQ(QLIST_Destroy(nullptr, 0), -1);
}

}  // namespace
