// Fuzz target: sample entries of any content are read only within the bytes given; an entry that
// reads builds again into an entry that reads back to the same format and PCM data, and makes a
// valid sample on the null audio device that plays and stops (one that does not read, none).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/snd/sfx.h"
#include "engine/common/src/snd/sndentry.h"
#include "engine/common/src/snd/soma.h"

namespace {

// The manager on the null device, made at the first input and kept for the run.
SOMA* Manager() {
  static SOMA* manager = [] {
    setenv("ENGINE_AUDIO", "null", 1);
    auto* made = new SOMA;
    if (made->Init(nullptr, 64, 0) != 0) std::abort();
    return made;
  }();
  return manager;
}

// A sample of the input is valid exactly when the entry reads; a valid one plays and stops.
void CheckSample(const uint8_t* data, size_t size, bool reads) {
  SOMA* manager = Manager();
  SFX sample(data, size, 0, 0, manager);
  if ((sample.valid == 1) != reads) std::abort();
  if (!reads) return;
  manager->Play(&sample, SFX_LOOP);
  manager->Play(&sample, 0);
  if (manager->playingCount != 2) std::abort();
  manager->StopAll();
  if (manager->playingCount != 0 || sample.playing) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SNDPCM_BLOCK sample{};
  const bool reads = SNDENTRY_Read(data, size, &sample) == 0;
  CheckSample(data, size, reads);
  if (!reads) return 0;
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
