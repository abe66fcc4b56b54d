// BITFLAGS: the plain helpers and the virtual form.
#include <gtest/gtest.h>

#include "engine/common/src/list/bitflags.h"

namespace {

TEST(BitflagsPlain, SetAddRemoveGetTest) {
  BITFLAGS flags{0};
  BITFLAGS_Set(&flags, 0x0F);
  BITFLAGS_Add(&flags, 0x30);
  BITFLAGS_Remove(&flags, 0x05);
  // 0x0F with 0x30 added is 0x3F; removing 0x05 leaves 0x3A.
  EXPECT_EQ(BITFLAGS_Get(&flags), 0x3Au);
  EXPECT_EQ(BITFLAGS_Test(&flags, 0x01), 0);
  // Test gives 1 when any given bit is set: 0x03 shares bit 0x02 with 0x3A, while 0x01 is clear.
  EXPECT_EQ(BITFLAGS_Test(&flags, 0x03), 1);
  // Set replaces the whole word rather than adding to it.
  BITFLAGS_Set(&flags, 0x80000000u);
  EXPECT_EQ(BITFLAGS_Get(&flags), 0x80000000u);
}

TEST(BitflagsVirtual, OperationsThroughTheBase) {
  VBITFLAGS flags(0x100);
  VBITFLAGS& word = flags;
  word.Add(0x3);
  EXPECT_EQ(word.Get(), 0x103u);
  // Removing 0x101 clears 0x100 and the already clear 0x001, leaving 0x002 from the Add.
  word.Remove(0x101);
  EXPECT_EQ(word.Get(), 0x2u);
  EXPECT_EQ(word.Test(0x6), 1);
  EXPECT_EQ(word.Test(0x5), 0);
  word.SetAll();
  EXPECT_EQ(word.Get(), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<int32_t>(word.Get()), -1);
  word.Clear();
  EXPECT_EQ(word.Get(), 0u);
  // Testing with every bit still gives 0 when none is set.
  EXPECT_EQ(word.Test(0xFFFFFFFFu), 0);
}

// A derived word that records every change; callers holding the base see the override.
class CountingFlags : public VBITFLAGS {
 public:
  void Add(uint32_t bits) override {
    ++changes;
    VBITFLAGS::Add(bits);
  }
  void Clear() override {
    ++changes;
    VBITFLAGS::Clear();
  }
  int changes = 0;
};

TEST(BitflagsVirtual, DerivedOperationsAreReachedThroughTheBase) {
  CountingFlags counting;
  VBITFLAGS& word = counting;
  word.Add(4);
  word.Clear();
  EXPECT_EQ(counting.changes, 2);
  EXPECT_EQ(word.Get(), 0u);
}

}  // namespace
