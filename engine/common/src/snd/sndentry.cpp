// Sample entries: reading one from memory with bounds checks, and building one.
#include "engine/common/src/snd/sndentry.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/pack/le32.h"
#include "engine/common/src/snd/le16.h"

namespace {

// Every refusal in this file is logged at LOG_ERROR through the default log, which the null first
// argument selects.
void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

}  // namespace

int16_t SNDENTRY_Read(const void* entry, uint64_t available, SNDPCM_BLOCK* sample) {
  const auto* bytes = static_cast<const uint8_t*>(entry);
  // Null pointers and entries shorter than the 20-byte header are refused before any byte is read.
  // This also keeps the subtraction below from wrapping.
  if (!bytes || !sample || available < SNDENTRY_HEADER_SIZE) {
    LogError("SNDENTRY_Read: Entry shorter than its header.");
    return -1;
  }
  SNDPCM_BLOCK read{};
  read.format.bitsPerSample = bytes[SNDENTRY_OFS_BITS];
  read.format.channels = bytes[SNDENTRY_OFS_CHANNELS];
  read.format.samplesPerSecond = LE16_Get(bytes + SNDENTRY_OFS_RATE);
  read.length = LE32_Get(bytes + SNDENTRY_OFS_LENGTH);
  read.data = bytes + SNDENTRY_HEADER_SIZE;
  // Here available is at least SNDENTRY_HEADER_SIZE, so available - 20 is the room left for PCM
  // data. With 100 bytes available, a length of 80 passes and 81 is refused.
  if (read.length > available - SNDENTRY_HEADER_SIZE) {
    LogError("SNDENTRY_Read: PCM data runs past the end of the entry.");
    return -1;
  }
  // *sample is written only after every check passes, so a refused entry leaves the caller's block
  // untouched.
  if (SNDPCM_Check(read.format, read.length, "SNDENTRY_Read") != 0) return -1;
  *sample = read;
  return 0;
}

void* SNDENTRY_Build(const SNDPCM_BLOCK& sample, uint32_t* entryLength) {
  if (!entryLength || !sample.data) {
    LogError("SNDENTRY_Build: No data.");
    return nullptr;
  }
  if (SNDPCM_Check(sample.format, sample.length, "SNDENTRY_Build") != 0) return nullptr;
  // Keeps 20 + length within 32 bits, so total below cannot wrap.
  if (sample.length > UINT32_MAX - SNDENTRY_HEADER_SIZE) {
    LogError("SNDENTRY_Build: PCM data too long.");
    return nullptr;
  }
  const uint32_t total = SNDENTRY_HEADER_SIZE + sample.length;
  auto* block = static_cast<uint8_t*>(BL_GETMEM(total));
  if (!block) {
    LogError("SNDENTRY_Build: Cannot alloc entry.");
    return nullptr;
  }
  // The 12 identification bytes fill offsets 0 to 11, ahead of the header fields.
  std::memcpy(block, SNDENTRY_ID, sizeof SNDENTRY_ID);
  block[SNDENTRY_OFS_BITS] = sample.format.bitsPerSample;
  block[SNDENTRY_OFS_CHANNELS] = sample.format.channels;
  LE16_Put(block + SNDENTRY_OFS_RATE, sample.format.samplesPerSecond);
  LE32_Put(block + SNDENTRY_OFS_LENGTH, sample.length);
  std::memcpy(block + SNDENTRY_HEADER_SIZE, sample.data, sample.length);
  *entryLength = total;
  return block;
}
