// The null audio device: no host device; the mix runs on the millisecond clock, brought up to the
// present whenever a buffer changes or is asked for its status, and is written to a WAV file
// (44 100 Hz, 16-bit stereo) when one was named.
#include <cstdint>
#include <cstdio>

#include "engine/platform/audio/backend.h"
#include "engine/platform/audio/mixer.h"
#include "engine/platform/plat_audio.h"
#include "engine/platform/plat_thread.h"

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kChunkFrames = 4096;
constexpr uint32_t kFrameBytes = PLAT_AUDIO_MIX_CHANNELS * 2;
// The data size a WAV header can state.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

uint32_t g_openTick = 0;
std::FILE* g_file = nullptr;
const char* g_fileName = nullptr;
uint64_t g_writtenBytes = 0;
bool g_writeFailed = false;
int16_t g_chunk[kChunkFrames * PLAT_AUDIO_MIX_CHANNELS];

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

// The 44-byte header of a PCM WAV file with `dataBytes` of 16-bit stereo frames at the mix rate.
void MakeHeader(uint8_t* header, uint32_t dataBytes) {
  const uint8_t fixed[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
  for (uint32_t i = 0; i < sizeof fixed; ++i) header[i] = fixed[i];
  Put32(header + 4, dataBytes + kHeaderBytes - 8);
  Put16(header + 20, 1);
  Put16(header + 22, PLAT_AUDIO_MIX_CHANNELS);
  Put32(header + 24, PLAT_AUDIO_MIX_RATE);
  Put32(header + 28, PLAT_AUDIO_MIX_RATE * kFrameBytes);
  Put16(header + 32, kFrameBytes);
  Put16(header + 34, 16);
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  Put32(header + 40, dataBytes);
}

void NoteWriteFailure() {
  if (!g_writeFailed) std::fprintf(stderr, "ENGINE_AUDIO: cannot write the mix to %s\n", g_fileName);
  g_writeFailed = true;
}

void Write(const int16_t* frames, uint32_t count) {
  if (!g_file || g_writeFailed) return;
  const uint64_t bytes = uint64_t{count} * kFrameBytes;
  if (g_writtenBytes + bytes > kMaxDataBytes) return;  // the header cannot state more; the rest is dropped
  uint8_t out[kChunkFrames * kFrameBytes];
  for (uint32_t i = 0; i < count * PLAT_AUDIO_MIX_CHANNELS; ++i) Put16(out + i * 2, static_cast<uint16_t>(frames[i]));
  if (std::fwrite(out, 1, bytes, g_file) != bytes) {
    NoteWriteFailure();
    return;
  }
  g_writtenBytes += bytes;
}

int Open(const char* wavFile, int required) {
  g_openTick = PLAT_TickCount();
  g_writtenBytes = 0;
  g_writeFailed = false;
  g_fileName = wavFile;
  if (!wavFile) return 0;
  g_file = std::fopen(wavFile, "wb");
  uint8_t header[kHeaderBytes];
  MakeHeader(header, 0);
  if (!g_file || std::fwrite(header, 1, kHeaderBytes, g_file) != kHeaderBytes) {
    if (required) std::fprintf(stderr, "ENGINE_AUDIO: cannot write the WAV file %s\n", wavFile);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    return -1;
  }
  return 0;
}

void CatchUp() {
  const uint64_t due = uint64_t{PLAT_TickCount() - g_openTick} * PLAT_AUDIO_MIX_RATE / 1000;
  while (AUDIO_MixedFrames() < due) {
    const uint64_t missing = due - AUDIO_MixedFrames();
    const auto count = static_cast<uint32_t>(missing < kChunkFrames ? missing : kChunkFrames);
    AUDIO_Mix(g_chunk, count);
    Write(g_chunk, count);
  }
}

void Close() {
  if (!g_file) return;
  uint8_t header[kHeaderBytes];
  MakeHeader(header, static_cast<uint32_t>(g_writtenBytes));
  if (std::fseek(g_file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, kHeaderBytes, g_file) != kHeaderBytes) {
    NoteWriteFailure();
  }
  if (std::fclose(g_file) != 0) NoteWriteFailure();
  g_file = nullptr;
}

}  // namespace

const AUDIO_Backend AUDIO_NullBackend = {"null", Open, Close, CatchUp, 1};
