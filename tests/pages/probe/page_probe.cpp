// page_probe: the chat client's page flow in a program of its own, with a visit runner that prints
// the request it got instead of visiting (the password only by its length) and the login name that
// "connect.set" holds at that moment, and ends as PAGE_PROBE_ENDS tells: a comma list with one word
// per visit, "left" (the default: left after an accepted login), "refused" (the server refused the
// login: "Username schon vorhanden!") or "dropped" (a moderator ended the connection). Run headless
// with an input script by the page tests; also for a look in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// How visit number `visit` (from 0) ends, by the word of PAGE_PROBE_ENDS.
VISIT_OUTCOME OutcomeOf(int visit) {
  const char* ends = std::getenv("PAGE_PROBE_ENDS");
  std::string word = "left";
  if (ends) {
    std::string list = std::string(ends) + ",";
    for (int n = 0; n <= visit; ++n) {
      const size_t comma = list.find(',');
      word = list.substr(0, comma);
      list.erase(0, comma == std::string::npos ? list.size() : comma + 1);
    }
    if (word.empty()) word = "left";
  }
  VISIT_OUTCOME outcome;
  if (word == "refused") {
    outcome.end = VISIT_REFUSED;
    outcome.notice = VISIT_MakeNotice("Login nicht m\xF6glich!", {"Username schon vorhanden!"});
  } else if (word == "dropped") {
    outcome.end = VISIT_DROPPED;
    outcome.loggedIn = true;
    outcome.notice = VISIT_MakeNotice("Verbindung beendet", {"Du wurdest von einem Moderator hinausgeworfen.",
                                                             "Die Verbindung zum Zorbel wurde geschlossen."});
  } else {
    outcome.loggedIn = true;
  }
  outcome.hasNotice = outcome.end != VISIT_LEFT;
  return outcome;
}

// One line per visit (with PAGE_PROBE_WINDOW set, the hobby window follows): "visit first=F login=L
// server=S password=N look=... hobbies=... town=T email=E set=NAME".
VISIT_OUTCOME PrintVisit(const VISIT_REQUEST& request) {
  static int visits = 0;
  const REGISTRATION_DATA& r = request.registration;
  CONNECT_ENTRIES remembered;
  CONNECT_ReadSet("connect.set", &remembered);
  std::printf("visit first=%d login=%s server=%s password=%zu look=%d,%d,%d,%d,%d hobbies=%d,%d,%d,%d town=%.33s "
              "email=%.65s set=%s\n",
              request.firstLogin ? 1 : 0, request.login.login, request.login.server,
              strnlen(request.login.password, sizeof request.login.password), r.look[1], r.look[2], r.look[3],
              r.look[4], r.look[6], r.hobbies[1], r.hobbies[2], r.hobbies[3], r.hobbies[4], r.person,
              r.person + kRegistrationTownWidth, remembered.login);
  if (std::getenv("PAGE_PROBE_WINDOW")) RunHobbyWindow(r.hobbies + 1);
  std::fflush(stdout);
  return OutcomeOf(visits++);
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
