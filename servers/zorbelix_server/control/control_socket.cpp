// The control socket's listener and connections.
#include "servers/zorbelix_server/control/control_socket.h"

#include "engine/platform/plat_local_socket.h"
#include "servers/zorbelix_server/accounts/store_open.h"

namespace {

// Each wait for room to send lasts up to one second. An answer to a peer that reads nothing
// therefore holds the main thread for about that long before SendAll gives up.
constexpr uint32_t kSendWaitMs = 1000;

}  // namespace

// For example, with no setting and the database "world.db", the result is "world.db-control". When
// the database is a server address, the configuration path gets the suffix instead.
std::string CONTROL_PathFor(const std::string& setting, const std::string& database, const std::string& configPath) {
  if (!setting.empty()) return setting;
  return (ACCOUNT_IsServerAddress(database) ? configPath : database) + "-control";
}

CONTROL_SOCKET::~CONTROL_SOCKET() { Close(); }

bool CONTROL_SOCKET::Open(const std::string& path, std::string* error) {
  // Closing first lets Open be called again: old connections are dropped and the old socket file
  // is removed before listening anew.
  Close();
  PLAT_LOCAL_ERROR reason = PLAT_LOCAL_ERROR::NONE;
  listener_ = PLAT_LocalListen(path.c_str(), &reason);
  // On failure, listener_ stays PLAT_NO_SOCKET and path_ is left as it was, so a later Close
  // removes no file that another server may be listening on.
  if (listener_ == PLAT_NO_SOCKET) {
    *error = "cannot open the control socket " + path + ": " + PLAT_LocalErrorText(reason);
    if (reason == PLAT_LOCAL_ERROR::IN_USE) *error += " (is another server running on this database?)";
    return false;
  }
  path_ = path;
  return true;
}

void CONTROL_SOCKET::Close() {
  for (CONNECTION& c : connections_) PLAT_SocketClose(c.socket);
  connections_.clear();
  if (listener_ == PLAT_NO_SOCKET) return;
  PLAT_SocketClose(listener_);
  listener_ = PLAT_NO_SOCKET;
  PLAT_LocalRemove(path_.c_str());
}

void CONTROL_SOCKET::Poll(int64_t nowMs, const HANDLER& handler) {
  if (listener_ == PLAT_NO_SOCKET) return;
  // Takes every connection waiting now. Those beyond kConnectionsMax get the busy answer and are
  // closed at once, without counting against later polls.
  for (PLAT_Socket s; (s = PLAT_LocalAccept(listener_)) != PLAT_NO_SOCKET;) {
    if (connections_.size() >= kConnectionsMax) {
      SendAll(s, "ERR the server is busy with other commands\n");
      PLAT_SocketClose(s);
      continue;
    }
    // The connection has kLineWaitMs (5000 ms) from its acceptance to send a whole line before
    // Serve reports it done.
    connections_.push_back({s, nowMs + kLineWaitMs, {}});
  }
  for (size_t i = 0; i < connections_.size();) {
    // The element is erased in place and i is not advanced, so the next connection, now at index
    // i, is still served.
    if (Serve(&connections_[i], nowMs, handler)) {
      PLAT_SocketClose(connections_[i].socket);
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

bool CONTROL_SOCKET::Serve(CONNECTION* c, int64_t nowMs, const HANDLER& handler) {
  char buffer[1024];
  // The wait of zero only asks whether data is there, so Serve never blocks; it reads until
  // nothing more is ready.
  while (PLAT_SocketWait(c->socket, PLAT_WAIT_READ, 0) == 1) {
    const int32_t got = PLAT_SocketRecv(c->socket, buffer, sizeof buffer);
    if (got <= 0) return true;
    c->received.append(buffer, static_cast<size_t>(got));
    const size_t end = c->received.find('\n');
    // A line of exactly kLineMax bytes before the '\n' is still answered. Anything after the first
    // '\n' is never read as a command, because the connection is done once answered.
    if (end != std::string::npos && end <= kLineMax) {
      std::string line = c->received.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      SendAll(c->socket, handler(line));
      return true;
    }
    // A '\n' found beyond kLineMax also ends up here, since the buffer is then longer than
    // kLineMax.
    if (c->received.size() > kLineMax) {
      SendAll(c->socket, "ERR the command is longer than " + std::to_string(kLineMax) + " bytes\n");
      return true;
    }
  }
  // With no whole line yet, the connection stays open until its deadline passes.
  return nowMs >= c->deadlineMs;
}

bool CONTROL_SOCKET::SendAll(PLAT_Socket socket, const std::string& text) {
  size_t sent = 0;
  // Send may take only part of the text, so the loop continues from where the last send stopped.
  while (sent < text.size()) {
    if (PLAT_SocketWait(socket, PLAT_WAIT_WRITE, kSendWaitMs) != 1) return false;
    const int32_t n = PLAT_SocketSend(socket, text.data() + sent, static_cast<int32_t>(text.size() - sent));
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}
