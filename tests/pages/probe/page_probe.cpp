// page_probe: the chat client's page flow in a program of its own, with a visit runner that prints
// the request it got instead of visiting (the password only by its length) and goes back to the
// start page. Run headless with an input script by the page tests; also for a look in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "zorbelix_client/client/src/pages/page_flow.h"
#include "zorbelix_client/client/src/pages/whobbyselect.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"
#include "zorbelix_client/client/src/client/zorbelix_values.h"

namespace {

constexpr int16_t kSoundLibrary = 25;  // "snd\fx.bcf"
constexpr int16_t kWindowFrame = 2;    // the frame number a visit takes input under

WM_WHOBBYSELECT* g_window = nullptr;
int16_t g_choice = PAGEWIN_NONE;

// Input of the hobby window's frame, as a visit feeds it: releases of the left button click,
// moves hover.
void OnWindowInput(void* data) {
  const auto* event = static_cast<IOEVE*>(data);
  if (!g_window || !MAIN_Control()->PRGFRAME_IsCurrent(kWindowFrame)) return;
  if (!BITFLAGS_Test(&event->kind, IOEVE_MOUSE)) return;
  const auto x = static_cast<int16_t>(event->x), y = static_cast<int16_t>(event->y);
  if (BITFLAGS_Test(&event->kind, IOEVE_MOVE)) {
    g_window->Hover(x, y);
  } else if (BITFLAGS_Test(&event->detail, IOEVE_BUTTON_UP) && BITFLAGS_Test(&event->detail, IOEVE_LEFT)) {
    const int16_t choice = g_window->Click(x, y);
    if (choice != PAGEWIN_NONE) g_choice = choice;
  }
}

// Shows the hobby window over the screen with the visit's hobbies until ok or cancel, as a visit
// does, and prints the outcome: "window R hobbies=A,B,C,D".
void RunHobbyWindow(const int16_t* hobbies) {
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  WM_WHOBBYSELECT window(control, control->display->drawTarget, hobbies);
  if (window.InitResult() != 0) {
    std::printf("window failed\n");
    return;
  }
  g_window = &window;
  g_choice = PAGEWIN_NONE;
  control->PRGFRAME_AddNewFrame(nullptr, kWindowFrame, OnWindowInput, nullptr);
  for (int frame = 0; frame < 4000 && g_choice == PAGEWIN_NONE && !control->TestStatus(STATUS_EXIT); ++frame) {
    control->DispatchInputQueue();
    window.Draw();
    GFXSYS_Flip(control->display, GFXSYS_FLIP_WAIT);
    TIMING_Sleep(25);
  }
  control->PRGFRAME_Remove(kWindowFrame);
  g_window = nullptr;
  const int16_t* chosen = window.Hobbies();
  std::printf("window %d hobbies=%d,%d,%d,%d\n", g_choice, chosen[0], chosen[1], chosen[2], chosen[3]);
}

// One line per visit (with PAGE_PROBE_WINDOW set, the hobby window follows): "visit first=F login=L server=S password=N look=... hobbies=... town=T email=E".
int32_t PrintVisit(const VISIT_REQUEST& request) {
  const REGISTRATION_DATA& r = request.registration;
  std::printf("visit first=%d login=%s server=%s password=%zu look=%d,%d,%d,%d,%d hobbies=%d,%d,%d,%d town=%.33s "
              "email=%.65s\n",
              request.firstLogin ? 1 : 0, request.login.login, request.login.server,
              strnlen(request.login.password, sizeof request.login.password), r.look[1], r.look[2], r.look[3],
              r.look[4], r.look[6], r.hobbies[1], r.hobbies[2], r.hobbies[3], r.hobbies[4], r.person,
              r.person + kRegistrationTownWidth);
  if (std::getenv("PAGE_PROBE_WINDOW")) RunHobbyWindow(r.hobbies + 1);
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

}  // namespace

int main() {
  const MAIN_VALUES values = ZORBELIX_Values(ProbeProgram);
  return MAIN_Run(&values);
}
