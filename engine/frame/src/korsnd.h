// KORSND: a program's sound control, owned by the global control object. It switches sound on and
// off, holds one sound library (FCFLIB_SNDBUF) with the program's effect table, and plays, loops
// and stops effects by number through the sound manager it creates (at most 64 samples playing,
// clean-up on every update). Without a manager every play, loop and stop does nothing. All calls
// come from the main thread.
#pragma once
#include <cstdint>

#include "engine/frame/src/fcflib_sndbuf.h"

class SOMA;
class SFX;
struct PLAT_Window;

// One entry of an effect table (12 bytes).
struct KORSND_FXENTRY {
  int16_t reserved0;
  int16_t volume;     // hundredths of a decibel: 0 full, -1000 10 dB down
  int32_t reserved1;
  int16_t sample;     // index in the sound library
  int16_t reserved2;
};
static_assert(sizeof(KORSND_FXENTRY) == 12, "an effect table entry is 12 bytes");

// An effect table: its entries and their number.
struct KORSND_FXTABLE {
  const KORSND_FXENTRY* entries;
  int32_t count;
};

// Set when a sound manager could be made (process-wide).
extern int32_t KORSND_SoundAvailable;

// Virtual operations in slot order: 0 Init ... 19 EffectEntry, as declared below.
class KORSND {
 public:
  // Init(window); the construction flag tells whether it ran to its end.
  explicit KORSND(PLAT_Window* window);
  KORSND(const KORSND&) = delete;
  KORSND& operator=(const KORSND&) = delete;
  // Shutdown.
  virtual ~KORSND();

  // 0: switches off, clears library and table, creates the manager (window, 64, 0). When it opened
  // its device, or could not be allocated, sound is available and switched on; a manager whose
  // device failed is deleted ("GLOBAL_CONTROL_BASE: Destroy SOMA..." and "...Ready" at 4) and sound
  // stays off. Clears the construction flag first and sets it at its end.
  virtual void Init(PLAT_Window* window);
  // 1: switches off, releases the library, stops all, releases and deletes the manager.
  virtual void Shutdown();
  // 2, 3: switches sound off / on.
  virtual void SwitchOff();
  virtual void SwitchOn();
  // 4: 1 when on.
  virtual int16_t IsOn() const;
  // 5: the manager's clean-up (when on).
  virtual void Update();
  // 6: LoadLibSNDFX(file).
  virtual FCFLIB_SNDBUF* LoadLibSNDFX(const char* file);
  // 7: deletes a library.
  virtual void FreeLibrary(FCFLIB_SNDBUF* library);
  // 8: loads `file` as the library with `table` (an old library is released); 0, or -1 (logged by
  // the load) with no library.
  virtual int16_t LoadLibrary(const char* file, const KORSND_FXTABLE& table);
  // 9: frees the library and clears library and table.
  virtual void ReleaseLibrary();
  // 10: takes `library` (owned from now on) and `table`.
  virtual void SetLibrary(FCFLIB_SNDBUF* library, const KORSND_FXTABLE& table);
  // 11: the library's sample `index`, or null.
  virtual SFX* Sample(int32_t index) const;
  // 12: plays a sample at `volume` (when on and sound is available).
  virtual void PlaySample(SFX* sample, int16_t volume);
  // 13: plays effect `number` with its entry's volume.
  virtual void PlayEffect(int16_t number);
  // 14, 15: the looping forms of 12 and 13.
  virtual void LoopSample(SFX* sample, int16_t volume);
  virtual void LoopEffect(int16_t number);
  // 16: stops a sample (when on).
  virtual void StopSample(SFX* sample);
  // 17: stops effect `number`'s sample (its duplicates end on their own or with StopAll).
  virtual void StopEffect(int16_t number);
  // 18: stops every sample (when on).
  virtual void StopAll();
  // 19: the entry of effect `number` (a negative number selects entry 0), or null past the table.
  virtual const KORSND_FXENTRY* EffectEntry(int16_t number) const;

  uint8_t constructed = 0;
  int16_t on = 0;
  FCFLIB_SNDBUF* library = nullptr;
  KORSND_FXTABLE table{nullptr, 0};
  SOMA* manager = nullptr;

 private:
  // Plays or loops the sample with the volume when on, available and a manager exists.
  void Start(SFX* sample, int16_t volume, uint32_t playFlags);
  // Deletes the manager between the two log lines.
  void DestroyManager();
};
