// Connecting, logging in and off, and the text box lines of each step.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/txt/txtlib.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netflow.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_texts.h"
#include "zorbelix_client/client/src/login/login_messages.h"

namespace {

// How long before the end of a connection a line of the server still counts as its reason.
constexpr uint32_t kLastWordsMs = 3000;

}  // namespace

// Refuses only while already connected; the connecting and log-off-requested states still go on to
// a new logon request. The address is logged, the text box says to wait, and the answer comes
// later through OnLogonAccepted or the connection callbacks.
void CLIENT::Connect() {
  if (connection_ == CLIENT_CONNECTED) {
    ShowText(CLIENT_TEXT_ALREADY_CONNECTED, "FEHLER: Es kann keine Verbindung aufgebaut werden!");
    return;
  }
  const NET_IPADDRESS& ip = address_.GetAddress();
  char line[200];
  const char* server = texts_ ? texts_->GetText(CLIENT_TEXT_SERVER) : nullptr;
  std::snprintf(line, sizeof line, "%s %.3d.%.3d.%.3d.%.3d %u %s", server ? server : "", ip.a, ip.b, ip.c, ip.d,
                static_cast<unsigned>(address_.GetPort()), address_.GetHost());
  // The address is for diagnosis, not for the player.
  LOG_Write(nullptr, LOG_INFO, line);
  ShowText(CLIENT_TEXT_CONNECTING, "Bitte warten...");
  connection_ = CLIENT_CONNECTING;
  // A null user means the request could not be started, and the visit ends at once as lost, with a
  // notice for the start page.
  user_ = SendLogonRequest(flow_->driver, address_.GetKey(), "not-set", address_.GetPort(), ip.a, ip.b, ip.c, ip.d);
  if (!user_) {
    ShowText(CLIENT_TEXT_CONNECT_FAILED, "FEHLER: Verbindung fehlgeschlagen!");
    EndWithNotice(CLIENT_END_LOST, VISIT_MakeNotice("Keine Verbindung", {"FEHLER: Verbindung fehlgeschlagen!",
                                                                           "Bitte sp\xE4ter erneut versuchen."}));
  }
}

void CLIENT::Disconnect() {
  if (connection_ != CLIENT_CONNECTED) {
    ShowText(CLIENT_TEXT_NOT_CONNECTED);
    return;
  }
  ShowText(CLIENT_TEXT_LOGGING_OFF);
  // A nonzero result keeps the state at connected, so Disconnect can be tried again; on success
  // the state only changes to logged off in OnLogoffAccepted.
  if (SendLogoffRequest(flow_->driver, user_) != 0) {
    ShowText(CLIENT_TEXT_LOGOFF_FAILED);
  } else {
    connection_ = CLIENT_LOGOFF_REQUESTED;
  }
}

// Stores the id the kernel gave the connection in both the address and the player data before any
// world message is built. Then it sends either the first-login message (look, hobbies and stats,
// each logged) or the plain login; both carry the version and patch read from version_.
void CLIENT::OnLogonAccepted(uint32_t id) {
  ShowText(CLIENT_TEXT_LOGON_ACCEPTED);
  connection_ = CLIENT_CONNECTED;
  address_.SetOwnId(id);
  player_->SetNetId(id);
  Show("Verbindung wurde aufgebaut!");
  Show("User-Daten werden \xFC" "bertragen...");
  const int16_t version = version_.version, patch = version_.patchLevel;
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix Client: Login %s version %d patch %d", player_->Name(), version, patch);
  if (firstLogin_) {
    const ZBXM_FIRSTLOGIN message = LOGIN_FirstLoginMessage(*player_, registration_, version, patch);
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix Client: Look hair %d arml %d armr %d body %d sex %d", message.hair,
               message.armLeft, message.armRight, message.body, message.sex);
    for (int i = 0; i < kZbxHobbies; ++i) LOG_Printf(nullptr, LOG_INFO, "Zorbelix Client: Hobby %d: %d", i, message.hobbies[i]);
    for (int i = 0; i < kZbxStats; ++i) LOG_Printf(nullptr, LOG_INFO, "Zorbelix Client: Stat %d: %d", i, message.stats[i]);
    Send(ZBXMSG_FIRSTLOGIN, message);
  } else {
    Send(ZBXMSG_LOGIN, LOGIN_LoginMessage(*player_, version, patch));
  }
  Show("Warten auf Antwort...");
}

void CLIENT::OnLogoffAccepted(uint32_t) {
  ShowText(CLIENT_TEXT_LOGOFF_ACCEPTED);
  connection_ = CLIENT_LOGGED_OFF;
}

// The first ending wins: once end_ has left CLIENT_END_RUNNING, later notices are dropped. For
// example, a connection lost after a refused login keeps the refusal's notice.
void CLIENT::EndWithNotice(CLIENT_END how, const VISIT_NOTICE& notice) {
  if (end_ != CLIENT_END_RUNNING) return;
  notice_ = notice;
  hasNotice_ = true;
  EndVisit(how);
}

// The server's line goes first when it came at most 3000 ms before the end. For example, a line at
// tick 10000 with the end at 12500 gives 2500 and is kept, but an end at 13500 drops it. The
// unsigned subtraction also stays right when the tick counter wraps.
void CLIENT::ConnectionEnded(int32_t number) {
  ShowText(number);
  const char* text = texts_ ? texts_->GetText(number) : nullptr;
  std::vector<std::string> lines;
  // A line the server sent just before it ended the connection tells why (a moderator's kick or ban).
  if (!lastServerLine_.empty() && TIMING_Ticks() - lastServerLineTick_ <= kLastWordsMs) lines.push_back(lastServerLine_);
  if (text) lines.push_back(text);
  EndWithNotice(CLIENT_END_LOST, VISIT_MakeNotice("Verbindung beendet", lines));
}

void CLIENT::OnConnectionLost() { ConnectionEnded(CLIENT_TEXT_CONNECTION_LOST); }

void CLIENT::OnConnectionClosed() {
  // The kernel frees the user with its connection; the visit ends with it.
  user_ = nullptr;
  // Together with the cleared user, this keeps Disconnect from sending a log-off request for a
  // user the kernel has already freed.
  connection_ = CLIENT_LOGGED_OFF;
  ConnectionEnded(CLIENT_TEXT_CONNECTION_CLOSED);
}
