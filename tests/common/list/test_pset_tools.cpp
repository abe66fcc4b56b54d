// Splitting texts into pieces and merging sets without duplicates.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/common/src/list/pset_tools.h"

namespace {

// A short alias for the function table through which the set operations are called.
const PSET_FUNCS& P = PSET_Funcs;

std::vector<std::string> Pieces(const char* text, char delimiter) {
  // Each piece is an allocated copy, which is why the set is freed with std::free on every
  // element.
  PSET* set = PSET_Split(text, delimiter);
  EXPECT_NE(set, nullptr);
  std::vector<std::string> pieces;
  if (!set) return pieces;
  for (int32_t i = 0; i < P.count(set); ++i) pieces.emplace_back(static_cast<const char*>(P.get(set, i)));
  P.free(set, std::free);
  return pieces;
}

TEST(PsetSplit, BehavesLikeStrtok) {
  struct Case {
    const char* text;
    char delimiter;
    std::vector<std::string> pieces;
  };
  // As with strtok, runs of delimiters collapse and leading or trailing ones yield no empty piece;
  // empty text gives an empty set, not null.
  const Case cases[] = {
      {",a,,b,", ',', {"a", "b"}},
      {"a", ',', {"a"}},
      {"", ',', {}},
      {",,,", ',', {}},
      {"one two  three", ' ', {"one", "two", "three"}},
      {"a;b", ',', {"a;b"}},
      {"key=value=x", '=', {"key", "value", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.text, c.delimiter), c.pieces) << '"' << c.text << '"';
}

TEST(PsetSplit, PiecesAreCopiesOfTheText) {
  char text[] = "ab,cd";
  PSET* set = PSET_Split(text, ',');
  ASSERT_NE(set, nullptr);
  // Changing the source text after the split leaves the copied piece unchanged.
  text[0] = 'X';
  EXPECT_STREQ(static_cast<const char*>(P.get(set, 0)), "ab");
  P.free(set, std::free);
}

void* Item(intptr_t value) {
  return reinterpret_cast<void*>(value);
}

int SameValue(void* element, void* user) {
  // Returns 0 on a match, the convention PSET_Merge expects from its test function.
  return element == user ? 0 : 1;
}

TEST(PsetMerge, AddsOnlyElementsTheTargetLacks) {
  PSET* target = P.create();
  PSET* source = P.create();
  for (intptr_t v : {1, 2, 3}) P.add(target, Item(v));
  // Source repeats 4 and shares 1 and 3 with the target.
  for (intptr_t v : {3, 4, 1, 5, 4}) P.add(source, Item(v));
  // 3 and 1 are found, 4 and 5 are appended in source order, and the later 4 now matches the one
  // just added.
  EXPECT_EQ(PSET_Merge(target, source, SameValue), 2);  // 4 and 5; the second 4 is then present
  std::vector<intptr_t> values;
  for (int32_t i = 0; i < P.count(target); ++i) values.push_back(reinterpret_cast<intptr_t>(P.get(target, i)));
  EXPECT_EQ(values, (std::vector<intptr_t>{1, 2, 3, 4, 5}));
  // The source keeps all five elements, duplicates included.
  EXPECT_EQ(P.count(source), 5);
  P.free(target, nullptr);
  P.free(source, nullptr);
}

}  // namespace
