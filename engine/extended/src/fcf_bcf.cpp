// Reading the entry table of a BCF file.
#include "engine/extended/src/fcf_bcf.h"

#include <cstdint>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/common/src/pack/le32.h"

namespace {

// A BCF file starts with L, a 4-byte little-endian offset of its entry table of 4-byte offsets.
constexpr uint32_t kWordBytes = 4;

void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Reads L and checks it against the file length; true when 4 <= L <= length.
bool ReadListOffset(const char* fileName, int32_t fileLength, uint32_t* listOffset) {
  // A file too short to hold L is refused before any read.
  if (fileLength < static_cast<int32_t>(kWordBytes)) {
    LogError("FCF: LoadBCFObjectList: File shorter than its list offset.");
    return false;
  }
  uint8_t word[kWordBytes];
  if (!FILE_LoadPart(fileName, word, 0, kWordBytes)) return false;
  *listOffset = LE32_Get(word);
  // L must lie in 4..file length. L equal to the length means an empty table.
  if (*listOffset < kWordBytes || *listOffset > static_cast<uint32_t>(fileLength)) {
    LogError("FCF: LoadBCFObjectList: Bad list offset.");
    return false;
  }
  return true;
}

// Fills the list with the n offsets of the table; false when one lies outside 4..L-1.
bool FillOffsets(PTRARY* list, const uint8_t* table, int32_t count, uint32_t listOffset) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t offset = LE32_Get(table + static_cast<size_t>(i) * kWordBytes);
    // Entries must point into the data part, bytes 4 to L-1. With L of 100, an offset of 100 is
    // refused.
    if (offset < kWordBytes || offset >= listOffset) {
      LogError("FCF: LoadBCFObjectList: Entry offset outside the data part.");
      return false;
    }
    // The offset is stored as a pointer-sized integer, and FCF_ListOffset converts it back.
    list->Put(i, reinterpret_cast<void*>(static_cast<uintptr_t>(offset)));
  }
  return true;
}

}  // namespace

PTRARY* FCF_LoadBCFTable(const char* fileName, uint32_t* listOffset) {
  PTRARY* list = BL_NEW PTRARY(0, PTRARY_KEPT);
  if (!list) {
    LogError("FCF: LoadBCFObjectList: No memory for list header.");
    return nullptr;
  }
  const int32_t fileLength = LengthFile(fileName);
  // A negative length from LengthFile is logged here, and the list is deleted below.
  if (fileLength < 0) LogError("FCF: LoadBCFObjectList: Cannot open file.");
  if (fileLength < 0 || !ReadListOffset(fileName, fileLength, listOffset)) {
    delete list;
    return nullptr;
  }
  // Counts the whole words after L. A 122-byte file with L of 100 gives 5 entries, and the 2
  // trailing bytes are ignored.
  const int32_t count = static_cast<int32_t>((static_cast<uint32_t>(fileLength) - *listOffset) / kWordBytes);
  if (list->Init(count, PTRARY_KEPT) != 0) {
    LogError("FCF: LoadBCFObjectList: No memory for list header.");
    delete list;
    return nullptr;
  }
  // An empty table is returned without reading the file again.
  if (count == 0) return list;
  const int32_t tableEnd = static_cast<int32_t>(*listOffset) + count * static_cast<int32_t>(kWordBytes);
  auto* table = static_cast<uint8_t*>(FILE_LoadPart(fileName, nullptr, static_cast<int32_t>(*listOffset), tableEnd));
  if (!table) {
    LogError("FCF: LoadBCFObjectList: Cannot load list.");
    delete list;
    return nullptr;
  }
  const bool filled = FillOffsets(list, table, count, *listOffset);
  // The loaded table is freed before the result is checked, so both paths release it.
  BL_DebugFreeMem(table);
  if (!filled) {
    delete list;
    return nullptr;
  }
  return list;
}

// FCF_LoadBCFTable with L discarded.
PTRARY* LoadBCFObjectList(const char* fileName) {
  uint32_t listOffset = 0;
  return FCF_LoadBCFTable(fileName, &listOffset);
}

// Reads back the offset that FillOffsets stored for entry index.
uint32_t FCF_ListOffset(const PTRARY* list, int32_t index) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list->Get(index)));
}
