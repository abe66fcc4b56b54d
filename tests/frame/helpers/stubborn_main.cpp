// A program on the shared start-up frame whose main thread asks for the window to close and then
// ignores the exit request for longer than the exit sequence waits for it. Meanwhile it keeps using
// the engine's objects, and it says so on stderr if it ever finds one of them released.
#include <cstdio>

#include "engine/common/src/os/timing.h"
#include "engine/frame/src/filectrl.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/platform/plat_messages.h"
#include "engine/platform/plat_window.h"

namespace {

// Longer than the exit sequence's grace time and stop limit together (1 s + 5 s).
constexpr uint32_t kIgnoreExitMs = 7500;

FILETABLE_ENTRY g_files[] = {{"", 0, 0}};

int32_t StubbornProgram(THREAD*) {
  PLAT_PostMessage(PLAT_WindowGet(), WM_CLOSE, 0, 0);
  const uint32_t start = TIMING_Ticks();
  while (TIMING_Ticks() - start < kIgnoreExitMs) {
    GLOBAL_CONTROL_BASE* control = MAIN_Control();
    if (!control || !control->display || !control->orvix || !control->display->drawTarget) {
      std::fprintf(stderr, "stubborn: the engine was released under the running thread\n");
      return -1;
    }
    TIMING_Sleep(1);
  }
  std::fprintf(stderr, "stubborn: main program ended\n");
  return 0;
}

const MAIN_VALUES kValues = {
    "Stubborn", 640, 480, BL_MEMMODE_TRACKING, 4096, g_files, 0, "0.0", 0, 0, 0, 0, 0, 0, 0, 0, StubbornProgram,
};

}  // namespace

int main() { return MAIN_Run(&kValues); }
