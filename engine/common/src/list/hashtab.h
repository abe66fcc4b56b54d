// HASHTAB: a hash table whose buckets are pointer sets and whose elements carry their own keys,
// on the C run-time allocator, reached through HASHTAB_Funcs.
#pragma once
#include <cstdint>

#include "engine/common/src/list/pset.h"

struct HASHTAB;

// Compares two keys; 0 when they are equal.
typedef int (*HASHTAB_COMPARE)(const void* key, const void* other);
// The key an element carries.
typedef const void* (*HASHTAB_KEYOF)(const void* element);
// Hash value of a key; the table reduces it modulo its bucket count.
typedef uint32_t (*HASHTAB_HASH)(const void* key);
// Visitor of for-each.
typedef void (*HASHTAB_VISIT)(HASHTAB* table, void* element, void* user);

struct HASHTAB {
  uint32_t bucketCount;
  HASHTAB_COMPARE compare;
  HASHTAB_KEYOF keyOf;
  HASHTAB_HASH hash;
  PSET** buckets;  // one set per bucket, each null until first used
};

// Operations of the hash table. Allocation failures are failed checks (ensure.h).
struct HASHTAB_FUNCS {
  // A table with `bucketCount` (> 0) empty buckets; null when it cannot be allocated.
  HASHTAB* (*create)(uint32_t bucketCount, HASHTAB_COMPARE compare, HASHTAB_KEYOF keyOf, HASHTAB_HASH hash);
  // Frees every bucket, calling `freeElement` (when given) for each element, then the table; null is ignored.
  void (*destroy)(HASHTAB* table, PSET_FREEFN freeElement);
  // Appends the element to its key's bucket (equal keys are kept side by side); returns it, or null.
  void* (*insert)(HASHTAB* table, void* element);
  // The first element inserted with a key equal to `key`, or null.
  void* (*find)(const HASHTAB* table, const void* key);
  // Removes and returns the element find would return, or null.
  void* (*remove)(HASHTAB* table, const void* key);
  // Calls visit(table, element, user) bucket by bucket, and within a bucket in insertion order.
  void (*forEach)(HASHTAB* table, HASHTAB_VISIT visit, void* user);
  // A new set of every element in for-each order; null when it cannot be allocated.
  PSET* (*toSet)(HASHTAB* table);
  // String hash of a C text: h = h * 33 + c for each character, c taken as signed 8 bits.
  uint32_t (*stringHash)(const void* text);
  // Returns its argument: the key-of function for elements that are their own key.
  const void* (*identity)(const void* element);
};

// The hash table's function table.
extern const HASHTAB_FUNCS HASHTAB_Funcs;
