// Audio: one output device and buffers of PCM samples played, looped and stopped on it, each with
// its own volume and pan, mixed into one 44 100 Hz 16-bit stereo stream. A buffer can be duplicated
// so that one sound plays several times at once (the copy shares the PCM data).
//
// The device is chosen at run time by ENGINE_AUDIO: "sdl" (the host's sound device), "null" (no
// device: the mix is computed on the clock and thrown away) or any other text, taken as the name of
// a WAV file that the null device writes its mix to (written when the device closes). Without the
// setting the host's device is taken when one opens, else the null device, so a machine without
// sound never stops a program. The null device also keeps a record of every start, loop and stop.
//
// Results are 0 or one of the error numbers below (the numbers the engine's sound manager reports
// by text). One thread calls these functions; the host's device mixes on a thread of its own.
#pragma once
#include <cstdint>

struct PLAT_AudioDevice;
struct PLAT_AudioBuffer;

// Error numbers of the audio calls.
enum PLAT_AudioError : uint32_t {
  PLAT_AUDIO_OK = 0,
  PLAT_AUDIO_ERR_INVALIDPARAM = 0x80070057,  // a null or out-of-range argument
  PLAT_AUDIO_ERR_OUTOFMEMORY = 0x8007000E,
  PLAT_AUDIO_ERR_INVALIDCALL = 0x88780032,   // not valid in the buffer's state (for example locked)
  PLAT_AUDIO_ERR_BADFORMAT = 0x88780064,     // bits, channels or rate the mixer does not take
  PLAT_AUDIO_ERR_NODRIVER = 0x88780078,      // no device could be opened
  PLAT_AUDIO_ERR_ALLOCATED = 0x8878000A,     // the device is open already
};

// Status bits of PLAT_AudioBufferStatus.
enum PLAT_AudioStatus : uint32_t {
  PLAT_AUDIO_PLAYING = 1,
  PLAT_AUDIO_LOOPING = 4,
};

// Volume and pan limits, in hundredths of a decibel: volume 0 is full, -10000 silent; pan -10000
// is left only, 10000 right only (the other side is lowered by the pan's amount).
constexpr int32_t PLAT_AUDIO_VOLUME_MIN = -10000;
constexpr int32_t PLAT_AUDIO_PAN_LIMIT = 10000;
// The mix: frames per second and channels (16-bit signed samples).
constexpr uint32_t PLAT_AUDIO_MIX_RATE = 44100;
constexpr uint32_t PLAT_AUDIO_MIX_CHANNELS = 2;

// Opens the device ENGINE_AUDIO names (see above) into *device. NODRIVER when the named device
// cannot be opened, ALLOCATED when one is open, INVALIDPARAM for a null pointer.
uint32_t PLAT_AudioOpen(PLAT_AudioDevice** device);
// Stops every buffer, closes the device (the null device writes its WAV file then). Buffers stay
// valid for release only.
void PLAT_AudioClose(PLAT_AudioDevice* device);
// "sdl" or "null" for an open device, else null.
const char* PLAT_AudioDeviceName(const PLAT_AudioDevice* device);

// Creates a silent, stopped buffer of `length` bytes of PCM in the format (8-bit unsigned or 16-bit
// signed samples, 1 or 2 channels, 1 to 65535 frames per second, whole frames), volume 0, pan 0.
// BADFORMAT or INVALIDPARAM for a format or length it refuses, OUTOFMEMORY.
uint32_t PLAT_AudioBufferCreate(PLAT_AudioDevice* device, uint32_t bitsPerSample, uint32_t channels,
                                uint32_t samplesPerSecond, uint32_t length, PLAT_AudioBuffer** buffer);
// A new stopped buffer sharing the PCM data, volume and pan of `source`; OUTOFMEMORY, INVALIDPARAM.
uint32_t PLAT_AudioBufferDuplicate(PLAT_AudioDevice* device, PLAT_AudioBuffer* source, PLAT_AudioBuffer** copy);
// Stops and frees a buffer (its PCM data goes with the last buffer sharing it). Null is ignored.
void PLAT_AudioBufferRelease(PLAT_AudioBuffer* buffer);
// Gives the buffer's PCM memory for writing until the unlock; INVALIDCALL while locked or playing.
uint32_t PLAT_AudioBufferLock(PLAT_AudioBuffer* buffer, void** data, uint32_t* length);
// Ends a lock; INVALIDCALL when not locked.
uint32_t PLAT_AudioBufferUnlock(PLAT_AudioBuffer* buffer);
// Starts the buffer from its beginning, repeating it with `loop`; a playing buffer restarts.
// INVALIDCALL while locked or after the device closed.
uint32_t PLAT_AudioBufferPlay(PLAT_AudioBuffer* buffer, int32_t loop);
// Stops the buffer (nothing when it is not playing).
uint32_t PLAT_AudioBufferStop(PLAT_AudioBuffer* buffer);
// PLAT_AudioStatus bits into *status: 0 once the buffer ended or was stopped.
uint32_t PLAT_AudioBufferStatus(PLAT_AudioBuffer* buffer, uint32_t* status);
// Volume in hundredths of a decibel, -10000 to 0; INVALIDPARAM outside.
uint32_t PLAT_AudioBufferSetVolume(PLAT_AudioBuffer* buffer, int32_t volume);
// Pan in hundredths of a decibel, -10000 to 10000; INVALIDPARAM outside.
uint32_t PLAT_AudioBufferSetPan(PLAT_AudioBuffer* buffer, int32_t pan);
// The sound number of a buffer: given at creation (1, 2, ...) and shared by its duplicates; 0 for null.
uint32_t PLAT_AudioBufferSound(const PLAT_AudioBuffer* buffer);
