// End-to-end harness of the update client: a packet server run as a process on a free loopback
// port, an installation folder made from the demo installation, and the client run headless in it
// with an input script. Every process is bounded by a time-out, so nothing outlives a failed test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/src/txt/txtlib.h"
#include "tests/common/pack/scratch_folder.h"
#include "tests/programs/process.h"

namespace e2e {

using Lines = std::vector<std::string>;
// Every file below a folder with its content; folders as "<name>/".
using Tree = std::map<std::string, std::string>;

// The requester's buttons on the screen (yes, no).
inline constexpr const char* kYes = "click 226 316\n";
inline constexpr const char* kNo = "click 413 316\n";

// parcelo_server on a free port of 127.0.0.1, serving a folder.
class Server {
 public:
  // Starts the server on `config` (its packets in the configuration's folder) and waits until it
  // listens; the test fails when it does not. Its standard output goes to `out`.
  explicit Server(const std::filesystem::path& config, const std::filesystem::path& out = "/dev/null");
  // Stops the server if it still runs.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t Port() const { return port_; }
  // Asks the server to stop with `signal` (TERM or INT) and waits for its end; its exit status (-1
  // when it did not end).
  int Stop(const char* signal = "TERM");
  // The server's log so far.
  Lines Log() const;
  // 1 when a log line equals `text`.
  bool Logged(const std::string& text) const;
  // Number of log lines that hold `part`.
  int CountContaining(const std::string& part) const;

 private:
  std::filesystem::path folder_;
  std::string pid_;
  uint16_t port_ = 0;
  bool running_ = false;
};

// One client run: exit code and the lines shown in the message box, in order.
struct ClientRun {
  int exitCode = -1;
  Lines shown;  // Windows-1252 texts, as the log gives them
  Lines log;    // every line of standard error, in Windows-1252
  Lines raw;    // every line of standard error as written (UTF-8)
};

// A scratch folder holding an installation ("install"), a server folder ("server") and whatever a
// test puts beside them.
class UpdateTest : public testing::Test, public ScratchFolder {
 protected:
  void SetUp() override;

  // Makes "install" from the demo installation with a version header of `patchLevel`, connected to
  // the server at `port`; `publicKeys`, when not empty, is its [security] public_key.
  void Install(int patchLevel, uint16_t port, const std::string& publicKeys = "");
  // Writes the server's packet list for packets "p<n>.bcf" (available unless listed in
  // `unavailable`) into "server/packets.ini".
  std::filesystem::path ServerConfig(int count, const std::vector<int>& unavailable = {});
  // Runs the client in "install" with the input script.
  ClientRun RunClient(const std::string& script) const;
  // The texts of the demo installation by number.
  std::string Text(int number) const;
  // The files below a folder of the scratch folder, without the network logs of a diagnosis run.
  Tree Snapshot(const std::string& folder) const;

  FCFLIB_TXT texts_;
};

// The bytes of a "version.hdr" of the test installation "E2E Installation".
std::string VersionHeader(const char* title, int16_t version, int patchLevel);

// Expects the same files with the same bytes; failures name the files, not their contents.
void ExpectSameTree(const Tree& expected, const Tree& actual);

// Pictures presented up to and including the requester when `needed` packets are listed: the
// display's first picture, the start picture, the client's 4 opening lines, 4 while connecting, the
// whole screen once more for the window's first paint, 3 lines after the log-on, 4 + `needed` for
// the list, and the requester. Each shown line is one picture.
int PicturesUntilRequester(int needed);

}  // namespace e2e
