// The audio device chosen by ENGINE_AUDIO, its buffers and the null device's record, behind
// plat_audio.h and plat_audio_record.h.
#include "engine/platform/plat_audio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/audio/backend.h"
#include "engine/platform/audio/mixer.h"
#include "engine/platform/plat_audio_record.h"
#include "engine/platform/video/malloc_allocator.h"

// The handle holds only the backend table. There is a single instance, so every successful open
// hands back the same address.
struct PLAT_AudioDevice {
  const AUDIO_Backend* backend;
};

namespace {

// backend stays set after a close; only g_open tells whether it may be used.
PLAT_AudioDevice g_device{nullptr};
bool g_open = false;
// Sound numbers start at 1 because PLAT_AudioBufferSound returns 0 for a null buffer. Each created
// buffer takes the next number; a duplicate shares its source's.
uint32_t g_nextSound = 1;
// Cleared on every successful open and capped at PLAT_AUDIO_RECORD_LIMIT events.
std::vector<PLAT_AudioEvent, PLAT_MallocAllocator<PLAT_AudioEvent>> g_record;

using Guard = std::lock_guard<std::mutex>;

// Brings the open device's mix up to the present; call with AUDIO_Lock held.
void CatchUp() {
  // Callers run this before each change, so frames that were due under the old state are mixed
  // with it: on a clock-driven device, time before a volume change still plays at the old volume.
  if (g_open) g_device.backend->catchUp();
}

void Record(const PLAT_AudioBuffer* buffer, uint32_t kind) {
  // Events past the limit, or on a backend that does not record, are dropped without any error.
  if (!g_open || !g_device.backend->records || g_record.size() >= PLAT_AUDIO_RECORD_LIMIT) return;
  // The time stamp is the count of frames mixed so far, cut to 32 bits.
  g_record.push_back(PLAT_AudioEvent{static_cast<uint32_t>(AUDIO_MixedFrames()), kind, buffer->sound,
                                     buffer->volume, buffer->pan});
}

// Opens `backend`; true on success.
bool OpenWith(const AUDIO_Backend* backend, const char* wavFile, int required) {
  // The reset stops all sounds and zeroes the frame count, so record times start at 0 for each
  // device.
  AUDIO_MixerReset();
  if (backend->open(wavFile, required) != 0) return false;
  g_device.backend = backend;
  g_open = true;
  g_record.clear();
  return true;
}

void ReleasePcm(AUDIO_Pcm* pcm) {
  // Duplicates share one pcm; its bytes are freed only when the last buffer using it is released.
  if (--pcm->references > 0) return;
  std::free(pcm->bytes);
  std::free(pcm);
}

PLAT_AudioBuffer* NewBuffer(AUDIO_Pcm* pcm, uint32_t sound) {
  // calloc leaves locked and playing at 0, volume 0 (full level) and pan 0 (centre), so both gains
  // come out as 1.
  auto* buffer = static_cast<PLAT_AudioBuffer*>(std::calloc(1, sizeof(PLAT_AudioBuffer)));
  if (!buffer) return nullptr;
  buffer->pcm = pcm;
  buffer->sound = sound;
  // The reference is taken only after the allocation succeeds, so a failure leaves the count as it
  // was.
  ++pcm->references;
  AUDIO_UpdateGains(buffer);
  return buffer;
}

}  // namespace

uint32_t PLAT_AudioOpen(PLAT_AudioDevice** device) {
  if (!device) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  if (g_open) return PLAT_AUDIO_ERR_ALLOCATED;
  const char* wanted = std::getenv("ENGINE_AUDIO");
  bool opened = false;
  // With no choice made, SDL is tried quietly (required 0); if it fails, the null device is opened
  // and must succeed.
  if (!wanted || !*wanted) {
#ifdef ENGINE_HAVE_SDL2
    opened = OpenWith(&AUDIO_SdlBackend, nullptr, 0);
#endif
    opened = opened || OpenWith(&AUDIO_NullBackend, nullptr, 1);
  } else if (std::strcmp(wanted, "sdl") == 0) {
#ifdef ENGINE_HAVE_SDL2
    opened = OpenWith(&AUDIO_SdlBackend, nullptr, 1);
#else
    std::fprintf(stderr, "ENGINE_AUDIO: the sdl device is not built in\n");
#endif
  } else if (std::strcmp(wanted, "null") == 0) {
    opened = OpenWith(&AUDIO_NullBackend, nullptr, 1);
  } else {
    // Any other value is a WAV file name, which the null device receives the mix into.
    opened = OpenWith(&AUDIO_NullBackend, wanted, 1);
  }
  if (!opened) return PLAT_AUDIO_ERR_NODRIVER;
  *device = &g_device;
  return PLAT_AUDIO_OK;
}

void PLAT_AudioClose(PLAT_AudioDevice* device) {
  Guard guard(AUDIO_Lock());
  if (!g_open || device != &g_device) return;
  // The mix is brought up to the present first, then all sounds stop, since a backend is closed
  // only with no buffer playing.
  CatchUp();
  AUDIO_MixerStopAll();
  g_device.backend->close();
  g_open = false;
}

const char* PLAT_AudioDeviceName(const PLAT_AudioDevice* device) {
  return g_open && device == &g_device ? g_device.backend->name : nullptr;
}

uint32_t PLAT_AudioBufferCreate(PLAT_AudioDevice* device, uint32_t bitsPerSample, uint32_t channels,
                                uint32_t samplesPerSecond, uint32_t length, PLAT_AudioBuffer** buffer) {
  if (!device || !buffer) return PLAT_AUDIO_ERR_INVALIDPARAM;
  if ((bitsPerSample != 8 && bitsPerSample != 16) || (channels != 1 && channels != 2) || samplesPerSecond == 0 ||
      samplesPerSecond > 65535) {
    return PLAT_AUDIO_ERR_BADFORMAT;
  }
  // For example, 16-bit stereo gives 4 bytes a frame, so a length of 4410 is refused because 4410
  // % 4 = 2.
  const uint32_t frameBytes = channels * bitsPerSample / 8;
  if (length == 0 || length % frameBytes != 0) return PLAT_AUDIO_ERR_INVALIDPARAM;
  auto* pcm = static_cast<AUDIO_Pcm*>(std::calloc(1, sizeof(AUDIO_Pcm)));
  uint8_t* bytes = static_cast<uint8_t*>(std::malloc(length));
  if (!pcm || !bytes) {
    std::free(pcm);
    std::free(bytes);
    return PLAT_AUDIO_ERR_OUTOFMEMORY;
  }
  // Silence is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
  std::memset(bytes, bitsPerSample == 8 ? 0x80 : 0, length);
  *pcm = AUDIO_Pcm{bytes, length, length / frameBytes, bitsPerSample, channels, samplesPerSecond, 0};
  Guard guard(AUDIO_Lock());
  PLAT_AudioBuffer* made = NewBuffer(pcm, g_nextSound);
  if (!made) {
    std::free(bytes);
    std::free(pcm);
    return PLAT_AUDIO_ERR_OUTOFMEMORY;
  }
  ++g_nextSound;
  *buffer = made;
  return PLAT_AUDIO_OK;
}

uint32_t PLAT_AudioBufferDuplicate(PLAT_AudioDevice* device, PLAT_AudioBuffer* source, PLAT_AudioBuffer** copy) {
  if (!device || !source || !copy) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  // The duplicate shares the samples and the sound number and copies volume and pan, but starts
  // stopped and unlocked.
  PLAT_AudioBuffer* made = NewBuffer(source->pcm, source->sound);
  if (!made) return PLAT_AUDIO_ERR_OUTOFMEMORY;
  made->volume = source->volume;
  made->pan = source->pan;
  AUDIO_UpdateGains(made);
  *copy = made;
  return PLAT_AUDIO_OK;
}

void PLAT_AudioBufferRelease(PLAT_AudioBuffer* buffer) {
  if (!buffer) return;
  Guard guard(AUDIO_Lock());
  CatchUp();
  // The buffer is stopped before its pcm is released, so the mixer never holds a pointer to freed
  // samples.
  AUDIO_MixerStop(buffer);
  ReleasePcm(buffer->pcm);
  std::free(buffer);
}

uint32_t PLAT_AudioBufferLock(PLAT_AudioBuffer* buffer, void** data, uint32_t* length) {
  if (!buffer || !data || !length) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  // A playing buffer cannot be locked, and a locked one cannot be played, so callers never write
  // bytes the mixer is reading.
  if (buffer->locked || buffer->playing) return PLAT_AUDIO_ERR_INVALIDCALL;
  buffer->locked = 1;
  *data = buffer->pcm->bytes;
  *length = buffer->pcm->length;
  return PLAT_AUDIO_OK;
}

uint32_t PLAT_AudioBufferUnlock(PLAT_AudioBuffer* buffer) {
  if (!buffer) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  if (!buffer->locked) return PLAT_AUDIO_ERR_INVALIDCALL;
  buffer->locked = 0;
  return PLAT_AUDIO_OK;
}

uint32_t PLAT_AudioBufferPlay(PLAT_AudioBuffer* buffer, int32_t loop) {
  if (!buffer) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  if (!g_open || buffer->locked) return PLAT_AUDIO_ERR_INVALIDCALL;
  CatchUp();
  // This fails only when the mixer already plays its maximum number of buffers.
  if (AUDIO_MixerStart(buffer, loop) != 0) return PLAT_AUDIO_ERR_OUTOFMEMORY;
  // Playing a buffer that already plays restarts it from frame 0 and records a new event.
  Record(buffer, loop ? PLAT_AUDIO_EVENT_LOOP : PLAT_AUDIO_EVENT_START);
  return PLAT_AUDIO_OK;
}

uint32_t PLAT_AudioBufferStop(PLAT_AudioBuffer* buffer) {
  if (!buffer) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  CatchUp();
  // A STOP event is recorded only while the buffer still plays, not for one that has already run
  // out.
  if (buffer->playing) Record(buffer, PLAT_AUDIO_EVENT_STOP);
  AUDIO_MixerStop(buffer);
  return PLAT_AUDIO_OK;
}

uint32_t PLAT_AudioBufferStatus(PLAT_AudioBuffer* buffer, uint32_t* status) {
  if (!buffer || !status) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  CatchUp();
  *status = buffer->playing ? PLAT_AUDIO_PLAYING | (buffer->looping ? uint32_t{PLAT_AUDIO_LOOPING} : 0u) : 0u;
  return PLAT_AUDIO_OK;
}

uint32_t PLAT_AudioBufferSetVolume(PLAT_AudioBuffer* buffer, int32_t volume) {
  // Volume is in hundredths of a decibel, from PLAT_AUDIO_VOLUME_MIN up to 0 (full level).
  if (!buffer || volume < PLAT_AUDIO_VOLUME_MIN || volume > 0) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  CatchUp();
  buffer->volume = volume;
  AUDIO_UpdateGains(buffer);
  return PLAT_AUDIO_OK;
}

uint32_t PLAT_AudioBufferSetPan(PLAT_AudioBuffer* buffer, int32_t pan) {
  if (!buffer || pan < -PLAT_AUDIO_PAN_LIMIT || pan > PLAT_AUDIO_PAN_LIMIT) return PLAT_AUDIO_ERR_INVALIDPARAM;
  Guard guard(AUDIO_Lock());
  CatchUp();
  buffer->pan = pan;
  AUDIO_UpdateGains(buffer);
  return PLAT_AUDIO_OK;
}

// Needs no lock, because a buffer's sound number never changes after creation.
uint32_t PLAT_AudioBufferSound(const PLAT_AudioBuffer* buffer) { return buffer ? buffer->sound : 0; }

uint32_t PLAT_AudioRecordCount() {
  Guard guard(AUDIO_Lock());
  return static_cast<uint32_t>(g_record.size());
}

int32_t PLAT_AudioRecordGet(uint32_t index, PLAT_AudioEvent* event) {
  Guard guard(AUDIO_Lock());
  if (!event || index >= g_record.size()) return -1;
  *event = g_record[index];
  return 0;
}
