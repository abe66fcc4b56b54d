// Container library base: raw and converting loads of BCF files.
#include "engine/extended/src/fcflib.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_bcf.h"

FCFLIB_BASE::FCFLIB_BASE() : PTRARY_BLOCK(0, 0, nullptr), dataStart(nullptr), dataBytes(0), validFlag(0) {}

// Inside this destructor the call reaches only FCFLIB_BASE's own Clear and FreeEntry, never a
// derived override, which is why derived libraries clear in their own destructor.
FCFLIB_BASE::~FCFLIB_BASE() { Clear(); }

void FCFLIB_BASE::Clear() {
  // The data range is reset only after the base clear, so entries released during it can still be
  // seen by FreeEntry as pointing into the block.
  PTRARY_BLOCK::Clear();
  dataStart = nullptr;
  dataBytes = 0;
}

void FCFLIB_BASE::FreeItem(void* item) { FreeEntry(item); }

void FCFLIB_BASE::FreeEntry(void* entry) {
  // Entries inside the data block belong to the block and go with it; null is ignored.
  if (entry && !PointsIntoData(entry)) BL_DebugFreeMem(entry);
}

int16_t FCFLIB_BASE::Init(int32_t count, uint32_t arrayFlags, void* dataBlock, uint32_t dataSize) {
  if (InitBlock(count, arrayFlags, dataBlock) != 0) return -1;
  dataStart = static_cast<const uint8_t*>(dataBlock);
  dataBytes = dataBlock ? dataSize : 0;
  return 0;
}

void* FCFLIB_BASE::ConvertEntry(void* entryData) { return entryData; }

void* FCFLIB_BASE::ConvertEntry8(void* entryData) { return entryData; }

void* FCFLIB_BASE::ConvertFirstEntry(void* entryData) { return entryData; }

int16_t FCFLIB_BASE::Load(const char* fileName, uint32_t loadFlags) { return LoadWith(fileName, loadFlags, false); }

int16_t FCFLIB_BASE::Load8(const char* fileName, uint32_t loadFlags) { return LoadWith(fileName, loadFlags, true); }

int64_t FCFLIB_BASE::BytesFrom(const void* entry) const {
  if (!PointsIntoData(entry)) return -1;
  // Example: with a 100-byte data part, an entry at byte 40 of it gives 60.
  return dataStart + dataBytes - static_cast<const uint8_t*>(entry);
}

bool FCFLIB_BASE::PointsIntoData(const void* entry) const {
  const auto* at = static_cast<const uint8_t*>(entry);
  return dataStart && at >= dataStart && at < dataStart + dataBytes;
}

int16_t FCFLIB_BASE::LoadWith(const char* fileName, uint32_t loadFlags, bool eightBit) {
  // Clearing first frees the previous contents, so the same library can be loaded again.
  Clear();
  uint32_t listOffset = 0;
  PTRARY* offsets = FCF_LoadBCFTable(fileName, &listOffset);
  if (!offsets) return -1;
  // Only listOffset bytes are loaded: the data part that the entry offsets index into.
  auto* data = static_cast<uint8_t*>(FILE_LoadPart(fileName, nullptr, 0, static_cast<int32_t>(listOffset)));
  int16_t result = -1;
  if (data) {
    result = (loadFlags & FCFLIB_LOAD_RAW) ? FillRaw(*offsets, data, listOffset)
                                           : FillConverted(*offsets, data, listOffset, loadFlags, eightBit);
  }
  delete offsets;
  // Any failure empties the library, including the entries a partial converting load had already
  // stored.
  if (result != 0) Clear();
  return result;
}

int16_t FCFLIB_BASE::FillRaw(const PTRARY& offsets, uint8_t* data, uint32_t dataSize) {
  if (Init(offsets.Size(), FCFLIB_LOAD_RAW, data, dataSize) != 0) {
    BL_DebugFreeMem(data);
    return -1;
  }
  for (int32_t i = 0; i < offsets.Size(); ++i) Put(i, data + FCF_ListOffset(&offsets, i));
  return 0;
}

int16_t FCFLIB_BASE::FillConverted(const PTRARY& offsets, uint8_t* data, uint32_t dataSize, uint32_t loadFlags,
                                   bool eightBit) {
  if (Init(offsets.Size(), (loadFlags & ~FCFLIB_LOAD_RAW) | FCFLIB_LOAD_KEPT, nullptr, 0) != 0) {
    BL_DebugFreeMem(data);
    return -1;
  }
  // No block was passed to Init, so none is owned yet. The range is set by hand so that converters
  // can bound their reads with BytesFrom during the load.
  dataStart = data;
  dataBytes = dataSize;
  bool failed = false;
  bool keepData = false;
  // A failing entry does not stop the loop. Objects already made stay in the array, so the Clear
  // in LoadWith frees them when the load fails.
  for (int32_t i = 0; i < offsets.Size(); ++i) {
    uint8_t* entryData = data + FCF_ListOffset(&offsets, i);
    void* object = nullptr;
    if (i == 0 && (loadFlags & FCFLIB_LOAD_FIRST)) {
      object = ConvertFirstEntry(entryData);
    } else {
      object = eightBit ? ConvertEntry8(entryData) : ConvertEntry(entryData);
    }
    if (!object) {
      failed = true;
      continue;
    }
    Put(i, object);
    // With the base converters each object is the entry data itself, which forces the block to be
    // kept.
    keepData = keepData || PointsIntoData(object);
  }
  if (keepData) {
    // Entries that point into the data stay valid: the library keeps the block.
    block = data;
    BITFLAGS_Add(&flags, FCFLIB_OWNS_DATA);
  } else {
    // No object refers into the block, so it is freed now and the range reset, leaving FreeEntry
    // to free every converted object.
    BL_DebugFreeMem(data);
    dataStart = nullptr;
    dataBytes = 0;
  }
  return failed ? -1 : 0;
}
