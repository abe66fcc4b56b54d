// The sound manager: device, playing list with its limit, clean-up, volume, pan and error reports.
#include "engine/common/src/snd/soma.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/misc/miscmath.h"
#include "engine/common/src/snd/sfx.h"
#include "engine/platform/plat_audio.h"

namespace {

// Set by the first SOMA constructed while none is set, and cleared by that manager's destructor.
SOMA* g_global = nullptr;

constexpr int32_t kPanSide = 4000;  // pan of a source straight to one side

// Pan of a source at compass angle `angle` (0..359) relative to the listener's heading; false for
// straight ahead or behind, which keep the pan.
bool PanOfAngle(int32_t angle, int32_t* pan) {
  // Returning false leaves *pan as the caller set it, and Positional then skips the pan call.
  if (angle == 0 || angle == 180) return false;
  // Each quadrant scales linearly towards kPanSide at 90 or 270 degrees. 45 and 135 both give
  // 2000; 225 and 315 both give -2000.
  if (angle < 90) {
    *pan = angle * kPanSide / 90;
  } else if (angle == 90) {
    *pan = kPanSide;
  } else if (angle < 180) {
    *pan = (180 - angle) * kPanSide / 90;
  } else if (angle < 270) {
    *pan = (angle - 180) * -kPanSide / 90;
  } else if (angle == 270) {
    *pan = -kPanSide;
  } else {
    *pan = (360 - angle) * -kPanSide / 90;
  }
  return true;
}

}  // namespace

SOMA::SOMA() {
  OBJLIST_Init(&playing);
  if (!g_global) g_global = this;
}

SOMA::~SOMA() {
  Release();
  // A manager that never became global leaves the pointer to the one that did.
  if (g_global == this) g_global = nullptr;
}

SOMA* SOMA::Global() { return g_global; }

void SOMA::Message(uint32_t level, const char* text) { LOG_Printf(nullptr, level, "SOMA: \"%s\"", text); }

void SOMA::ReportError(uint32_t code) {
  char text[200];
  if (const char* known = SOMA_ErrorText(code)) {
    std::snprintf(text, sizeof text, "DirectSound error: \"%s\".", known);
  } else {
    std::snprintf(text, sizeof text, "DirectSound error: unknown (errnum == %lu).", static_cast<unsigned long>(code));
  }
  Message(LOG_ERROR, text);
}

int16_t SOMA::Init(PLAT_Window*, uint32_t maximumPlaying, uint32_t updateInterval) {
  OBJLIST_Init(&playing);
  playingCount = 0;
  // initialised stays 0 on every failing return below.
  initialised = 0;
  maximum = maximumPlaying;
  interval = updateInterval;
  timer.Start(0);
  Message(LOG_INFO, "Initializing...");
  // A maximum of 0 returns before the device is opened, which leaves sound disabled.
  if (maximum == 0) return -1;
  uint32_t result = PLAT_AudioOpen(&device);
  if (result != PLAT_AUDIO_OK) {
    // A null device makes Play return at once and Release skip the close.
    device = nullptr;
    ReportError(result);
    return -1;
  }
  Message(LOG_INFO, "...initialized.");
  initialised = 1;
  return 0;
}

void SOMA::Release() {
  // Samples are stopped while the device is still open, before PLAT_AudioClose.
  StopAll();
  if (device) PLAT_AudioClose(device);
  device = nullptr;
  initialised = 0;
}

void SOMA::Play(SFX* sample, uint32_t playFlags) {
  if (!sample || !sample->valid || !device) return;
  if (sample->playing) {
    // The copy is started through this same method. As it is not playing, it takes the normal path
    // below, and SFX_DELETE_ON_STOP makes Drop delete it when it ends.
    auto* copy = BL_NEW SFX(sample);
    if (!copy) return;
    if (copy->valid) Play(copy, playFlags | SFX_DELETE_ON_STOP);
    // A copy that did not start (the limit, a refusal) is nobody's: it goes at once.
    if (!copy->playing) delete copy;
    return;
  }
  sample->playFlags = playFlags;
  // The flags are stored even when the limit refuses the sample.
  if (playingCount >= maximum) return;
  // The sample is listed and counted before it starts; a start the device refuses undoes both
  // below.
  OBJLIST_Append(&playing, sample);
  ++playingCount;
  uint32_t result = PLAT_AudioBufferPlay(sample->buffer, (playFlags & SFX_LOOP) ? 1 : 0);
  if (result != PLAT_AUDIO_OK) {
    Message(LOG_ERROR, "Could not play sample.");
    ReportError(result);
  }
  sample->playing = result == PLAT_AUDIO_OK ? 1 : 0;
  if (!sample->playing) {
    OBJLIST_Unlink(&playing, sample);
    --playingCount;
  }
}

void SOMA::Drop(SFX* sample) {
  OBJLIST_Unlink(&playing, sample);
  sample->playing = 0;
  if (playingCount > 0) --playingCount;
  // After this delete the sample must not be touched. Stop, StopAll and Update do not use it after
  // Drop.
  if (sample->playFlags & SFX_DELETE_ON_STOP) delete sample;
}

void SOMA::Forget(SFX* sample) {
  // The count drops only when OBJLIST_Unlink returns 0 and the count is above 0.
  if (OBJLIST_Unlink(&playing, sample) == 0 && playingCount > 0) --playingCount;
  sample->playing = 0;
}

void SOMA::Stop(SFX* sample) {
  if (!sample || !sample->playing) return;
  uint32_t result = PLAT_AudioBufferStop(sample->buffer);
  if (result != PLAT_AUDIO_OK) {
    Message(LOG_ERROR, "Could not stop sample.");
    ReportError(result);
  }
  // Dropped even when the device refused to stop it, so the list and count still shrink.
  Drop(sample);
}

void SOMA::StopAll() {
  // Drop unlinks the first sample on each pass, so the loop ends when the list is empty.
  while (auto* sample = static_cast<SFX*>(OBJLIST_First(&playing))) {
    uint32_t status = 0;
    // Only a buffer reporting itself as playing is stopped.
    if (PLAT_AudioBufferStatus(sample->buffer, &status) == PLAT_AUDIO_OK && (status & PLAT_AUDIO_PLAYING)) {
      PLAT_AudioBufferStop(sample->buffer);
    }
    Drop(sample);
  }
  // The count is set to 0 whatever Drop left in it.
  playingCount = 0;
}

void SOMA::Update() {
  if (!timer.Expired()) return;
  // The timer restarts before the walk, so the next clean-up comes one interval after this one
  // starts.
  timer.Start(interval);
  SFX* next = nullptr;
  for (auto* sample = static_cast<SFX*>(playing.first); sample; sample = next) {
    // next is read before Drop, which may unlink and delete the current sample.
    next = static_cast<SFX*>(sample->next);
    uint32_t status = 0;
    uint32_t result = PLAT_AudioBufferStatus(sample->buffer, &status);
    if (result != PLAT_AUDIO_OK) {
      Message(LOG_ERROR, "Could not get status of sound buffer.");
      ReportError(result);
      continue;
    }
    // A buffer that is playing or looping stays on the list.
    if (status & (PLAT_AUDIO_PLAYING | PLAT_AUDIO_LOOPING)) continue;
    PLAT_AudioBufferStop(sample->buffer);
    Drop(sample);
  }
}

void SOMA::SetVolume(SFX* sample, int32_t value) {
  if (!sample || !sample->buffer) return;
  uint32_t result = PLAT_AudioBufferSetVolume(sample->buffer, value);
  if (result != PLAT_AUDIO_OK) {
    char text[80];
    std::snprintf(text, sizeof text, "Couldn't set volume for sfx to %d.", static_cast<int>(value));
    Message(LOG_ERROR, text);
    ReportError(result);
  }
}

void SOMA::Positional(SFX* sample, int32_t listenerX, int32_t listenerY, int32_t sourceX, int32_t sourceY,
                      int16_t heading, int32_t range) {
  if (!sample || !sample->buffer) return;
  // 64-bit differences cannot overflow: a listener at INT32_MIN and a source at INT32_MAX differ
  // by 4294967295.
  int64_t dx = int64_t{sourceX} - listenerX;
  int64_t dy = int64_t{sourceY} - listenerY;
  // The distance is taken before the halving below, so the volume uses the true distance.
  const double distance = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  // Halving both keeps the direction when a difference does not fit the angle's 32-bit input.
  while (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) {
    dx >>= 1;
    dy >>= 1;
  }
  // The source's direction seen from the listener's heading: clockwise, so 90 is to the right.
  const double compass = MISCMATH_Angle(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  // Rounded to whole degrees for PanOfAngle.
  const auto direction = static_cast<int32_t>(std::lround(compass));
  // PanOfAngle takes 0..359, with 90 meaning to the right of the heading.
  const int32_t angle = MISCMATH_Angle360(static_cast<int16_t>(direction - MISCMATH_Angle360(heading)));
  if (range != 0) {
    // A distance of 500 with a range of 1000 gives -500, which is 5 dB down. A negative range
    // gives a positive volume, which the test below refuses.
    const double volume = distance * -1000.0 / range;
    if (volume >= PLAT_AUDIO_VOLUME_MIN && volume <= 0) SetVolume(sample, static_cast<int32_t>(volume));
  }
  int32_t pan = 0;
  // When the source is ahead or behind, the pan stays as it was.
  if (!PanOfAngle(angle, &pan)) return;
  uint32_t result = PLAT_AudioBufferSetPan(sample->buffer, pan);
  if (result != PLAT_AUDIO_OK) {
    Message(LOG_ERROR, "Couldn't set pan for sfx.");
    ReportError(result);
  }
}
