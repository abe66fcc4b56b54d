// Fuzz target: file-list records of any content fill a list only when every entry lies inside the
// record; a list that was filled writes a record that reads back to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/packets/filelist/fliste.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  FListe list;
  if (list.FillFromRecord(data, static_cast<uint32_t>(size)) != 0) {
    if (list.Count() != 0) std::abort();
    return 0;
  }
  if (FLISTE_HEAD_SIZE + static_cast<size_t>(list.Count()) * FLISTE_ENTRY_SIZE > size) std::abort();
  uint32_t length = 0;
  void* record = list.MakeRecord(&length);
  if (!record) std::abort();
  FListe again;
  uint32_t againLength = 0;
  void* againRecord = nullptr;
  if (again.FillFromRecord(record, length) != 0 || !(againRecord = again.MakeRecord(&againLength)) ||
      againLength != length || std::memcmp(record, againRecord, length) != 0) {
    std::abort();
  }
  BL_DebugFreeMem(againRecord);
  BL_DebugFreeMem(record);
  return 0;
}
