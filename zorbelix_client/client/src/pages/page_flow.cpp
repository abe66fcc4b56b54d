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
  int16_t Login(CONNECT_ENTRIES* entries) override { return LOGINPAGE_Run(kit, entries); }

 private:
  PAGE_KIT* kit;
};

// Shows file-table picture `index` for `ms` milliseconds; false when the program is to end.
bool ShowPicture(GLOBAL_CONTROL_BASE* control, int16_t index, uint32_t ms) {
  // A picture that cannot be loaded is not shown; the wait still happens.
  GFXMISC_ShowPicture(control->display, control->GetFileName(index));
  return MAIN_WaitUnlessExit(ms) == 0;
}

// How one pass from the start page ended.
enum PASS_END { PASS_VISIT, PASS_AGAIN, PASS_QUIT, PASS_FAILED };

// The start page and the pages of the chosen path; PASS_VISIT with `request` filled.
PASS_END RunPages(GLOBAL_CONTROL_BASE* control, PAGE_KIT* kit, VISIT_REQUEST* request) {
  const int16_t choice = STARTPAGE_Run(kit);
  switch (choice) {
    case START_LOGIN: {
      request->login = CONNECT_InitialEntries(kPageConnectSet, kPageIniFile);
      const int16_t result = LOGINPAGE_Run(kit, &request->login);
      return result == PAGE_CONTINUE ? PASS_VISIT : result == PAGE_BACK ? PASS_AGAIN : result == kPageFailed ? PASS_FAILED : PASS_QUIT;
    }
    case START_REGISTER: {
      request->login = CONNECT_InitialEntries(kPageConnectSet, kPageIniFile);
      SHOWN_PAGES pages(kit);
      const int16_t result = REGISTRATION_Run(&pages, request);
      return result == REGISTRATION_DONE ? PASS_VISIT : result == REGISTRATION_BACK ? PASS_AGAIN : result == kPageFailed ? PASS_FAILED : PASS_QUIT;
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
  for (;;) {
    if (sound && !looping) sound->LoopEffect(ZORBELIX_FX_STARTLOOP);
    looping = true;
    VISIT_REQUEST request;
    const PASS_END end = RunPages(control, &kit, &request);
    if (end == PASS_AGAIN) continue;
    if (end != PASS_VISIT) {
      status = end == PASS_FAILED ? -1 : 0;
      break;
    }
    if (sound) sound->StopEffect(ZORBELIX_FX_STARTLOOP);
    looping = false;
    const int32_t visit = runVisit(request);
    std::memset(request.login.password, 0, sizeof request.login.password);
    if (visit != 0) {
      status = visit < 0 ? -1 : 0;
      break;
    }
  }
  if (sound && looping) sound->StopEffect(ZORBELIX_FX_STARTLOOP);
  PAGE_ReleaseKit(&kit);
  return status;
}
