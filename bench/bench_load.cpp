// The world server under a crowd, measured by the clients: zorbelix_server with zorbelix_bot as the
// crowd on one layer (each bot walks once a second and says a line every ten seconds) and two
// observers of our own that time each other's chat lines on this process's clock. It prints every
// figure next to its goal:
//   load:  users, layers, observer chat latency p50 / p99, lines lost (observers and crowd), server
//          CPU (share of one core over the measured span), resident memory at the start, peak, end
//   pause: the server stopped (SIGSTOP) for 10 s and resumed: peak memory, how long until the
//          observers had every line again, connections dropped
//   storm: 50 registrations within a second at the default password cost next to a crowd of 198:
//          observer chat latency while the registrations are hashed
// Everything runs on 127.0.0.1 with bounded waits; a run takes about three minutes. Usage:
//   bench_load [--users N] [--seconds S] [--server PATH] [--bot PATH] [--storm-only]
// (defaults: 250 users, 30 s measured, the zorbelix_server and zorbelix_bot of this build; other
// programs make a before-and-after comparison; --storm-only skips the first two phases).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/load_crowd.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/net/netsock.h"
#include "tests/support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kLayerSide = 30;
constexpr int kObservers = LOAD_OBSERVERS::kCount;
constexpr int kStormUsers = 50;
constexpr int kPauseSeconds = 10;

std::string serverProgram = ZORBELIX_SERVER;
std::string botProgram = ZORBELIX_BOT;

// A scratch world of one open layer, its database kept between the server runs.
class World {
 public:
  World() : folder_(std::filesystem::temp_directory_path() / ("bench_load_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream layer(folder_ / "0.wld");
    layer << "layer 0\nsize " << kLayerSide << ' ' << kLayerSide << "\n";
    for (int y = 0; y < kLayerSide; ++y) layer << "row " << std::string(kLayerSide, '.') << "\n";
    layer << "start 5 5\n";
  }
  ~World() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Writes world.ini with the password cost ("" = the default) and returns its path.
  std::string Config(const std::string& cost) const {
    std::ofstream ini(folder_ / "world.ini");
    ini << "[server]\nmax_users=250\n" << (cost.empty() ? "" : "password_cost=" + cost + "\n")
        << "[rates]\nchat_lines=200\nmoves=200\n[layers]\ncount=1\nlayer_0=0.wld\n";
    return (folder_ / "world.ini").string();
  }
  std::string Folder() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

// zorbelix_server on a free port.
class Server {
 public:
  Server(const std::string& config)
      : process_(serverProgram, {"--config", config, "--port", "0"}, "", ChildProcess::STREAMS::STDOUT_AND_STDERR) {
    const std::string line = process_.WaitForLine("listening on port ", seconds(10));
    if (!line.empty()) port = static_cast<uint16_t>(std::atoi(line.c_str() + line.find("port ") + 5));
  }
  ~Server() {
    process_.Signal(SIGCONT);
    process_.Signal(SIGTERM);
    process_.Wait(seconds(20));
  }
  pid_t Pid() const { return process_.Pid(); }
  double MiB(const char* key) const { return static_cast<double>(process_.StatusKiB(key)) / 1024.0; }
  void Signal(int signal) { process_.Signal(signal); }
  // Lines of the server's log that contain `text`.
  int CountLines(const std::string& text) {
    int count = 0;
    for (const std::string& line : process_.Lines()) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }
  uint16_t port = 0;

 private:
  ChildProcess process_;
};

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Waits until the observers see `count` figures on the layer; false after `timeout`.
bool AwaitFigures(LOAD_OBSERVERS& observers, size_t count, seconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (observers.Figures() >= count) return true;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return false;
}

// Phase one: the crowd at its load, then the server paused; false when it could not run.
bool LoadAndPause(const World& world, int users, int measureSeconds) {
  Server server(world.Config("minimum"));
  if (server.port == 0) return false;
  LOAD_OBSERVERS observers("obs");
  if (!observers.Start(server.port, server.port, true)) return false;
  const int crowdSize = users - kObservers;
  const int crowdSeconds = 5 + measureSeconds + kPauseSeconds + 15;
  LOAD_CROWD crowd(botProgram, server.port, world.Folder() + "/world.ini", crowdSize, true, "crowd", crowdSeconds);
  if (!AwaitFigures(observers, static_cast<size_t>(users), seconds(90))) {
    std::printf("the crowd did not get in: %zu of %d figures on the layer\n", observers.Figures(), users);
    return false;
  }
  observers.Speak(true);
  std::this_thread::sleep_for(seconds(5));
  const int64_t from = LOAD_NowMs();
  const double cpuFrom = LOAD_CpuSeconds(server.Pid());
  const double rssFrom = server.MiB("VmRSS");
  std::this_thread::sleep_for(seconds(measureSeconds));
  const int64_t to = LOAD_NowMs();
  const double cpu = (LOAD_CpuSeconds(server.Pid()) - cpuFrom) / (static_cast<double>(to - from) / 1000.0) * 100.0;
  const double rssTo = server.MiB("VmRSS");
  const double peak = server.MiB("VmHWM");
  std::this_thread::sleep_for(seconds(2));  // lines said at the end of the span arrive
  const LOAD_OBSERVERS::SPAN span = observers.Measure(from, to);

  server.Signal(SIGSTOP);
  std::this_thread::sleep_for(seconds(kPauseSeconds));
  server.Signal(SIGCONT);
  const int64_t resumed = LOAD_NowMs();
  int64_t caughtUp = -1;
  while (LOAD_NowMs() - resumed < 15000 && (caughtUp = observers.AllArrivedBy(resumed)) < 0) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  const double pausePeak = server.MiB("VmHWM");
  const double afterPause = server.MiB("VmRSS");
  observers.Speak(false);
  const std::vector<std::string> summary = crowd.Finish(seconds(crowdSeconds + 60));
  const int dropped = server.CountLines("passed its limit");

  const double p50 = LOAD_Percentile(span.latencies, 0.50);
  const double p99 = LOAD_Percentile(span.latencies, 0.99);
  std::printf("load: %d users on 1 layer (%d bots walking 1/s and chatting 1/10 s, %d observers), %d s measured\n",
              users, crowdSize, kObservers, measureSeconds);
  std::printf("  observer chat latency p50 %.0f ms, p99 %.0f ms          goal p99 <= 50 ms: %s\n", p50, p99,
              Verdict(p99 >= 0 && p99 <= 50));
  std::printf("  observer lines lost %d of %d                          goal 0: %s\n", span.lost, span.said,
              Verdict(span.lost == 0));
  std::printf("  server CPU %.0f%% of one core                           goal <= 50%%: %s\n", cpu, Verdict(cpu <= 50));
  std::printf("  server RSS %.1f MiB at the start, %.1f MiB at the end, peak %.1f MiB   goal flat: %s\n", rssFrom, rssTo,
              peak, Verdict(rssTo <= rssFrom * 1.25 + 2));
  std::printf("  crowd (zorbelix_bot): %s\n                        %s\n", LOAD_SummaryLine(summary, "chat lines").c_str(),
              LOAD_SummaryLine(summary, "chat latency").c_str());
  std::printf("pause: server stopped %d s under the load and resumed\n", kPauseSeconds);
  std::printf("  peak RSS %.1f MiB, %.1f MiB after catching up     goal <= 64 MB: %s\n", pausePeak, afterPause,
              Verdict(pausePeak * 1.048576 <= 64));
  if (caughtUp < 0) {
    std::printf("  observers did not catch up within 15 s                goal <= 5 s: MISSED\n");
  } else {
    std::printf("  observers caught up %.1f s after resuming             goal <= 5 s: %s\n",
                static_cast<double>(caughtUp - resumed) / 1000.0, Verdict(caughtUp - resumed <= 5000));
  }
  std::printf("  connections dropped for a full queue: %d; observers connected: %s; crowd: %s\n", dropped,
              observers.Lost() ? "no" : "yes", LOAD_SummaryLine(summary, "users:").c_str());
  return true;
}

// Registers the observers and the crowd at the minimum cost, measuring nothing: what the storm
// needs when the first phase is skipped.
bool Prepare(const World& world, int users) {
  Server server(world.Config("minimum"));
  if (server.port == 0) return false;
  LOAD_OBSERVERS observers("obs");
  if (!observers.Start(server.port, server.port, true)) return false;
  const int crowdSize = std::max(0, users - kObservers - kStormUsers);
  LOAD_CROWD crowd(botProgram, server.port, world.Folder() + "/world.ini", crowdSize, true, "crowd", 1);
  crowd.Finish(seconds(120));
  return true;
}

// Phase two: the default password cost, a crowd that logs in, and a storm of registrations.
bool Storm(const World& world, int users) {
  Server server(world.Config(""));
  if (server.port == 0) return false;
  LOAD_OBSERVERS observers("obs");
  if (!observers.Start(server.port, server.port, false)) return false;
  const int crowdSize = std::max(0, users - kObservers - kStormUsers);
  LOAD_CROWD crowd(botProgram, server.port, world.Folder() + "/world.ini", crowdSize, false, "crowd", 30);
  if (!AwaitFigures(observers, static_cast<size_t>(crowdSize + kObservers), seconds(90))) {
    std::printf("the crowd did not get in: %zu of %d figures on the layer\n", observers.Figures(), crowdSize + kObservers);
    return false;
  }
  observers.Speak(true);
  std::this_thread::sleep_for(seconds(3));
  const int64_t from = LOAD_NowMs();
  const std::string prefix = "storm" + std::to_string(getpid() % 100000);
  LOAD_CROWD storm(botProgram, server.port, world.Folder() + "/world.ini", kStormUsers, true, prefix, 1);
  const std::vector<std::string> stormSummary = storm.Finish(seconds(120));
  const int64_t to = LOAD_NowMs();
  std::this_thread::sleep_for(seconds(2));
  const LOAD_OBSERVERS::SPAN span = observers.Measure(from, to);
  observers.Speak(false);
  crowd.Finish(seconds(90));
  const double p50 = LOAD_Percentile(span.latencies, 0.50);
  const double p99 = LOAD_Percentile(span.latencies, 0.99);
  std::printf("storm: %d registrations at the default password cost next to %d users, %.1f s until all were answered\n",
              kStormUsers, crowdSize + kObservers, static_cast<double>(to - from) / 1000.0);
  std::printf("  registrations: %s\n", LOAD_SummaryLine(stormSummary, "users:").c_str());
  std::printf("  observer chat latency p50 %.0f ms, p99 %.0f ms meanwhile   goal p99 <= 100 ms: %s\n", p50, p99,
              Verdict(p99 >= 0 && p99 <= 100));
  std::printf("  observer lines lost %d of %d\n", span.lost, span.said);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int users = 250;
  int measureSeconds = 30;
  bool stormOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--storm-only") == 0) {
      stormOnly = true;
      continue;
    }
    if (i + 1 >= argc) break;
    const char* value = argv[++i];
    if (std::strcmp(argv[i - 1], "--users") == 0) users = std::clamp(std::atoi(value), kObservers + kStormUsers + 1, 250);
    if (std::strcmp(argv[i - 1], "--seconds") == 0) measureSeconds = std::clamp(std::atoi(value), 5, 600);
    if (std::strcmp(argv[i - 1], "--server") == 0) serverProgram = value;
    if (std::strcmp(argv[i - 1], "--bot") == 0) botProgram = value;
  }
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) {
    std::fprintf(stderr, "bench_load: cannot start the memory manager\n");
    return 1;
  }
  LOG_Off();
  NET_SERVICE* service = NET_Init(0, nullptr);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  World world;
  const bool ok = (stormOnly ? Prepare(world, users) : LoadAndPause(world, users, measureSeconds)) && Storm(world, users);
  NET_Cleanup(service);
  return ok ? 0 : 1;
}
