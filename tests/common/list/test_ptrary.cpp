// PTRARY: initialisation, slots, ownership, iteration and the attached-block variant.
#include <gtest/gtest.h>

#include <vector>

#include "engine/common/src/list/ptrary.h"
#include "engine/common/src/list/ptrary_block.h"
#include "held_blocks.h"

namespace {

// Only the addresses are stored; the values are never read.
int a = 1, b = 2, c = 3;

TEST(Ptrary, InitialisationSetsValidAndStorageFlags) {
  struct Case {
    int32_t count;
    uint32_t flags;
    uint32_t expected;
    int32_t size;
  };
  // OWNS_ITEMS and KEPT pass through from the caller, while VALID, NO_STORAGE and OWNS_BLOCK are
  // set from the count alone, so a positive count gives VALID and a count of 0 adds NO_STORAGE.
  const Case cases[] = {
      {4, 0, PTRARY_VALID, 4},
      {4, PTRARY_OWNS_ITEMS | PTRARY_KEPT, PTRARY_OWNS_ITEMS | PTRARY_KEPT | PTRARY_VALID, 4},
      {0, 0, PTRARY_VALID | PTRARY_NO_STORAGE, 0},
      {3, PTRARY_NO_STORAGE | PTRARY_VALID | PTRARY_OWNS_BLOCK, PTRARY_VALID, 3},  // computed bits win
  };
  for (const Case& k : cases) {
    PTRARY array(k.count, k.flags);
    EXPECT_EQ(array.Flags(), k.expected) << k.count << "/" << k.flags;
    EXPECT_EQ(array.Size(), k.size);
    EXPECT_EQ(array.Used(), 0);
  }
}

TEST(Ptrary, InvalidArrayRefusesEverything) {
  // A negative count leaves VALID unset.
  PTRARY array(-1, PTRARY_OWNS_ITEMS);
  EXPECT_EQ(array.Flags() & PTRARY_VALID, 0u);
  EXPECT_EQ(array.Add(&a), -1);
  EXPECT_EQ(array.Put(0, &a), -1);
  EXPECT_EQ(array.Remove(0), -1);
  EXPECT_EQ(array.Get(0), nullptr);
  EXPECT_EQ(array.IndexOf(&a), -1);
  // Used returns -1 for an invalid array, which keeps it distinct from an empty one.
  EXPECT_EQ(array.Used(), -1);
  EXPECT_EQ(array.First(), nullptr);
}

TEST(Ptrary, AddTakesTheFirstFreeSlotAndFailsWhenFull) {
  PTRARY array(3, 0);
  EXPECT_EQ(array.Add(&a), 0);
  EXPECT_EQ(array.Add(&b), 1);
  EXPECT_EQ(array.Remove(0), 0);
  // Add scans from slot 0, so the slot freed by Remove is taken first.
  EXPECT_EQ(array.Add(&c), 0);  // reuses the freed slot
  EXPECT_EQ(array.Add(&a), 2);
  // All three slots are occupied, so Add fails.
  EXPECT_EQ(array.Add(&b), -1);
  EXPECT_EQ(array.Used(), 3);
  EXPECT_EQ(array.Add(nullptr), -1);
  PTRARY empty(0, 0);
  // A zero-size array has no slot to fill.
  EXPECT_EQ(empty.Add(&a), -1);
}

TEST(Ptrary, PutOnlyIntoAnEmptySlotInRange) {
  PTRARY array(2, 0);
  EXPECT_EQ(array.Put(1, &a), 0);
  // An occupied slot is refused and keeps its first item.
  EXPECT_EQ(array.Put(1, &b), -1);
  EXPECT_EQ(array.Get(1), &a);
  EXPECT_EQ(array.Put(2, &b), -1);
  EXPECT_EQ(array.Put(-1, &b), -1);
  // Out-of-range reads return null rather than failing.
  EXPECT_EQ(array.Get(2), nullptr);
  EXPECT_EQ(array.Get(-1), nullptr);
}

TEST(Ptrary, FirstNextSkipsEmptySlotsAndEndsWithNull) {
  PTRARY array(6, 0);
  array.Put(1, &a);
  array.Put(2, &b);
  array.Put(5, &c);
  std::vector<void*> seen;
  // First restarts the scan and Next continues after the slot it last returned.
  for (void* item = array.First(); item; item = array.Next()) seen.push_back(item);
  EXPECT_EQ(seen, (std::vector<void*>{&a, &b, &c}));
  // Once the end is reached, further Next calls keep returning null.
  EXPECT_EQ(array.Next(), nullptr);
  EXPECT_EQ(array.First(), &a);  // restarts
}

TEST(Ptrary, IndexOfRemoveItemAndDetach) {
  PTRARY array(4, 0);
  array.Put(1, &a);
  array.Put(3, &a);
  array.Put(2, &b);
  EXPECT_EQ(array.IndexOf(&a), 1);
  EXPECT_EQ(array.IndexOf(nullptr), -1);
  // RemoveItem removes only the first occurrence, in slot 1, and returns 0 rather than an index.
  EXPECT_EQ(array.RemoveItem(&a), 0);
  EXPECT_EQ(array.IndexOf(&a), 3);
  // Detach returns the slot it emptied, without freeing the item.
  EXPECT_EQ(array.Detach(&b), 2);
  EXPECT_EQ(array.Detach(&b), -1);
  EXPECT_EQ(array.RemoveItem(&c), -1);
  // Only &a in slot 3 remains.
  EXPECT_EQ(array.Used(), 1);
}

TEST(Ptrary, OwnedItemsAreFreedOnRemoveAndClearButNotOnDetach) {
  uint32_t before = HeldBlocks();
  {
    PTRARY array(4, PTRARY_OWNS_ITEMS);
    int* one = NewInt(1);
    int* two = NewInt(2);
    int* three = NewInt(3);
    array.Add(one);
    array.Add(two);
    array.Add(three);
    // The slot array counts as one held block, giving 1 + 3.
    EXPECT_EQ(HeldBlocks(), before + 4);  // slots and three items
    // With OWNS_ITEMS set, Remove frees the item it removes.
    array.Remove(0);
    EXPECT_EQ(HeldBlocks(), before + 3);
    // The detached item is no longer owned, so the test must free it itself.
    EXPECT_EQ(array.Detach(two), 1);
    array.Clear();
    EXPECT_EQ(HeldBlocks(), before + 1);  // only the detached item is left
    // Clear frees the remaining item and the slot array, leaving a valid array with no storage.
    EXPECT_EQ(array.Flags(), PTRARY_VALID | PTRARY_NO_STORAGE);
    EXPECT_EQ(array.Size(), 0);
    BL_DebugFreeMem(two);
  }
  EXPECT_EQ(HeldBlocks(), before);
}

TEST(Ptrary, UnownedItemsSurviveTheArray) {
  int* item = NewInt(7);
  {
    PTRARY array(2, 0);
    array.Add(item);
  }
  // The destructor does not free items it does not own.
  EXPECT_EQ(*item, 7);
  BL_DebugFreeMem(item);
}

TEST(Ptrary, ReinitialisingClearsWithTheOldOwnership) {
  uint32_t before = HeldBlocks();
  PTRARY array(2, PTRARY_OWNS_ITEMS);
  array.Add(NewInt(1));
  // Reinitialising frees the old item under the old OWNS_ITEMS flag before the new flags apply.
  ASSERT_EQ(array.Init(5, 0), 0);
  EXPECT_EQ(HeldBlocks(), before + 1);  // the old item and slots are gone, five new slots remain
  EXPECT_EQ(array.Size(), 5);
  EXPECT_EQ(array.Used(), 0);
}

TEST(Ptrary, DestroyClearsAndDeletesTheArray) {
  uint32_t before = HeldBlocks();
  PTRARY* array = BL_NEW PTRARY(3, PTRARY_OWNS_ITEMS);
  ASSERT_NE(array, nullptr);
  array->Add(NewInt(1));
  array->Add(NewInt(2));
  // Destroy frees the owned items, the slots and the array object itself, so the pointer must not
  // be used afterwards.
  array->Destroy();
  EXPECT_EQ(HeldBlocks(), before);
}

// An array of objects whose items are freed by the derived class.
class CountingArray : public PTRARY {
 public:
  CountingArray() : PTRARY(3, PTRARY_OWNS_ITEMS) {}
  // Clearing here makes the removals reach this class's FreeItem; a virtual call made from the
  // base destructor would reach only the base version.
  ~CountingArray() override { Clear(); }
  // The items are static ints, so this counts the calls instead of freeing anything.
  void FreeItem(void*) override { ++freed; }
  int freed = 0;
};

TEST(Ptrary, RemovalGoesThroughTheVirtualFreeItem) {
  CountingArray array;
  array.Add(&a);
  array.Add(&b);
  array.Remove(1);
  EXPECT_EQ(array.freed, 1);
  array.Clear();
  // Clear sends the one remaining item through FreeItem.
  EXPECT_EQ(array.freed, 2);
}

TEST(PtraryBlock, OwnsTheBlockInsteadOfTheItems) {
  uint32_t before = HeldBlocks();
  {
    int* block = NewInt(9);
    // Passing a block replaces OWNS_ITEMS and KEPT with OWNS_BLOCK, as the next check shows.
    PTRARY_BLOCK array(2, PTRARY_OWNS_ITEMS | PTRARY_KEPT, block);
    EXPECT_EQ(array.Flags(), PTRARY_VALID | PTRARY_OWNS_BLOCK);
    EXPECT_EQ(array.Block(), block);
    array.Add(block);  // items point into the block and are not freed one by one
    array.Remove(0);
    // Remove does not free the item, because items are not owned when a block is.
    EXPECT_EQ(*block, 9);
  }
  // The block was freed when the array went out of scope.
  EXPECT_EQ(HeldBlocks(), before);
}

TEST(PtraryBlock, ClearFreesTheBlockAndANewOneCanBeAttached) {
  uint32_t before = HeldBlocks();
  PTRARY_BLOCK array(1, 0, NewInt(1));
  // Clear frees the attached block and detaches it.
  array.Clear();
  EXPECT_EQ(array.Block(), nullptr);
  EXPECT_EQ(HeldBlocks(), before);
  ASSERT_EQ(array.InitBlock(2, PTRARY_KEPT, NewInt(2)), 0);
  ASSERT_EQ(array.InitBlock(2, 0, NewInt(3)), 0);  // the second block replaces and frees the first
  EXPECT_EQ(*static_cast<int*>(array.Block()), 3);
  // Still held are the block holding 3 and the two-slot array.
  EXPECT_EQ(HeldBlocks(), before + 2);
}

TEST(PtraryBlock, WithoutABlockOrAfterAFailedInitNothingIsOwned) {
  PTRARY_BLOCK plain(2, PTRARY_OWNS_ITEMS, nullptr);
  // Without a block the array behaves like a plain PTRARY and keeps OWNS_ITEMS.
  EXPECT_EQ(plain.Flags(), PTRARY_VALID | PTRARY_OWNS_ITEMS);
  int* block = NewInt(4);
  {
    PTRARY_BLOCK failed(-1, 0, block);
    // An init that fails with a negative count does not take the block.
    EXPECT_EQ(failed.Block(), nullptr);
    EXPECT_EQ(failed.Flags() & (PTRARY_VALID | PTRARY_OWNS_BLOCK), 0u);
  }
  EXPECT_EQ(*block, 4);  // still the caller's
  BL_DebugFreeMem(block);
}

}  // namespace
