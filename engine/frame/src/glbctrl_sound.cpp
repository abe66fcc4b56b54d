// The global control object's sound control.
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"

// Always 0 once the object exists. A failed construction only switches the sound off, so soundCtrl
// stays non-null and FRAMEPASS_Run still calls its Update.
int16_t GLOBAL_CONTROL_BASE::InitSoundCtrl(PLAT_Window* window) {
  LOG_Write(nullptr, LOG_INFO, "GLOBAL_CONTROL_BASE: SOUND initializing...");
  soundCtrl = BL_NEW KORSND(window);
  if (!soundCtrl) {
    LOG_Write(nullptr, LOG_ERROR, "GLOBAL_CONTROL_BASE: Cannot alloc SOUND control.");
    return -1;
  }
  if (soundCtrl->constructed) {
    LOG_Write(nullptr, LOG_INFO, "GLOBAL_CONTROL_BASE: SOUND ctrl initialized.");
  } else {
    LOG_Write(nullptr, LOG_WARNING, "GLOBAL_CONTROL_BASE: SOUND control init failed. Turned OFF.");
    soundCtrl->SwitchOff();
  }
  LOG_Write(nullptr, LOG_INFO, "GLOBAL_CONTROL_BASE: SOUND ready.");
  return 0;
}

void GLOBAL_CONTROL_BASE::ReleaseSoundCtrl() {
  if (!soundCtrl) return;
  // Shutdown runs before the delete; afterwards soundCtrl is null, so a second release does
  // nothing.
  soundCtrl->Shutdown();
  delete soundCtrl;
  soundCtrl = nullptr;
}
