// The end-to-end harness of the update client.
#include "tests/e2e_update/update_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/modules/src/standard/version.h"
#include "engine/platform/plat_charset.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Passed to timeout as its limit, so a server that no test stops ends anyway.
constexpr int kServerLifetimeSeconds = 120;  // the server ends by itself after this at the latest
constexpr int kClientSeconds = 60;
// Every wait loop in Server polls at this step.
constexpr auto kWaitStep = std::chrono::milliseconds(20);
constexpr int kWaitSteps = 500;  // 10 s

// A missing file yields an empty list; lines keep no newline.
Lines ReadLines(const fs::path& file) {
  Lines lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// kill -0 sends no signal; it succeeds only while the process exists and may be signalled.
bool Alive(const std::string& pid) { return std::system(("kill -0 " + pid + " 2>/dev/null").c_str()) == 0; }

}  // namespace

Server::Server(const fs::path& config, const fs::path& out) : folder_(config.parent_path()) {
  // The subshell records the server's pid (its time-out wrapper, which passes SIGTERM on) and, once
  // it ends, its exit status.
  const std::string err = Quote((folder_ / "server.err").string());
  const std::string pidFile = (folder_ / "server.pid").string();
  // The whole subshell runs in the background, so std::system returns at once. $! is the timeout
  // wrapper's pid, and "wait $!" yields its exit status, which is written to server.rc. --port 0
  // lets the server choose a port, which it then logs.
  const std::string command = "(timeout -s TERM " + std::to_string(kServerLifetimeSeconds) + " " +
                              Quote(PARCELO_SERVER) + " --config " + Quote(config.string()) + " --port 0 2>" + err +
                              " >" + Quote(out.string()) + " & echo $! >" + Quote(pidFile) + "; wait $!; echo $? >" +
                              Quote((folder_ / "server.rc").string()) + ") >/dev/null 2>&1 &";
  EXPECT_EQ(0, std::system(command.c_str()));
  for (int i = 0; i < kWaitSteps && port_ == 0; ++i) {
    std::this_thread::sleep_for(kWaitStep);
    // While server.pid is missing or still empty, the read leaves pid_ empty and the next step
    // tries again.
    if (pid_.empty()) std::ifstream(pidFile) >> pid_;
    for (const std::string& line : Log()) {
      const std::string marker = "parcelo_server: listening on port ";
      // The whole log is scanned on each step: "parcelo_server: listening on port 40123" gives
      // 40123, because atoi stops at the first non-digit.
      if (line.rfind(marker, 0) == 0) port_ = static_cast<uint16_t>(std::atoi(line.c_str() + marker.size()));
    }
  }
  // Depends on the pid alone, so Stop still kills a server that never reported a port.
  running_ = !pid_.empty();
  EXPECT_NE(0, port_) << "the server did not start listening";
}

Server::~Server() {
  if (running_) Stop();
}

int Server::Stop(const char* signal) {
  // Once stopped, a server reports -1 and the destructor does nothing more.
  if (!running_) return -1;
  running_ = false;
  std::system(("kill -" + std::string(signal) + " " + pid_ + " 2>/dev/null").c_str());
  for (int i = 0; i < kWaitSteps && Alive(pid_); ++i) std::this_thread::sleep_for(kWaitStep);
  // The subshell writes the status right after the server's end.
  int status = -1;
  // status starts at -1; while server.rc is missing or still empty, the read leaves it at -1. The
  // wait ends after 10 s at most.
  for (int i = 0; i < kWaitSteps && status < 0; ++i) {
    std::ifstream(folder_ / "server.rc") >> status;
    if (status < 0) std::this_thread::sleep_for(kWaitStep);
  }
  return status;
}

// Reads server.err again on each call, so checks after Stop see every line the server wrote.
Lines Server::Log() const { return ReadLines(folder_ / "server.err"); }

// Matches whole lines only, while CountContaining counts each line that contains `part` once.
bool Server::Logged(const std::string& text) const {
  for (const std::string& line : Log()) {
    if (line == text) return true;
  }
  return false;
}

int Server::CountContaining(const std::string& part) const {
  int count = 0;
  for (const std::string& line : Log()) count += line.find(part) != std::string::npos ? 1 : 0;
  return count;
}

std::string VersionHeader(const char* title, int16_t version, int patchLevel) {
  VERSION header{};
  std::snprintf(header.name, sizeof header.name, "E2E Installation");
  // snprintf cuts a title that is too long to the size of the field.
  std::snprintf(header.title, sizeof header.title, "%s", title);
  header.version = version;
  header.patchLevel = static_cast<int16_t>(patchLevel);
  uint8_t bytes[VERSION_FILE_SIZE];
  VERSION_Build(&header, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void UpdateTest::SetUp() {
  fs::create_directories(Path("install"));
  fs::create_directories(Path("server"));
  // The client's texts are loaded so that Text(n) gives the exact strings it shows.
  ASSERT_EQ(0, texts_.LoadTexts((std::string(DEMO_FOLDER) + "/parcelo/parcelo.txt").c_str()));
}

void UpdateTest::Install(int patchLevel, uint16_t port, const std::string& publicKeys) {
  const fs::path demo = fs::path(DEMO_FOLDER) / "parcelo";
  for (const char* folder : {"font", "gfx"}) fs::create_directories(Path("install/" + std::string(folder)));
  for (const char* name : {"parcelo.txt", "smpreq.bcf", "smpreq.ini", "gfx/korvane.gro", "font/font_12.bcf",
                           "font/font_12.txt"}) {
    fs::copy_file(demo / name, Path("install/" + std::string(name)), fs::copy_options::overwrite_existing);
  }
  Write("install/version.hdr", VersionHeader("Test", 1, patchLevel));
  // With no keys the [security] section is left out entirely.
  const std::string security = publicKeys.empty() ? "" : "[security]\npublic_key=" + publicKeys + "\n";
  Write("install/parcelo.ini", "[file_ctrl]\nmedia_search=OFF\n[connect_data]\nport=" + std::to_string(port) +
                                   "\naddress=127.0.0.1\nkey=e2e\nhost=127.0.0.1\n" + security);
}

fs::path UpdateTest::ServerConfig(int count, const std::vector<int>& unavailable) {
  std::ostringstream config;
  config << "[header]\npacket_count=" << count << "\n";
  for (int i = 0; i < count; ++i) {
    bool off = false;
    // Numbers in `unavailable` outside 0 to count-1 have no effect.
    for (int number : unavailable) off = off || number == i;
    char section[32];
    std::snprintf(section, sizeof section, "[packet_%03d]\n", i);
    // For i = 3 this writes [packet_003] with filename p3.bcf and date 04.05.1999, because the day
    // cycles through 01 to 09.
    config << section << "comment=Paket " << i << "\ndate=0" << (i % 9) + 1 << ".05.1999\nfilename=p" << i
           << ".bcf\navailable=" << (off ? "NO" : "YES") << "\n";
  }
  Write("server/packets.ini", config.str());
  return Path("server/packets.ini");
}

ClientRun UpdateTest::RunClient(const std::string& script) const {
  Write("script.txt", script);
  ProcessResult result = RunProcess(Quote(PARCELO_CLIENT), Path("install"),
                                    {{"ENGINE_VIDEO", "headless"}, {"ENGINE_LOG", "stderr"},
                                     {"ENGINE_INPUT", Path("script.txt")}},
                                    kClientSeconds);
  ClientRun run;
  run.exitCode = result.exitCode;
  run.raw = result.lines;
  // The log on standard error is UTF-8; the texts compared with it are Windows-1252.
  for (const std::string& line : result.lines) {
    // One byte more than the UTF-8 line is enough, since Windows-1252 needs at most one byte per
    // character; the string is then cut to the length the conversion returns.
    std::string text(line.size() + 1, '\0');
    text.resize(PLAT_Utf8ToCp1252(line.c_str(), text.data(), text.size()));
    run.log.push_back(text);
  }
  const std::string marker = "TEXTBOX: ";
  for (const std::string& line : run.log) {
    // shown keeps, in order, only the TEXTBOX lines with the marker removed.
    if (line.rfind(marker, 0) == 0) run.shown.push_back(line.substr(marker.size()));
  }
  return run;
}

std::string UpdateTest::Text(int number) const {
  const char* text = texts_.GetText(number);
  EXPECT_NE(nullptr, text) << number;
  // A text number the file lacks fails the test and gives an empty string.
  return text ? text : "";
}

Tree UpdateTest::Snapshot(const std::string& folder) const {
  // The network logs that a diagnosis run (ENGINE_LOG) writes are no part of the installation.
  const std::vector<std::string> logs = {"NETAPI.TXT", "NETLOG.TXT", "USERLOG.TXT"};
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(Path(folder)); it != fs::recursive_directory_iterator(); ++it) {
    // Keys are relative paths with '/'. Folders get a trailing '/' and empty content; files map to
    // their bytes.
    const std::string name = fs::relative(it->path(), Path(folder)).generic_string();
    // Only names at the top of the folder match the log names; the same names deeper down stay in
    // the tree.
    if (std::find(logs.begin(), logs.end(), name) != logs.end()) continue;
    tree[it->is_directory() ? name + "/" : name] = it->is_directory() ? "" : Read(folder + "/" + name);
  }
  return tree;
}

// Reports every missing, differing and extra entry without stopping at the first one; a difference
// is shown as two sizes.
void ExpectSameTree(const Tree& expected, const Tree& actual) {
  for (const auto& [name, content] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << name << " is missing";
    } else if (found->second != content) {
      ADD_FAILURE() << name << " differs: " << found->second.size() << " bytes instead of " << content.size();
    }
  }
  for (const auto& entry : actual) {
    if (!expected.count(entry.first)) ADD_FAILURE() << entry.first << " should not be there";
  }
}

// A fixed 15 pictures plus one per listed packet: needed 2 gives 17.
int PicturesUntilRequester(int needed) { return 2 + 4 + 4 + 1 + 3 + 4 + needed + 1; }

}  // namespace e2e
