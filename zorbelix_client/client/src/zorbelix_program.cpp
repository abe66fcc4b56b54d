// The chat client's main program. The start-menu pages and the world client come later; until then
// the program loads its sound effects, starts the start pages' loop sound, shows its intro picture
// for two seconds and then its start picture until Escape or a close.
#include "zorbelix_client/client/src/zorbelix_program.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/frame/src/mainframe.h"
#include "engine/frame/src/picscreen.h"
#include "engine/gfx/src/gfx/gfxmisc.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

constexpr int16_t kIntroPicture = 22;  // "gfx\qrt-praesent.gro"
constexpr int16_t kStartPicture = 2;   // "gfx\start-screen.gro"
constexpr int16_t kSoundLibrary = 25;  // "snd\fx.bcf"
constexpr uint32_t kIntroMs = 2000;
constexpr int16_t kViews = 8;
constexpr int16_t kScreenWidth = 800, kScreenHeight = 600;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

}  // namespace

int32_t ZORBELIX_MainProgram(THREAD*) {
  auto* globalData = static_cast<void**>(BL_GETMEM(sizeof(void*)));
  if (!globalData) return -1;
  *globalData = nullptr;
  Info("MainProgram: Global data initialized.");
  TIMING_Seed(0);
  Info("MainProgram: Tables generated.");

  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  if (control->InitViewCtrl(control->display->drawTarget, kViews, kScreenWidth, kScreenHeight) != 0) {
    control->ReleaseViewCtrl();
    BL_DebugFreeMem(globalData);
    return -1;
  }
  Info("MainProgram: VIEW SYSTEM ready.");
  if (control->soundCtrl->LoadLibrary(control->GetFileName(kSoundLibrary), ZORBELIX_Effects) != 0) {
    LOG_Write(nullptr, LOG_WARNING, "GLOBAL_CONTROL_BASE: SOUND lib not found.");
    MAIN_StartFailed("cannot load the sound library snd\\fx.bcf");
    control->ReleaseViewCtrl();
    BL_DebugFreeMem(globalData);
    return -1;
  }
  control->soundCtrl->LoopEffect(ZORBELIX_FX_STARTLOOP);
  // A picture that cannot be loaded is not shown; the wait still happens.
  GFXMISC_ShowPicture(control->display, control->GetFileName(kIntroPicture));
  if (!MAIN_WaitUnlessExit(kIntroMs)) {
    auto* screen = BL_NEW PICTURE_SCREEN(control, control->GetFileName(kStartPicture));
    if (screen && screen->constructed) screen->Run();
    delete screen;
  }
  control->ReleaseViewCtrl();
  BL_DebugFreeMem(globalData);
  return 0;
}
