// Samples: from sample entries in memory, from sample files and as duplicates, with their buffers.
#include "engine/common/src/snd/sfx.h"

#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/pack/le32.h"
#include "engine/common/src/snd/le16.h"
#include "engine/common/src/snd/soma.h"
#include "engine/platform/plat_audio.h"

namespace {

// Reads the sample file into a new block (header and data); null (logged) when it cannot be read
// or states more data than the file holds.
uint8_t* ReadSampleFile(const char* file, uint32_t* size) {
  // Reads the file length before opening it. A negative length or handle means failure, and a
  // handle that did open is closed before returning null.
  const int32_t fileLength = LengthFile(file);
  int16_t handle = OpenFile(file, BL_OPEN_READ);
  if (handle < 0 || fileLength < 0) {
    if (handle >= 0) CloseFile(handle);
    LOG_Printf(nullptr, LOG_ERROR, "SFX: Cannot open sample file %s.", file);
    return nullptr;
  }
  uint8_t header[SNDENTRY_HEADER_SIZE];
  uint8_t* block = nullptr;
  // A nonzero result from ReadFile means the header could not be read in full. That case is logged
  // and leaves the block null.
  if (ReadFile(handle, header, SNDENTRY_HEADER_SIZE) != 0) {
    LOG_Printf(nullptr, LOG_ERROR, "SFX: Sample file %s is shorter than its header.", file);
  } else if (LE32_Get(header + SNDENTRY_OFS_LENGTH) > static_cast<uint32_t>(fileLength) - SNDENTRY_HEADER_SIZE) {
    LOG_Printf(nullptr, LOG_ERROR, "SFX: PCM data of sample file %s runs past its end.", file);
  } else {
    // The check above compares the stated PCM length with the bytes after the header, so the block
    // allocated here never exceeds the file's length.
    const uint32_t length = LE32_Get(header + SNDENTRY_OFS_LENGTH);
    block = static_cast<uint8_t*>(BL_GETMEM(SNDENTRY_HEADER_SIZE + length));
    if (block) {
      std::memcpy(block, header, SNDENTRY_HEADER_SIZE);
      if (ReadFile(handle, block + SNDENTRY_HEADER_SIZE, length) != 0) {
        LOG_Printf(nullptr, LOG_ERROR, "SFX: Cannot read sample file %s.", file);
        BL_DebugFreeMem(block);
        block = nullptr;
      }
      *size = SNDENTRY_HEADER_SIZE + length;
    }
  }
  // Every path that opened the file reaches this close, whether it succeeded or failed.
  CloseFile(handle);
  return block;
}

}  // namespace

SFX::SFX(const void* entry, uint64_t available, int16_t volumeGiven, uint32_t flags, SOMA* wanted)
    : volume(volumeGiven), playFlags(flags) {
  // The entry is read only when a manager is bound; otherwise `valid` stays 0 and no buffer
  // exists.
  if (BindManager(wanted)) Build(static_cast<const uint8_t*>(entry), available);
}

SFX::SFX(SFX* source) {
  if (!source) return;
  manager = source->manager;
  volume = source->volume;
  playFlags = source->playFlags;
  std::memcpy(header, source->header, sizeof header);
  // The duplicate points at the source's PCM bytes without copying them. `ownsData` stays 0, so
  // only the source ever frees that block.
  data = source->data;
  // The duplicate is valid only when the source was valid and the device made a duplicate buffer.
  if (manager && source->valid && DuplicateBuffer(source->buffer) == 0) valid = 1;
}

SFX::~SFX() {
  // A playing sample is removed from its manager before its buffer is released.
  if (playing && manager) manager->Forget(this);
  ReleaseBuffer();
  if (ownsData) BL_DebugFreeMem(ownedBlock);
}

SFX* SFX::FromFile(const char* file, int16_t volumeGiven, uint32_t flags, SOMA* wanted) {
  uint32_t size = 0;
  uint8_t* block = ReadSampleFile(file, &size);
  if (!block) return nullptr;
  // The constructor reads the block in place, and ownership passes to the sample only afterwards.
  // A sample that came out invalid therefore still frees the block when destroyed.
  auto* sample = BL_NEW SFX(block, size, volumeGiven, flags, wanted);
  if (!sample) {
    BL_DebugFreeMem(block);
    return nullptr;
  }
  sample->ownedBlock = block;
  sample->ownsData = 1;
  return sample;
}

bool SFX::BindManager(SOMA* wanted) {
  // A null `wanted` falls back to the global manager; a failure here is logged once.
  manager = wanted ? wanted : SOMA::Global();
  if (manager) return true;
  LOG_Write(nullptr, LOG_ERROR, "Sound manager not initialized.");
  return false;
}

void SFX::Build(const uint8_t* entry, uint64_t available) {
  SNDPCM_BLOCK pcm{};
  // SNDENTRY_Read sets `pcm.data` to point into `entry`. A nonzero result leaves the sample
  // invalid with an empty header.
  if (SNDENTRY_Read(entry, available, &pcm) != 0) return;
  std::memcpy(header, entry, SNDENTRY_HEADER_SIZE);
  data = pcm.data;
  if (MakeBuffer(header, data) == 0) valid = 1;
}

int16_t SFX::MakeBuffer(const uint8_t* format, const uint8_t* pcm) {
  // Releasing first also clears `valid`, so any failure below leaves the sample invalid.
  ReleaseBuffer();
  if (!manager || !manager->Device()) return -1;
  const uint32_t length = LE32_Get(format + SNDENTRY_OFS_LENGTH);
  uint32_t result = PLAT_AudioBufferCreate(manager->Device(), format[SNDENTRY_OFS_BITS], format[SNDENTRY_OFS_CHANNELS],
                                           LE16_Get(format + SNDENTRY_OFS_RATE), length, &buffer);
  if (result != PLAT_AUDIO_OK) {
    buffer = nullptr;
    manager->ReportError(result);
    return -1;
  }
  void* target = nullptr;
  uint32_t size = 0;
  result = PLAT_AudioBufferLock(buffer, &target, &size);
  if (result != PLAT_AUDIO_OK) {
    manager->Message(LOG_ERROR, "Could not lock sound buffer.");
    manager->ReportError(result);
    ReleaseBuffer();
    return -1;
  }
  if (!target) {
    manager->Message(LOG_ERROR, "Got NULL ptr with DSSOUNDBUFFER::Lock().");
    PLAT_AudioBufferUnlock(buffer);
    ReleaseBuffer();
    return -1;
  }
  // Copies the smaller of the locked size and the header length. For example, a 4096-byte lock
  // with a length of 5000 copies 4096 bytes.
  std::memcpy(target, pcm, size < length ? size : length);
  result = PLAT_AudioBufferUnlock(buffer);
  if (result != PLAT_AUDIO_OK) {
    manager->Message(LOG_ERROR, "Could not unlock sound buffer.");
    manager->ReportError(result);
    ReleaseBuffer();
    return -1;
  }
  // The volume given at creation is applied after the data is unlocked.
  PLAT_AudioBufferSetVolume(buffer, volume);
  return 0;
}

int16_t SFX::DuplicateBuffer(PLAT_AudioBuffer* other) {
  ReleaseBuffer();
  if (!manager || !manager->Device() || !other) return -1;
  uint32_t result = PLAT_AudioBufferDuplicate(manager->Device(), other, &buffer);
  if (result != PLAT_AUDIO_OK) {
    buffer = nullptr;
    manager->ReportError(result);
    return -1;
  }
  return 0;
}

void SFX::ReleaseBuffer() {
  // ReleaseBuffer is called by the destructor, MakeBuffer and DuplicateBuffer. It always clears
  // both the buffer pointer and `valid`.
  PLAT_AudioBufferRelease(buffer);
  buffer = nullptr;
  valid = 0;
}
