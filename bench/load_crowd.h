// The clients' side of the world load runs: two observers of our own that time each other's chat
// lines on this process's clock, a zorbelix_bot crowd run as a child process, and the figures taken
// of processes (CPU seconds, percentiles).
#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/src/netapi.h"
#include "engine/net/src/netflow.h"
#include "tests/support/child_process.h"

// Milliseconds on the steady clock.
int64_t LOAD_NowMs();
// The entry at `share` (0 to 1) of sorted values, -1 for none.
double LOAD_Percentile(const std::vector<int64_t>& sorted, double share);
// Seconds of CPU (user and system) the process has used so far.
double LOAD_CpuSeconds(pid_t pid);

// One observer: a world client of its own that says numbered lines and notes when the other's
// lines arrive. Ticked by the observers' thread only; the figures are read under the mutex.
class LOAD_OBSERVER : public NETAPI_BASE {
 public:
  static constexpr int kTickEnvelopes = 1000;

  explicit LOAD_OBSERVER(std::string name) : name_(std::move(name)) {}

  // Starts the kernel connection to 127.0.0.1:`port`; false when it could not be sent.
  bool Connect(uint16_t port);
  // Handles what has arrived (up to kTickEnvelopes envelopes): the kernel hands over one envelope
  // per tick, and an observer that took one per pass of its loop would itself fall behind a busy
  // layer and time its own backlog.
  void Tick();
  void Stop() { flow_.Remove(); }
  // Registers (or logs in) once the kernel accepted the connection.
  void LogIn(bool registering);
  // Says line `number` ("name: T<number>").
  void Say(int32_t number);
  const std::string& Name() const { return name_; }

  void CLI_LogonAccepted(uint32_t id) override { netId = id; }
  void CLI_ConnectionLost(uint32_t) override { lost = true; }
  void CLI_ConnectionClosed(uint32_t) override { lost = true; }
  void CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) override;

  LOAD_OBSERVER* other = nullptr;  // whose lines this one times
  std::atomic<uint32_t> netId{0};
  std::atomic<uint32_t> worldId{0};     // after LOGINOK
  std::atomic<bool> refused{false};
  std::atomic<bool> lost{false};
  std::mutex mutex;                     // guards figures, arrivals and sent
  std::set<int32_t> figures;            // figures on the layer, its own included
  std::map<int32_t, int64_t> arrivals;  // the other's line number -> arrival time
  std::map<int32_t, int64_t> sent;      // own line number -> time said

 private:
  // The world client's kernel settings without throttling pauses and without logs.
  class Flow : public NETFLOW {
   public:
    Flow() : NETFLOW(nullptr, &NETFLOW_DEFAULTS_WORLD) { logOutputs = 0; }
    void GetClientDefaults(NETFLOW_SETTINGS* s) override;
  };

  void Send(const std::vector<uint8_t>& record);

  std::string name_;
  Flow flow_;
};

// The two observers (named PREFIXa and PREFIXb), ticked on a thread of their own; while speaking
// each says a line every 200 ms.
class LOAD_OBSERVERS {
 public:
  static constexpr int kCount = 2;

  explicit LOAD_OBSERVERS(const std::string& prefix);
  ~LOAD_OBSERVERS() { Stop(); }

  // Connects the first to `portA` and then the second to `portB`, logs them in (registering first
  // when asked) and starts ticking; false when not both got in within 20 s.
  bool Start(uint16_t portA, uint16_t portB, bool registering);
  void Stop();
  void Speak(bool on) { speaking_.store(on); }
  // Figures on the layer as the first observer sees them.
  size_t Figures();
  bool Lost() const { return a_.lost || b_.lost; }
  // The observers' names.
  std::string NameA() const { return a_.Name(); }
  std::string NameB() const { return b_.Name(); }

  // Latencies (ms) of the lines said in [fromMs, toMs), and how many of them never arrived.
  struct SPAN {
    std::vector<int64_t> latencies;
    int lost = 0;
    int said = 0;
  };
  SPAN Measure(int64_t fromMs, int64_t toMs);
  // The time the last of the lines said before `untilMs` arrived, or -1 when one is missing.
  int64_t AllArrivedBy(int64_t untilMs);

 private:
  void Loop();
  static void Collect(LOAD_OBSERVER* speaker, LOAD_OBSERVER* listener, int64_t fromMs, int64_t toMs, SPAN* span);

  LOAD_OBSERVER a_;
  LOAD_OBSERVER b_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> speaking_{false};
  int32_t number_ = 0;
};

// A zorbelix_bot crowd at the load of the runs (each user walks once a second and says a line every
// ten seconds); its summary (standard output) is read at the end.
class LOAD_CROWD {
 public:
  // `users` (up to 250) named PREFIX000 ... on the server at 127.0.0.1:`port` for `seconds`,
  // walking on the layers of `world` (a world.ini); registering them first when asked.
  LOAD_CROWD(const std::string& program, uint16_t port, const std::string& world, int users, bool registering,
             const std::string& prefix, int seconds);
  // Waits for the end; the summary lines.
  std::vector<std::string> Finish(std::chrono::seconds timeout);
  pid_t Pid() const { return process_.Pid(); }

 private:
  ChildProcess process_;
};

// The summary line of a crowd that starts with `key`, or "(none)".
std::string LOAD_SummaryLine(const std::vector<std::string>& lines, const std::string& key);
