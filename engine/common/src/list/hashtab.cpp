// HASHTAB operations, the string hash and their function table.
#include "engine/common/src/list/hashtab.h"

#include <cstdlib>

#include "engine/common/src/list/ensure.h"

namespace {

// Reduces a key's hash to a bucket: with 16 buckets the string "ab" hashes to 3299, and 3299 % 16
// gives bucket 3. Insert, find and remove all go through here, so equal keys must hash alike.
uint32_t BucketOf(const HASHTAB* table, const void* key) {
  return table->hash(key) % table->bucketCount;
}

HASHTAB* Create(uint32_t bucketCount, HASHTAB_COMPARE compare, HASHTAB_KEYOF keyOf, HASHTAB_HASH hash) {
  // Each failed check is reported to the ENSURE hook and yields null; calloc leaves every bucket
  // pointer null until first used.
  if (!ENSURE(bucketCount > 0) || !ENSURE(compare && keyOf && hash)) return nullptr;
  auto* table = static_cast<HASHTAB*>(std::calloc(1, sizeof(HASHTAB)));
  if (!ENSURE(table != nullptr)) return nullptr;
  table->buckets = static_cast<PSET**>(std::calloc(bucketCount, sizeof(PSET*)));
  if (!ENSURE(table->buckets != nullptr)) {
    std::free(table);
    return nullptr;
  }
  table->bucketCount = bucketCount;
  table->compare = compare;
  table->keyOf = keyOf;
  table->hash = hash;
  return table;
}

void Destroy(HASHTAB* table, PSET_FREEFN freeElement) {
  if (!table) return;
  // Every bucket, also the never-used null ones, is passed to the set's free with the element
  // callback.
  for (uint32_t i = 0; i < table->bucketCount; ++i) PSET_Funcs.free(table->buckets[i], freeElement);
  std::free(table->buckets);
  std::free(table);
}

void* Insert(HASHTAB* table, void* element) {
  if (!ENSURE(table != nullptr)) return nullptr;
  // A reference into the bucket array, so a set created on first use is stored in place.
  PSET*& bucket = table->buckets[BucketOf(table, table->keyOf(element))];
  if (!bucket) bucket = PSET_Funcs.create();
  if (!bucket) return nullptr;
  return PSET_Funcs.add(bucket, element);
}

// Index within its bucket of the first element whose key equals `key`, or -1.
int32_t IndexInBucket(const HASHTAB* table, const PSET* bucket, const void* key) {
  if (!bucket) return -1;
  for (uint32_t i = 0; i < bucket->used; ++i) {
    // The first match in insertion order wins, so with duplicate keys find and remove act on the
    // oldest element.
    if (table->compare(table->keyOf(bucket->items[i]), key) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

void* Find(const HASHTAB* table, const void* key) {
  if (!ENSURE(table != nullptr)) return nullptr;
  const PSET* bucket = table->buckets[BucketOf(table, key)];
  int32_t index = IndexInBucket(table, bucket, key);
  return index < 0 ? nullptr : bucket->items[index];
}

void* Remove(HASHTAB* table, const void* key) {
  if (!ENSURE(table != nullptr)) return nullptr;
  PSET* bucket = table->buckets[BucketOf(table, key)];
  int32_t index = IndexInBucket(table, bucket, key);
  // Returns what the set's removeAt gives for the matching index; the table itself keeps no other
  // record of the element.
  return index < 0 ? nullptr : PSET_Funcs.removeAt(bucket, index);
}

void ForEach(HASHTAB* table, HASHTAB_VISIT visit, void* user) {
  if (!ENSURE(table != nullptr) || !ENSURE(visit != nullptr)) return;
  for (uint32_t b = 0; b < table->bucketCount; ++b) {
    const PSET* bucket = table->buckets[b];
    if (!bucket) continue;
    for (uint32_t i = 0; i < bucket->used; ++i) visit(table, bucket->items[i], user);
  }
}

struct CollectState {
  PSET* set;
  bool failed;
};

// After the first failed add the remaining elements are skipped, though ForEach still visits them;
// ToSet then frees the partial set without an element callback.
void Collect(HASHTAB*, void* element, void* user) {
  auto* state = static_cast<CollectState*>(user);
  if (!state->failed && !PSET_Funcs.add(state->set, element)) state->failed = true;
}

PSET* ToSet(HASHTAB* table) {
  if (!ENSURE(table != nullptr)) return nullptr;
  CollectState state{PSET_Funcs.create(), false};
  if (!state.set) return nullptr;
  ForEach(table, Collect, &state);
  if (state.failed) {
    PSET_Funcs.free(state.set, nullptr);
    return nullptr;
  }
  return state.set;
}

// Each step multiplies by 33 and adds the signed character: "ab" gives 97, then 97 * 33 + 98 =
// 3299.
uint32_t StringHash(const void* text) {
  uint32_t hash = 0;
  for (const char* c = static_cast<const char*>(text); *c; ++c) {
    hash = hash * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
  }
  return hash;
}

// Pairs with stringHash for tables whose elements are themselves the key text.
const void* Identity(const void* element) {
  return element;
}

}  // namespace

const HASHTAB_FUNCS HASHTAB_Funcs = {Create, Destroy, Insert, Find, Remove, ForEach, ToSet, StringHash, Identity};
