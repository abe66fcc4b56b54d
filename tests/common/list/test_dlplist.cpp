// DLPLIST: the slot pool, linking, index checks, removal and sorted insertion.
#include <gtest/gtest.h>

#include <vector>

#include "engine/common/src/list/dlplist.h"
#include "held_blocks.h"

namespace {

class DlplistTest : public ::testing::Test {
 protected:
  // Every test starts from a four-slot pool; a fatal failure here skips the test body.
  void SetUp() override { ASSERT_NE(list = DLPLIST_Create(4), nullptr); }
  void TearDown() override { DLPLIST_Destroy(list); }
  // The values from head to tail; also checks the backward links, the tail and the used count.
  std::vector<int> Values() {
    std::vector<int> values;
    int16_t previous = -1;
    // The size bound ends the walk if the next links loop, since four slots can never hold more
    // than four values.
    for (int16_t i = list->head; i >= 0 && values.size() <= 4; i = list->slots[i].next) {
      // Each slot's prev must name the slot visited just before it, -1 for the head.
      EXPECT_EQ(list->slots[i].prev, previous);
      values.push_back(*static_cast<int*>(list->slots[i].data));
      previous = i;
    }
    EXPECT_EQ(list->tail, previous);
    EXPECT_EQ(list->used, static_cast<int16_t>(values.size()));
    return values;
  }
  DLPLIST* list = nullptr;
};

TEST_F(DlplistTest, CreatedEmpty) {
  EXPECT_EQ(list->used, 0);
  EXPECT_EQ(list->head, -1);
  EXPECT_EQ(list->tail, -1);
  EXPECT_EQ(list->slotCount, 4);
  // In an empty pool the first free slot is 0.
  EXPECT_EQ(DLPLIST_FreeSlot(list), 0);
  EXPECT_EQ(list->mutex->state.load(), 1u);
}

TEST_F(DlplistTest, IntoEmptyOnlyWhileEmpty) {
  int16_t first = DLPLIST_InsertAfter(list, DLPLIST_INTO_EMPTY, NewInt(1));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(list->head, 0);
  EXPECT_EQ(list->tail, 0);
  int* refused = NewInt(2);
  // DLPLIST_INTO_EMPTY is accepted only while the list has no element; both refused calls leave
  // the block with the caller, who frees it below.
  EXPECT_EQ(DLPLIST_InsertAfter(list, DLPLIST_INTO_EMPTY, refused), -1);
  EXPECT_EQ(DLPLIST_InsertBefore(list, DLPLIST_INTO_EMPTY, refused), -1);
  EXPECT_EQ(Values(), (std::vector<int>{1}));
  BL_DebugFreeMem(refused);
}

TEST_F(DlplistTest, WhereMustBeAnIndexInUse) {
  DLPLIST_Append(list, NewInt(1));
  int* data = NewInt(2);
  // None of these names a used slot: 4 and 0x7FFF lie past the four-slot pool, 3 is free, and -1
  // and -0x8000 are negative.
  for (int32_t where : {4, -1, 3, 0x7FFF, -0x8000}) {
    EXPECT_EQ(DLPLIST_InsertAfter(list, where, data), -1) << where;
    EXPECT_EQ(DLPLIST_InsertBefore(list, where, data), -1) << where;
  }
  // A used position is still refused when the data is null.
  EXPECT_EQ(DLPLIST_InsertAfter(list, 0, nullptr), -1);
  EXPECT_EQ(Values(), (std::vector<int>{1}));
  BL_DebugFreeMem(data);
}

TEST_F(DlplistTest, InsertAfterAndBeforeMoveTailAndHead) {
  int16_t one = DLPLIST_Append(list, NewInt(1));
  int16_t three = DLPLIST_InsertAfter(list, one, NewInt(3));
  EXPECT_EQ(list->tail, three);
  DLPLIST_InsertAfter(list, one, NewInt(2));  // in the middle
  int16_t zero = DLPLIST_InsertBefore(list, one, NewInt(0));
  EXPECT_EQ(list->head, zero);
  EXPECT_EQ(Values(), (std::vector<int>{0, 1, 2, 3}));
  int* overflow = NewInt(9);
  // With all four slots taken there is no free slot, and the append is refused without taking the
  // data, so the test frees it.
  EXPECT_EQ(DLPLIST_FreeSlot(list), -1);
  EXPECT_EQ(DLPLIST_Append(list, overflow), -1);  // the pool is full
  BL_DebugFreeMem(overflow);
}

TEST_F(DlplistTest, RemoveChecksTheIndexAndRelinks) {
  int16_t a = DLPLIST_Append(list, NewInt(1));
  int16_t b = DLPLIST_Append(list, NewInt(2));
  int16_t c = DLPLIST_Append(list, NewInt(3));
  // 0x8000 does not fit a 16-bit index, and 3 lies inside the pool but was never used.
  for (int32_t bad : {-1, 4, 3, 0x8000}) EXPECT_EQ(DLPLIST_Remove(list, bad, 1), -1) << bad;
  EXPECT_EQ(DLPLIST_Remove(list, b, 1), 0);
  EXPECT_EQ(Values(), (std::vector<int>{1, 3}));
  EXPECT_EQ(DLPLIST_Remove(list, b, 1), -1);  // now free
  EXPECT_EQ(DLPLIST_Remove(list, a, 1), 0);
  // Removing the head makes the next element, c, the new head.
  EXPECT_EQ(list->head, c);
  EXPECT_EQ(DLPLIST_Remove(list, c, 1), 0);
  EXPECT_EQ(list->head, -1);
  EXPECT_EQ(list->tail, -1);
  EXPECT_EQ(Values(), (std::vector<int>{}));
  EXPECT_EQ(DLPLIST_Append(list, NewInt(4)), 0);  // empty again: links into the empty list
}

TEST_F(DlplistTest, RemoveFreesDataOnlyWithTheFlag) {
  uint32_t before = HeldBlocks();
  int* kept = NewInt(1);
  int16_t index = DLPLIST_Append(list, kept);
  DLPLIST_Append(list, NewInt(2));
  // A zero flag unlinks the slot and leaves the data with the caller.
  EXPECT_EQ(DLPLIST_Remove(list, index, 0), 0);
  EXPECT_EQ(*kept, 1);                     // still the caller's
  EXPECT_EQ(DLPLIST_Slot(list, index), nullptr);  // and the slot is free for reuse
  EXPECT_EQ(DLPLIST_Find(list, kept), -1);
  EXPECT_EQ(DLPLIST_Remove(list, 1, 1), 0);
  // The one extra block is the kept one; removing slot 1 with the flag freed the second block.
  EXPECT_EQ(HeldBlocks(), before + 1);
  BL_DebugFreeMem(kept);
}

TEST_F(DlplistTest, FindAndSlot) {
  int* data = NewInt(5);
  int16_t index = DLPLIST_Append(list, data);
  EXPECT_EQ(DLPLIST_Find(list, data), index);
  EXPECT_EQ(DLPLIST_Find(list, nullptr), -1);
  DLPLIST_SLOT* slot = DLPLIST_Slot(list, index);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->data, data);
  EXPECT_EQ(DLPLIST_Slot(list, 1), nullptr);
  EXPECT_EQ(DLPLIST_Slot(list, 4), nullptr);
  EXPECT_EQ(DLPLIST_Slot(list, -1), nullptr);
}

int32_t CompareInts(const void* newData, const void* element) {
  // The sign of the difference orders the two values: negative places the new data before the
  // element.
  return *static_cast<const int*>(newData) - *static_cast<const int*>(element);
}

TEST_F(DlplistTest, InsertSortedKeepsOrderAndPutsEqualsAfter) {
  // Values 3, 1, 4, 1 take slots 0 to 3 in that order; a new element goes after any equal ones.
  for (int v : {3, 1, 4, 1}) ASSERT_GE(DLPLIST_InsertSorted(list, NewInt(v), CompareInts), 0);
  EXPECT_EQ(Values(), (std::vector<int>{1, 1, 3, 4}));
  int16_t firstOne = list->head;
  EXPECT_EQ(firstOne, 1);  // the 1 inserted first (slot 1) stays in front of the later one (slot 3)
}

TEST_F(DlplistTest, InsertSortedRefusesNullDataWithoutComparingIt) {
  ASSERT_GE(DLPLIST_Append(list, NewInt(5)), 0);
  // The comparison reads both values, as an ordering function does; null data must never reach it.
  EXPECT_EQ(DLPLIST_InsertSorted(list, nullptr, CompareInts), -1);
  EXPECT_EQ(Values(), (std::vector<int>{5}));
}

TEST(DlplistCreate, SlotCountMustFitSixteenBits) {
  // Zero, negative and counts above 0x7FFF are refused, 0x7FFF being the largest count a 16-bit
  // index can address.
  EXPECT_EQ(DLPLIST_Create(0), nullptr);
  EXPECT_EQ(DLPLIST_Create(-3), nullptr);
  EXPECT_EQ(DLPLIST_Create(0x8000), nullptr);
  DLPLIST* big = DLPLIST_Create(0x7FFF);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->slotCount, 0x7FFF);
  DLPLIST_Destroy(big);
}

TEST(DlplistDestroy, FreesTheDataOfEveryUsedSlot) {
  uint32_t before = HeldBlocks();
  DLPLIST* list = DLPLIST_Create(8);
  for (int v = 0; v < 5; ++v) DLPLIST_Append(list, NewInt(v));
  // Destroy frees each used slot's data along with the list, bringing the held count back to where
  // it began.
  EXPECT_EQ(DLPLIST_Destroy(list), 0);
  EXPECT_EQ(HeldBlocks(), before);
}

}  // namespace
