// One visit of the chat world for the start pages: create CLIENT, initialise it, run it, destroy it.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/login/visit_request.h"

// The VISIT_RUNNER of the chat client: 0 back to the start page (Escape, the quit window, a lost
// connection), 1 the program window was closed, -1 the client could not be made or initialised
// ("MainProgram: Cannot alloc CLIENT.", "MainProgram: CLIENT init failed.").
int32_t CLIENT_RunVisit(const VISIT_REQUEST& request);
