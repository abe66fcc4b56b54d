// The world server under a crowd: 250 scripted users on one layer of a zorbelix_server process,
// a rotating tenth of them chatting and walking each round, next to the kernel's plain fan-out of
// the same messages (an in-process kernel server that sends each message on to all other users).
//  World_250/Anchor: the plain kernel fan-out. World_250/Server: the world server.
// Figures: deliveries per second (items_per_second), the 99th percentile of the time from a chat
// line sent to its arrival at all others (p99_all_ms), and for the world server its peak resident
// memory (server_peak_MiB, read from the process at the end).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netflow.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"
#include "bench/bench_kernel.h"
#include "tests/support/child_process.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUsers = 250;
constexpr int kSpeakersPerRound = 25;
constexpr int kLayerSide = 30;

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Arrival of the chat lines at their receivers: line number -> (arrivals, time of the last one).
struct Arrivals {
  std::map<int32_t, std::pair<int, int64_t>> lines;
  std::map<int32_t, int64_t> sent;
};

// Counts world messages and notes when each numbered chat line ("name: L<n>") arrives.
class CrowdApi : public NETAPI_BASE {
 public:
  void CLI_LogonAccepted(uint32_t id) override { acceptedId = id; }
  void CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) override {
    ++received;
    if (length < NETPLAYMSG_PREFIX || NETPLAYMSG_Module(data) != ZBXMSG_MODULE) return;
    if (NETPLAYMSG_Id(data) == ZBXMSG_LOGINOK) loggedIn = true;
    if (NETPLAYMSG_Id(data) != ZBXMSG_CHAT || !arrivals) return;
    ZBXM_CHAT chat;
    if (!ZBX_Read(data + NETPLAYMSG_PREFIX, length - NETPLAYMSG_PREFIX, &chat)) return;
    const char* mark = std::strstr(chat.text, ": L");
    if (!mark) return;
    auto& line = arrivals->lines[std::atoi(mark + 3)];
    ++line.first;
    line.second = NowNs();
  }
  uint32_t acceptedId = 0;
  uint64_t received = 0;
  bool loggedIn = false;
  Arrivals* arrivals = nullptr;
};

class CrowdFlow : public NETFLOW {
 public:
  CrowdFlow() : NETFLOW(nullptr, &NETFLOW_DEFAULTS_WORLD) { logOutputs = 0; }
  void GetServerDefaults(NETFLOW_SETTINGS* s) override {
    NETFLOW::GetServerDefaults(s);
    Unthrottle(s);
    s->port = 0;
    s->serverLoopSleep = 1;
    s->users = kUsers + 1;
  }
  void GetClientDefaults(NETFLOW_SETTINGS* s) override {
    NETFLOW::GetClientDefaults(s);
    Unthrottle(s);
    s->serverLoopSleep = 50;
  }

 private:
  static void Unthrottle(NETFLOW_SETTINGS* s) {
    s->readerPauseSwitch = s->writerPauseSwitch = s->serverPauseSwitch = 0;
    s->driverRemovalExtraWait = 0;
    s->threadStopWait = 5000;
  }
};

struct User {
  CrowdApi api;
  CrowdFlow flow;
  uint32_t id = 0;
  std::string name;

  bool LogOn(uint16_t port) {
    if (flow.Start(&api, NET_MODE_CLIENT) != 0 || !SendLogonRequest(flow.driver, "crowd", "not-set", port, 127, 0, 0, 1)) {
      return false;
    }
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && api.acceptedId == 0) {
      flow.Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    id = api.acceptedId;
    return id != 0;
  }
  // Sends a world message to the server.
  void Send(const std::vector<uint8_t>& record) {
    uint32_t length = 0;
    uint8_t* message = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), ZBXMSG_MODULE,
                                        static_cast<int16_t>(record[0]), &length);
    api.NETAPI_SendData(id, USR_SERVER, message, length);
    BL_DebugFreeMem(message);
  }
};

// The crowd: 250 users logged on to one server, ticked by the benchmark thread.
class Crowd {
 public:
  bool Connect(uint16_t port) {
    for (int i = 0; i < kUsers; ++i) {
      users_.push_back(std::make_unique<User>());
      users_.back()->name = "crowd" + std::to_string(i);
      if (!users_.back()->LogOn(port)) return false;
    }
    return true;
  }
  ~Crowd() {
    std::vector<std::thread> removers;
    for (size_t w = 0; w < 8; ++w) {
      removers.emplace_back([this, w] {
        for (size_t i = w; i < users_.size(); i += 8) users_[i]->flow.Remove();
      });
    }
    for (auto& remover : removers) remover.join();
  }
  // Registers every user with the world server and waits until all are in.
  bool Register() {
    for (auto& u : users_) {
      ZBXM_FIRSTLOGIN m{};
      std::snprintf(m.name, sizeof m.name, "%s", u->name.c_str());
      std::snprintf(m.password, sizeof m.password, "crowd-pw");
      m.version = 1;
      m.sex = 1;
      for (int32_t& stat : m.stats) stat = 4;
      u->Send(ZBX_Build(m));
    }
    return PumpUntil([&] { return std::all_of(users_.begin(), users_.end(), [](auto& u) { return u->api.loggedIn; }); });
  }
  // One round: speakers `round * 25 ...` each send a chat line and a move; returns when every other
  // user has received both from each of them (`echo`: the speaker gets its own line back too).
  bool Round(int round, bool echo, Arrivals* arrivals) {
    uint64_t target = Received();
    for (int k = 0; k < kSpeakersPerRound; ++k) {
      User& u = *users_[(round * kSpeakersPerRound + k) % kUsers];
      u.api.arrivals = arrivals;
      const int32_t line = round * kSpeakersPerRound + k;
      ZBXM_CHAT chat{};
      std::snprintf(chat.text, sizeof chat.text, "%s: L%d", u.name.c_str(), line);
      chat.sender = static_cast<int32_t>(u.id);
      arrivals->sent[line] = NowNs();
      u.Send(ZBX_Build(chat));
      const int32_t x = 1 + (line * 7) % (kLayerSide - 2);
      u.Send(ZBX_Build(ZBXM_MOVE{static_cast<int32_t>(u.id), 0, 0, x * 64 + 32, 5 * 64 + 32}));
      target += 2 * (kUsers - 1) + (echo ? 1 : 0);
    }
    for (auto& u : users_) u->api.arrivals = arrivals;
    return PumpUntil([&] { return Received() >= target; });
  }

 private:
  uint64_t Received() const {
    uint64_t total = 0;
    for (const auto& u : users_) total += u->api.received;
    return total;
  }
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      bool busy = false;
      for (auto& u : users_) {
        u->flow.Tick();
        busy = busy || MTX_QLIST_Count(u->flow.driver->readQueue) > 0;
      }
      if (done()) return true;
      if (Clock::now() > end) return false;
      if (!busy) std::this_thread::yield();
    }
  }
  std::vector<std::unique_ptr<User>> users_;
};

// The 99th percentile over chat lines of the time until the last receiver had the line.
double P99AllMs(const Arrivals& a) {
  std::vector<int64_t> spans;
  for (const auto& [line, sent] : a.sent) {
    const auto it = a.lines.find(line);
    if (it != a.lines.end()) spans.push_back(it->second.second - sent);
  }
  if (spans.empty()) return 0;
  std::sort(spans.begin(), spans.end());
  return static_cast<double>(spans[spans.size() * 99 / 100]) / 1e6;
}

// The anchor's server: every message it receives goes to all other users, nothing else.
class FanOutApi : public NETAPI_BASE {
 public:
  void SRV_DataReceived(uint32_t, uint32_t sender, const uint8_t* data, uint32_t length) override {
    NETAPI_SendData(sender, USR_ALL, data, length);
  }
};

// The plain kernel server of the anchor, ticked on its own thread.
class RelayServer {
 public:
  RelayServer() : kernel_(&flow_, &api_) { port = kernel_.port; }
  uint16_t port = 0;

 private:
  FanOutApi api_;
  CrowdFlow flow_;
  ThreadedServer kernel_;
};

// zorbelix_server as a child process with a scratch world of one open 30 x 30 layer.
class WorldProcess {
 public:
  WorldProcess() : folder_(MakeWorld()), server_(ZORBELIX_SERVER, {"--config", (folder_ / "world.ini").string(), "--port", "0"}) {
    const std::string line = server_.WaitForLine("listening on port ", std::chrono::seconds(10));
    if (!line.empty()) port = static_cast<uint16_t>(std::atoi(line.c_str() + line.find("port ") + 5));
  }
  ~WorldProcess() {
    server_.Signal(SIGTERM);
    server_.Wait(std::chrono::seconds(10));
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The server's peak resident memory in MiB.
  double PeakMiB() const { return static_cast<double>(server_.StatusKiB("VmHWM")) / 1024.0; }
  uint16_t port = 0;

 private:
  static std::filesystem::path MakeWorld() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_world_" + std::to_string(NowNs()));
    std::filesystem::create_directories(folder);
    std::ofstream layer(folder / "0.wld");
    layer << "layer 0\nsize " << kLayerSide << ' ' << kLayerSide << "\n";
    for (int y = 0; y < kLayerSide; ++y) layer << "row " << std::string(kLayerSide, '.') << "\n";
    layer << "start 5 5\n";
    std::ofstream ini(folder / "world.ini");
    ini << "[server]\nmax_users=250\npassword_cost=minimum\n[rates]\nchat_lines=1000\nmoves=1000\n"
           "[layers]\ncount=1\nlayer_0=0.wld\n";
    return folder;
  }

  std::filesystem::path folder_;
  ChildProcess server_;
};

// Runs the rounds of one benchmark and reports the figures.
void RunRounds(benchmark::State& state, Crowd& crowd, bool echo) {
  Arrivals arrivals;
  int round = 0;
  int64_t deliveries = 0;
  for (auto _ : state) {
    if (!crowd.Round(round++, echo, &arrivals)) {
      state.SkipWithError("the round's messages did not all arrive");
      return;
    }
    deliveries += kSpeakersPerRound * 2 * (kUsers - 1);
  }
  state.SetItemsProcessed(deliveries);
  state.counters["p99_all_ms"] = P99AllMs(arrivals);
}

void Anchor(benchmark::State& state) {
  static RelayServer server;
  static Crowd* crowd = nullptr;
  if (!crowd) {
    crowd = new Crowd();
    if (server.port == 0 || !crowd->Connect(server.port)) {
      state.SkipWithError("cannot connect the crowd to the relay");
      return;
    }
  }
  RunRounds(state, *crowd, false);
}

void WorldServer(benchmark::State& state) {
  static WorldProcess process;
  static Crowd* crowd = nullptr;
  if (!crowd) {
    crowd = new Crowd();
    if (process.port == 0 || !crowd->Connect(process.port) || !crowd->Register()) {
      state.SkipWithError("cannot log the crowd in to zorbelix_server");
      return;
    }
  }
  RunRounds(state, *crowd, true);  // the speaker sees its own line
  state.counters["server_peak_MiB"] = process.PeakMiB();
}

}  // namespace

int main(int argc, char** argv) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) {
    std::fprintf(stderr, "bench_world: cannot start the memory manager\n");
    return 1;
  }
  LOG_Off();
  NET_SERVICE* service = NET_Init(0, nullptr);
  benchmark::RegisterBenchmark("World_250/Anchor", Anchor)
      ->UseRealTime()->MeasureProcessCPUTime()->Iterations(40)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("World_250/Server", WorldServer)
      ->UseRealTime()->MeasureProcessCPUTime()->Iterations(40)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  NET_Cleanup(service);
  return 0;
}
