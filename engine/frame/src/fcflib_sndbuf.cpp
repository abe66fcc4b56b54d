// The sound library.
#include "engine/frame/src/fcflib_sndbuf.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/snd/sfx.h"

// Clear runs here while the object is still an FCFLIB_SNDBUF, so released entries reach this
// class's FreeEntry and the samples are deleted.
FCFLIB_SNDBUF::~FCFLIB_SNDBUF() { Clear(); }

void FCFLIB_SNDBUF::FreeEntry(void* entry) { delete static_cast<SFX*>(entry); }

void* FCFLIB_SNDBUF::ConvertEntry(void* entryData) {
  // A negative count means the entry lies outside the data part, which fails the load; otherwise
  // the count bounds the entry read.
  const int64_t available = BytesFrom(entryData);
  if (available < 0) return nullptr;
  SNDPCM_BLOCK pcm{};
  if (SNDENTRY_Read(entryData, static_cast<uint64_t>(available), &pcm) != 0) return nullptr;
  auto* sample = BL_NEW SFX(entryData, static_cast<uint64_t>(available), 0, 0, nullptr);
  // The sample is a separate object that does not point into the block, so FillConverted frees the
  // data block after the load.
  if (sample) sample->data = nullptr;  // the data block goes after the load
  return sample;
}

FCFLIB_SNDBUF* LoadLibSNDFX(const char* file) {
  auto* library = BL_NEW FCFLIB_SNDBUF;
  if (!library) {
    LOG_Write(nullptr, LOG_ERROR, "LoadLibSNDFX: Cannot alloc FCFLIB_SNDBUF.");
    return nullptr;
  }
  if (library->Load(file, FCFLIB_SNDBUF_LOADMODE) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "LoadLibSNDFX: Cannot load FCFLIB_SNDBUF.");
    delete library;
    return nullptr;
  }
  return library;
}
