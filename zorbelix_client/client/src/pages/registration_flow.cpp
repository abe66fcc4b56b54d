// The registration path.
#include "zorbelix_client/client/src/pages/registration_flow.h"

#include "zorbelix_client/client/src/pages/pages.h"

namespace {
// The steps follow the page order, so ++ and -- walk through them. STEP_DONE both ends the loop
// and sizes seen.
enum STEP : int { STEP_LOOK, STEP_HOBBIES, STEP_PERSON, STEP_LOGIN, STEP_DONE };
}  // namespace

int16_t REGISTRATION_Run(PAGE_SEQUENCE* pages, VISIT_REQUEST* request, const VISIT_NOTICE* refusal) {
  REGISTRATION_DATA& data = request->registration;
  bool seen[STEP_DONE] = {};
  int step = STEP_LOOK;
  // With a refusal, every page counts as already shown, so going back from the login page hands
  // each page its earlier record.
  if (refusal) {
    for (bool& shown : seen) shown = true;
    step = STEP_LOGIN;
  }
  while (step != STEP_DONE) {
    int16_t result = PAGE_CONTINUE;
    switch (step) {
      case STEP_LOOK:
        result = pages->Look(data.look, seen[step] ? data.look : nullptr);
        break;
      case STEP_HOBBIES:
        result = pages->Hobbies(data.hobbies, seen[step] ? data.hobbies : nullptr);
        break;
      case STEP_PERSON:
        result = pages->Person(data.person, seen[step] ? data.person : nullptr);
        break;
      default:
        result = pages->Login(&request->login, refusal);
        // The notice is shown only once; a later return to the login page (back, then continue)
        // shows none.
        refusal = nullptr;
        break;
    }
    // A negative page result ends the path at once; the records keep whatever the pages last
    // wrote.
    if (result < 0) return result;
    seen[step] = true;
    if (result == PAGE_CONTINUE) {
      ++step;
    } else if (step == STEP_LOOK) {
      return REGISTRATION_BACK;
    } else {
      --step;
    }
  }
  request->firstLogin = true;
  return REGISTRATION_DONE;
}
