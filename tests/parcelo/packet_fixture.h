// Test helper: update packets made in memory from names and contents, with every part open to
// damage: the file-list entries, the packed files and the container around them.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/misc/crc.h"
#include "engine/common/src/pack/korpack.h"
#include "engine/packets/filelist/fliste.h"
#include "tests/extended/bcf_image.h"

namespace packettest {

// A file-list entry with the size and CRC-32 of `content`.
inline FLISTE_ENTRY Entry(const std::string& name, const std::string& content) {
  FLISTE_ENTRY entry{};
  std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
  entry.size = static_cast<int32_t>(content.size());
  entry.sizeAgain = entry.size;
  entry.crc = CRC32_Block(content.data(), static_cast<uint32_t>(content.size()));
  return entry;
}

// The file-list record (entry 0 of a packet) of the entries.
inline std::string FileList(const std::vector<FLISTE_ENTRY>& entries) {
  FListe list;
  for (const FLISTE_ENTRY& entry : entries) EXPECT_EQ(0, list.Append(entry));
  uint32_t length = 0;
  void* record = list.MakeRecord(&length);
  std::string bytes(static_cast<const char*>(record), length);
  BL_DebugFreeMem(record);
  return bytes;
}

// `content` packed as a KORPACK block.
inline std::string Packed(const std::string& content) {
  uint32_t length = 0;
  void* block = KORPACK_Pack(content.data(), static_cast<uint32_t>(content.size()), &length);
  std::string bytes(static_cast<const char*>(block), length);
  BL_DebugFreeMem(block);
  return bytes;
}

// A BCF container of the entries, in order.
inline std::string Container(const std::vector<std::string>& entries) { return BcfImage(entries); }

struct File {
  std::string name;
  std::string content;
};

// A packet of the files: their file list, then each file packed.
inline std::string Packet(const std::vector<File>& files) {
  std::vector<FLISTE_ENTRY> entries;
  std::vector<std::string> parts(1);
  for (const File& file : files) {
    entries.push_back(Entry(file.name, file.content));
    parts.push_back(Packed(file.content));
  }
  parts[0] = FileList(entries);
  return Container(parts);
}

}  // namespace packettest
