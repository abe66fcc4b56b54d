// The chat client's end-to-end harness: the world server and the client as processes.
#include "tests/zorbelix_e2e/world_e2e.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <cstdlib>
#include <sstream>

#include "servers/zorbelix_server/accounts/sqlite_store.h"

namespace fs = std::filesystem;

namespace zbxe2e {

namespace {

// Every world.ini and every client installation below is built from this demo tree, which is only
// read and never changed, so one test cannot alter what the next one starts from.
const fs::path kDemo = DEMO_FOLDER;

// The demo world's configuration with the layers named by absolute paths, the cheapest password
// cost (tests only) and the lines of `settings` in place of the lines of their keys.
void WriteWorldIni(const fs::path& target, int minVersion, const std::vector<std::string>& settings) {
  // If the demo world.ini cannot be opened, the loop reads nothing and the target file is written
  // empty.
  std::ifstream in(kDemo / "world" / "world.ini");
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    // The replacements run in order: password_cost, then min_version, then `settings`. A setting
    // such as "min_version=7" therefore overrides the `minVersion` argument.
    if (line.rfind("password_cost=", 0) == 0) line = "password_cost=minimum";
    if (line.rfind("min_version=", 0) == 0) line = "min_version=" + std::to_string(minVersion);
    for (const std::string& setting : settings) {
      // The key keeps its '=', so "moves=1" replaces only lines that start with "moves=" and
      // leaves a line such as "moves_max=..." alone.
      const std::string key = setting.substr(0, setting.find('=') + 1);
      if (line.rfind(key, 0) == 0) line = setting;
    }
    // Relative layer paths point from the demo's world folder to its zorbelix folder. They become
    // absolute so they still resolve from the scratch folder. Only the first occurrence on each
    // line is replaced.
    const std::string layers = "../zorbelix/";
    const size_t at = line.find(layers);
    if (at != std::string::npos) line.replace(at, layers.size(), (kDemo / "zorbelix").string() + "/");
    out << line << "\n";
  }
  // The target is written only after the whole source has been read. The temporary stream is
  // closed at the end of the statement, before the server reads the file.
  std::ofstream(target) << out.str();
}

}  // namespace

// The script is plain command text, and `name` is pasted in after "char ". The clicks are fixed
// screen coordinates of the client's pages, so they move with any change to those pages' layout.
std::string RegistrationPages(const std::string& name) {
  return "frames 3\nwait 5600\nframes 2\n"
         "click 180 270\nwait 800\n"
         "click 440 500\nwait 800\n"
         "click 250 300\nclick 500 272\nwait 300\nclick 150 470\nwait 800\n"
         "char Kiel\nkey down\nchar lotte@zorbel.example\nwait 200\nclick 150 470\nwait 800\n"
         "key down\nchar " + name + "\nkey down\nchar geheim123\nwait 200\nclick 140 460\nwait 4000\n";
}

Server::Server(const fs::path& folder, int minVersion, const std::vector<std::string>& settings) : folder_(folder) {
  // The folder must exist before world.ini is written, because std::ofstream does not create
  // directories.
  fs::create_directories(folder_);
  WriteWorldIni(folder_ / "world.ini", minVersion, settings);
  // Port 0 leaves the choice of port to the server, which reports it below. The database is kept
  // in `folder_`, so each Server starts on a fresh file.
  process_ = std::make_unique<ChildProcess>(
      ZORBELIX_SERVER,
      std::vector<std::string>{"--config", (folder_ / "world.ini").string(), "--port", "0", "--db",
                               (folder_ / "world.db").string()},
      folder_.string());
  // This blocks for up to 20 s. The port is the number after the mark: "... listening on port
  // 40123" gives 40123, and atoi stops at the first non-digit. If the line never comes, port_
  // stays 0 and only the expectation below fails, while the object is still built.
  const std::string line = process_->WaitForLine("listening on port", std::chrono::seconds(20));
  const std::string mark = "listening on port ";
  const size_t at = line.find(mark);
  if (at != std::string::npos) port_ = static_cast<uint16_t>(std::atoi(line.c_str() + at + mark.size()));
  EXPECT_NE(port_, 0) << "the world server did not start";
}

// SIGTERM, unlike Kill's SIGKILL, lets the server handle its own ending. A server that was already
// killed is skipped.
Server::~Server() {
  if (process_ && process_->Running()) {
    process_->Signal(SIGTERM);
    process_->Wait(std::chrono::seconds(20));
  }
}

Lines Server::User(const std::string& args, const std::string& input) const {
  // The input file is overwritten on every call, so earlier input is never replayed.
  const fs::path inputFile = folder_ / "user-input.txt";
  std::ofstream(inputFile) << input << "\n";
  // Both outputs of the command line are collected as its error output.
  const std::string command = Quote(ZORBELIX_SERVER) + " --config " + Quote((folder_ / "world.ini").string()) +
                              " --db " + Quote((folder_ / "world.db").string()) + " user " + args + " < " +
                              Quote(inputFile.string()) + " 1>&2";
  // The whole command is quoted once more because sh -c takes it as a single argument, which is
  // what makes the redirections work.
  return RunProcess("sh -c " + Quote(command), folder_, {}, 60).lines;
}

// The password reaches "add" on standard input. Neither command's output is checked, so a failure
// shows up only in later expectations.
void Server::AddModerator(const std::string& name, const std::string& password) const {
  User("add " + name, password);
  User("role " + name + " moderator");
}

// Reads the same database file the running server uses. Find is not called when Open fails.
bool Server::Account(const std::string& name, ACCOUNT* account) const {
  SQLITE_STORE store;
  return store.Open((folder_ / "world.db").string()) && store.Find(name, account) == STORE_RESULT::OK;
}

// Read, change, write: every other field of the stored account is kept. The layer is narrowed to
// int16_t.
bool Server::Place(const std::string& name, int layer, int x, int y) const {
  SQLITE_STORE store;
  ACCOUNT account;
  if (!store.Open((folder_ / "world.db").string()) || store.Find(name, &account) != STORE_RESULT::OK) return false;
  account.lastLayer = static_cast<int16_t>(layer);
  account.lastX = x;
  account.lastY = y;
  return store.Update(account) == STORE_RESULT::OK;
}

// Does nothing when there is no process or it has already ended. Afterwards the destructor finds
// it not running and sends nothing more.
void Server::Kill() {
  if (!process_ || !process_->Running()) return;
  process_->Signal(SIGKILL);
  process_->Wait(std::chrono::seconds(10));
}

Bots::Bots(const fs::path& folder, uint16_t port, const std::string& prefix, int users, bool registering,
           const std::string& script, int seconds)
    : seconds_(seconds) {
  fs::create_directories(folder);
  // The script file is named after `prefix`, so two bot groups in one folder do not overwrite each
  // other's scripts. The fixed password "botpass123" is also the one the tests give AddModerator.
  const fs::path scriptFile = folder / (prefix + "-script.txt");
  std::ofstream(scriptFile) << script;
  // What the users hear goes to standard output; it is read with the error output.
  std::string command = Quote(ZORBELIX_BOT) + " --server 127.0.0.1:" + std::to_string(port) + " --users " +
                        std::to_string(users) + " --prefix " + prefix + " --password botpass123 --duration " +
                        std::to_string(seconds) + " --script " + Quote(scriptFile.string()) +
                        (registering ? " --register" : "") + " 1>&2";
  // The command runs through /bin/sh so that the 1>&2 redirection applies.
  process_ = std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", command}, folder.string());
}

// The bound is the bots' own duration plus 30 s: 45 gives 75 s.
int Bots::Wait() { return process_->Wait(std::chrono::seconds(seconds_ + 30)); }

int Bots::Count(const std::string& part) {
  int count = 0;
  // Lines are counted, not occurrences: a line holding `part` twice adds 1.
  for (const std::string& line : Output()) count += line.find(part) != std::string::npos ? 1 : 0;
  return count;
}

Visit::Visit(const fs::path& folder, uint16_t port, const std::string& login, const std::string& password,
             bool registering, const std::string& script)
    : folder_(folder) {
  // Prepare must run first, because ENGINE_INPUT names the input.txt that it writes.
  Prepare(port, script);
  process_ = std::make_unique<ChildProcess>(
      "/usr/bin/env",
      std::vector<std::string>{"ENGINE_VIDEO=headless", "ENGINE_AUDIO=null", "ENGINE_LOG=stderr",
                               "ENGINE_INPUT=" + (folder_ / "input.txt").string(), "ZBX_LOGIN=" + login,
                               "ZBX_PASSWORD=" + password, std::string("ZBX_REGISTER=") + (registering ? "1" : "0"),
                               ZORBELIX_PROBE},
      folder_.string());
}

Visit::Visit(const fs::path& folder, uint16_t port, const std::string& script) : folder_(folder) {
  Prepare(port, script);
  process_ = std::make_unique<ChildProcess>(
      "/usr/bin/env",
      std::vector<std::string>{"ENGINE_VIDEO=headless", "ENGINE_AUDIO=null", "ENGINE_LOG=stderr",
                               "ENGINE_INPUT=" + (folder_ / "input.txt").string(), ZORBELIX_CLIENT},
      folder_.string());
}

void Visit::Prepare(uint16_t port, const std::string& script) {
  fs::create_directories(folder_);
  // overwrite_existing lets a folder be reused. zorbel.ini is written after the copy, so it
  // replaces any zorbel.ini from the demo.
  fs::copy(kDemo / "zorbelix", folder_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ofstream(folder_ / "zorbel.ini") << "[connect_data]\nport=" << port
                                         << "\naddress=127.0.0.1\nkey=zorbel\nhost=localhost\n";
  std::ofstream(folder_ / "input.txt") << script;
}

// Unlike Server, a visit still running is ended with SIGKILL at once.
Visit::~Visit() {
  if (process_ && process_->Running()) {
    process_->Signal(SIGKILL);
    process_->Wait(std::chrono::seconds(10));
  }
}

int Visit::Wait(std::chrono::milliseconds timeout) { return process_->Wait(timeout); }

bool Visit::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  // An empty result from WaitForLine is taken to mean the time ran out.
  return !process_->WaitForLine(text, timeout).empty();
}

Lines Visit::Log() { return process_->Lines(); }

Lines Visit::Shown() {
  Lines shown;
  const std::string mark = "TEXTBOX: ";
  // The mark may appear anywhere in a line, and only the text after it is kept: "... TEXTBOX: OK"
  // gives "OK".
  for (const std::string& line : Log()) {
    const size_t at = line.find(mark);
    if (at != std::string::npos) shown.push_back(line.substr(at + mark.size()));
  }
  return shown;
}

bool Visit::ShowedLine(const std::string& text) {
  for (const std::string& line : Shown()) {
    // Whole-line equality, unlike Count, which matches substrings.
    if (line == text) return true;
  }
  return false;
}

int Visit::Count(const std::string& part) {
  int count = 0;
  for (const std::string& line : Log()) count += line.find(part) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace zbxe2e
