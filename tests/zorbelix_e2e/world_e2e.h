// End-to-end harness of the chat client: the world server run as a process on a free loopback port
// with a scratch database, and visits of the chat client run headless in copies of the demo
// installation with input scripts. Every process is bounded by a time-out.
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/account.h"
#include "tests/programs/process.h"
#include "tests/support/child_process.h"

namespace zbxe2e {

using Lines = std::vector<std::string>;

// An input script for the program zorbelix_client: the intro, the start page's "Anmelden", the look
// page, the hobby page (box 3 takes entry 5), the person page with the home town "Kiel", and the
// login page as `name` with the password "geheim123", then four seconds for the login.
std::string RegistrationPages(const std::string& name);

// zorbelix_server on 127.0.0.1 with port 0, the demo world and a database in `folder`.
class Server {
 public:
  // `minVersion`: the oldest client version the server admits; `settings`: "key=value" lines that
  // replace the demo world's lines of the same key.
  explicit Server(const std::filesystem::path& folder, int minVersion = 1, const std::vector<std::string>& settings = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t Port() const { return port_; }
  // Runs `zorbelix_server --config ... --db ... user ARGS` (with `input` on standard input); its
  // output lines.
  Lines User(const std::string& args, const std::string& input = "") const;
  // A moderator account `name` with `password`.
  void AddModerator(const std::string& name, const std::string& password) const;
  // The stored account `name`, read from the server's database; false when there is none.
  bool Account(const std::string& name, ACCOUNT* account) const;
  // Stores square (x, y) of `layer` as where account `name` enters at its next login; false when
  // there is no such account or the store fails.
  bool Place(const std::string& name, int layer, int x, int y) const;
  // Kills the server at once.
  void Kill();
  // The server's log so far.
  Lines Log() { return process_ ? process_->Lines() : Lines{}; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<ChildProcess> process_;
  uint16_t port_ = 0;
};

// zorbelix_bot users PREFIX000, ... following a script (see the bot's --help), run as a process.
class Bots {
 public:
  Bots(const std::filesystem::path& folder, uint16_t port, const std::string& prefix, int users, bool registering,
       const std::string& script, int seconds = 30);
  // Waits for the end; the bot's exit status (0: every user logged in and every expectation held).
  int Wait();
  // Everything the bot printed.
  Lines Output() { return process_->Lines(); }
  // Number of printed lines holding `part`.
  int Count(const std::string& part);

 private:
  std::unique_ptr<ChildProcess> process_;
  int seconds_;
};

// One visit of the chat client in its own copy of the demo installation.
class Visit {
 public:
  // Starts the probe as `login` with `password` (registering first when `registering`) against
  // `port`, with the input script `script`.
  Visit(const std::filesystem::path& folder, uint16_t port, const std::string& login, const std::string& password,
        bool registering, const std::string& script);
  // Starts the program zorbelix_client itself (intro, start pages, visits) against `port`, with the
  // input script `script`.
  Visit(const std::filesystem::path& folder, uint16_t port, const std::string& script);
  ~Visit();
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  // Waits up to `timeout` for the end; the exit status, -1 when it did not end.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Waits until a log line holds `text`; true when one did.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Every log line (UTF-8).
  Lines Log();
  // The lines written to the text box, in order (UTF-8).
  Lines Shown();
  // True when the text box showed exactly `text`.
  bool ShowedLine(const std::string& text);
  // Number of log lines holding `part`.
  int Count(const std::string& part);
  // A file of the visit's folder.
  std::filesystem::path File(const std::string& name) const { return folder_ / name; }

 private:
  // Copies the demo installation into the visit's folder with a connection to `port` and `script`.
  void Prepare(uint16_t port, const std::string& script);

  std::filesystem::path folder_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace zbxe2e
