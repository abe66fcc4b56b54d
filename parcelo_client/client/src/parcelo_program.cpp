// The update client's main program. The update run itself comes with the client object; until then
// the program shows its start picture and waits for Escape or a close.
#include "parcelo_client/client/src/parcelo_program.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/frame/src/picscreen.h"

namespace {

constexpr int16_t kStartPicture = 2;  // file table entry of "gfx\korvane.gro"
constexpr int32_t kExitEscape = 1;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }

}  // namespace

int32_t PARCELO_MainProgram(THREAD*) {
  // The global data block holds the running client object.
  auto* globalData = static_cast<void**>(BL_GETMEM(sizeof(void*)));
  if (!globalData) return -1;
  *globalData = nullptr;
  Info("MainProgram: Global data initialized.");
  TIMING_Seed(0);
  Info("MainProgram: Tables generated.");

  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  auto* screen = BL_NEW PICTURE_SCREEN(control, control->GetFileName(kStartPicture));
  if (!screen || !screen->constructed || !screen->HasPicture()) {
    Info("Parcelo Client: Init SCREENPICTURE failed.");
    delete screen;
    BL_DebugFreeMem(globalData);
    return -1;
  }
  if (screen->Run() == PICTURE_ESCAPE) MAIN_SetExitCode(kExitEscape);
  delete screen;
  BL_DebugFreeMem(globalData);
  return 0;
}
