// SESSION: one connected user of the world server, from the kernel's log-on to its removal.
#pragma once
#include <cstdint>
#include <vector>

#include "servers/zorbelix_server/accounts/account.h"
#include "servers/zorbelix_server/accounts/account_store.h"
#include "servers/zorbelix_server/moderation/rate_limit.h"

struct SESSION {
  uint32_t id = 0;            // the kernel's network ID, also the figure ID
  bool loggedIn = false;      // after ZBXMSG_LOGINOK
  bool loginPending = false;  // a registration or login waits for its password check
  ACCOUNT account;            // loaded at login
  int16_t layer = -1;         // the layer the figure is on, -1 none
  int32_t squareX = 0;        // where the figure stands or walks to
  int32_t squareY = 0;
  bool walked = false;        // moved since the positions were last saved
  int16_t expression = 0;
  int16_t warpLayer = -1;     // the layer of a warp command not yet followed
  RATE_LIMIT chat;
  RATE_LIMIT moves;
  int32_t badMessages = 0;
  int64_t mutedUntilMs = 0;
  int64_t lastMuteNoticeMs = -1000000;
  std::vector<CONTACT> ignored;  // the account's ignore list, loaded at login
  std::vector<CONTACT> friends;  // the account's friend list, loaded at login
};
