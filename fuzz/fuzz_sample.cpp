// Fuzz target: sample entries of any content are read only within the bytes given; an entry that
// reads builds again into an entry that reads back to the same format and PCM data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/snd/sndentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SNDPCM_BLOCK sample{};
  if (SNDENTRY_Read(data, size, &sample) != 0) return 0;
  if (sample.data != data + SNDENTRY_HEADER_SIZE || SNDENTRY_HEADER_SIZE + size_t{sample.length} > size) std::abort();

  uint32_t length = 0;
  void* entry = SNDENTRY_Build(sample, &length);
  if (!entry || length != SNDENTRY_HEADER_SIZE + sample.length) std::abort();
  SNDPCM_BLOCK again{};
  if (SNDENTRY_Read(entry, length, &again) != 0 ||
      std::memcmp(&again.format, &sample.format, sizeof sample.format) != 0 || again.length != sample.length ||
      std::memcmp(again.data, sample.data, sample.length) != 0) {
    std::abort();
  }
  // Everything the reader takes lies in bytes 12 to 19 and the PCM data: the rebuilt entry differs
  // from the input only in the identification bytes.
  if (std::memcmp(static_cast<uint8_t*>(entry) + 12, data + 12, length - 12) != 0) std::abort();
  BL_DebugFreeMem(entry);
  return 0;
}
