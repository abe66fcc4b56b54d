// page_probe: the chat client's page flow in a program of its own, with a visit runner that prints
// the request it got instead of visiting (the password only by its length) and goes back to the
// start page. Run headless with an input script by the page tests; also for a look in a window.
#include <cstdio>
#include <cstring>

#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "zorbelix_client/client/src/pages/page_flow.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"
#include "zorbelix_client/client/src/zorbelix_files.h"

namespace {

constexpr int16_t kSoundLibrary = 25;  // "snd\fx.bcf"

// One line per visit: "visit first=F login=L server=S password=N look=... hobbies=... town=T email=E".
int32_t PrintVisit(const VISIT_REQUEST& request) {
  const REGISTRATION_DATA& r = request.registration;
  std::printf("visit first=%d login=%s server=%s password=%zu look=%d,%d,%d,%d,%d hobbies=%d,%d,%d,%d town=%.33s "
              "email=%.65s\n",
              request.firstLogin ? 1 : 0, request.login.login, request.login.server,
              strnlen(request.login.password, sizeof request.login.password), r.look[1], r.look[2], r.look[3],
              r.look[4], r.look[6], r.hobbies[1], r.hobbies[2], r.hobbies[3], r.hobbies[4], r.person,
              r.person + kRegistrationTownWidth);
  std::fflush(stdout);
  return 0;
}

int32_t ProbeProgram(THREAD*) {
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  if (control->InitViewCtrl(control->display->drawTarget, 8, 800, 600) != 0) return -1;
  if (control->soundCtrl) control->soundCtrl->LoadLibrary(control->GetFileName(kSoundLibrary), ZORBELIX_Effects);
  const int32_t status = PAGEFLOW_Run(control, PrintVisit);
  std::printf("flow ended %d\n", static_cast<int>(status));
  std::fflush(stdout);
  control->ReleaseViewCtrl();
  return status;
}

const MAIN_VALUES kValues = {
    "Zorbelix Pages", 800, 600, BL_MEMMODE_PLAIN, 128000, ZORBELIX_Files, ZORBELIX_HighestFile, "1.1 15-MAR-2000",
    20, 26, 19, 10, 0, 0, 1, 1, ProbeProgram,
};

}  // namespace

int main() { return MAIN_Run(&kValues); }
