// The software mixer: linear interpolation from each buffer's rate to the mix rate, per-buffer
// volume and pan, and a clipped 16-bit sum.
#include "engine/platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/plat_audio.h"
#include "engine/platform/video/malloc_allocator.h"

namespace {

// The reserve on the first start means push_back never reallocates while at most this many buffers
// play.
constexpr size_t kMaxPlaying = 1024;
// Positions are fixed point: frame << 16 plus a 16-bit fraction.
constexpr uint32_t kFractionBits = 16;

std::vector<PLAT_AudioBuffer*, PLAT_MallocAllocator<PLAT_AudioBuffer*>> g_playing;
uint64_t g_mixedFrames = 0;

// Amplitude factor of a level in hundredths of a decibel (0 at the silent end).
float Amplitude(int32_t hundredths) {
  if (hundredths <= PLAT_AUDIO_VOLUME_MIN) return 0.0f;
  // Hundredths of a dB become amplitude as 10^(h/2000); for example, -600 gives about 0.501.
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

// Sample `channel` of frame `frame` as -1..1.
float SampleAt(const AUDIO_Pcm& pcm, uint32_t frame, uint32_t channel) {
  const uint32_t index = frame * pcm.channels + channel;
  // Unsigned 8-bit samples: 0 maps to -1, 128 to 0, 255 to about 0.992.
  if (pcm.bitsPerSample == 8) return (static_cast<float>(pcm.bytes[index]) - 128.0f) / 128.0f;
  const uint8_t* at = pcm.bytes + index * 2;
  // 16-bit samples are signed little-endian: the low byte comes first.
  return static_cast<float>(static_cast<int16_t>(at[0] | at[1] << 8)) / 32768.0f;
}

void Unlist(PLAT_AudioBuffer* buffer) {
  g_playing.erase(std::remove(g_playing.begin(), g_playing.end(), buffer), g_playing.end());
}

// Adds one buffer's next `frames` frames to `sum`; false when it ended.
bool MixOne(PLAT_AudioBuffer* buffer, float* sum, uint32_t frames) {
  const AUDIO_Pcm& pcm = *buffer->pcm;
  const uint64_t end = uint64_t{pcm.frames} << kFractionBits;
  for (uint32_t i = 0; i < frames; ++i) {
    if (buffer->position >= end) {
      if (!buffer->looping) return false;
      // Taking the modulo keeps the fraction, so looping does not drift by part of a frame.
      buffer->position %= end;
    }
    const auto frame = static_cast<uint32_t>(buffer->position >> kFractionBits);
    const float fraction =
        static_cast<float>(buffer->position & ((1u << kFractionBits) - 1)) / static_cast<float>(1u << kFractionBits);
    uint32_t next = frame + 1;
    // At the last frame, interpolation aims at frame 0 when looping, else at the frame itself.
    if (next >= pcm.frames) next = buffer->looping ? 0 : frame;
    // A mono buffer feeds channel 0 to both sides.
    const uint32_t right = pcm.channels == 2 ? 1 : 0;
    const float l = SampleAt(pcm, frame, 0) + (SampleAt(pcm, next, 0) - SampleAt(pcm, frame, 0)) * fraction;
    const float r = SampleAt(pcm, frame, right) + (SampleAt(pcm, next, right) - SampleAt(pcm, frame, right)) * fraction;
    sum[i * 2] += l * buffer->gainLeft;
    sum[i * 2 + 1] += r * buffer->gainRight;
    buffer->position += buffer->step;
  }
  // A buffer that reaches its end exactly at the chunk's end is reported as ended now rather than
  // in the next chunk.
  if (buffer->position >= end && !buffer->looping) return false;
  return true;
}

}  // namespace

std::mutex& AUDIO_Lock() {
  static std::mutex lock;
  return lock;
}

void AUDIO_UpdateGains(PLAT_AudioBuffer* buffer) {
  const float volume = Amplitude(buffer->volume);
  // A positive pan lowers only the left side by pan hundredths of a dB; for example, pan 600 gives
  // left × 0.501 and right × 1. A negative pan lowers the right side the same way.
  buffer->gainLeft = volume * (buffer->pan > 0 ? Amplitude(-buffer->pan) : 1.0f);
  buffer->gainRight = volume * (buffer->pan < 0 ? Amplitude(buffer->pan) : 1.0f);
}

int AUDIO_MixerStart(PLAT_AudioBuffer* buffer, int looping) {
  if (!buffer->playing) {
    if (g_playing.size() >= kMaxPlaying) return -1;
    if (g_playing.capacity() == 0) g_playing.reserve(kMaxPlaying);
    g_playing.push_back(buffer);
  }
  buffer->playing = 1;
  buffer->looping = looping ? 1 : 0;
  // Every start, including a restart, begins at frame 0.
  buffer->position = 0;
  // A buffer at the mix rate steps 65536 (one frame per output frame); one at half the mix rate
  // steps 32768.
  buffer->step = (uint64_t{buffer->pcm->samplesPerSecond} << kFractionBits) / PLAT_AUDIO_MIX_RATE;
  return 0;
}

void AUDIO_MixerStop(PLAT_AudioBuffer* buffer) {
  if (!buffer->playing) return;
  Unlist(buffer);
  buffer->playing = 0;
  buffer->looping = 0;
}

void AUDIO_MixerStopAll() {
  for (PLAT_AudioBuffer* buffer : g_playing) {
    buffer->playing = 0;
    buffer->looping = 0;
  }
  g_playing.clear();
}

void AUDIO_Mix(int16_t* out, uint32_t frames) {
  constexpr uint32_t kChunk = 512;
  float sum[kChunk * 2];
  while (frames > 0) {
    const uint32_t count = std::min(frames, kChunk);
    std::fill(sum, sum + count * 2, 0.0f);
    // i advances only when the buffer stays; otherwise the erase moves the next buffer into slot
    // i.
    for (size_t i = 0; i < g_playing.size();) {
      PLAT_AudioBuffer* buffer = g_playing[i];
      if (MixOne(buffer, sum, count)) {
        ++i;
        continue;
      }
      buffer->playing = 0;
      g_playing.erase(g_playing.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (uint32_t i = 0; i < count * 2; ++i) {
      // The sum is clipped: two full-scale samples add to 2.0, which scales to 65534 and clamps to
      // 32767.
      const long scaled = std::lround(sum[i] * 32767.0f);
      out[i] = static_cast<int16_t>(std::clamp(scaled, -32768L, 32767L));
    }
    out += count * 2;
    frames -= count;
    // The count of output frames, as used for record time stamps.
    g_mixedFrames += count;
  }
}

uint64_t AUDIO_MixedFrames() { return g_mixedFrames; }

void AUDIO_MixerReset() {
  AUDIO_MixerStopAll();
  // Restarts the frame count that record times are measured from.
  g_mixedFrames = 0;
}
