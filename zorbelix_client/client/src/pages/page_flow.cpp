// The main program's page flow.
#include "zorbelix_client/client/src/pages/page_flow.h"

#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxmisc.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"
#include "zorbelix_client/client/src/pages/registration_flow.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

// File-table entries and how long their pictures stay.
constexpr int16_t kIntroPicture = 22, kStartPicture = 2, kCredits1 = 28, kCredits2 = 29;
constexpr uint32_t kIntroMs = 2000, kStartMs = 3000, kCreditsMs = 6000;

// The real pages of the registration path.
class SHOWN_PAGES : public PAGE_SEQUENCE {
 public:
  explicit SHOWN_PAGES(PAGE_KIT* pageKit) : kit(pageKit) {}
  int16_t Look(int16_t* look, const int16_t* previous) override { return LOOKPAGE_Run(kit, look, previous); }
  int16_t Hobbies(int16_t* hobbies, const int16_t* previous) override {
    return HOBBYPAGE_Run(kit, hobbies, previous);
  }
  int16_t Person(char* person, const char* previous) override { return PERSONPAGE_Run(kit, person, previous); }
  int16_t Login(CONNECT_ENTRIES* entries, const VISIT_NOTICE* notice) override {
    return LOGINPAGE_Run(kit, entries, notice);
  }

 private:
  PAGE_KIT* kit;
};

// Shows file-table picture `index` for `ms` milliseconds; false when the program is to end.
bool ShowPicture(GLOBAL_CONTROL_BASE* control, int16_t index, uint32_t ms) {
  // A picture that cannot be loaded is not shown; the wait still happens.
  GFXMISC_ShowPicture(control->display, control->GetFileName(index));
  return MAIN_WaitUnlessExit(ms) == 0;
}

// How one pass through the pages ended.
enum PASS_END { PASS_VISIT, PASS_AGAIN, PASS_QUIT, PASS_FAILED };

// Where the next pass starts, and why the last visit ended when the player is to be told.
struct NEXT_PASS {
  enum FROM { FROM_START, FROM_LOGIN, FROM_REGISTRATION_LOGIN } from = FROM_START;
  bool hasNotice = false;
  VISIT_NOTICE notice{};
  const VISIT_NOTICE* Notice() const { return hasNotice ? &notice : nullptr; }
};

// The pass end of a page result: `done` leads to a visit, `back` to the start page again.
PASS_END PassEnd(int16_t result, int16_t done, int16_t back) {
  if (result == done) return PASS_VISIT;
  if (result == back) return PASS_AGAIN;
  return result == kPageFailed ? PASS_FAILED : PASS_QUIT;
}

// The login page, or the registration path from its login page, again for `request`, whose login
// the server refused: the entries and choices are kept and the refusal is shown over the page.
PASS_END RunAgain(PAGE_KIT* kit, VISIT_REQUEST* request, const NEXT_PASS& next) {
  if (next.from == NEXT_PASS::FROM_LOGIN) {
    return PassEnd(LOGINPAGE_Run(kit, &request->login, next.Notice()), PAGE_CONTINUE, PAGE_BACK);
  }
  SHOWN_PAGES pages(kit);
  return PassEnd(REGISTRATION_Run(&pages, request, next.Notice()), REGISTRATION_DONE, REGISTRATION_BACK);
}

// The start page (with the notice of `next`) and the pages of the chosen path; PASS_VISIT with
// `request` filled.
PASS_END RunPages(GLOBAL_CONTROL_BASE* control, PAGE_KIT* kit, VISIT_REQUEST* request, const NEXT_PASS& next) {
  if (next.from != NEXT_PASS::FROM_START) return RunAgain(kit, request, next);
  *request = VISIT_REQUEST{};
  const int16_t choice = STARTPAGE_Run(kit, next.Notice());
  switch (choice) {
    case START_LOGIN:
      request->login = CONNECT_InitialEntries(kPageConnectSet, kPageIniFile);
      return PassEnd(LOGINPAGE_Run(kit, &request->login, nullptr), PAGE_CONTINUE, PAGE_BACK);
    case START_REGISTER: {
      request->login = CONNECT_InitialEntries(kPageConnectSet, kPageIniFile);
      SHOWN_PAGES pages(kit);
      return PassEnd(REGISTRATION_Run(&pages, request, nullptr), REGISTRATION_DONE, REGISTRATION_BACK);
    }
    case START_PICTURES:
      return ShowPicture(control, kCredits1, kCreditsMs) && ShowPicture(control, kCredits2, kCreditsMs) ? PASS_AGAIN
                                                                                                      : PASS_QUIT;
    case kPageFailed:
      return PASS_FAILED;
    default:
      return PASS_QUIT;
  }
}

// Where the pass after a visit that ended as `outcome` starts: a refused login goes back to the page
// that takes the login again, any other end to the start page.
NEXT_PASS AfterVisit(const VISIT_REQUEST& request, const VISIT_OUTCOME& outcome) {
  NEXT_PASS next;
  if (outcome.end == VISIT_REFUSED) {
    next.from = request.firstLogin ? NEXT_PASS::FROM_REGISTRATION_LOGIN : NEXT_PASS::FROM_LOGIN;
  }
  next.hasNotice = outcome.hasNotice;
  next.notice = outcome.notice;
  return next;
}

}  // namespace

int32_t PAGEFLOW_Run(GLOBAL_CONTROL_BASE* control, VISIT_RUNNER runVisit) {
  if (!ShowPicture(control, kIntroPicture, kIntroMs) || !ShowPicture(control, kStartPicture, kStartMs)) return 0;
  KORSND* sound = control->soundCtrl;
  if (sound) sound->LoopEffect(ZORBELIX_FX_STARTLOOP);
  bool looping = true;
  PAGE_KIT kit;
  if (PAGE_LoadKit(control, &kit) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "GfxLib not found");
    return -1;
  }
  LOG_Write(nullptr, LOG_INFO, "GfxLib found");
  int32_t status = 0;
  VISIT_REQUEST request;
  NEXT_PASS next;
  for (;;) {
    if (sound && !looping) sound->LoopEffect(ZORBELIX_FX_STARTLOOP);
    looping = true;
    const PASS_END end = RunPages(control, &kit, &request, next);
    next = NEXT_PASS{};
    if (end == PASS_AGAIN) continue;
    if (end != PASS_VISIT) {
      status = end == PASS_FAILED ? -1 : 0;
      break;
    }
    if (sound) sound->StopEffect(ZORBELIX_FX_STARTLOOP);
    looping = false;
    const VISIT_OUTCOME outcome = runVisit(request);
    // Only entries the server accepted are remembered for the next start.
    if (outcome.loggedIn) CONNECT_WriteSet(kPageConnectSet, request.login);
    if (outcome.end == VISIT_CLOSED || outcome.end == VISIT_FAILED) {
      status = outcome.end == VISIT_FAILED ? -1 : 0;
      break;
    }
    next = AfterVisit(request, outcome);
    // A refused login keeps the password for the page that takes it again.
    if (next.from == NEXT_PASS::FROM_START) std::memset(request.login.password, 0, sizeof request.login.password);
  }
  std::memset(request.login.password, 0, sizeof request.login.password);
  if (sound && looping) sound->StopEffect(ZORBELIX_FX_STARTLOOP);
  PAGE_ReleaseKit(&kit);
  return status;
}
