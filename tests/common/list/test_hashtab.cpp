// HASHTAB: bucket placement, equal keys, removal, iteration order and the string hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/common/src/list/hashtab.h"
#include "ensure_recorder.h"

namespace {

// Every call goes through the function table, bound here to a short name.
const HASHTAB_FUNCS& H = HASHTAB_Funcs;

// Element carrying its key in front, so identity serves as key-of when keys are compared as texts.
struct Record {
  char key[16];
  int payload;
};

int CompareKeys(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

class HashtabTest : public ::testing::Test {
 protected:
  // No free function is passed, since the records belong to the test's stack.
  void TearDown() override { H.destroy(table, nullptr); }
  void Make(uint32_t buckets) {
    // Keys are compared as texts with strcmp and hashed with the table's own string hash.
    table = H.create(buckets, CompareKeys, H.identity, H.stringHash);
    ASSERT_NE(table, nullptr);
  }
  HASHTAB* table = nullptr;
};

TEST(StringHash, FollowsTimes33WithSignedCharacters) {
  // The hash starts at 0 and multiplies by 33 before adding each character: "ab" gives 97*33+98 =
  // 3299.
  EXPECT_EQ(H.stringHash(""), 0u);
  EXPECT_EQ(H.stringHash("a"), 97u);
  EXPECT_EQ(H.stringHash("ab"), 97u * 33 + 98);
  // A byte above 127 counts as a negative value.
  EXPECT_EQ(H.stringHash("\xff"), 0xFFFFFFFFu);
  // With signed characters the second byte subtracts rather than adds, so the result lies below
  // 97*33.
  EXPECT_EQ(H.stringHash("a\xe4"), 97u * 33 - 28);
  // Long texts wrap around modulo 2^32.
  uint32_t expected = 0;
  std::string text(40, 'z');
  // The expectation uses the same formula in unsigned 32-bit arithmetic, which wraps the same way.
  for (char c : text) expected = expected * 33 + static_cast<uint32_t>(c);
  EXPECT_EQ(H.stringHash(text.c_str()), expected);
}

TEST(HashtabCreate, RefusesZeroBuckets) {
  EnsureRecorder ensure;
  // Zero buckets leave nowhere to place a key, so creation gives null and exactly one failed-check
  // report is recorded.
  EXPECT_EQ(H.create(0, CompareKeys, H.identity, H.stringHash), nullptr);
  EXPECT_EQ(EnsureRecorder::Reports().size(), 1u);
}

TEST_F(HashtabTest, InsertPlacesEachElementInItsHashBucket) {
  Make(7);
  Record records[] = {{"alpha", 1}, {"beta", 2}, {"gamma", 3}};
  for (Record& r : records) ASSERT_EQ(H.insert(table, &r), &r);
  for (Record& r : records) {
    // An element's bucket is its key's hash modulo the bucket count.
    PSET* bucket = table->buckets[H.stringHash(r.key) % 7];
    ASSERT_NE(bucket, nullptr);
    EXPECT_GE(PSET_Funcs.indexOf(bucket, &r), 0) << r.key;
    EXPECT_EQ(H.find(table, r.key), &r);
  }
  EXPECT_EQ(H.find(table, "delta"), nullptr);
}

TEST_F(HashtabTest, EqualKeysFindAndRemoveTheFirstInserted) {
  Make(13);
  Record first{"same", 1}, second{"same", 2};
  H.insert(table, &first);
  H.insert(table, &second);
  // Equal keys share a bucket in insertion order, so find and remove meet the first one until it
  // is gone.
  EXPECT_EQ(H.find(table, "same"), &first);
  EXPECT_EQ(H.remove(table, "same"), &first);
  EXPECT_EQ(H.find(table, "same"), &second);
  EXPECT_EQ(H.remove(table, "same"), &second);
  EXPECT_EQ(H.remove(table, "same"), nullptr);
}

TEST_F(HashtabTest, ForEachAndToSetGoBucketByBucketThenInInsertionOrder) {
  // One bucket of 1: everything collides and must come back in insertion order.
  Make(1);
  Record records[] = {{"c", 0}, {"a", 1}, {"b", 2}};
  for (Record& r : records) H.insert(table, &r);
  PSET* all = H.toSet(table);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(PSET_Funcs.count(all), 3);
  // toSet follows insertion order, not key order: c, a, b.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(PSET_Funcs.get(all, i), &records[i]);
  // The caller frees the returned set; no element function is passed because the records live on
  // the stack.
  PSET_Funcs.free(all, nullptr);
}

TEST_F(HashtabTest, ForEachVisitsInBucketOrder) {
  Make(101);
  std::vector<Record> records(20);
  for (int i = 0; i < 20; ++i) {
    std::snprintf(records[i].key, sizeof records[i].key, "key%d", i);
    records[i].payload = i;
    H.insert(table, &records[i]);
  }
  struct Seen {
    std::vector<uint32_t> buckets;
    int count = 0;
  } seen;
  // The lambda captures nothing, so it converts to a plain function pointer; its results travel
  // through the user pointer.
  H.forEach(table, [](HASHTAB* t, void* element, void* user) {
    auto* s = static_cast<Seen*>(user);
    s->buckets.push_back(H.stringHash(static_cast<Record*>(element)->key) % t->bucketCount);
    ++s->count;
  }, &seen);
  EXPECT_EQ(seen.count, 20);
  // Visiting bucket by bucket makes the bucket numbers come out in non-decreasing order.
  EXPECT_TRUE(std::is_sorted(seen.buckets.begin(), seen.buckets.end()));
}

TEST(HashtabDestroy, FreesEveryElementThroughTheFunction) {
  HASHTAB* table = H.create(3, CompareKeys, H.identity, H.stringHash);
  // Static because the free function must be a captureless lambda, which cannot reach a local
  // variable.
  static int freed;
  freed = 0;
  // The repeated key x is a separate element, so four elements mean four calls.
  Record records[] = {{"x", 0}, {"y", 0}, {"z", 0}, {"x", 0}};
  for (Record& r : records) H.insert(table, &r);
  H.destroy(table, [](void*) { ++freed; });
  EXPECT_EQ(freed, 4);
  // A null table must be accepted by destroy.
  H.destroy(nullptr, nullptr);
}

}  // namespace
