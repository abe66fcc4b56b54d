// CONTROL_SOCKET: the operator's way into a running world server, a local socket file (beside the
// database file by default) that only the server's owner can use. A connection sends one command line (UTF-8, up
// to kLineMax bytes, ending with '\n') and gets the answer: "OK" and the command's output lines, or
// "ERR " and the reason; then the server closes it. Everything runs on the main thread between the
// server's ticks, without blocking: a connection that sends no whole line in time is dropped.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/plat_socket.h"

// The control socket of a world: `setting` when world.ini names one; else beside an SQLite database
// (its name with "-control"), or beside world.ini (`configPath` with "-control") for a PostgreSQL one.
std::string CONTROL_PathFor(const std::string& setting, const std::string& database, const std::string& configPath);

class CONTROL_SOCKET {
 public:
  static constexpr size_t kLineMax = 4096;
  static constexpr int64_t kLineWaitMs = 5000;
  static constexpr size_t kConnectionsMax = 4;

  // Answers a command line with the answer's text ("OK\n..." or "ERR ...\n").
  using HANDLER = std::function<std::string(const std::string& line)>;

  CONTROL_SOCKET() = default;
  ~CONTROL_SOCKET();
  CONTROL_SOCKET(const CONTROL_SOCKET&) = delete;
  CONTROL_SOCKET& operator=(const CONTROL_SOCKET&) = delete;

  // Listens at `path`; false with the reason in *error (another server listens there, a file is in
  // the way, the name is too long, no permission).
  bool Open(const std::string& path, std::string* error);
  // Takes waiting connections, reads what arrived and answers every whole line with `handler`.
  void Poll(int64_t nowMs, const HANDLER& handler);
  // Closes every connection and the listener and removes the socket file.
  void Close();

 private:
  struct CONNECTION {
    PLAT_Socket socket;
    int64_t deadlineMs;
    std::string received;
  };
  // Reads what `c` has sent; true when it is done with (answered, closed by the peer, too long).
  bool Serve(CONNECTION* c, int64_t nowMs, const HANDLER& handler);
  // Sends `text` whole, waiting briefly for room; false when the peer does not take it.
  static bool SendAll(PLAT_Socket socket, const std::string& text);

  PLAT_Socket listener_ = PLAT_NO_SOCKET;
  std::string path_;
  std::vector<CONNECTION> connections_;
};
