// Fuzz target: BCF files of any content load as sound libraries only when every entry is a sample
// entry inside the data part; every sample of a loaded library is valid on the null audio device
// and plays and stops.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/src/mem.h"
#include "engine/common/src/snd/sfx.h"
#include "engine/common/src/snd/soma.h"
#include "engine/frame/src/fcflib_sndbuf.h"
#include "engine/platform/plat_thread.h"

namespace {

std::string g_scratch;
SOMA* g_manager = nullptr;

void RemoveScratch() { std::remove(g_scratch.c_str()); }

bool WriteScratch(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_scratch.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) return 1;
  g_scratch = (std::filesystem::temp_directory_path() /
               ("fuzz_sound_library_" + std::to_string(PLAT_CurrentThreadId()) + ".bcf"))
                  .string();
  std::atexit(RemoveScratch);
  setenv("ENGINE_AUDIO", "null", 1);
  g_manager = new SOMA;
  return g_manager->Init(nullptr, 64, 0) == 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteScratch(data, size)) return 0;
  FCFLIB_SNDBUF* library = LoadLibSNDFX(g_scratch.c_str());
  if (!library) return 0;
  for (int32_t i = 0; i < library->Size(); ++i) {
    SFX* sample = library->Sample(i);
    if (!sample || sample->valid != 1 || sample->manager != g_manager) std::abort();
    g_manager->Play(sample, 0);
  }
  if (g_manager->playingCount != static_cast<uint32_t>(library->Size() < 64 ? library->Size() : 64)) std::abort();
  delete library;  // deleting playing samples takes them off the manager's list
  if (g_manager->playingCount != 0 || g_manager->playing.count != 0) std::abort();
  return 0;
}
