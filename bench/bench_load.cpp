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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netflow.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"
#include "tests/support/child_process.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kLayerSide = 30;
constexpr int kObservers = 2;
constexpr int kStormUsers = 50;
constexpr int kObserverLineMs = 200;  // each observer says a line this often
constexpr int kPauseSeconds = 10;

std::string serverProgram = ZORBELIX_SERVER;
std::string botProgram = ZORBELIX_BOT;

int64_t NowMs() { return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count(); }

// One observer: a world client of its own that says numbered lines and notes when the other's
// lines arrive. Ticked by the observers' thread only; the figures are read under the mutex.
class Observer : public NETAPI_BASE {
 public:
  explicit Observer(std::string name) : name_(std::move(name)) {}

  bool Connect(uint16_t port) {
    if (flow_.Start(this, NET_MODE_CLIENT) != 0) return false;
    return SendLogonRequest(flow_.driver, name_.c_str(), "not-set", port, 127, 0, 0, 1) != nullptr;
  }
  void Tick() { flow_.Tick(); }
  void Stop() { flow_.Remove(); }
  // Registers (or, when the name exists, logs in) once the kernel accepted the connection.
  void LogIn(bool registering) {
    if (registering) {
      ZBXM_FIRSTLOGIN m{};
      std::snprintf(m.name, sizeof m.name, "%s", name_.c_str());
      std::snprintf(m.password, sizeof m.password, "observer-pw");
      m.version = 1;
      m.sex = 1;
      for (int32_t& stat : m.stats) stat = 4;
      Send(ZBX_Build(m));
    } else {
      ZBXM_LOGIN m{};
      std::snprintf(m.name, sizeof m.name, "%s", name_.c_str());
      std::snprintf(m.password, sizeof m.password, "observer-pw");
      m.version = 1;
      Send(ZBX_Build(m));
    }
  }
  // Says line `number` ("name: T<number>").
  void Say(int32_t number) {
    ZBXM_CHAT chat{};
    std::snprintf(chat.text, sizeof chat.text, "%s: T%d", name_.c_str(), number);
    chat.sender = static_cast<int32_t>(worldId);
    Send(ZBX_Build(chat));
  }

  void CLI_LogonAccepted(uint32_t id) override { netId = id; }
  void CLI_ConnectionLost(uint32_t) override { lost = true; }
  void CLI_ConnectionClosed(uint32_t) override { lost = true; }
  void CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) override {
    if (length < NETPLAYMSG_PREFIX || NETPLAYMSG_Module(data) != ZBXMSG_MODULE) return;
    const uint8_t* body = data + NETPLAYMSG_PREFIX;
    const uint32_t size = length - NETPLAYMSG_PREFIX;
    switch (NETPLAYMSG_Id(data)) {
      case ZBXMSG_LOGINOK: {
        ZBXM_LOGINOK m;
        if (ZBX_Read(body, size, &m)) worldId = static_cast<uint32_t>(m.id);
        break;
      }
      case ZBXMSG_LOGINFAILED:
        refused = true;
        break;
      case ZBXMSG_ENTERLAYER: {
        ZBXM_ENTERLAYER m;
        std::lock_guard<std::mutex> guard(mutex);
        if (ZBX_Read(body, size, &m)) figures.insert(m.id);
        break;
      }
      case ZBXMSG_LEAVELAYER: {
        ZBXM_LEAVELAYER m;
        std::lock_guard<std::mutex> guard(mutex);
        if (ZBX_Read(body, size, &m)) figures.erase(m.id);
        break;
      }
      case ZBXMSG_CHAT: {
        ZBXM_CHAT m;
        if (!ZBX_Read(body, size, &m) || !other) break;
        const std::string prefix = other->name_ + ": T";
        if (std::strncmp(m.text, prefix.c_str(), prefix.size()) != 0) break;
        std::lock_guard<std::mutex> guard(mutex);
        arrivals[std::atoi(m.text + prefix.size())] = NowMs();
        break;
      }
      default:
        break;
    }
  }

  Observer* other = nullptr;      // whose lines this one times
  uint32_t netId = 0;
  uint32_t worldId = 0;           // after LOGINOK
  bool refused = false;
  bool lost = false;
  std::mutex mutex;               // guards figures, arrivals and sent
  std::set<int32_t> figures;      // figures on the layer, its own included
  std::map<int32_t, int64_t> arrivals;  // the other's line number -> arrival time
  std::map<int32_t, int64_t> sent;      // own line number -> time said

 private:
  // The world client's kernel settings without throttling pauses and without logs.
  class Flow : public NETFLOW {
   public:
    Flow() : NETFLOW(nullptr, &NETFLOW_DEFAULTS_WORLD) { logOutputs = 0; }
    void GetClientDefaults(NETFLOW_SETTINGS* s) override {
      NETFLOW::GetClientDefaults(s);
      s->readerPauseSwitch = s->writerPauseSwitch = s->serverPauseSwitch = 0;
      s->driverRemovalExtraWait = 0;
    }
  };

  void Send(const std::vector<uint8_t>& record) {
    uint32_t length = 0;
    uint8_t* message = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), ZBXMSG_MODULE,
                                        static_cast<int16_t>(record[0]), &length);
    if (!message) return;
    NETAPI_SendData(netId, USR_SERVER, message, length);
    BL_DebugFreeMem(message);
  }

  std::string name_;
  Flow flow_;
};

// The two observers, ticked on a thread of their own; while `speaking` each says a line every
// kObserverLineMs.
class Observers {
 public:
  explicit Observers(const std::string& prefix) : a_(prefix + "a"), b_(prefix + "b") {
    a_.other = &b_;
    b_.other = &a_;
  }
  ~Observers() { Stop(); }

  // Connects both, logs them in (registering first when asked) and starts ticking; false when not
  // both got in within 20 s.
  bool Start(uint16_t port, bool registering) {
    if (!a_.Connect(port) || !b_.Connect(port)) return false;
    thread_ = std::thread([this] { Loop(); });
    if (!WaitFor([&] { return a_.netId != 0 && b_.netId != 0; }, seconds(10))) return false;
    a_.LogIn(registering);
    b_.LogIn(registering);
    return WaitFor([&] { return a_.worldId != 0 && b_.worldId != 0; }, seconds(20));
  }
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    a_.Stop();
    b_.Stop();
  }
  void Speak(bool on) { speaking_.store(on); }
  // Figures on the layer as the first observer sees them.
  size_t Figures() {
    std::lock_guard<std::mutex> guard(a_.mutex);
    return a_.figures.size();
  }
  bool Lost() const { return a_.lost || b_.lost; }
  // Latencies (ms) of the lines said in [fromMs, toMs), and how many of them never arrived.
  struct Span {
    std::vector<int64_t> latencies;
    int lost = 0;
    int said = 0;
  };
  Span Measure(int64_t fromMs, int64_t toMs) {
    Span span;
    Collect(&a_, &b_, fromMs, toMs, &span);
    Collect(&b_, &a_, fromMs, toMs, &span);
    std::sort(span.latencies.begin(), span.latencies.end());
    return span;
  }
  // The time the last of the lines said before `untilMs` arrived, or -1 when one is missing.
  int64_t AllArrivedBy(int64_t untilMs) {
    int64_t last = 0;
    for (Observer* speaker : {&a_, &b_}) {
      std::lock_guard<std::mutex> g1(speaker->mutex);
      std::lock_guard<std::mutex> g2(speaker->other->mutex);
      for (const auto& [number, at] : speaker->sent) {
        if (at >= untilMs) continue;
        const auto it = speaker->other->arrivals.find(number);
        if (it == speaker->other->arrivals.end()) return -1;
        last = std::max(last, it->second);
      }
    }
    return last;
  }

 private:
  template <class F>
  bool WaitFor(F done, milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(milliseconds(5));
    }
    return done();
  }
  void Loop() {
    int64_t nextLine = NowMs();
    while (!stop_.load()) {
      a_.Tick();
      b_.Tick();
      if (speaking_.load() && NowMs() >= nextLine) {
        nextLine += kObserverLineMs;
        for (Observer* o : {&a_, &b_}) {
          std::lock_guard<std::mutex> guard(o->mutex);
          o->sent[number_] = NowMs();
          o->Say(number_);
        }
        ++number_;
      } else if (!speaking_.load()) {
        nextLine = NowMs();
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
  }
  static void Collect(Observer* speaker, Observer* listener, int64_t fromMs, int64_t toMs, Span* span) {
    std::lock_guard<std::mutex> g1(speaker->mutex);
    std::lock_guard<std::mutex> g2(listener->mutex);
    for (const auto& [number, at] : speaker->sent) {
      if (at < fromMs || at >= toMs) continue;
      ++span->said;
      const auto it = listener->arrivals.find(number);
      if (it == listener->arrivals.end()) {
        ++span->lost;
      } else {
        span->latencies.push_back(it->second - at);
      }
    }
  }

  Observer a_;
  Observer b_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> speaking_{false};
  int32_t number_ = 0;
};

double Percentile(const std::vector<int64_t>& sorted, double share) {
  if (sorted.empty()) return -1;
  return static_cast<double>(sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))]);
}

// Seconds of CPU (user and system) the process has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = close + 2; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += text[i];
    }
  }
  // Fields after the name start at the state (field 3): utime is field 14, stime field 15.
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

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

// A zorbelix_bot crowd; its summary (standard output) is read at the end.
class Crowd {
 public:
  Crowd(uint16_t port, const std::string& world, int users, bool registering, const std::string& prefix, int seconds)
      : process_(botProgram, Arguments(port, world, users, registering, prefix, seconds), "",
                 ChildProcess::STREAMS::STDOUT_AND_STDERR) {}
  // Waits for the end; the summary lines.
  std::vector<std::string> Finish(std::chrono::seconds timeout) {
    process_.Wait(timeout);
    return process_.Lines();
  }

 private:
  static std::vector<std::string> Arguments(uint16_t port, const std::string& world, int users, bool registering,
                                            const std::string& prefix, int seconds) {
    std::vector<std::string> args = {"--server", "127.0.0.1:" + std::to_string(port), "--users", std::to_string(users),
                                     "--rate", "chat=6,move=60,item=0,give=0", "--duration", std::to_string(seconds),
                                     "--world", world, "--prefix", prefix};
    if (registering) args.push_back("--register");
    return args;
  }
  ChildProcess process_;
};

// The summary line of a crowd that starts with `key`, or "(none)".
std::string SummaryLine(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& line : lines) {
    if (line.compare(0, key.size(), key) == 0) return line;
  }
  return "(none)";
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Waits until the observers see `count` figures on the layer; false after `timeout`.
bool AwaitFigures(Observers& observers, size_t count, seconds timeout) {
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
  Observers observers("obs");
  if (!observers.Start(server.port, true)) return false;
  const int crowdSize = users - kObservers;
  const int crowdSeconds = 5 + measureSeconds + kPauseSeconds + 15;
  Crowd crowd(server.port, world.Folder() + "/world.ini", crowdSize, true, "crowd", crowdSeconds);
  if (!AwaitFigures(observers, static_cast<size_t>(users), seconds(90))) {
    std::printf("the crowd did not get in: %zu of %d figures on the layer\n", observers.Figures(), users);
    return false;
  }
  observers.Speak(true);
  std::this_thread::sleep_for(seconds(5));
  const int64_t from = NowMs();
  const double cpuFrom = CpuSeconds(server.Pid());
  const double rssFrom = server.MiB("VmRSS");
  std::this_thread::sleep_for(seconds(measureSeconds));
  const int64_t to = NowMs();
  const double cpu = (CpuSeconds(server.Pid()) - cpuFrom) / (static_cast<double>(to - from) / 1000.0) * 100.0;
  const double rssTo = server.MiB("VmRSS");
  const double peak = server.MiB("VmHWM");
  std::this_thread::sleep_for(seconds(2));  // lines said at the end of the span arrive
  const Observers::Span span = observers.Measure(from, to);

  server.Signal(SIGSTOP);
  std::this_thread::sleep_for(seconds(kPauseSeconds));
  server.Signal(SIGCONT);
  const int64_t resumed = NowMs();
  int64_t caughtUp = -1;
  while (NowMs() - resumed < 15000 && (caughtUp = observers.AllArrivedBy(resumed)) < 0) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  const double pausePeak = server.MiB("VmHWM");
  const double afterPause = server.MiB("VmRSS");
  observers.Speak(false);
  const std::vector<std::string> summary = crowd.Finish(seconds(crowdSeconds + 60));
  const int dropped = server.CountLines("passed its limit");

  const double p50 = Percentile(span.latencies, 0.50);
  const double p99 = Percentile(span.latencies, 0.99);
  std::printf("load: %d users on 1 layer (%d bots walking 1/s and chatting 1/10 s, %d observers), %d s measured\n",
              users, crowdSize, kObservers, measureSeconds);
  std::printf("  observer chat latency p50 %.0f ms, p99 %.0f ms          goal p99 <= 50 ms: %s\n", p50, p99,
              Verdict(p99 >= 0 && p99 <= 50));
  std::printf("  observer lines lost %d of %d                          goal 0: %s\n", span.lost, span.said,
              Verdict(span.lost == 0));
  std::printf("  server CPU %.0f%% of one core                           goal <= 50%%: %s\n", cpu, Verdict(cpu <= 50));
  std::printf("  server RSS %.1f MiB at the start, %.1f MiB at the end, peak %.1f MiB   goal flat: %s\n", rssFrom, rssTo,
              peak, Verdict(rssTo <= rssFrom * 1.25 + 2));
  std::printf("  crowd (zorbelix_bot): %s\n                        %s\n", SummaryLine(summary, "chat lines").c_str(),
              SummaryLine(summary, "chat latency").c_str());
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
              observers.Lost() ? "no" : "yes", SummaryLine(summary, "users:").c_str());
  return true;
}

// Registers the observers and the crowd at the minimum cost, measuring nothing: what the storm
// needs when the first phase is skipped.
bool Prepare(const World& world, int users) {
  Server server(world.Config("minimum"));
  if (server.port == 0) return false;
  Observers observers("obs");
  if (!observers.Start(server.port, true)) return false;
  const int crowdSize = std::max(0, users - kObservers - kStormUsers);
  Crowd crowd(server.port, world.Folder() + "/world.ini", crowdSize, true, "crowd", 1);
  crowd.Finish(seconds(120));
  return true;
}

// Phase two: the default password cost, a crowd that logs in, and a storm of registrations.
bool Storm(const World& world, int users) {
  Server server(world.Config(""));
  if (server.port == 0) return false;
  Observers observers("obs");
  if (!observers.Start(server.port, false)) return false;
  const int crowdSize = std::max(0, users - kObservers - kStormUsers);
  Crowd crowd(server.port, world.Folder() + "/world.ini", crowdSize, false, "crowd", 30);
  if (!AwaitFigures(observers, static_cast<size_t>(crowdSize + kObservers), seconds(90))) {
    std::printf("the crowd did not get in: %zu of %d figures on the layer\n", observers.Figures(), crowdSize + kObservers);
    return false;
  }
  observers.Speak(true);
  std::this_thread::sleep_for(seconds(3));
  const int64_t from = NowMs();
  const std::string prefix = "storm" + std::to_string(getpid() % 100000);
  Crowd storm(server.port, world.Folder() + "/world.ini", kStormUsers, true, prefix, 1);
  const std::vector<std::string> stormSummary = storm.Finish(seconds(120));
  const int64_t to = NowMs();
  std::this_thread::sleep_for(seconds(2));
  const Observers::Span span = observers.Measure(from, to);
  observers.Speak(false);
  crowd.Finish(seconds(90));
  const double p50 = Percentile(span.latencies, 0.50);
  const double p99 = Percentile(span.latencies, 0.99);
  std::printf("storm: %d registrations at the default password cost next to %d users, %.1f s until all were answered\n",
              kStormUsers, crowdSize + kObservers, static_cast<double>(to - from) / 1000.0);
  std::printf("  registrations: %s\n", SummaryLine(stormSummary, "users:").c_str());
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
