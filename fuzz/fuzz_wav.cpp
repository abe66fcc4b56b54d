// Fuzz target: WAV file images of any content are parsed only within their bounds; PCM data that
// parses writes a WAV file and a sample entry that both read back to the same format and data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/snd/sndentry.h"
#include "engine/common/src/snd/wav.h"

namespace {

// Aborts unless `read` holds the same format and PCM bytes as `expected`.
void ExpectSame(const SNDPCM_BLOCK& expected, const SNDPCM_BLOCK& read) {
  if (std::memcmp(&expected.format, &read.format, sizeof read.format) != 0 || expected.length != read.length ||
      std::memcmp(expected.data, read.data, read.length) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  SNDPCM_BLOCK pcm{};
  if (WAV_Parse(data, static_cast<uint32_t>(size), &pcm) != 0) return 0;
  if (pcm.data < data || pcm.data + pcm.length > data + size) std::abort();

  uint32_t imageLength = 0;
  void* image = WAV_Build(pcm, &imageLength);
  if (!image) std::abort();
  SNDPCM_BLOCK again{};
  if (WAV_Parse(image, imageLength, &again) != 0) std::abort();
  ExpectSame(pcm, again);
  BL_DebugFreeMem(image);

  uint32_t entryLength = 0;
  void* entry = SNDENTRY_Build(pcm, &entryLength);
  if (!entry) std::abort();
  SNDPCM_BLOCK sample{};
  if (SNDENTRY_Read(entry, entryLength, &sample) != 0) std::abort();
  ExpectSame(pcm, sample);
  BL_DebugFreeMem(entry);
  return 0;
}
