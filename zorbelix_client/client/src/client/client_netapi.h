// NETAPI: the chat client's network API: the client programs' API (log "NETAPI.TXT", the kernel's
// events to the running CLIENT) with the logged-in flag that ZBXMSG_LOGINOK sets. Main thread only.
#pragma once
#include "engine/net/src/netapi_client.h"

class NETAPI : public NETAPI_CLIENT {
 public:
  // Forwards to `client` (the running CLIENT); check Valid().
  explicit NETAPI(NETAPI_CLIENT_EVENTS* client) : NETAPI_CLIENT(client) {}

  // Set by ZBXMSG_LOGINOK; never cleared during a visit.
  void SetLoggedIn() { loggedIn_ = true; }
  bool LoggedIn() const { return loggedIn_; }

 private:
  bool loggedIn_ = false;
};
