// The null audio device's record of what was played: every start, loop and stop of a buffer, with
// its sound number, volume and pan and the time on the device's clock. For tests and diagnosis; the
// host's device keeps no record. The record lives from one PLAT_AudioOpen of the null device to the
// next (at most PLAT_AUDIO_RECORD_LIMIT events; later ones are dropped).
#pragma once
#include <cstdint>

constexpr uint32_t PLAT_AUDIO_RECORD_LIMIT = 100000;

enum PLAT_AudioEventKind : uint32_t {
  PLAT_AUDIO_EVENT_START = 1,  // played once
  PLAT_AUDIO_EVENT_LOOP = 2,   // played looping
  PLAT_AUDIO_EVENT_STOP = 3,   // stopped while playing
};

struct PLAT_AudioEvent {
  uint32_t frame;   // mix frame (44 100 a second since the device opened) at which it took effect
  uint32_t kind;    // PLAT_AudioEventKind
  uint32_t sound;   // PLAT_AudioBufferSound of the buffer
  int32_t volume;   // the buffer's volume and pan at that moment
  int32_t pan;
};

// Number of recorded events.
uint32_t PLAT_AudioRecordCount();
// Copies event `index` into *event; 0, or -1 outside the record.
int32_t PLAT_AudioRecordGet(uint32_t index, PLAT_AudioEvent* event);
