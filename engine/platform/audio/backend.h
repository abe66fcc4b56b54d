// The table of operations each audio device supplies to plat_audio.h. Internal to engine/platform.
#pragma once
#include <cstdint>

struct AUDIO_Backend {
  const char* name;
  // Opens the device; `wavFile` (null device only, may be null) receives the mix. 0, or -1 (with a
  // note on stderr when `required`) when it cannot run here.
  int (*open)(const char* wavFile, int required);
  // Closes the device; called with no buffer playing.
  void (*close)();
  // Called with AUDIO_Lock held before every change and query: brings the mix up to the present
  // (the null device mixes on its clock; a host device mixes on its own thread and does nothing).
  void (*catchUp)();
  // 1 when the device keeps the record of plat_audio_record.h.
  int records;
};

extern const AUDIO_Backend AUDIO_NullBackend;
#ifdef ENGINE_HAVE_SDL2
extern const AUDIO_Backend AUDIO_SdlBackend;
#endif
