// Test helper: BCF container images taken apart into their entries and put together again, so that
// tests can look at entries and assemble damaged containers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/src/pack/le32.h"

// The entries of a BCF image in table order, each reaching to the next entry or to the data part's end.
inline std::vector<std::string> BcfEntries(const std::string& bcf) {
  const uint32_t listOffset = LE32_Get(bcf.data());
  std::vector<uint32_t> offsets;
  for (size_t at = listOffset; at + 4 <= bcf.size(); at += 4) offsets.push_back(LE32_Get(bcf.data() + at));
  std::vector<std::string> entries;
  for (size_t i = 0; i < offsets.size(); ++i) {
    const uint32_t end = i + 1 < offsets.size() ? offsets[i + 1] : listOffset;
    entries.push_back(bcf.substr(offsets[i], end - offsets[i]));
  }
  return entries;
}

// A BCF image holding the entries in order from offset 4, followed by the entry table.
inline std::string BcfJoin(const std::vector<std::string>& entries) {
  std::string data(4, '\0');
  std::string table;
  for (const std::string& entry : entries) {
    char offset[4];
    LE32_Put(offset, static_cast<uint32_t>(data.size()));
    table.append(offset, 4);
    data += entry;
  }
  LE32_Put(data.data(), static_cast<uint32_t>(data.size()));
  return data + table;
}
