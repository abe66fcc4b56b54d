// FCFLIB_SNDBUF: a sound library, a BCF container whose entries are sample entries (sndentry.h);
// the load (mode FCFLIB_LOAD_OWNS | FCFLIB_LOAD_KEPT) turns every entry into a sample of the global
// sound manager owned by the library. An entry whose length runs past the container's data, or
// whose format is refused, fails the load. Without a working manager the samples stay invalid
// (silent) and the library still loads.
#pragma once
#include <cstdint>

#include "engine/extended/src/fcflib.h"

class SFX;

// The load mode of a sound library.
constexpr uint32_t FCFLIB_SNDBUF_LOADMODE = FCFLIB_LOAD_OWNS | FCFLIB_LOAD_KEPT;

class FCFLIB_SNDBUF : public FCFLIB_BASE {
 public:
  ~FCFLIB_SNDBUF() override;

  // Slot 4: deletes a sample.
  void FreeEntry(void* entry) override;
  // Slot 6: the sample of one entry (volume 0, no play flags), or null for an entry that cannot
  // be read (logged). Each buffer keeps its own copy of the PCM data, so the container's data
  // block is freed after the load and the samples keep no pointer into it.
  void* ConvertEntry(void* entryData) override;

  // The sample at `index`, or null outside the library.
  SFX* Sample(int32_t index) const { return static_cast<SFX*>(Get(index)); }
};

// Allocates a sound library and loads `file` into it. Null on failure, logged at 16:
// "LoadLibSNDFX: Cannot alloc FCFLIB_SNDBUF." or "LoadLibSNDFX: Cannot load FCFLIB_SNDBUF."
FCFLIB_SNDBUF* LoadLibSNDFX(const char* file);
