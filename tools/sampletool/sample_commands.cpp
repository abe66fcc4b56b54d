// sampletool: WAV files through the engine's WAV reader into sample entries and sound libraries,
// and sample entries back through the WAV writer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/common/src/pack/korpckt.h"
#include "engine/common/src/snd/sndentry.h"
#include "engine/common/src/snd/wav.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/extended/src/fcflib.h"
#include "tools/sampletool/commands.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"

namespace {

// Loads a whole file into `block`; false (reported) when it cannot be read.
bool LoadFile(const char* path, KORPCKT* block) {
  if (block->LoadFromFile(path) != 0) {
    ToolEnv_Fail(std::string("cannot read ") + path);
    return false;
  }
  return true;
}

// Writes a block as the file's new content; false (reported) when that fails.
bool SaveFile(const char* path, const KORPCKT& block) {
  if (block.SaveToFile(path) != 0) {
    ToolEnv_Fail(std::string("cannot write ") + path);
    return false;
  }
  return true;
}

// Makes the sample entry of a WAV file in `entry`; false (reported) when it is no usable PCM WAV.
bool EntryFromWav(const char* wavFile, KORPCKT* entry) {
  KORPCKT image;
  if (!LoadFile(wavFile, &image)) return false;
  SNDPCM_BLOCK pcm{};
  if (WAV_Parse(image.GetData(), image.GetSize(), &pcm) != 0) {
    ToolEnv_Fail(std::string(wavFile) + " is not a usable PCM WAV file");
    return false;
  }
  uint32_t length = 0;
  void* built = SNDENTRY_Build(pcm, &length);
  if (!built) {
    ToolEnv_Fail(std::string("cannot build the sample entry of ") + wavFile);
    return false;
  }
  entry->Set(built, length);
  return true;
}

// Writes PCM data as a WAV file; false (reported) when that fails.
bool SaveWav(const SNDPCM_BLOCK& pcm, const char* output) {
  uint32_t length = 0;
  void* image = WAV_Build(pcm, &length);
  if (!image) {
    ToolEnv_Fail(std::string("cannot build the WAV file ") + output);
    return false;
  }
  KORPCKT block;
  block.Set(image, length);
  return SaveFile(output, block);
}

// Loads a sound library raw (every entry a pointer into its data part); false (reported) on failure.
bool LoadLibrary(const char* path, FCFLIB_BASE* library) {
  if (library->Load(path, FCFLIB_LOAD_RAW) != 0) {
    ToolEnv_Fail(std::string("cannot load the sound library ") + path);
    return false;
  }
  return true;
}

// Reads entry `index` of a loaded library, bounded by the end of its data part; false (reported).
bool ReadEntry(const FCFLIB_BASE& library, int32_t index, SNDPCM_BLOCK* pcm) {
  const void* entry = library.Get(index);
  const int64_t available = entry ? library.BytesFrom(entry) : -1;
  if (available < 0 || SNDENTRY_Read(entry, static_cast<uint64_t>(available), pcm) != 0) {
    ToolEnv_Fail("entry " + std::to_string(index) + " is not a usable sample entry");
    return false;
  }
  return true;
}
}  // namespace

int SampleEntry(const char* wavFile, const char* output) {
  if (!ToolArgs_Distinct(output, wavFile)) return 1;
  KORPCKT entry;
  return EntryFromWav(wavFile, &entry) && SaveFile(output, entry) ? 0 : 1;
}

int SampleLibrary(const char* output, int wavCount, char** wavFiles) {
  for (int i = 0; i < wavCount; ++i) {
    if (!ToolArgs_Distinct(output, wavFiles[i])) return 1;
  }
  std::vector<KORPCKT> entries(static_cast<size_t>(wavCount));
  std::vector<const void*> data;
  std::vector<uint32_t> sizes;
  for (int i = 0; i < wavCount; ++i) {
    KORPCKT& entry = entries[static_cast<size_t>(i)];
    if (!EntryFromWav(wavFiles[i], &entry)) return 1;
    data.push_back(entry.GetData());
    sizes.push_back(entry.GetSize());
  }
  const int16_t saved = FCF_SaveBCF(output, data.data(), sizes.data(), static_cast<int32_t>(data.size()));
  if (saved == -1) return ToolEnv_Fail(std::string("cannot build the sound library ") + output);
  if (saved == -2) return ToolEnv_Fail(std::string("cannot write ") + output);
  return 0;
}

int SampleList(const char* libraryFile) {
  FCFLIB_BASE library;
  if (!LoadLibrary(libraryFile, &library)) return 1;
  std::printf("entries: %d\n", static_cast<int>(library.Size()));
  std::printf("%6s %5s %9s %6s %10s %11s\n", "index", "bits", "channels", "rate", "bytes", "duration");
  int status = 0;
  for (int32_t i = 0; i < library.Size(); ++i) {
    SNDPCM_BLOCK pcm{};
    if (!ReadEntry(library, i, &pcm)) {
      status = 1;
      continue;
    }
    const uint64_t frames = pcm.length / SNDPCM_FrameBytes(pcm.format);
    std::printf("%6d %5u %9u %6u %10lu %8llu ms\n", static_cast<int>(i), unsigned{pcm.format.bitsPerSample},
                unsigned{pcm.format.channels}, unsigned{pcm.format.samplesPerSecond},
                static_cast<unsigned long>(pcm.length),
                static_cast<unsigned long long>(frames * 1000 / pcm.format.samplesPerSecond));
  }
  return status;
}

int SampleExtract(const char* libraryFile, const char* indexText, const char* output) {
  int32_t index = 0;
  if (!ToolArgs_ParseIndex(indexText, &index) || !ToolArgs_Distinct(output, libraryFile)) return 1;
  FCFLIB_BASE library;
  if (!LoadLibrary(libraryFile, &library)) return 1;
  if (index >= library.Size()) {
    return ToolEnv_Fail("the sound library has no entry " + std::to_string(index) + " (it has " +
                        std::to_string(library.Size()) + ")");
  }
  SNDPCM_BLOCK pcm{};
  return ReadEntry(library, index, &pcm) && SaveWav(pcm, output) ? 0 : 1;
}

int SampleToWav(const char* sampleFile, const char* output) {
  if (!ToolArgs_Distinct(output, sampleFile)) return 1;
  KORPCKT entry;
  if (!LoadFile(sampleFile, &entry)) return 1;
  SNDPCM_BLOCK pcm{};
  if (SNDENTRY_Read(entry.GetData(), entry.GetSize(), &pcm) != 0) {
    return ToolEnv_Fail(std::string(sampleFile) + " is not a usable sample entry");
  }
  return SaveWav(pcm, output) ? 0 : 1;
}
