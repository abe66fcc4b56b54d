// The world cluster under a crowd, next to one plain server under the same load per user, measured
// by the clients: each zorbelix_bot user walks once a second and says a line every ten seconds, and
// two observers of our own time each other's chat lines.
//   anchor:  one zorbelix_server (SQLite, no cluster) with 250 users on one layer
//   cluster: PostgreSQL, nats-server, N nodes and HAProxy (least connections, at most 250
//            connections to a node) on this machine; 1000 users registered through HAProxy and spread
//            over 4 layers in the database, then logged in through HAProxy; the observers come
//            through HAProxy too and land on two different nodes
// For each it prints the observers' chat latency p50 / p99, the lines lost (observers and crowd),
// and for the cluster each node's users, CPU (share of one core over the measured span) and
// memory, nats-server's messages per second (its /varz in_msgs and out_msgs) and the CPU of
// nats-server, HAProxy and the crowd. Everything runs on 127.0.0.1 with bounded waits. Usage:
//   bench_cluster [--nodes N] [--users N] [--layers N] [--seconds S] [--anchor-users N]
// (defaults 4 nodes, 1000 users, 4 layers, 30 s measured, 250 users for the anchor).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/load_crowd.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/net/netsock.h"
#include "tests/support/child_process.h"
#include "tests/support/cluster_servers.h"
#include "tests/support/postgres_server.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kLayerSide = 30;
constexpr int kMaxUsersPerServer = 250;  // the world server's own limit
constexpr int kWarmUpSeconds = 5;
constexpr int kCheckMs = 1000;           // HAProxy's health check
constexpr const char* kLoginLine = " logged in as user ";
constexpr const char* kDroppedLine = "passed its limit";  // a connection that could not keep up
constexpr const char* kNatsLostLine = "lost the NATS connection";

struct OPTIONS {
  int nodes = 4;
  int users = 1000;
  int layers = 4;
  int seconds = 30;
  int anchorUsers = 250;
};

// A scratch folder with the layers 0 .. count-1, each one open square field of kLayerSide.
class Layers {
 public:
  explicit Layers(int count)
      : folder_(std::filesystem::temp_directory_path() / ("bench_cluster_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    for (int n = 0; n < count; ++n) {
      std::ofstream layer(folder_ / (std::to_string(n) + ".wld"));
      layer << "layer " << n << "\nsize " << kLayerSide << ' ' << kLayerSide << "\n";
      for (int y = 0; y < kLayerSide; ++y) layer << "row " << std::string(kLayerSide, '.') << "\n";
      layer << "start 5 5\n";
    }
  }
  ~Layers() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Writes NAME.ini with `server` in [server], the rates of the load, `layers` of the layers and
  // `rest` at the end; its path.
  std::string Config(const std::string& name, const std::string& server, int layers, const std::string& rest = "") const {
    std::ofstream ini(folder_ / (name + ".ini"));
    ini << "[server]\nmax_users=" << kMaxUsersPerServer << "\npassword_cost=minimum\n" << server
        << "[rates]\nchat_lines=200\nmoves=200\n[layers]\ncount=" << layers << "\n";
    for (int n = 0; n < layers; ++n) ini << "layer_" << n << "=" << n << ".wld\n";
    ini << rest;
    return (folder_ / (name + ".ini")).string();
  }
  std::string Folder() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

// A zorbelix_server on a free port.
class Server {
 public:
  explicit Server(const std::string& config)
      : process_(ZORBELIX_SERVER, {"--config", config, "--port", "0"}, "", ChildProcess::STREAMS::STDOUT_AND_STDERR) {
    const std::string line = process_.WaitForLine("listening on port ", seconds(20));
    if (!line.empty()) port = static_cast<uint16_t>(std::atoi(line.c_str() + line.find("port ") + 5));
  }
  ~Server() {
    process_.Signal(SIGTERM);
    process_.Wait(seconds(20));
  }
  // The log lines that contain `text`.
  int Count(const std::string& text) {
    int count = 0;
    for (const std::string& line : process_.Lines()) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }
  ChildProcess& Process() { return process_; }
  uint16_t port = 0;

 private:
  ChildProcess process_;
};

// How often nats-server cut off a client that did not read fast enough.
int SlowConsumers(const NatsServer& nats) {
  const std::string log = nats.Log();
  int count = 0;
  for (size_t at = log.find("Slow Consumer"); at != std::string::npos; at = log.find("Slow Consumer", at + 1)) ++count;
  return count;
}

// CPU share (% of one core) of a process between two readings.
struct CPU_SPAN {
  pid_t pid = -1;
  double from = 0;
  void Start(pid_t p) {
    pid = p;
    from = LOAD_CpuSeconds(pid);
  }
  double Percent(double seconds) const { return (LOAD_CpuSeconds(pid) - from) / seconds * 100.0; }
};

double MiB(const ChildProcess& process, const char* key) { return static_cast<double>(process.StatusKiB(key)) / 1024.0; }

// Crowds of at most 250 users each (the bot's limit) for `users` users, named PREFIXa000 ...
std::vector<std::unique_ptr<LOAD_CROWD>> StartCrowds(uint16_t port, const std::string& world, int users, bool registering,
                                                     int seconds) {
  std::vector<std::unique_ptr<LOAD_CROWD>> crowds;
  const int count = (users + kMaxUsersPerServer - 1) / kMaxUsersPerServer;
  for (int k = 0; k < count; ++k) {
    const int size = users / count + (k < users % count ? 1 : 0);
    crowds.push_back(std::make_unique<LOAD_CROWD>(ZORBELIX_BOT, port, world, size, registering,
                                                  std::string("crowd") + static_cast<char>('a' + k), seconds));
  }
  return crowds;
}

// What the crowds said about their chat lines, summed, with each crowd's latency line.
struct CROWD_RESULT {
  unsigned long long lines = 0, delivered = 0, expected = 0;
  int loggedIn = 0;
  int disconnected = 0;  // connections the servers ended unasked
  std::vector<std::string> latencies;
};
CROWD_RESULT FinishCrowds(std::vector<std::unique_ptr<LOAD_CROWD>>* crowds, int seconds) {
  CROWD_RESULT result;
  for (auto& crowd : *crowds) {
    const std::vector<std::string> summary = crowd->Finish(std::chrono::seconds(seconds));
    unsigned long long lines = 0, delivered = 0, expected = 0;
    if (std::sscanf(LOAD_SummaryLine(summary, "chat lines").c_str(), "chat lines: %llu, delivered %llu of %llu", &lines,
                    &delivered, &expected) == 3) {
      result.lines += lines;
      result.delivered += delivered;
      result.expected += expected;
    }
    int users = 0, in = 0, refused = 0, lost = 0;
    if (std::sscanf(LOAD_SummaryLine(summary, "users:").c_str(),
                    "users: %d, logged in %d, refused %d, unexpected disconnects %d", &users, &in, &refused, &lost) == 4) {
      result.loggedIn += in;
      result.disconnected += lost;
    }
    result.latencies.push_back(LOAD_SummaryLine(summary, "chat latency"));
  }
  return result;
}

// The observers' figures of one span, in one line.
void PrintObservers(const LOAD_OBSERVERS::SPAN& span) {
  std::printf("  observer chat latency p50 %.0f ms, p99 %.0f ms; observer lines lost (not there 60 s later) %d of %d\n",
              LOAD_Percentile(span.latencies, 0.50), LOAD_Percentile(span.latencies, 0.99), span.lost, span.said);
}

void PrintCrowd(const CROWD_RESULT& crowd, int users) {
  std::printf("  crowd: %d of %d logged in, %d disconnected; chat lines %llu, delivered %llu of %llu (%llu not there 20 s "
              "after the run)\n",
              crowd.loggedIn, users, crowd.disconnected,
              crowd.lines, crowd.delivered, crowd.expected,
              crowd.expected > crowd.delivered ? crowd.expected - crowd.delivered : 0ULL);
  for (const std::string& line : crowd.latencies) std::printf("    %s\n", line.c_str());
}

// Waits until `done` holds, checking every 200 ms; false after `timeout`.
template <class F>
bool Await(F done, seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(200));
  }
  return done();
}

// The observers' lines said in [from, to), once every one of them arrived or 60 s passed: a line
// counts as lost only when it never came, not when it came late.
LOAD_OBSERVERS::SPAN Lines(LOAD_OBSERVERS& observers, int64_t from, int64_t to) {
  Await([&] { return observers.AllArrivedBy(to) >= 0; }, seconds(60));
  return observers.Measure(from, to);
}

// The anchor: one plain server, every user on one layer.
bool Anchor(const Layers& layers, const OPTIONS& options) {
  const std::string config = layers.Config("anchor", "database=" + layers.Folder() + "/anchor.db\n", 1);
  Server server(config);
  if (server.port == 0) {
    std::printf("the anchor's server did not start\n");
    return false;
  }
  LOAD_OBSERVERS observers("anchorobs");
  if (!observers.Start(server.port, server.port, true)) {
    std::printf("the anchor's observers did not get in\n");
    return false;
  }
  const int crowdUsers = options.anchorUsers - LOAD_OBSERVERS::kCount;
  const int crowdSeconds = kWarmUpSeconds + options.seconds + 10;
  auto crowds = StartCrowds(server.port, config, crowdUsers, true, crowdSeconds);
  if (!Await([&] { return observers.Figures() >= static_cast<size_t>(options.anchorUsers); }, seconds(120))) {
    std::printf("the anchor's crowd did not get in: %zu of %d figures\n", observers.Figures(), options.anchorUsers);
    return false;
  }
  observers.Speak(true);
  std::this_thread::sleep_for(seconds(kWarmUpSeconds));
  CPU_SPAN cpu;
  cpu.Start(server.Process().Pid());
  std::vector<CPU_SPAN> crowdCpu(crowds.size());
  for (size_t k = 0; k < crowds.size(); ++k) crowdCpu[k].Start(crowds[k]->Pid());
  const int64_t from = LOAD_NowMs();
  std::this_thread::sleep_for(seconds(options.seconds));
  const int64_t to = LOAD_NowMs();
  const double percent = cpu.Percent(static_cast<double>(to - from) / 1000.0);
  double crowdPercent = 0;
  for (const CPU_SPAN& each : crowdCpu) crowdPercent += each.Percent(static_cast<double>(to - from) / 1000.0);
  const double rss = MiB(server.Process(), "VmRSS");
  const LOAD_OBSERVERS::SPAN span = Lines(observers, from, to);
  observers.Speak(false);
  const CROWD_RESULT crowd = FinishCrowds(&crowds, crowdSeconds + 90);
  std::printf("anchor: %d users on one plain server, 1 layer, %d s measured\n", options.anchorUsers, options.seconds);
  PrintObservers(span);
  PrintCrowd(crowd, crowdUsers);
  std::printf("  server: CPU %.0f%% of one core, RSS %.1f MiB, %d connections dropped for a full queue\n", percent, rss,
              server.Count(kDroppedLine));
  std::printf("  the crowd's zorbelix_bot processes %.0f%% of one core\n", crowdPercent);
  return true;
}

// The nodes of the cluster and what stands around them.
class Cluster {
 public:
  Cluster(const Layers& layers, const OPTIONS& options) : layers_(layers), options_(options) {}

  // Starts PostgreSQL (a throwaway server), nats-server, the nodes and HAProxy; false with the
  // reason printed.
  bool Start() {
    std::string why;
    PostgresServer* postgres = PostgresServer::Shared(&why);
    database_ = postgres ? postgres->NewDatabase(&why) : "";
    if (database_.empty()) return Fail("PostgreSQL: " + why);
    nats_ = std::make_unique<NatsServer>(FreeLoopbackPort());
    if (!nats_->Start()) return Fail("nats-server did not start: " + nats_->Log());
    std::vector<uint16_t> ports;
    for (int k = 0; k < options_.nodes; ++k) {
      const std::string name = "node" + std::to_string(k);
      const std::string config = layers_.Config(name, "database=" + database_ + "\n", options_.layers,
                                                "[cluster]\nnode=" + name + "\nnats=" + nats_->Address() + "\n");
      if (k == 0) world_ = config;
      nodes_.push_back(std::make_unique<Server>(config));
      if (nodes_.back()->port == 0) return Fail(name + " did not start");
      ports.push_back(nodes_.back()->port);
    }
    front_ = std::make_unique<HaproxyFront>(ports, kCheckMs, kMaxUsersPerServer);
    return front_->Ready() ? true : Fail("HAProxy did not start");
  }

  // Registers the crowd through HAProxy, then spreads its accounts over the layers.
  bool Register(int crowdUsers) {
    auto crowds = StartCrowds(front_->Port(), world_, crowdUsers, true, 1);
    const CROWD_RESULT result = FinishCrowds(&crowds, 180);
    if (result.loggedIn != crowdUsers) {
      return Fail("registered " + std::to_string(result.loggedIn) + " of " + std::to_string(crowdUsers) + " users");
    }
    const std::string layers = std::to_string(options_.layers);
    const std::string spread = "UPDATE accounts SET last_layer = id % " + layers + ", last_x = 2 + (id / " + layers +
                               ") % 26, last_y = 2 + (id / (" + layers + " * 26)) % 26 WHERE name LIKE 'crowd%';";
    std::string why;
    return PostgresServer::Exec(database_, spread, &why) ? true : Fail("spreading the users: " + why);
  }

  // Logins on node `k` so far.
  int Logins(size_t k) { return nodes_[k]->Count(kLoginLine); }
  // Logins on all nodes so far.
  int Logins() {
    int count = 0;
    for (size_t k = 0; k < nodes_.size(); ++k) count += Logins(k);
    return count;
  }
  // The node whose log names `name`'s login, or -1.
  int NodeOf(const std::string& name) {
    for (size_t k = 0; k < nodes_.size(); ++k) {
      if (nodes_[k]->Count(name + kLoginLine) > 0) return static_cast<int>(k);
    }
    return -1;
  }

  uint16_t FrontPort() const { return front_->Port(); }
  const std::string& World() const { return world_; }
  std::vector<std::unique_ptr<Server>>& Nodes() { return nodes_; }
  NatsServer& Nats() { return *nats_; }
  HaproxyFront& Front() { return *front_; }

 private:
  bool Fail(const std::string& why) {
    std::printf("the cluster could not run: %s\n", why.c_str());
    return false;
  }

  const Layers& layers_;
  const OPTIONS& options_;
  std::string database_;
  std::string world_;
  std::unique_ptr<NatsServer> nats_;
  std::vector<std::unique_ptr<Server>> nodes_;
  std::unique_ptr<HaproxyFront> front_;
};

bool RunCluster(const Layers& layers, const OPTIONS& options) {
  Cluster cluster(layers, options);
  if (!cluster.Start()) return false;
  const int crowdUsers = options.users - LOAD_OBSERVERS::kCount;
  if (!cluster.Register(crowdUsers)) return false;

  // Both observers through HAProxy: with the first one's connection open, the second gets another
  // node once the nodes have closed the registering crowd's connections (a node closes a connection
  // some seconds after its user left; until then HAProxy counts it).
  const auto idle = [&] {
    const std::vector<int> sessions = cluster.Front().Sessions();
    return !sessions.empty() && std::all_of(sessions.begin(), sessions.end(), [](int n) { return n == 0; });
  };
  if (!Await(idle, seconds(60))) std::printf("HAProxy still holds connections of the registration\n");
  std::vector<int> nodeLoginsBefore;
  for (size_t k = 0; k < cluster.Nodes().size(); ++k) nodeLoginsBefore.push_back(cluster.Logins(k));
  const int loginsBefore = cluster.Logins();
  LOAD_OBSERVERS observers("obs");
  if (!observers.Start(cluster.FrontPort(), cluster.FrontPort(), true)) {
    std::printf("the cluster's observers did not get in\n");
    return false;
  }
  const int crowdSeconds = kWarmUpSeconds + options.seconds + 15;
  auto crowds = StartCrowds(cluster.FrontPort(), cluster.World(), crowdUsers, false, crowdSeconds);
  if (!Await([&] { return cluster.Logins() - loginsBefore >= options.users; }, seconds(180))) {
    std::printf("the crowd did not get in: %d of %d logins\n", cluster.Logins() - loginsBefore, options.users);
    return false;
  }
  observers.Speak(true);
  std::this_thread::sleep_for(seconds(kWarmUpSeconds));

  std::vector<CPU_SPAN> nodeCpu(cluster.Nodes().size());
  for (size_t k = 0; k < nodeCpu.size(); ++k) nodeCpu[k].Start(cluster.Nodes()[k]->Process().Pid());
  CPU_SPAN natsCpu, frontCpu;
  natsCpu.Start(cluster.Nats().Process()->Pid());
  frontCpu.Start(cluster.Front().Process()->Pid());
  std::vector<CPU_SPAN> crowdCpu(crowds.size());
  for (size_t k = 0; k < crowds.size(); ++k) crowdCpu[k].Start(crowds[k]->Pid());
  uint64_t inFrom = 0, outFrom = 0, inTo = 0, outTo = 0;
  const bool countedFrom = cluster.Nats().Counts(&inFrom, &outFrom);
  const int64_t from = LOAD_NowMs();
  std::this_thread::sleep_for(seconds(options.seconds));
  const int64_t to = LOAD_NowMs();
  const double span = static_cast<double>(to - from) / 1000.0;
  const bool countedTo = cluster.Nats().Counts(&inTo, &outTo);
  std::vector<double> nodePercent, nodeRss, nodePeak;
  for (size_t k = 0; k < nodeCpu.size(); ++k) {
    nodePercent.push_back(nodeCpu[k].Percent(span));
    nodeRss.push_back(MiB(cluster.Nodes()[k]->Process(), "VmRSS"));
    nodePeak.push_back(MiB(cluster.Nodes()[k]->Process(), "VmHWM"));
  }
  const double natsPercent = natsCpu.Percent(span), frontPercent = frontCpu.Percent(span);
  double crowdPercent = 0;
  for (const CPU_SPAN& cpu : crowdCpu) crowdPercent += cpu.Percent(span);
  const double natsRss = MiB(*cluster.Nats().Process(), "VmRSS");
  const LOAD_OBSERVERS::SPAN lines = Lines(observers, from, to);
  observers.Speak(false);
  const CROWD_RESULT crowd = FinishCrowds(&crowds, crowdSeconds + 90);

  std::printf("cluster: %d users on %d nodes behind HAProxy, %d layers, %d s measured; observers on node%d and node%d\n",
              options.users, options.nodes, options.layers, options.seconds, cluster.NodeOf(observers.NameA()),
              cluster.NodeOf(observers.NameB()));
  PrintObservers(lines);
  PrintCrowd(crowd, crowdUsers);
  for (size_t k = 0; k < cluster.Nodes().size(); ++k) {
    std::printf("  node%zu: %d users, CPU %.0f%% of one core, RSS %.1f MiB (peak %.1f MiB), %d connections dropped for a full "
                "queue, NATS connection lost %d times\n",
                k, cluster.Logins(k) - nodeLoginsBefore[k], nodePercent[k], nodeRss[k], nodePeak[k],
                cluster.Nodes()[k]->Count(kDroppedLine), cluster.Nodes()[k]->Count(kNatsLostLine));
  }
  if (countedFrom && countedTo) {
    std::printf("  nats-server: %.0f messages/s in, %.0f messages/s out; CPU %.0f%% of one core, RSS %.1f MiB; %d slow "
                "consumers cut off\n",
                static_cast<double>(inTo - inFrom) / span, static_cast<double>(outTo - outFrom) / span, natsPercent, natsRss,
                SlowConsumers(cluster.Nats()));
  } else {
    std::printf("  nats-server: its monitoring port did not answer; CPU %.0f%% of one core\n", natsPercent);
  }
  std::printf("  HAProxy CPU %.0f%% of one core; the crowd's zorbelix_bot processes %.0f%% of one core\n", frontPercent,
              crowdPercent);
  return true;
}

bool ReadOptions(int argc, char** argv, OPTIONS* options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--nodes") == 0) options->nodes = std::clamp(value, 2, 8);
    else if (std::strcmp(argv[i], "--users") == 0) options->users = value;
    else if (std::strcmp(argv[i], "--layers") == 0) options->layers = std::clamp(value, 1, 8);
    else if (std::strcmp(argv[i], "--seconds") == 0) options->seconds = std::clamp(value, 5, 600);
    else if (std::strcmp(argv[i], "--anchor-users") == 0) options->anchorUsers = std::clamp(value, 3, kMaxUsersPerServer);
    else return false;
  }
  // Every node holds at most 250 users.
  options->users = std::clamp(options->users, LOAD_OBSERVERS::kCount + 1, options->nodes * kMaxUsersPerServer);
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  OPTIONS options;
  if (!ReadOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: bench_cluster [--nodes N] [--users N] [--layers N] [--seconds S] [--anchor-users N]\n");
    return 2;
  }
  std::string why;
  if (NatsServer::Program().empty() || HaproxyFront::Program().empty() || !PostgresServer::Installed(&why)) {
    std::fprintf(stderr, "bench_cluster: nats-server, haproxy and PostgreSQL are needed (scripts/install-deps.sh)\n");
    return 1;
  }
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) {
    std::fprintf(stderr, "bench_cluster: cannot start the memory manager\n");
    return 1;
  }
  LOG_Off();
  NET_SERVICE* service = NET_Init(0, nullptr);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  bool ok = false;
  {
    Layers layers(options.layers);
    ok = Anchor(layers, options) && RunCluster(layers, options);
  }
  NET_Cleanup(service);
  return ok ? 0 : 1;
}
