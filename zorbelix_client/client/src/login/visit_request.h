// What the start pages hand to one visit of the chat world: the login page's entries (the password
// only in memory), the registration pages' data and whether the registration path was taken.
#pragma once
#include "zorbelix_client/client/src/login/connect_set.h"
#include "zorbelix_client/client/src/login/player_data.h"

struct VISIT_REQUEST {
  CONNECT_ENTRIES login;          // login name, password and server name as typed
  REGISTRATION_DATA registration; // look, hobbies and person text; zeros for a known user
  bool firstLogin = false;        // true when the registration pages were passed
};

// Runs one visit for `request` and returns when it ends: 0 back to the start page (Escape, the
// quit window, a lost connection), 1 the program is to end (its window was closed), -1 the visit
// could not be set up (logged).
typedef int32_t (*VISIT_RUNNER)(const VISIT_REQUEST& request);
