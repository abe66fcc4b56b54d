// One visit: create, initialise, run and destroy the client.
#include "zorbelix_client/client/src/client/client_visit.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/mainframe.h"
#include "zorbelix_client/client/src/client/client.h"

int32_t CLIENT_RunVisit(const VISIT_REQUEST& request) {
  auto* client = BL_NEW CLIENT(MAIN_Control());
  if (!client || !client->constructed) {
    LOG_Write(nullptr, LOG_ERROR, "MainProgram: Cannot alloc CLIENT.");
    delete client;
    return -1;
  }
  if (client->Init(nullptr, request.registration, request.firstLogin) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "MainProgram: CLIENT init failed.");
    delete client;
    return -1;
  }
  client->SetLogin(request.login.login, request.login.password);
  client->Run();
  const CLIENT_END end = client->Ended();
  client->Destroy();
  delete client;
  return end == CLIENT_END_EXIT ? 1 : 0;
}
