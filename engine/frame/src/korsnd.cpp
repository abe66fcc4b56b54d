// The sound control.
#include "engine/frame/src/korsnd.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/snd/sfx.h"
#include "engine/common/src/snd/soma.h"

// Init only ever sets this to 1; Start plays nothing while it is 0.
int32_t KORSND_SoundAvailable = 0;

namespace {

// Handed to the manager's Init as its limit of samples playing at once.
constexpr uint32_t kMaxPlaying = 64;
constexpr uint32_t kUpdateInterval = 0;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

}  // namespace

KORSND::KORSND(PLAT_Window* window) { Init(window); }

KORSND::~KORSND() { Shutdown(); }

void KORSND::Init(PLAT_Window* window) {
  // The flag stays 0 until Init reaches its end, and SwitchOff keeps every play call a no-op while
  // the manager is made.
  constructed = 0;
  SwitchOff();
  library = nullptr;
  table = KORSND_FXTABLE{nullptr, 0};
  manager = BL_NEW SOMA;
  // The manager's Init returns 0 when it opened its device.
  if (!manager || manager->Init(window, kMaxPlaying, kUpdateInterval) == 0) {
    KORSND_SoundAvailable = 1;
    SwitchOn();
  } else {
    // The device failed: the manager is deleted, so every play and stop call skips it, and on
    // stays 0 from the SwitchOff above.
    DestroyManager();
  }
  constructed = 1;
}

void KORSND::DestroyManager() {
  Info("GLOBAL_CONTROL_BASE: Destroy SOMA...");
  delete manager;
  manager = nullptr;
  Info("GLOBAL_CONTROL_BASE: ...Ready");
}

void KORSND::Shutdown() {
  SwitchOff();
  ReleaseLibrary();
  // SwitchOff has already cleared on, so the member StopAll would do nothing here; the manager is
  // stopped directly.
  if (manager) manager->StopAll();
  delete manager;
  manager = nullptr;
}

void KORSND::SwitchOff() { on = 0; }

void KORSND::SwitchOn() { on = 1; }

int16_t KORSND::IsOn() const { return on ? 1 : 0; }

void KORSND::Update() {
  if (on && manager) manager->Update();
}

// The scope prefix calls the global loader; without it the call would recurse into this member.
FCFLIB_SNDBUF* KORSND::LoadLibSNDFX(const char* file) { return ::LoadLibSNDFX(file); }

void KORSND::FreeLibrary(FCFLIB_SNDBUF* freed) { delete freed; }

int16_t KORSND::LoadLibrary(const char* file, const KORSND_FXTABLE& effects) {
  // The old library goes first, so a failed load leaves no library and an empty table behind.
  ReleaseLibrary();
  FCFLIB_SNDBUF* loaded = LoadLibSNDFX(file);
  if (!loaded) return -1;
  SetLibrary(loaded, effects);
  return 0;
}

void KORSND::ReleaseLibrary() {
  FreeLibrary(library);
  library = nullptr;
  table = KORSND_FXTABLE{nullptr, 0};
}

void KORSND::SetLibrary(FCFLIB_SNDBUF* taken, const KORSND_FXTABLE& effects) {
  // Passing the held library again keeps it rather than freeing it. Only the entry pointer is
  // copied, so the entries must outlive the table.
  if (taken != library) FreeLibrary(library);
  library = taken;
  table = effects;
}

SFX* KORSND::Sample(int32_t index) const { return library ? library->Sample(index) : nullptr; }

void KORSND::Start(SFX* sample, int16_t volume, uint32_t playFlags) {
  if (!on || !sample || !manager || !KORSND_SoundAvailable) return;
  manager->SetVolume(sample, volume);
  manager->Play(sample, playFlags);
}

void KORSND::PlaySample(SFX* sample, int16_t volume) { Start(sample, volume, 0); }

void KORSND::LoopSample(SFX* sample, int16_t volume) { Start(sample, volume, SFX_LOOP); }

void KORSND::PlayEffect(int16_t number) {
  const KORSND_FXENTRY* entry = on ? EffectEntry(number) : nullptr;
  if (entry) PlaySample(Sample(entry->sample), entry->volume);
}

void KORSND::LoopEffect(int16_t number) {
  const KORSND_FXENTRY* entry = on ? EffectEntry(number) : nullptr;
  if (entry) LoopSample(Sample(entry->sample), entry->volume);
}

void KORSND::StopSample(SFX* sample) {
  if (on && sample && manager) manager->Stop(sample);
}

void KORSND::StopEffect(int16_t number) {
  if (const KORSND_FXENTRY* entry = EffectEntry(number)) StopSample(Sample(entry->sample));
}

void KORSND::StopAll() {
  if (on && manager) manager->StopAll();
}

const KORSND_FXENTRY* KORSND::EffectEntry(int16_t number) const {
  // A negative number is clamped, so -2 reads entry 0; with count 5, number 4 is the last entry
  // and 5 gives null.
  const int32_t index = number < 0 ? 0 : number;
  if (!table.entries || index >= table.count) return nullptr;
  return &table.entries[index];
}
