// One visit: create, initialise, run and destroy the client.
#include "zorbelix_client/client/src/client/client_visit.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/mainframe.h"
#include "zorbelix_client/client/src/client/client.h"

namespace {

VISIT_END VisitEnd(CLIENT_END end) {
  switch (end) {
    case CLIENT_END_EXIT: return VISIT_CLOSED;
    case CLIENT_END_REFUSED: return VISIT_REFUSED;
    case CLIENT_END_LOST: return VISIT_DROPPED;
    // Every other end, including a leave, counts as VISIT_LEFT.
    default: return VISIT_LEFT;
  }
}

}  // namespace

VISIT_OUTCOME CLIENT_RunVisit(const VISIT_REQUEST& request) {
  VISIT_OUTCOME outcome;
  auto* client = BL_NEW CLIENT(MAIN_Control());
  if (!client || !client->constructed) {
    LOG_Write(nullptr, LOG_ERROR, "MainProgram: Cannot alloc CLIENT.");
    delete client;
    outcome.end = VISIT_FAILED;
    return outcome;
  }
  // A client that failed to construct or to initialise is deleted without Destroy. Destroy is
  // called only after a successful Init and Run.
  if (client->Init(nullptr, request.registration, request.firstLogin) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "MainProgram: CLIENT init failed.");
    delete client;
    outcome.end = VISIT_FAILED;
    return outcome;
  }
  // The login is set after Init and before Run, which connects.
  client->SetLogin(request.login.login, request.login.password);
  client->Run();
  outcome.end = VisitEnd(client->Ended());
  outcome.loggedIn = client->LoggedIn();
  // The notice is copied into the outcome before Destroy and delete end the client.
  if (const VISIT_NOTICE* notice = client->Notice()) {
    outcome.notice = *notice;
    outcome.hasNotice = true;
  }
  client->Destroy();
  delete client;
  return outcome;
}
