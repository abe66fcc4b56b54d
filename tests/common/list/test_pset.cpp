// PSET: growth, insertion order, removal, searching and sorting through its function table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/common/src/list/pset.h"
#include "ensure_recorder.h"

namespace {

// A short alias for the function table through which every set operation is called.
const PSET_FUNCS& P = PSET_Funcs;

// Small integers stored as pointers, so tests can state expected contents plainly.
void* Item(intptr_t value) {
  // The pointers only carry small integers and are never dereferenced.
  return reinterpret_cast<void*>(value);
}

intptr_t ValueOf(const void* item) {
  return reinterpret_cast<intptr_t>(item);
}

std::vector<intptr_t> Contents(const PSET* set) {
  std::vector<intptr_t> values;
  // Reading through count and get checks the public view rather than the raw items array.
  for (int32_t i = 0; i < P.count(set); ++i) values.push_back(ValueOf(P.get(set, i)));
  return values;
}

int CompareValues(const void* a, const void* b) {
  // A three-way comparison returning -1, 0 or 1, written without subtraction.
  return ValueOf(a) < ValueOf(b) ? -1 : ValueOf(a) > ValueOf(b) ? 1 : 0;
}

int MatchesValue(void* element, void* user) {
  // Returns 0 on a match, the convention that find and removeIf use as the tests below show.
  return ValueOf(element) == *static_cast<intptr_t*>(user) ? 0 : 1;
}

class PsetTest : public ::testing::Test {
 protected:
  void SetUp() override { set = P.create(); ASSERT_NE(set, nullptr); }
  void TearDown() override { P.free(set, nullptr); }
  void Fill(std::initializer_list<intptr_t> values) {
    for (intptr_t v : values) ASSERT_EQ(P.add(set, Item(v)), Item(v));
  }
  PSET* set = nullptr;
  // Collects the ENSURE reports that index errors raise, read through EnsureRecorder::Reports.
  EnsureRecorder ensure;
};

TEST_F(PsetTest, StartsEmptyWithoutArray) {
  // create allocates no item array; the first add does.
  EXPECT_EQ(set->capacity, 0u);
  EXPECT_EQ(set->used, 0u);
  EXPECT_EQ(set->items, nullptr);
  EXPECT_EQ(P.count(set), 0);
}

TEST_F(PsetTest, GrowsTo32Then64Then128KeepingContentsAndNullTail) {
  struct Step {
    intptr_t elements;
    uint32_t capacity;
  };
  // The first add allocates 32 slots, the 33rd add makes 64 and the 65th makes 128.
  const Step steps[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}};
  intptr_t added = 0;
  for (const Step& step : steps) {
    while (added < step.elements) P.add(set, Item(++added));
    EXPECT_EQ(set->capacity, step.capacity) << "after " << step.elements << " elements";
    // Every slot past used must stay null after each growth.
    for (uint32_t i = set->used; i < set->capacity; ++i) EXPECT_EQ(set->items[i], nullptr) << i;
  }
  // Values 1..65 are still in add order after two reallocations.
  for (int32_t i = 0; i < 65; ++i) EXPECT_EQ(ValueOf(P.get(set, i)), i + 1);
}

TEST_F(PsetTest, InsertShiftsLaterElementsUp) {
  Fill({1, 2, 3});
  EXPECT_EQ(P.insert(set, Item(9), 0), Item(9));
  EXPECT_EQ(P.insert(set, Item(8), 2), Item(8));
  // After two inserts used is 5, so index 5 equals used and appends.
  EXPECT_EQ(P.insert(set, Item(7), 5), Item(7));  // index == used appends
  EXPECT_EQ(Contents(set), (std::vector<intptr_t>{9, 1, 8, 2, 3, 7}));
}

TEST_F(PsetTest, IndexErrorsAreReportedAndChangeNothing) {
  Fill({1, 2});
  EXPECT_EQ(P.get(set, 2), nullptr);
  EXPECT_EQ(P.get(set, -1), nullptr);
  // For set, an index equal to used is out of range, unlike for insert.
  EXPECT_EQ(P.set(set, 2, Item(5)), nullptr);
  EXPECT_EQ(P.insert(set, Item(5), 3), nullptr);
  EXPECT_EQ(P.insert(set, Item(5), -1), nullptr);
  EXPECT_EQ(P.removeAt(set, 2), nullptr);
  EXPECT_EQ(Contents(set), (std::vector<intptr_t>{1, 2}));
  // Each of the six failed calls above adds exactly one report.
  ASSERT_EQ(EnsureRecorder::Reports().size(), 6u);
  // rfind with position 0 returning 0 checks that the report starts with this prefix.
  EXPECT_EQ(EnsureRecorder::Reports()[0].rfind("libtools ENSURE: `", 0), 0u) << EnsureRecorder::Reports()[0];
  EXPECT_NE(EnsureRecorder::Reports()[0].find("pset.cpp - line "), std::string::npos) << EnsureRecorder::Reports()[0];
}

TEST_F(PsetTest, GetOnEmptySetIsAnIndexError) {
  // Even index 0 is out of range when the set holds nothing.
  EXPECT_EQ(P.get(set, 0), nullptr);
  EXPECT_EQ(EnsureRecorder::Reports().size(), 1u);
}

TEST_F(PsetTest, SetReplacesAndReturnsThePreviousElement) {
  Fill({1, 2});
  EXPECT_EQ(P.set(set, 1, Item(5)), Item(2));
  EXPECT_EQ(Contents(set), (std::vector<intptr_t>{1, 5}));
}

TEST_F(PsetTest, RemovalsShiftDownAndClearTheFreedSlot) {
  Fill({1, 2, 3, 2, 4});
  EXPECT_EQ(P.remove(set, Item(2)), Item(2));  // first occurrence only
  EXPECT_EQ(Contents(set), (std::vector<intptr_t>{1, 3, 2, 4}));
  EXPECT_EQ(P.remove(set, Item(42)), nullptr);
  EXPECT_EQ(P.removeAt(set, 0), Item(1));
  intptr_t wanted = 2;
  // removeIf removes the first element for which MatchesValue returns 0.
  EXPECT_EQ(P.removeIf(set, MatchesValue, &wanted), Item(2));
  EXPECT_EQ(P.removeIf(set, MatchesValue, &wanted), nullptr);
  EXPECT_EQ(Contents(set), (std::vector<intptr_t>{3, 4}));
  // Three removals left used at 2, so slot 2 is the last freed slot and must be null.
  EXPECT_EQ(set->items[2], nullptr);
  // Lookups that find nothing are not index errors and raise no report.
  EXPECT_TRUE(EnsureRecorder::Reports().empty());
}

TEST_F(PsetTest, IndexOfAndFindReturnTheFirstMatch) {
  Fill({5, 6, 5});
  EXPECT_EQ(P.indexOf(set, Item(5)), 0);
  EXPECT_EQ(P.indexOf(set, Item(7)), -1);
  intptr_t wanted = 6;
  EXPECT_EQ(P.find(set, MatchesValue, &wanted), 1);
  wanted = 7;
  EXPECT_EQ(P.find(set, MatchesValue, &wanted), -1);
}

TEST_F(PsetTest, BinarySearchOnEmptySetIsMinusOne) {
  EXPECT_EQ(P.binarySearch(set, CompareValues, Item(1)), -1);
}

TEST_F(PsetTest, SortThenBinarySearchFindsEveryElementAndNoOther) {
  Fill({40, 10, 30, 20, 50, 0});
  P.sort(set, CompareValues);
  EXPECT_EQ(Contents(set), (std::vector<intptr_t>{0, 10, 20, 30, 40, 50}));
  // After sorting, the value i*10 sits at index i.
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(P.binarySearch(set, CompareValues, Item(i * 10)), i);
  // The missing values lie below, between and above the stored ones.
  for (intptr_t missing : {-5, 5, 25, 55}) EXPECT_EQ(P.binarySearch(set, CompareValues, Item(missing)), -1);
}

TEST_F(PsetTest, SortWorksInsideAnotherSortsComparison) {
  // The comparison below sorts a second set each time it runs; the outer sort must stay intact.
  static PSET* inner;
  inner = P.create();
  for (intptr_t v : {3, 1, 2}) P.add(inner, Item(v));
  auto nested = [](const void* a, const void* b) {
    P.sort(inner, CompareValues);
    // Reversing the arguments sorts the outer set in descending order.
    return CompareValues(b, a);
  };
  Fill({1, 4, 2, 3});
  P.sort(set, nested);
  EXPECT_EQ(Contents(set), (std::vector<intptr_t>{4, 3, 2, 1}));
  // Both results being right shows that a sort run inside another sort's comparison leaves the
  // outer sort intact.
  EXPECT_EQ(Contents(inner), (std::vector<intptr_t>{1, 2, 3}));
  P.free(inner, nullptr);
}

TEST(PsetFree, CallsTheFunctionForEveryNonNullElementAndIgnoresNullSet) {
  // Static for the same reason: the free callback is a capture-less lambda.
  static std::vector<intptr_t> freed;
  freed.clear();
  PSET* set = P.create();
  // The value 0 is stored as a null pointer.
  for (intptr_t v : {1, 0, 2}) P.add(set, Item(v));
  P.free(set, [](void* element) { freed.push_back(ValueOf(element)); });
  // The null element is skipped, so the callback sees only 1 and 2.
  EXPECT_EQ(freed, (std::vector<intptr_t>{1, 2}));
  // A null set is ignored.
  P.free(nullptr, nullptr);
}

}  // namespace
