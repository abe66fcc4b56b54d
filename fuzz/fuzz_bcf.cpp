// Fuzz target: BCF files of any content load only with every entry inside the data part, in raw
// mode and in converting mode.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/extended/src/fcf_bcf.h"
#include "engine/extended/src/fcflib.h"
#include "engine/platform/plat_thread.h"

namespace {

// The scratch file path is fixed once in LLVMFuzzerInitialize and is reused for every input.
std::string g_scratch;

void RemoveScratch() { std::remove(g_scratch.c_str()); }

bool WriteScratch(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_scratch.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  // fclose is checked too, because buffered writes can first fail when the file is closed.
  return std::fclose(file) == 0 && written;
}

// Converts every entry into a copy of its first byte, reading only inside the data part.
class FirstByteLibrary : public FCFLIB_BASE {
 public:
  ~FirstByteLibrary() override { Clear(); }
  void* ConvertEntry(void* entryData) override {
    // Aborts if the library ever hands the converter an entry with no bytes.
    if (BytesFrom(entryData) < 1) std::abort();
    auto* copy = static_cast<uint8_t*>(BL_GETMEM(1));
    if (copy) *copy = *static_cast<const uint8_t*>(entryData);
    return copy;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) return 1;
  // The thread id in the name keeps parallel fuzzing jobs from sharing a scratch file.
  g_scratch = (std::filesystem::temp_directory_path() / ("fuzz_bcf_" + std::to_string(PLAT_CurrentThreadId()) + ".bcf"))
                  .string();
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteScratch(data, size)) return 0;
  uint32_t listOffset = 0;
  PTRARY* offsets = FCF_LoadBCFTable(g_scratch.c_str(), &listOffset);
  if (offsets) {
    for (int32_t i = 0; i < offsets->Size(); ++i) {
      const uint32_t offset = FCF_ListOffset(offsets, i);
      // Every listed offset must lie past the first four bytes and before the list, and the list
      // itself must start within the input.
      if (offset < 4 || offset >= listOffset || listOffset > size) std::abort();
    }
    delete offsets;
  }
  FCFLIB_BASE raw;
  // A raw load that succeeds must give every entry at least one byte; a failed one must leave the
  // library empty.
  if (raw.Load(g_scratch.c_str(), FCFLIB_LOAD_RAW) == 0) {
    for (int32_t i = 0; i < raw.Size(); ++i) {
      if (raw.BytesFrom(raw.Get(i)) < 1) std::abort();
    }
  } else if (raw.Size() != 0) {
    std::abort();
  }
  FirstByteLibrary converted;
  // When raw loading failed, raw.Size() is 0, so a converting load that succeeds with entries also
  // aborts; both modes must accept the same files with the same entry counts.
  if (converted.Load(g_scratch.c_str(), FCFLIB_LOAD_OWNS) == 0 && raw.Size() != converted.Size()) std::abort();
  return 0;
}
