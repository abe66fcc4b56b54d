// A test-only program: the chat client's start-up frame running one visit of the chat world as its
// main program, with the visit's request taken from the environment:
//   ZBX_LOGIN, ZBX_PASSWORD  login name and password
//   ZBX_REGISTER=1           register first (a fixed look, hobbies 1..4, home town and e-mail)
// Exit status: 10 + how the visit ended (10 left, 11 window closed, 12 login refused, 13 connection
// ended), 4 when the visit could not be set up. The notice of the visit is logged line by line
// ("PROBE: Notice: ...").
#include <cstdlib>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/korsnd.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "zorbelix_client/client/src/client/client_visit.h"
#include "zorbelix_client/client/src/client/zorbelix_values.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

constexpr int16_t kSoundLibrary = 25;  // "snd\fx.bcf"

void Copy(char* target, size_t size, const char* variable) {
  const char* value = std::getenv(variable);
  std::strncpy(target, value ? value : "", size - 1);
}

VISIT_REQUEST RequestFromEnvironment() {
  VISIT_REQUEST request;
  Copy(request.login.login, sizeof request.login.login, "ZBX_LOGIN");
  Copy(request.login.password, sizeof request.login.password, "ZBX_PASSWORD");
  const char* registering = std::getenv("ZBX_REGISTER");
  request.firstLogin = registering && std::strcmp(registering, "1") == 0;
  if (request.firstLogin) {
    REGISTRATION_DATA& data = request.registration;
    data.look[REG_LOOK_HAIR] = 1;
    data.look[REG_LOOK_ARMLEFT] = 1;
    data.look[REG_LOOK_ARMRIGHT] = 1;
    data.look[REG_LOOK_BODY] = 2;
    data.look[REG_LOOK_SEX] = 2;
    for (int i = 1; i <= 4; ++i) data.hobbies[i] = static_cast<int16_t>(i);
    std::strcpy(data.person, "Bremen");
    std::strcpy(data.person + kRegistrationTownWidth, "probe@example.org");
  }
  return request;
}

int32_t ProbeProgram(THREAD*) {
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  if (control->InitViewCtrl(control->display->drawTarget, 8, 800, 600) != 0) return -1;
  control->soundCtrl->LoadLibrary(control->GetFileName(kSoundLibrary), ZORBELIX_Effects);
  const VISIT_OUTCOME outcome = CLIENT_RunVisit(RequestFromEnvironment());
  if (outcome.hasNotice) {
    LOG_Printf(nullptr, LOG_INFO, "PROBE: Notice: %s", outcome.notice.title);
    for (const auto& line : outcome.notice.lines) {
      if (line[0] != '\0') LOG_Printf(nullptr, LOG_INFO, "PROBE: Notice: %s", line);
    }
  }
  control->ReleaseViewCtrl();
  MAIN_SetExitCode(outcome.end == VISIT_FAILED ? 4 : 10 + outcome.end);
  return 0;
}

}  // namespace

int main() {
  MAIN_VALUES values = ZORBELIX_Values(ProbeProgram);
  values.exitCodeFromProgram = 1;
  return MAIN_Run(&values);
}
