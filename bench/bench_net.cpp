// Network kernel over loopback TCP with the throttling pauses off.
//  Relay_<size>: envelopes from one client through the server to a second client, in batches, next
//    to a plain TCP relay of the same bytes (the anchor: a thread forwarding the byte stream from
//    one socket to another). Figures: envelopes/s (items_per_second), MB/s (bytes_per_second) and
//    the share of the anchor's rate (of_anchor).
//  FanOut_250: messages from one connection for USR_ALL, fanned out by the server to 250 connected
//    client kernels, next to a plain TCP fan-out of the same bytes to 250 sockets. Figures:
//    deliveries/s (items_per_second) and the 99th-percentile latency from send to delivery.
// Times are wall-clock per batch (UseRealTime); cpu_time is the whole process's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/misc/crc.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netflow.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netrecords.h"
#include "bench/bench_kernel.h"

namespace {

using Clock = std::chrono::steady_clock;
// Sets both the number of sockets the plain fan-out feeds and the number of client kernels logged
// on to the server; BenchFlow sizes the server's user count from it (250 + 2 = 252).
constexpr int kFanOutClients = 250;
// Each fan-out iteration sends this many messages, so one iteration counts 4 × 250 = 1000
// deliveries.
constexpr int kFanOutBatch = 4;
// The size of the int64_t NowNs() stamp that the fan-out writes at the start of each payload and
// the receivers read back.
constexpr uint32_t kStampBytes = 8;
constexpr uint32_t kFanOutPayload = 64;

// Uses the steady clock, so only differences between two calls in this process mean anything;
// sender and receiver threads share that clock, which is why the stamp difference is a latency.
int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Counts custom data and, when the payload starts with a send time stamp, keeps the latency.
class CountingApi : public NETAPI_BASE {
 public:
  void CLI_LogonAccepted(uint32_t id) override { acceptedId = id; }
  // Every data event counts toward `received`, which PumpUntil sums. A latency is kept only while
  // keepLatency is set and the payload can hold a stamp. The relay payloads are filler bytes
  // rather than stamps, so keepLatency stays off for them. `latencies` must point at a live vector
  // whenever keepLatency is true.
  void CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) override {
    ++received;
    if (keepLatency && length >= kStampBytes) {
      int64_t sent;
      std::memcpy(&sent, data, kStampBytes);
      latencies->push_back(NowNs() - sent);
    }
  }
  uint32_t acceptedId = 0;
  uint64_t received = 0;
  bool keepLatency = false;
  std::vector<int64_t>* latencies = nullptr;
};

// A message loop with the update client's columns, the throttling pauses off, and port 0 for a server.
class BenchFlow : public NETFLOW {
 public:
  BenchFlow() : NETFLOW(nullptr, &NETFLOW_DEFAULTS_UPDATE) { logOutputs = 0; }
  // Port 0 lets the system choose a free port; ThreadedServer reads the real one back through
  // NETDRV_ListenPort.
  void GetServerDefaults(NETFLOW_SETTINGS* s) override {
    NETFLOW::GetServerDefaults(s);
    Unthrottle(s);
    s->port = 0;
    s->serverLoopSleep = 1;
    s->acceptPollTimeout = 20;
    s->users = kFanOutClients + 2;  // the fan-out's receivers, its sender and a spare
  }
  void GetClientDefaults(NETFLOW_SETTINGS* s) override {
    NETFLOW::GetClientDefaults(s);
    Unthrottle(s);
    s->serverLoopSleep = 50;
  }

 private:
  // Shared by the server and client defaults so neither side sleeps in its reader, writer or
  // server pauses, and driver removal does not wait extra.
  static void Unthrottle(NETFLOW_SETTINGS* s) {
    s->readerPauseSwitch = s->writerPauseSwitch = s->serverPauseSwitch = 0;
    s->driverRemovalExtraWait = 0;
    s->threadStopWait = 5000;
  }
};

// A server kernel with the plain callback interface, ticked on its own thread.
class Server {
 public:
  // Members are built in declaration order, so api_ and flow_ exist before kernel_ starts the
  // flow. They are destroyed after kernel_'s destructor has joined its thread and removed the
  // flow. `port` stays 0 when the server could not listen.
  Server() : kernel_(&flow_, &api_) { port = kernel_.port; }
  uint16_t port = 0;

 private:
  NETAPI_BASE api_;
  BenchFlow flow_;
  ThreadedServer kernel_;
};

// A client kernel ticked by the benchmark thread.
struct Client {
  CountingApi api;
  BenchFlow flow;
  uint32_t id = 0;

  bool LogOn(uint16_t port) {
    if (flow.Start(&api, NET_MODE_CLIENT) != 0) return false;
    if (!SendLogonRequest(flow.driver, "bench", "not-set", port, 127, 0, 0, 1)) return false;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && api.acceptedId == 0) {
      flow.Tick();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    id = api.acceptedId;
    return id != 0;
  }
};

// Ticks the clients until together they received `target` data events; false after 30 s.
bool PumpUntil(const std::vector<Client*>& clients, uint64_t target) {
  // `target` is an absolute total across all clients, not an increase, so callers add to the count
  // already received. Each pass ticks every client once. The thread yields only when no client's
  // read queue holds anything, so queued input is handled without a pause.
  const auto end = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    uint64_t total = 0;
    bool busy = false;
    for (Client* client : clients) {
      client->flow.Tick();
      total += client->api.received;
      busy = busy || MTX_QLIST_Count(client->flow.driver->readQueue) > 0;
    }
    if (total >= target) return true;
    if (Clock::now() > end) return false;
    if (!busy) std::this_thread::yield();
  }
}

// The wire bytes of one custom-data envelope with `size` payload bytes.
std::vector<uint8_t> EnvelopeBytes(uint32_t sender, uint32_t receiver, uint32_t size) {
  // The CRC covers the payload only. A 64-byte payload gives NET_HEADER_SIZE + 64 bytes: the
  // encoded header followed by 64 bytes of 0x5A.
  std::vector<uint8_t> payload(size, 0x5A);
  NET_HEADER header{NET_MAGIC, sender, receiver, NET_MSGTYPE_CUSTOMDATA, 0, size, CRC32_Block(payload.data(), size)};
  std::vector<uint8_t> bytes(NET_HEADER_SIZE);
  NET_EncodeHeader(&header, bytes.data());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// A connected pair of sockets over loopback.
struct SocketPair {
  NET_CONNECTION* out = nullptr;  // the connecting end
  NET_CONNECTION* in = nullptr;   // the accepted end
  bool Open() {
    // The listener is on loopback with a system-chosen port. The connect is issued before the
    // accept, so the accept has a pending connection to take. The listener is closed right after,
    // because each pair needs just one connection.
    NET_CONNECTION* listener = NET_Listen(0, nullptr, NET_LOOPBACK);
    if (!listener) return false;
    out = NET_Connect(NET_LocalPort(listener), 127, 0, 0, 1, 2000, nullptr);
    in = NET_Accept(listener, 2000, nullptr);
    NET_Close(listener);
    return out && in;
  }
  void Close() {
    NET_Close(out);
    NET_Close(in);
    out = in = nullptr;
  }
};

// The anchor of Relay_*: sender -> relay thread -> sink thread, forwarding bytes unchanged.
class PlainRelay {
 public:
  // The relay thread forwards whatever bytes arrive on the first pair to the second pair. The sink
  // thread only counts the bytes it reads. Each thread ends when its receive returns 0 or less,
  // and the relay thread also ends when forwarding fails.
  bool Open() {
    if (!first_.Open() || !second_.Open()) return false;
    relay_ = std::thread([this] {
      std::vector<uint8_t> buffer(65536);
      for (;;) {
        const int32_t got = PLAT_SocketRecv(first_.in->socket, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (got <= 0 || NET_SendAll(second_.out->socket, buffer.data(), got, got, nullptr) != 0) return;
      }
    });
    sink_ = std::thread([this] {
      std::vector<uint8_t> buffer(65536);
      for (;;) {
        const int32_t got = PLAT_SocketRecv(second_.in->socket, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (got <= 0) return;
        arrived.fetch_add(static_cast<uint64_t>(got));
      }
    });
    return true;
  }
  void Send(const std::vector<uint8_t>& bytes) {
    NET_SendAll(first_.out->socket, bytes.data(), static_cast<int32_t>(bytes.size()), 4096, nullptr);
  }
  // The sockets the threads read from, or that feed them, are shut down before the joins so that
  // the threads' receives can end. The sockets are closed only after both threads are joined.
  ~PlainRelay() {
    NET_Shutdown(first_.out);
    NET_Shutdown(second_.in);
    if (relay_.joinable()) relay_.join();
    if (sink_.joinable()) sink_.join();
    first_.Close();
    second_.Close();
  }
  // Written only by the sink thread; RelayAnchor polls it against a running byte total.
  std::atomic<uint64_t> arrived{0};

 private:
  SocketPair first_, second_;
  std::thread relay_, sink_;
};

// The anchor of FanOut_250: one relay thread copies each message to 250 sockets, each drained by
// its own thread that keeps the latencies.
class PlainFanOut {
 public:
  explicit PlainFanOut(uint32_t messageSize) : messageSize_(messageSize) {}
  // Both threads read exactly messageSize_ bytes at a time, so framing relies on every Send
  // writing one whole message of that size. Sink i writes only to latencies_[i], so no two threads
  // share a vector.
  bool Open() {
    if (!source_.Open()) return false;
    pairs_.resize(kFanOutClients);
    latencies_.resize(kFanOutClients);
    for (auto& pair : pairs_) {
      if (!pair.Open()) return false;
    }
    relay_ = std::thread([this] {
      std::vector<uint8_t> message(messageSize_);
      while (NET_ReceiveAll(source_.in->socket, message.data(), static_cast<int32_t>(messageSize_), 65536, nullptr) > 0) {
        for (auto& pair : pairs_) NET_SendAll(pair.out->socket, message.data(), static_cast<int32_t>(messageSize_), 65536, nullptr);
      }
    });
    for (int i = 0; i < kFanOutClients; ++i) {
      sinks_.emplace_back([this, i] {
        std::vector<uint8_t> message(messageSize_);
        while (NET_ReceiveAll(pairs_[i].in->socket, message.data(), static_cast<int32_t>(messageSize_), 65536, nullptr) > 0) {
          int64_t sent;
          // Reads the stamp from just after the header, where Send wrote it.
          std::memcpy(&sent, message.data() + NET_HEADER_SIZE, kStampBytes);
          latencies_[i].push_back(NowNs() - sent);
          delivered.fetch_add(1);
        }
      });
    }
    return true;
  }
  // Rewrites the caller's buffer with a fresh stamp after the header. Each send therefore carries
  // its own send time while reusing one message.
  void Send(std::vector<uint8_t>& message) {
    const int64_t now = NowNs();
    std::memcpy(message.data() + NET_HEADER_SIZE, &now, kStampBytes);
    NET_SendAll(source_.out->socket, message.data(), static_cast<int32_t>(message.size()), 4096, nullptr);
  }
  // All latencies so far (call only while no message is under way).
  std::vector<int64_t> Latencies() const {
    std::vector<int64_t> all;
    for (const auto& part : latencies_) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  // The source is shut down first so the relay's receive ends. The relay is joined before the sink
  // sockets are shut down, and each sink is joined before any socket is closed.
  ~PlainFanOut() {
    NET_Shutdown(source_.out);
    if (relay_.joinable()) relay_.join();
    for (auto& pair : pairs_) NET_Shutdown(pair.in);
    for (auto& sink : sinks_) sink.join();
    source_.Close();
    for (auto& pair : pairs_) pair.Close();
  }
  std::atomic<uint64_t> delivered{0};

 private:
  uint32_t messageSize_;
  SocketPair source_;
  std::vector<SocketPair> pairs_;
  std::vector<std::vector<int64_t>> latencies_;
  std::thread relay_;
  std::vector<std::thread> sinks_;
};

// The kernel relay rig: a server and two clients, shared by every payload size.
struct RelayRig {
  Server server;
  Client sender, receiver;
  bool ready = false;
  // The steps run in order and stop at the first failure, so `ready` is true only when the server
  // listens and both clients have ids.
  RelayRig() { ready = server.port != 0 && sender.LogOn(server.port) && receiver.LogOn(server.port); }
};

// The kernel fan-out rig: a server, 250 clients and a raw logged-on sender connection.
struct FanOutRig {
  Server server;
  std::vector<std::unique_ptr<Client>> clients;
  std::vector<Client*> pointers;
  NET_CONNECTION* source = nullptr;
  uint32_t sourceId = 0;
  bool ready = false;

  // The 250 clients log on one after another, each allowed up to 10 s. The sender is a raw
  // connection that logs on by hand. It sends a LOGMEON envelope from USR_NOID to USR_SERVER, then
  // reads one answer envelope. The id the server assigned is taken from that answer's receiver
  // field, and `ready` depends on it being nonzero.
  FanOutRig() {
    if (server.port == 0) return;
    for (int i = 0; i < kFanOutClients; ++i) {
      clients.push_back(std::make_unique<Client>());
      if (!clients.back()->LogOn(server.port)) return;
      pointers.push_back(clients.back().get());
    }
    source = NET_Connect(server.port, 127, 0, 0, 1, 2000, nullptr);
    if (!source) return;
    uint8_t* record = NET_BuildLogonRecord(USR_NOID, "source", "not-set");
    const std::vector<uint8_t> request = Wire(NET_MSGTYPE_LOGMEON, USR_NOID, USR_SERVER, record, NET_LOGONRECORD_SIZE);
    BL_DebugFreeMem(record);
    NET_SendAll(source->socket, request.data(), static_cast<int32_t>(request.size()), 4096, nullptr);
    NET_ENVELOPE* answer = NET_ReceiveEnvelope(source, 4096, NET_DEFAULT_MAX_PAYLOAD, nullptr);
    if (answer && answer->status == NET_RECV_COMPLETE) sourceId = answer->header.receiver;
    NET_FreeEnvelope(answer);
    ready = sourceId != 0;
  }
  // Thread w removes clients w, w+8, w+16, and so on; thread 3, for example, takes 3, 11, 19. The
  // server member is destroyed only after this body has finished, so the clients are removed while
  // it still runs.
  ~FanOutRig() {
    NET_Close(source);
    // Each client driver is independent; removing them side by side saves their stop waits.
    std::vector<std::thread> removers;
    for (size_t w = 0; w < 8; ++w) {
      removers.emplace_back([this, w] {
        for (size_t i = w; i < clients.size(); i += 8) clients[i]->flow.Remove();
      });
    }
    for (auto& remover : removers) remover.join();
  }
  // Like EnvelopeBytes, but with any message type and a caller-supplied payload copied after the
  // header.
  static std::vector<uint8_t> Wire(int32_t type, uint32_t sender, uint32_t receiver, const uint8_t* payload,
                                   uint32_t length) {
    NET_HEADER header{NET_MAGIC, sender, receiver, type, 0, length, CRC32_Block(payload, length)};
    std::vector<uint8_t> bytes(NET_HEADER_SIZE + length);
    NET_EncodeHeader(&header, bytes.data());
    std::memcpy(bytes.data() + NET_HEADER_SIZE, payload, length);
    return bytes;
  }
};

// Each rig is built on the first run of its kernel benchmark and reused by every later run and
// payload size. main deletes them after all benchmarks have finished.
RelayRig* g_relay = nullptr;
FanOutRig* g_fanOut = nullptr;
// One envelope rate per relay case, filled by RelayAnchor. RelayKernel reports of_anchor only when
// the matching anchor already ran in this process.
double g_anchorRate[3] = {0, 0, 0};

// Takes a copy so sorting leaves the caller's samples alone. With 1000 samples it returns index
// 990; with one sample, index 0; with none, 0.
int64_t Percentile99(std::vector<int64_t> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() * 99 / 100];
}

struct RelayCase {
  const char* name;
  uint32_t size;
  int batch;
};
// Payload bytes per batch: 64 × 512 = 32 KiB, 1024 × 256 = 256 KiB and 65536 × 16 = 1 MiB.
constexpr RelayCase kRelayCases[3] = {{"Relay_64B", 64, 512}, {"Relay_1KiB", 1024, 256}, {"Relay_64KiB", 65536, 16}};

void RelayAnchor(benchmark::State& state, int index) {
  const RelayCase& c = kRelayCases[index];
  PlainRelay relay;
  if (!relay.Open()) {
    state.SkipWithError("cannot open the plain relay");
    return;
  }
  const std::vector<uint8_t> message = EnvelopeBytes(1, 2, c.size);
  std::vector<uint8_t> batch;
  // The batch is the same envelope repeated back to back and sent as one buffer.
  for (int i = 0; i < c.batch; ++i) batch.insert(batch.end(), message.begin(), message.end());
  uint64_t target = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    target += batch.size();
    relay.Send(batch);
    while (relay.arrived.load() < target) std::this_thread::yield();
  }
  // The span runs from before the loop to after it, so the rate also includes time the benchmark
  // library spends between iterations.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  g_anchorRate[index] = static_cast<double>(state.iterations()) * c.batch / seconds;
  state.SetItemsProcessed(state.iterations() * c.batch);
  state.SetBytesProcessed(state.iterations() * c.batch * static_cast<int64_t>(c.size));
}

void RelayKernel(benchmark::State& state, int index) {
  const RelayCase& c = kRelayCases[index];
  if (!g_relay) g_relay = new RelayRig();
  if (!g_relay->ready) {
    state.SkipWithError("cannot set up server and clients");
    return;
  }
  Client& sender = g_relay->sender;
  Client& receiver = g_relay->receiver;
  const std::vector<uint8_t> payload(c.size, 0x5A);
  const auto start = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < c.batch; ++i) {
      sender.api.NETAPI_SendData(sender.id, receiver.id, payload.data(), c.size);
    }
    // Only the receiver is ticked here. The target is its current count plus one batch, which the
    // shared rig needs because `received` keeps growing across runs.
    if (!PumpUntil({&receiver}, receiver.api.received + static_cast<uint64_t>(c.batch))) {
      state.SkipWithError("envelopes did not arrive");
      return;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double rate = static_cast<double>(state.iterations()) * c.batch / seconds;
  state.SetItemsProcessed(state.iterations() * c.batch);
  state.SetBytesProcessed(state.iterations() * c.batch * static_cast<int64_t>(c.size));
  if (g_anchorRate[index] > 0) state.counters["of_anchor"] = rate / g_anchorRate[index];
}

void FanOutAnchor(benchmark::State& state) {
  // The whole envelope, header included, is the fixed message size the plain fan-out reads and
  // forwards.
  std::vector<uint8_t> message = EnvelopeBytes(1, USR_ALL, kFanOutPayload);
  PlainFanOut fanOut(static_cast<uint32_t>(message.size()));
  if (!fanOut.Open()) {
    state.SkipWithError("cannot open the plain fan-out");
    return;
  }
  uint64_t target = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFanOutBatch; ++i) fanOut.Send(message);
    // A cumulative total: each iteration expects 1000 more deliveries than the last.
    target += static_cast<uint64_t>(kFanOutBatch) * kFanOutClients;
    while (fanOut.delivered.load() < target) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * kFanOutBatch * kFanOutClients);
  // Read after the loop, when every message has been delivered, as Latencies requires.
  state.counters["p99_latency_ms"] = static_cast<double>(Percentile99(fanOut.Latencies())) / 1e6;
}

void FanOutKernel(benchmark::State& state) {
  if (!g_fanOut) g_fanOut = new FanOutRig();
  if (!g_fanOut->ready) {
    state.SkipWithError("cannot set up the 250 clients");
    return;
  }
  std::vector<int64_t> latencies;
  // All 250 clients append to one vector local to this function; keepLatency is cleared again
  // after the loop.
  for (Client* client : g_fanOut->pointers) {
    client->api.keepLatency = true;
    client->api.latencies = &latencies;
  }
  std::vector<uint8_t> payload(kFanOutPayload, 0x33);
  uint64_t target = 0;
  // Starts from what the clients already received, because the rig and its counters outlive each
  // run.
  for (Client* client : g_fanOut->pointers) target += client->api.received;
  for (auto _ : state) {
    for (int i = 0; i < kFanOutBatch; ++i) {
      const int64_t now = NowNs();
      // The stamp goes at the start of the payload, where CountingApi reads it. The envelope is
      // rebuilt for each send, since its CRC covers the stamp.
      std::memcpy(payload.data(), &now, kStampBytes);
      const std::vector<uint8_t> bytes = FanOutRig::Wire(NET_MSGTYPE_CUSTOMDATA, g_fanOut->sourceId, USR_ALL,
                                                        payload.data(), kFanOutPayload);
      NET_SendAll(g_fanOut->source->socket, bytes.data(), static_cast<int32_t>(bytes.size()), 4096, nullptr);
    }
    target += static_cast<uint64_t>(kFanOutBatch) * kFanOutClients;
    if (!PumpUntil(g_fanOut->pointers, target)) {
      state.SkipWithError("fan-out did not arrive");
      return;
    }
  }
  for (Client* client : g_fanOut->pointers) client->api.keepLatency = false;
  state.SetItemsProcessed(state.iterations() * kFanOutBatch * kFanOutClients);
  state.counters["p99_latency_ms"] = static_cast<double>(Percentile99(latencies)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  if (BL_Start(0) != 0) {
    std::fprintf(stderr, "bench_net: cannot start the memory manager\n");
    return 1;
  }
  LOG_Off();
  NET_SERVICE* service = NET_Init(0, nullptr);
  // Within each group the anchor is registered before the kernel, so g_anchorRate is filled before
  // RelayKernel reads it.
  for (int i = 0; i < 3; ++i) {
    const std::string group = kRelayCases[i].name;
    benchmark::RegisterBenchmark((group + "/Anchor").c_str(), RelayAnchor, i)
        ->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((group + "/Kernel").c_str(), RelayKernel, i)
        ->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("FanOut_250/Anchor", FanOutAnchor)
      ->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FanOut_250/Kernel", FanOutKernel)
      ->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The rigs are deleted after the benchmarks and before NET_Cleanup, because their destructors
  // still close connections and remove flows.
  delete g_relay;
  delete g_fanOut;
  NET_Cleanup(service);
  return 0;
}
