// SOMA: the sound manager. It owns the process's audio device, keeps the list of samples that are
// playing with a limit on their number, removes finished ones on a timer, and sets volume and pan
// (hundredths of a decibel: volume 0 is full, -1000 is 10 dB down; pan -10000 left .. 10000 right).
// One manager exists per process and is known globally; samples made without a manager use it.
//
// Every message goes to the default log wrapped as `SOMA: "<text>"`: errors at 16, "Initializing..."
// and "...initialized." at 4. An audio error is logged as `DirectSound error: "<text>".` with the
// text of SOMA_ErrorText. All calls come from one thread; nothing is locked.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objlist.h"
#include "engine/common/src/os/ticktimer.h"

class SFX;
struct PLAT_Window;
struct PLAT_AudioDevice;

// Play flags of a sample.
enum SFX_PLAYFLAG : uint32_t {
  SFX_LOOP = 1,            // repeat until stopped
  SFX_DELETE_ON_STOP = 2,  // the manager deletes the sample when it stops (duplicates it made)
};

// The text of an audio error number, or null for a number not in the table.
const char* SOMA_ErrorText(uint32_t code);

class SOMA {
 public:
  // Not initialised; becomes the global manager when there is none.
  SOMA();
  SOMA(const SOMA&) = delete;
  SOMA& operator=(const SOMA&) = delete;
  // Release; stops being the global manager.
  ~SOMA();

  // The global manager, or null.
  static SOMA* Global();

  // Empties the list and counters, logs "Initializing...", and with a `maximum` above 0 opens the
  // audio device (window: the program window the device plays for; unused by the devices here).
  // Logs "...initialized." and sets `initialised` on success; a device that does not open is
  // reported and leaves the manager uninitialised. `interval`: milliseconds between clean-ups
  // (0: every Update). 0, or -1 when not initialised.
  int16_t Init(PLAT_Window* window, uint32_t maximum, uint32_t interval);
  // Stops every sample (deleting its own duplicates), closes the device; not initialised after.
  void Release();
  // Plays a valid sample with `playFlags` (SFX_PLAYFLAG). A sample that is still playing is
  // duplicated and the copy (flag SFX_DELETE_ON_STOP added) plays over it. Nothing happens once
  // `maximum` samples play. Logs "Could not play sample." when the device refuses.
  void Play(SFX* sample, uint32_t playFlags);
  // Stops a playing sample and takes it off the list ("Could not stop sample."); a duplicate the
  // manager made is deleted.
  void Stop(SFX* sample);
  // Stops every playing sample, deleting the manager's duplicates; the count becomes 0.
  void StopAll();
  // When the interval has passed: takes every sample that has ended (not looping) off the list,
  // deleting the manager's duplicates. A status the device cannot give is logged ("Could not get
  // status of sound buffer.") and the sample kept.
  void Update();
  // Sets a sample's volume in hundredths of a decibel; logs "Couldn't set volume for sfx to %d."
  // and the error text when the device refuses it.
  void SetVolume(SFX* sample, int32_t value);
  // Volume and pan of a sample heard by a listener at (listenerX, listenerY) facing `heading`
  // (compass degrees: 0 up, 90 right) from a source at (sourceX, sourceY): the volume falls by
  // 10 dB per `range` of distance (0: volume unchanged; below -100 dB unchanged); a source ahead
  // or behind keeps the pan, one to the right pans right up to 4000 at 90 degrees, one to the
  // left pans left to -4000. Logs "Couldn't set pan for sfx." when the device refuses.
  void Positional(SFX* sample, int32_t listenerX, int32_t listenerY, int32_t sourceX, int32_t sourceY,
                  int16_t heading, int32_t range);
  // Logs `DirectSound error: "<text>".` for a known number, else
  // "DirectSound error: unknown (errnum == %lu)."
  void ReportError(uint32_t code);
  // Takes a sample that is being deleted off the playing list, without deleting it.
  void Forget(SFX* sample);
  // Logs `SOMA: "<text>"` at `level`.
  void Message(uint32_t level, const char* text);

  // The open device, or null.
  PLAT_AudioDevice* Device() const { return device; }

  uint32_t initialised = 0;
  uint32_t maximum = 0;       // most samples playing at once; 0 = sound disabled
  uint32_t playingCount = 0;
  OBJLIST playing{};          // the playing samples (linked through their node part)
  uint32_t interval = 0;      // milliseconds between clean-ups, 0 = every Update
  TICKTIMER timer;
  PLAT_AudioDevice* device = nullptr;

 private:
  // Takes a sample off the list after it stopped or ended; deletes the manager's duplicates.
  void Drop(SFX* sample);
};
