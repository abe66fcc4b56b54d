// The SDL2 audio device: the host's default output at 44 100 Hz, 16-bit stereo (SDL converts when
// the device wants another format), fed by the software mixer on SDL's audio thread.
#include <SDL.h>

#include <cstdio>

#include "engine/platform/audio/backend.h"
#include "engine/platform/audio/mixer.h"
#include "engine/platform/plat_audio.h"

namespace {

constexpr Uint16 kDeviceFrames = 1024;  // about 23 ms a period

SDL_AudioDeviceID g_device = 0;

void Fill(void*, Uint8* stream, int length) {
  std::lock_guard<std::mutex> guard(AUDIO_Lock());
  AUDIO_Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / (PLAT_AUDIO_MIX_CHANNELS * 2));
}

int Open(const char*, int required) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (required) std::fprintf(stderr, "sdl: cannot start the audio system: %s\n", SDL_GetError());
    return -1;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = PLAT_AUDIO_MIX_RATE;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = PLAT_AUDIO_MIX_CHANNELS;
  wanted.samples = kDeviceFrames;
  wanted.callback = Fill;
  SDL_AudioSpec obtained{};
  g_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (g_device == 0) {
    if (required) std::fprintf(stderr, "sdl: cannot open the sound device: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return -1;
  }
  SDL_PauseAudioDevice(g_device, 0);
  return 0;
}

// Called with AUDIO_Lock held: the callback takes the same lock, so the device is closed with the
// lock released for the moment SDL waits for its audio thread.
void Close() {
  SDL_AudioDeviceID device = g_device;
  g_device = 0;
  AUDIO_Lock().unlock();
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  AUDIO_Lock().lock();
}

void CatchUp() {}

}  // namespace

const AUDIO_Backend AUDIO_SdlBackend = {"sdl", Open, Close, CatchUp, 0};
