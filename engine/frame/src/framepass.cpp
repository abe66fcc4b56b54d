// The common start of a screen-loop pass.
#include "engine/frame/src/framepass.h"

#include "engine/common/src/os/timing.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/frame/src/prgframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"

namespace {
constexpr uint32_t kIdleSleepMs = 10;  // while inactive: a short sleep rather than a busy yield
}  // namespace

FRAMEPASS_RESULT FRAMEPASS_Run(PRGFRAME_BASE* frame, GLOBAL_CONTROL_BASE* control) {
  if (control->TestStatus(STATUS_EXIT)) return FRAMEPASS_EXIT;
  if (control->TestStatus(STATUS_INACTIVE)) {
    TIMING_Sleep(kIdleSleepMs);
    return FRAMEPASS_IDLE;
  }
  if (control->TestStatus(STATUS_REPAINT)) {
    control->ClearStatus(STATUS_REPAINT | STATUS_INACTIVE);
    GFXSYS_RestoreScreens(control->display);
    frame->Redraw();
  }
  control->DispatchInputQueue();
  frame->Step();
  // Finished effects leave the sound manager's playing list, so the list never fills up.
  if (control->soundCtrl) control->soundCtrl->Update();
  return FRAMEPASS_RUN;
}
