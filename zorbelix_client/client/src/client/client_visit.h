// One visit of the chat world for the start pages: create CLIENT, initialise it, run it, destroy it.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/login/visit_request.h"

// The VISIT_RUNNER of the chat client: how the visit ended (VISIT_FAILED when the client could not
// be made or initialised: "MainProgram: Cannot alloc CLIENT.", "MainProgram: CLIENT init failed."),
// whether the login was accepted, and the notice of a refused login or an ended connection.
VISIT_OUTCOME CLIENT_RunVisit(const VISIT_REQUEST& request);
