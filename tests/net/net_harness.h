// Test helpers for the network kernel over loopback TCP: log lines per driver, an API that
// records every event, a server ticking on its own thread, clients ticked by the test, and a raw
// peer that speaks envelopes directly.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netflow.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netrecords.h"
#include "engine/net/src/netusr.h"
#include "tests/net/memory_stream.h"

namespace nettest {

using Clock = std::chrono::steady_clock;

// Log lines of the drivers, one channel per driver (clients may share one).
class LogChannels {
 public:
  static constexpr int kCount = 4;

  static LOG_CALLBACK Callback(int channel) {
    static const LOG_CALLBACK callbacks[kCount] = {&Collect<0>, &Collect<1>, &Collect<2>, &Collect<3>};
    return callbacks[channel];
  }
  static void Clear() {
    std::lock_guard<std::mutex> guard(Mutex());
    for (auto& lines : Store()) lines.clear();
  }
  static int Count(int channel, const std::string& text) {
    std::lock_guard<std::mutex> guard(Mutex());
    int count = 0;
    for (const auto& line : Store()[channel]) count += line == text ? 1 : 0;
    return count;
  }
  static bool Has(int channel, const std::string& text) { return Count(channel, text) > 0; }
  // Lines of the channel that start with `prefix`.
  static std::vector<std::string> StartingWith(int channel, const std::string& prefix) {
    std::lock_guard<std::mutex> guard(Mutex());
    std::vector<std::string> found;
    for (const auto& line : Store()[channel]) {
      if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    }
    return found;
  }
  // Index of the first line equal to `text`, or -1.
  static int IndexOf(int channel, const std::string& text) {
    std::lock_guard<std::mutex> guard(Mutex());
    const auto& lines = Store()[channel];
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == text) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  template <int N>
  static int16_t Collect(const char* text) {
    std::lock_guard<std::mutex> guard(Mutex());
    Store()[N].emplace_back(text);
    return 0;
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::array<std::vector<std::string>, kCount>& Store() {
    static std::array<std::vector<std::string>, kCount> lines;
    return lines;
  }
};

// One event raised by the kernel.
struct Event {
  std::string kind;
  uint32_t receiver = 0;  // or the ID of the ID-only events
  uint32_t sender = 0;
  uint32_t group = 0;
  std::string data;       // payload, or the file name of file events
};

// Records every event of the callback interface.
class RecordingApi : public NETAPI_BASE {
 public:
  void SRV_UserLoggedOn(uint32_t id) override { Add({"SRV_UserLoggedOn", id, 0, 0, {}}); }
  void SRV_UserLoggingOff(uint32_t id) override { Add({"SRV_UserLoggingOff", id, 0, 0, {}}); }
  void SRV_ConnectionLost(uint32_t id) override { Add({"SRV_ConnectionLost", id, 0, 0, {}}); }
  void SRV_UserRemoved(uint32_t id) override { Add({"SRV_UserRemoved", id, 0, 0, {}}); }
  void SRV_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override {
    Add({"SRV_DataReceived", receiver, sender, 0, Text(data, length)});
  }
  void SRV_FileReceived(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override {
    Add({"SRV_FileReceived", receiver, sender, 0, file->name});
  }
  void SRV_FileReceiveFailed(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override {
    Add({"SRV_FileReceiveFailed", receiver, sender, 0, file->name});
  }
  void CLI_LogonAccepted(uint32_t id) override { Add({"CLI_LogonAccepted", id, 0, 0, {}}); }
  void CLI_LogoffAccepted(uint32_t id) override { Add({"CLI_LogoffAccepted", id, 0, 0, {}}); }
  void CLI_ConnectionLost(uint32_t id) override { Add({"CLI_ConnectionLost", id, 0, 0, {}}); }
  void CLI_ConnectionClosed(uint32_t id) override { Add({"CLI_ConnectionClosed", id, 0, 0, {}}); }
  void CLI_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override {
    Add({"CLI_DataReceived", receiver, sender, 0, Text(data, length)});
  }
  void CLI_FileReceived(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override {
    Add({"CLI_FileReceived", receiver, sender, 0, file->name});
  }
  void CLI_FileReceiveFailed(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override {
    Add({"CLI_FileReceiveFailed", receiver, sender, 0, file->name});
  }
  void CLI_GroupDataReceived(uint32_t receiver, uint32_t sender, uint32_t groupId, const uint8_t* data,
                             uint32_t length) override {
    Add({"CLI_GroupDataReceived", receiver, sender, groupId, Text(data, length)});
  }

  std::vector<Event> Of(const std::string& kind) const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<Event> found;
    for (const auto& event : events_) {
      if (event.kind == kind) found.push_back(event);
    }
    return found;
  }
  int Count(const std::string& kind) const { return static_cast<int>(Of(kind).size()); }

  // Runs after every recorded event, on the kernel's thread (set it there, for example through
  // ServerHarness::Run): the application's own reaction to the event.
  std::function<void(NETAPI_BASE* api, const Event& event)> react;

 private:
  static std::string Text(const uint8_t* data, uint32_t length) {
    return std::string(reinterpret_cast<const char*>(data), length);
  }
  void Add(Event event) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      events_.push_back(event);
    }
    if (react) react(this, event);
  }
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

// The shortened timings of a test run (milliseconds).
struct Timings {
  int16_t users = 250;
  int32_t logonCheck = 5000;
  int32_t logoffCheck = 300;
  int32_t logoffRequestCheck = 5000;
  int32_t deadTimeout = 60000;
  int32_t deadPeriod = 60000;
  int32_t alive = 60000;
  uint32_t maxPayload = 0;
  int32_t threadStopWait = 5000;
  uint32_t writeQueueLimit = 0;
  int32_t writerGather = 0;  // > 0: a server's flusher sends the write queues
};

// A message loop whose default columns carry the test timings, pauses off, port 0 for a server.
class TestFlow : public NETFLOW {
 public:
  TestFlow(const Timings& timings, int channel) : NETFLOW(nullptr, &NETFLOW_DEFAULTS_UPDATE), timings_(timings) {
    logOutputs = LOG_OUT_CALLBACK;
    logCallback = LogChannels::Callback(channel);
  }
  void GetServerDefaults(NETFLOW_SETTINGS* s) override {
    NETFLOW::GetServerDefaults(s);
    Shorten(s);
    s->port = 0;
    s->serverLoopSleep = 1;
  }
  void GetClientDefaults(NETFLOW_SETTINGS* s) override {
    NETFLOW::GetClientDefaults(s);
    Shorten(s);
  }

 private:
  void Shorten(NETFLOW_SETTINGS* s) const {
    s->users = timings_.users;
    s->threadStopWait = timings_.threadStopWait;
    s->acceptPollTimeout = 20;
    s->connectTimeout = 2000;
    s->threadStartWait = 5000;
    s->driverRemovalExtraWait = 0;
    s->logonCheckDelay = timings_.logonCheck;
    s->logoffCheckDelay = timings_.logoffCheck;
    s->logoffRequestCheckDelay = timings_.logoffRequestCheck;
    s->deadConnectionTimeout = timings_.deadTimeout;
    s->deadConnectionCheckPeriod = timings_.deadPeriod;
    s->alivePeriod = timings_.alive;
    s->readerPauseSwitch = s->writerPauseSwitch = s->serverPauseSwitch = 0;
    if (timings_.maxPayload) s->maxPayload = timings_.maxPayload;
    s->writeQueueLimit = timings_.writeQueueLimit;
    s->writerGather = timings_.writerGather;
  }
  Timings timings_;
};

// A test that runs twice: with each connection's writer thread sending its queue, and with a
// server flusher sending all queues (the parameter is the flusher's gather time, 0 for none).
class SenderModes : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { LogChannels::Clear(); }
  Timings ServerTimings() const {
    Timings timings;
    timings.writerGather = GetParam();
    return timings;
  }
};

inline std::string SenderModeName(const ::testing::TestParamInfo<int32_t>& info) {
  return info.param > 0 ? "Flusher" : "Writers";
}

// Waits, polling every millisecond, until `done` holds or `timeoutMs` passed; the final answer.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() > end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A server-mode kernel ticked on its own thread until the harness ends (or a minute has passed).
class ServerHarness {
 public:
  explicit ServerHarness(const Timings& timings, int channel = 0) : channel(channel), flow_(timings, channel) {
    if (flow_.Start(&api, NET_MODE_SERVER) != 0) return;
    port = NETDRV_ListenPort(flow_.driver, 5000);
    thread_ = std::thread([this] { Loop(); });
  }
  ~ServerHarness() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    flow_.Remove();
  }
  ServerHarness(const ServerHarness&) = delete;
  ServerHarness& operator=(const ServerHarness&) = delete;

  // Runs `job` on the server's thread between two ticks and waits for it.
  void Run(const std::function<void(NETFLOW&)>& job) {
    std::atomic<bool> done{false};
    {
      std::lock_guard<std::mutex> guard(jobsMutex_);
      jobs_.push_back([&] {
        job(flow_);
        done.store(true);
      });
    }
    WaitFor([&] { return done.load(); }, 10000);
  }
  int32_t Users() {
    int32_t count = 0;
    Run([&](NETFLOW& flow) { count = NETUSR_Count(flow.driver); });
    return count;
  }

  RecordingApi api;
  const int channel;
  uint16_t port = 0;

 private:
  void Loop() {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!stop_.load() && Clock::now() < end) {
      std::vector<std::function<void()>> jobs;
      {
        std::lock_guard<std::mutex> guard(jobsMutex_);
        jobs.swap(jobs_);
      }
      for (auto& job : jobs) job();
      flow_.Tick();
      if (MTX_QLIST_Count(flow_.driver->readQueue) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  TestFlow flow_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex jobsMutex_;
  std::vector<std::function<void()>> jobs_;
};

// A client-mode kernel ticked by the test thread.
class Client {
 public:
  explicit Client(const Timings& timings, int channel = 1) : flow(timings, channel) {
    started = flow.Start(&api, NET_MODE_CLIENT) == 0;
  }
  // Sends the log-on request; the user, or null.
  NET_USER* RequestLogon(uint16_t port, const char* name) {
    user = SendLogonRequest(flow.driver, name, "not-set", port, 127, 0, 0, 1);
    return user;
  }
  // The ID of the last log-on acceptance, or 0.
  uint32_t Id() const {
    const auto accepted = api.Of("CLI_LogonAccepted");
    return accepted.empty() ? 0 : accepted.back().receiver;
  }
  bool Queued() { return MTX_QLIST_Count(flow.driver->readQueue) > 0; }

  RecordingApi api;
  TestFlow flow;
  bool started = false;
  NET_USER* user = nullptr;
};

// Ticks the clients until `done` holds or `timeoutMs` passed; the final answer.
inline bool Pump(const std::vector<Client*>& clients, const std::function<bool()>& done, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool busy = false;
    for (Client* client : clients) {
      client->flow.Tick();
      busy = busy || client->Queued();
    }
    if (done()) return true;
    if (Clock::now() > end) return false;
    if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Logs a client on and pumps until the server accepted it; its ID, or 0.
inline uint32_t LogOn(Client& client, uint16_t port, const char* name) {
  if (!client.started || !client.RequestLogon(port, name)) return 0;
  Pump({&client}, [&] { return client.Id() != 0; }, 10000);
  return client.Id();
}

// Speaks envelopes to a kernel directly over its own TCP connection.
class RawPeer {
 public:
  RawPeer() : service_(NET_Init(0, nullptr)) {}
  ~RawPeer() {
    NET_Close(connection);
    NET_Cleanup(service_);
  }
  bool Connect(uint16_t port) {
    connection = NET_Connect(port, 127, 0, 0, 1, 2000, nullptr);
    return connection != nullptr;
  }
  bool SendBytes(const std::vector<uint8_t>& bytes) {
    return NET_SendAll(connection->socket, bytes.data(), static_cast<int32_t>(bytes.size()), 4096, nullptr) == 0;
  }
  bool Send(int32_t type, uint32_t sender, uint32_t receiver, const std::vector<uint8_t>& payload) {
    return SendBytes(WireEnvelope(type, sender, receiver, payload));
  }
  // The next envelope within `timeoutMs` (owned by the caller), or null.
  NET_ENVELOPE* Receive(int timeoutMs) {
    if (PLAT_SocketWait(connection->socket, PLAT_WAIT_READ, static_cast<uint32_t>(timeoutMs)) != 1) return nullptr;
    return NET_ReceiveEnvelope(connection, 4096, NET_DEFAULT_MAX_PAYLOAD, nullptr);
  }
  // True when the other side closes the connection within `timeoutMs` (data before is skipped).
  bool ClosedByPeer(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t buffer[256];
    while (Clock::now() < end) {
      if (PLAT_SocketWait(connection->socket, PLAT_WAIT_READ, 50) != 1) continue;
      if (PLAT_SocketRecv(connection->socket, buffer, sizeof buffer) <= 0) return true;
    }
    return false;
  }
  // Logs on with a log-on request and returns the ID of the acceptance, or 0.
  uint32_t LogOn(const char* name) {
    std::vector<uint8_t> record(NET_LOGONRECORD_SIZE);
    uint8_t* built = NET_BuildLogonRecord(USR_NOID, name, "not-set");
    std::memcpy(record.data(), built, NET_LOGONRECORD_SIZE);
    BL_DebugFreeMem(built);
    if (!Send(NET_MSGTYPE_LOGMEON, USR_NOID, USR_SERVER, record)) return 0;
    NET_ENVELOPE* answer = Receive(5000);
    uint32_t id = 0;
    if (answer && answer->status == NET_RECV_COMPLETE && answer->header.type == NET_MSGTYPE_LOGONACCEPTED) {
      id = answer->header.receiver;
    }
    NET_FreeEnvelope(answer);
    return id;
  }

  NET_CONNECTION* connection = nullptr;

 private:
  NET_SERVICE* service_;
};

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace nettest
