// Reading the definitions file of a map layer.
#include "engine/tileengine/src/tiledefs.h"


namespace {

// True when `a` and `b` are equal without regard to the case of ASCII letters.
bool SameWord(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// Position of the next line end at or after `from`, or `size`.
size_t LineEnd(const char* text, size_t size, size_t from) {
  while (from < size && text[from] != '\n' && text[from] != '\r') ++from;
  return from;
}

// The decimal value of the value's leading digits (with an optional sign), 0 without any; values
// beyond 32 bits are held at the 32-bit limits.
int32_t NumberOf(const std::string& value) {
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  int64_t number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    number = number * 10 + (value[i] - '0');
    if (number > INT32_MAX) number = int64_t{INT32_MAX} + 1;
  }
  if (negative) number = -number;
  if (number > INT32_MAX) number = INT32_MAX;
  return static_cast<int32_t>(number);
}

// Reads the entry of the line text[hash..end) whose first character is '#'; false when the key has
// no blank after it.
bool ReadEntry(const char* text, size_t hash, size_t end, TILEDEFS_ENTRY* entry) {
  size_t blank = hash + 1;
  while (blank < end && text[blank] != ' ' && text[blank] != '\t') ++blank;
  if (blank >= end) return false;
  entry->key.assign(text + hash + 1, blank - hash - 1);
  size_t open = blank;
  while (open < end && text[open] != '"') ++open;
  size_t close = open + 1;
  while (close < end && text[close] != '"') ++close;
  if (open < end && close < end) entry->value.assign(text + open + 1, close - open - 1);
  entry->number = NumberOf(entry->value);
  return true;
}

}  // namespace

std::vector<TILEDEFS_ENTRY> TILEDEFS_Parse(const char* text, size_t size) {
  std::vector<TILEDEFS_ENTRY> entries;
  size_t i = 0;
  while (i < size) {
    if (text[i] == ';') {
      i = LineEnd(text, size, i);
    } else if (text[i] == '#') {
      size_t end = LineEnd(text, size, i);
      TILEDEFS_ENTRY entry;
      if (ReadEntry(text, i, end, &entry)) entries.push_back(std::move(entry));
      i = end;
    } else {
      ++i;
    }
  }
  return entries;
}

const TILEDEFS_ENTRY* TILEDEFS_Find(const std::vector<TILEDEFS_ENTRY>& entries, const char* key) {
  for (const TILEDEFS_ENTRY& entry : entries) {
    if (SameWord(entry.key, key)) return &entry;
  }
  return nullptr;
}

bool TILEDEFS_IsTrue(const TILEDEFS_ENTRY* entry) { return entry && SameWord(entry->value, "true"); }
