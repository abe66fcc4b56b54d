// The chat client's main program: its views and sound effects, then the start pages and the visits
// they lead to until the user quits.
#include "zorbelix_client/client/src/zorbelix_program.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "zorbelix_client/client/src/client/client_visit.h"
#include "zorbelix_client/client/src/pages/page_flow.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

// Index into ZORBELIX_Files; it must be changed if that table's entries move.
constexpr int16_t kSoundLibrary = 25;  // "snd\fx.bcf"
constexpr int16_t kViews = 8;
constexpr int16_t kScreenWidth = 800, kScreenHeight = 600;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

}  // namespace

int32_t ZORBELIX_MainProgram(THREAD*) {
  // A single pointer slot, set to null; every exit after this point frees it with BL_DebugFreeMem.
  auto* globalData = static_cast<void**>(BL_GETMEM(sizeof(void*)));
  if (!globalData) return -1;
  *globalData = nullptr;
  Info("MainProgram: Global data initialized.");
  TIMING_Seed(0);
  Info("MainProgram: Tables generated.");

  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  // Even a failed InitViewCtrl is followed by ReleaseViewCtrl, the same release every later exit
  // uses.
  if (control->InitViewCtrl(control->display->drawTarget, kViews, kScreenWidth, kScreenHeight) != 0) {
    control->ReleaseViewCtrl();
    BL_DebugFreeMem(globalData);
    return -1;
  }
  Info("MainProgram: VIEW SYSTEM ready.");
  // Without the effect table the program stops: it logs a warning, tells the user through
  // MAIN_StartFailed, then releases the views and the global slot in reverse order.
  if (control->soundCtrl->LoadLibrary(control->GetFileName(kSoundLibrary), ZORBELIX_Effects) != 0) {
    LOG_Write(nullptr, LOG_WARNING, "GLOBAL_CONTROL_BASE: SOUND lib not found.");
    MAIN_StartFailed("cannot load the sound library snd\\fx.bcf");
    control->ReleaseViewCtrl();
    BL_DebugFreeMem(globalData);
    return -1;
  }
  // PAGEFLOW_Run drives the start pages and calls CLIENT_RunVisit for visits; its status is
  // returned unchanged, and only negative values are reported to the user.
  const int32_t status = PAGEFLOW_Run(control, CLIENT_RunVisit);
  if (status < 0) MAIN_StartFailed("the start pages or a visit could not be set up (see the log)");
  control->ReleaseViewCtrl();
  BL_DebugFreeMem(globalData);
  return status;
}
