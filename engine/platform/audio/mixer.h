// The software mixer behind plat_audio.h: the buffers with their shared PCM data, the list of
// playing buffers and the mix of them into 44 100 Hz 16-bit stereo frames. Every call is made with
// AUDIO_Lock held. Internal to engine/platform.
#pragma once
#include <cstdint>
#include <mutex>

// PCM data shared by a buffer and its duplicates (C run-time heap; counted references).
struct AUDIO_Pcm {
  uint8_t* bytes;
  uint32_t length;  // bytes
  uint32_t frames;
  uint32_t bitsPerSample;
  uint32_t channels;
  uint32_t samplesPerSecond;
  uint32_t references;
};

struct PLAT_AudioBuffer {
  AUDIO_Pcm* pcm;
  uint32_t sound;       // creation number, shared by duplicates
  int32_t volume;       // hundredths of a decibel
  int32_t pan;
  float gainLeft;       // amplitude factors from volume and pan
  float gainRight;
  uint8_t locked;
  uint8_t playing;
  uint8_t looping;
  uint64_t position;    // read position in 1/65536 frames
  uint64_t step;        // position advance per mixed frame
};

// Guards the buffers and the playing list against the device's mixing thread.
std::mutex& AUDIO_Lock();
// Sets the buffer's amplitude factors from its volume and pan.
void AUDIO_UpdateGains(PLAT_AudioBuffer* buffer);
// Starts the buffer from its beginning (restarts it when it plays); -1 when the list is full.
int AUDIO_MixerStart(PLAT_AudioBuffer* buffer, int looping);
// Stops the buffer if it plays.
void AUDIO_MixerStop(PLAT_AudioBuffer* buffer);
// Stops every buffer.
void AUDIO_MixerStopAll();
// Mixes the playing buffers into `frames` stereo frames at `out` and advances them; a buffer that
// reaches its end without looping stops.
void AUDIO_Mix(int16_t* out, uint32_t frames);
// Frames mixed since the last AUDIO_MixerReset.
uint64_t AUDIO_MixedFrames();
// Stops every buffer and sets the mixed frame count to 0 (a device opens).
void AUDIO_MixerReset();
