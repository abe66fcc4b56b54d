// SFX: a sample: a 20-byte sample header (see sndentry.h) with its PCM data and an audio buffer
// holding a copy of the data, played through its manager (SOMA). Made from a sample entry in
// memory, from a sample file, or as a duplicate of another sample that shares its buffer's data so
// that one sound can play several times at once. A sample whose buffer could not be made stays
// invalid (valid 0): the manager does not play it.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objnode.h"
#include "engine/common/src/snd/sndentry.h"

class SOMA;
struct PLAT_AudioBuffer;

// Virtual slots in order: 0 destroy (the destructor), 1 Matches (the node's), 2 MakeBuffer,
// 3 DuplicateBuffer, 4 ReleaseBuffer.
class SFX : public OBJNODE {
 public:
  // A sample of the entry at `entry` (`available` bytes may be read; the data is not copied and
  // must outlive the buffer's making). Manager null: the global one; without one logs 16
  // "Sound manager not initialized." and stays invalid. An entry SNDENTRY_Read refuses (bad
  // length or format) leaves it invalid.
  SFX(const void* entry, uint64_t available, int16_t volume, uint32_t playFlags, SOMA* manager);
  // A duplicate of `source`: same manager, volume and play flags, a buffer sharing its data.
  // Invalid when the source is or the device refuses.
  explicit SFX(SFX* source);
  // Releases the buffer and the data the sample owns.
  ~SFX() override;

  // A sample read from the sample file `file`: header, then exactly its PCM length, into a block
  // the sample owns. Null when the file cannot be read or its length runs past the file's end
  // (logged); otherwise the sample, which may be invalid (see above).
  static SFX* FromFile(const char* file, int16_t volume, uint32_t playFlags, SOMA* manager);

  // Slot 2: makes the buffer for the header's format and copies `data` into it (an old buffer is
  // released first). Logs "Could not lock sound buffer.", "Got NULL ptr with DSSOUNDBUFFER::Lock()."
  // or "Could not unlock sound buffer." and reports device errors. 0, or -1.
  virtual int16_t MakeBuffer(const uint8_t* header, const uint8_t* pcm);
  // Slot 3: makes the buffer a duplicate of `other` (an old buffer is released first); 0, or -1.
  virtual int16_t DuplicateBuffer(PLAT_AudioBuffer* other);
  // Slot 4: releases the buffer.
  virtual void ReleaseBuffer();

  uint32_t valid = 0;               // 1 once a buffer was made
  uint32_t ownsData = 0;            // 1 when `data` lies in a block the sample frees (from a file)
  SOMA* manager = nullptr;
  uint8_t header[SNDENTRY_HEADER_SIZE] = {};
  const uint8_t* data = nullptr;    // the PCM bytes (a memory sample's are the caller's)
  uint32_t playing = 0;
  int16_t volume = 0;               // as given at creation
  int16_t reserved = 0;
  uint32_t playFlags = 0;           // SFX_PLAYFLAG
  PLAT_AudioBuffer* buffer = nullptr;

 private:
  // Binds to the manager (null: the global one); false (logged) without one.
  bool BindManager(SOMA* wanted);
  // Reads the entry and makes the buffer; sets `valid`.
  void Build(const uint8_t* entry, uint64_t available);
  uint8_t* ownedBlock = nullptr;
};
