// What the start pages hand to one visit of the chat world (the login page's entries, the password
// only in memory, the registration pages' data and whether the registration path was taken), and
// what a visit hands back: how it ended and what the player is to be told about it.
#pragma once
#include "zorbelix_client/client/src/login/connect_set.h"
#include "zorbelix_client/client/src/login/player_data.h"
#include "zorbelix_client/client/src/login/visit_notice.h"

struct VISIT_REQUEST {
  CONNECT_ENTRIES login;          // login name, password and server name as typed
  REGISTRATION_DATA registration; // look, hobbies and person text; zeros for a known user
  bool firstLogin = false;        // true when the registration pages were passed
};

// How a visit ended.
enum VISIT_END : int16_t {
  VISIT_FAILED = -1,   // the visit could not be set up (logged)
  VISIT_LEFT = 0,      // Escape or the quit window: back to the start page
  VISIT_CLOSED = 1,    // the program window was closed: the program ends
  VISIT_REFUSED = 2,   // the server refused the login: back to the login page with the entries kept
  VISIT_DROPPED = 3,   // the connection ended (a moderator, the server stopped, lost): the start page
};

struct VISIT_OUTCOME {
  VISIT_END end = VISIT_LEFT;
  bool loggedIn = false;   // the server accepted the login
  bool hasNotice = false;  // `notice` is to be shown (a refusal, an ended connection)
  VISIT_NOTICE notice{};
};

// Runs one visit for `request` and returns when it ends.
typedef VISIT_OUTCOME (*VISIT_RUNNER)(const VISIT_REQUEST& request);
