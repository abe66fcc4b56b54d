// Building BCF images and TCF text tokens.
#include "engine/extended/src/fcf_write.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/pack/le32.h"

namespace {

// Keeps every image length representable as int32_t, since FCF_SaveBCF passes the length to
// FILE_Save as one.
constexpr uint64_t kMaxImage = 0x7FFFFFFF;
constexpr uint32_t kWordBytes = 4;

void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

}  // namespace

void* FCF_BuildBCF(const void* const* entries, const uint32_t* sizes, int32_t count, uint32_t* length) {
  if (count < 0 || (count > 0 && (!entries || !sizes)) || !length) {
    LogError("FCF_BuildBCF: Wrong arguments.");
    return nullptr;
  }
  // The data part starts after the 4-byte word that holds the list offset, so a container with no
  // entries is a 4-byte image holding 4.
  uint64_t dataSize = kWordBytes;
  for (int32_t i = 0; i < count; ++i) {
    if (!entries[i] || sizes[i] == 0) {
      LogError("FCF_BuildBCF: Empty entry.");
      return nullptr;
    }
    dataSize += sizes[i];
    // Stopping once past the limit keeps the 64-bit sum bounded; the size check below then refuses
    // the image.
    if (dataSize > kMaxImage) break;
  }
  // Example: entries of 3 and 5 bytes give dataSize 4 + 3 + 5 = 12 and total 12 + 8 = 20. The word
  // at 0 holds 12, and the table at 12 holds the offsets 4 and 7.
  const uint64_t total = dataSize + uint64_t{kWordBytes} * static_cast<uint64_t>(count);
  if (total > kMaxImage) {
    LogError("FCF_BuildBCF: Container too large.");
    return nullptr;
  }
  auto* image = static_cast<uint8_t*>(BL_GETMEM(static_cast<size_t>(total)));
  if (!image) {
    LogError("FCF_BuildBCF: Cannot alloc memory.");
    return nullptr;
  }
  LE32_Put(image, static_cast<uint32_t>(dataSize));
  uint32_t at = kWordBytes;
  for (int32_t i = 0; i < count; ++i) {
    // Table slot i sits at dataSize + 4 * i, after all entry data, while the entry's bytes go to
    // the running offset at.
    LE32_Put(image + dataSize + static_cast<uint64_t>(i) * kWordBytes, at);
    std::memcpy(image + at, entries[i], sizes[i]);
    at += sizes[i];
  }
  *length = static_cast<uint32_t>(total);
  return image;
}

int16_t FCF_SaveBCF(const char* path, const void* const* entries, const uint32_t* sizes, int32_t count) {
  uint32_t length = 0;
  void* image = FCF_BuildBCF(entries, sizes, count, &length);
  if (!image) return -1;
  const int32_t written = FILE_Save(path, image, static_cast<int32_t>(length));
  BL_DebugFreeMem(image);
  // The image is freed whether or not the write succeeded; a write of fewer bytes than the image
  // length gives -2.
  return written == static_cast<int32_t>(length) ? 0 : -2;
}

int16_t FCF_SaveBCFBlocks(const char* path, const std::vector<std::vector<uint8_t>>& blocks) {
  std::vector<const void*> entries;
  std::vector<uint32_t> sizes;
  for (const std::vector<uint8_t>& block : blocks) {
    entries.push_back(block.data());
    sizes.push_back(static_cast<uint32_t>(block.size()));
  }
  // An empty vector gives a size-0 entry, which FCF_BuildBCF refuses, so the save returns -1.
  return FCF_SaveBCF(path, entries.data(), sizes.data(), static_cast<int32_t>(blocks.size()));
}

int32_t FCF_WriteTextToken(char* out, uint32_t capacity, int32_t number, const char* text, uint32_t textLength) {
  if (!out || (!text && textLength > 0)) return -1;
  for (uint32_t i = 0; i < textLength; ++i) {
    if (text[i] == '#' || text[i] == '}') return -1;
  }
  char head[32];
  const int headLength = std::snprintf(head, sizeof head, "#TEXT(%ld){", static_cast<long>(number));
  // Example: number 7 and text "hi" give the head "#TEXT(7){" of 9 bytes and a total of 9 + 2 + 3
  // = 14.
  const uint64_t total = static_cast<uint64_t>(headLength) + textLength + 3;  // "}\r\n"
  // headLength is tested first, so a failed format is refused before its length is used. Nothing
  // is written to out unless the whole token fits.
  if (headLength < 0 || total > capacity || total > kMaxImage) return -1;
  std::memcpy(out, head, static_cast<size_t>(headLength));
  if (textLength > 0) std::memcpy(out + headLength, text, textLength);
  std::memcpy(out + headLength + textLength, "}\r\n", 3);
  return static_cast<int32_t>(total);
}
