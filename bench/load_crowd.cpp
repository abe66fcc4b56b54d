// The clients' side of the world load runs.
#include "bench/load_crowd.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Lines are scheduled on a fixed grid: Loop adds this to the due time instead of restarting from
// the moment a line was said. After a stall of, say, 650 ms, the next passes each say one line
// until the grid catches up with the clock.
constexpr int kObserverLineMs = 200;  // each observer says a line this often
// Both observers use this password, whether they register or log in.
constexpr const char* kObserverPassword = "observer-pw";

// Waits until `done` holds, for at most `timeout`; the final answer.
template <class F>
bool WaitFor(F done, milliseconds timeout) {
  // The condition is polled every 5 ms. It is checked once more after the deadline, so a condition
  // that became true during the last sleep still counts.
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return done();
}

}  // namespace

// The steady clock is used for both the sent and the arrivals times. A latency is therefore a
// difference on this process's own clock, and these values mean nothing to another process.
int64_t LOAD_NowMs() { return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count(); }

double LOAD_Percentile(const std::vector<int64_t>& sorted, double share) {
  if (sorted.empty()) return -1;
  // The index is floor(share × size), clamped to the last entry. With 10 values, 0.5 gives index 5
  // (the sixth value), 0.95 gives index 9, and 1.0 gives 10, which is clamped to 9.
  return static_cast<double>(sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))]);
}

double LOAD_CpuSeconds(pid_t pid) {
  // If the file is unreadable or the process is gone, the text is empty, rfind finds no ')', and
  // the result is 0.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search runs from the back because the command name inside the parentheses may itself
  // contain spaces or ')'. Splitting starts two characters on, past ") ". Looping up to size
  // inclusive pushes the last field.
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
  // The times are counted in clock ticks. For example, 250 user and 50 system ticks at 100 ticks
  // per second give 3.0 seconds.
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool LOAD_OBSERVER::Connect(uint16_t port) {
  if (flow_.Start(this, NET_MODE_CLIENT) != 0) return false;
  // A non-null result only means the logon request went out. netId is set later, when
  // CLI_LogonAccepted runs during a Tick.
  return SendLogonRequest(flow_.driver, name_.c_str(), "not-set", port, 127, 0, 0, 1) != nullptr;
}

void LOAD_OBSERVER::Tick() {
  int handled = 0;
  do {
    // One tick always runs. Further ticks stop once the count is reached, the driver is gone, or
    // the read queue is empty.
    flow_.Tick();
  } while (++handled < kTickEnvelopes && flow_.driver && MTX_QLIST_Count(flow_.driver->readQueue) > 0);
}

void LOAD_OBSERVER::LogIn(bool registering) {
  if (registering) {
    // Registering sends a fixed sex and a 4 for every stat. snprintf cuts the name and password to
    // their fields and always terminates them. The reply comes back through CLI_DataReceived.
    ZBXM_FIRSTLOGIN m{};
    std::snprintf(m.name, sizeof m.name, "%s", name_.c_str());
    std::snprintf(m.password, sizeof m.password, "%s", kObserverPassword);
    m.version = 1;
    m.sex = 1;
    for (int32_t& stat : m.stats) stat = 4;
    Send(ZBX_Build(m));
  } else {
    ZBXM_LOGIN m{};
    std::snprintf(m.name, sizeof m.name, "%s", name_.c_str());
    std::snprintf(m.password, sizeof m.password, "%s", kObserverPassword);
    m.version = 1;
    Send(ZBX_Build(m));
  }
}

void LOAD_OBSERVER::Say(int32_t number) {
  ZBXM_CHAT chat{};
  // This text is the form that the other observer's CLI_DataReceived matches: the name, then ":
  // T", then the number. The sender is worldId, which stays 0 until LOGINOK has arrived.
  std::snprintf(chat.text, sizeof chat.text, "%s: T%d", name_.c_str(), number);
  chat.sender = static_cast<int32_t>(worldId.load());
  Send(ZBX_Build(chat));
}

void LOAD_OBSERVER::CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) {
  // Messages shorter than the prefix, and messages of other modules, are dropped before anything
  // is parsed.
  if (length < NETPLAYMSG_PREFIX || NETPLAYMSG_Module(data) != ZBXMSG_MODULE) return;
  const uint8_t* body = data + NETPLAYMSG_PREFIX;
  const uint32_t size = length - NETPLAYMSG_PREFIX;
  switch (NETPLAYMSG_Id(data)) {
    case ZBXMSG_LOGINOK: {
      ZBXM_LOGINOK m;
      // worldId changes only when the reply parses; Start waits for it to become non-zero.
      if (ZBX_Read(body, size, &m)) worldId = static_cast<uint32_t>(m.id);
      break;
    }
    case ZBXMSG_LOGINFAILED:
      refused = true;
      break;
    case ZBXMSG_ENTERLAYER: {
      ZBXM_ENTERLAYER m;
      // The layer's figures are changed under the mutex because Figures reads them from another
      // thread.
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
      // Only lines from the partner are timed. An observer's own lines echoed back carry its own
      // name, so they fail the prefix test below.
      if (!ZBX_Read(body, size, &m) || !other) break;
      const std::string prefix = other->name_ + ": T";
      if (std::strncmp(m.text, prefix.c_str(), prefix.size()) != 0) break;
      std::lock_guard<std::mutex> guard(mutex);
      // The number after the prefix is parsed with atoi. A repeated number overwrites the earlier
      // arrival with the later time.
      arrivals[std::atoi(m.text + prefix.size())] = LOAD_NowMs();
      break;
    }
    default:
      break;
  }
}

void LOAD_OBSERVER::Flow::GetClientDefaults(NETFLOW_SETTINGS* s) {
  NETFLOW::GetClientDefaults(s);
  s->readerPauseSwitch = s->writerPauseSwitch = s->serverPauseSwitch = 0;
  s->driverRemovalExtraWait = 0;
}

void LOAD_OBSERVER::Send(const std::vector<uint8_t>& record) {
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), ZBXMSG_MODULE,
                                      static_cast<int16_t>(record[0]), &length);
  if (!message) return;
  NETAPI_SendData(netId, USR_SERVER, message, length);
  BL_DebugFreeMem(message);
}

LOAD_OBSERVERS::LOAD_OBSERVERS(const std::string& prefix) : a_(prefix + "a"), b_(prefix + "b") {
  // Each observer is pointed at the other, so each one times the other's lines.
  a_.other = &b_;
  b_.other = &a_;
}

bool LOAD_OBSERVERS::Start(uint16_t portA, uint16_t portB, bool registering) {
  if (!a_.Connect(portA)) return false;
  // The thread is started only after a has connected, because a's logon acceptance (netId) arrives
  // only through the ticks. If Start returns false, the thread keeps running until Stop or the
  // destructor joins it.
  thread_ = std::thread([this] { Loop(); });
  if (!WaitFor([&] { return a_.netId != 0; }, seconds(10)) || !b_.Connect(portB)) return false;
  if (!WaitFor([&] { return b_.netId != 0; }, seconds(10))) return false;
  // Logging in waits until both kernel connections are accepted. It then allows 20 s for both
  // LOGINOK replies.
  a_.LogIn(registering);
  b_.LogIn(registering);
  return WaitFor([&] { return a_.worldId != 0 && b_.worldId != 0; }, seconds(20));
}

void LOAD_OBSERVERS::Stop() {
  stop_.store(true);
  // The join comes before the flows are removed, so Tick never runs on a removed flow. Calling
  // Stop again, as the destructor does, skips the join because the thread is no longer joinable.
  if (thread_.joinable()) thread_.join();
  a_.Stop();
  b_.Stop();
}

size_t LOAD_OBSERVERS::Figures() {
  std::lock_guard<std::mutex> guard(a_.mutex);
  return a_.figures.size();
}

// Both directions go into one span. For example, 10 lines from each side in the window with 1
// missing give said 20, lost 1 and 19 latencies. The latencies are sorted, so LOAD_Percentile can
// use them directly.
LOAD_OBSERVERS::SPAN LOAD_OBSERVERS::Measure(int64_t fromMs, int64_t toMs) {
  SPAN span;
  Collect(&a_, &b_, fromMs, toMs, &span);
  Collect(&b_, &a_, fromMs, toMs, &span);
  std::sort(span.latencies.begin(), span.latencies.end());
  return span;
}

int64_t LOAD_OBSERVERS::AllArrivedBy(int64_t untilMs) {
  // The result is 0 when no line was said before untilMs. It is -1 at the first line that has not
  // arrived yet.
  int64_t last = 0;
  for (LOAD_OBSERVER* speaker : {&a_, &b_}) {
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

void LOAD_OBSERVERS::Loop() {
  int64_t nextLine = LOAD_NowMs();
  while (!stop_.load()) {
    a_.Tick();
    b_.Tick();
    // Both observers say the same number in one pass. The time said is stored before Say, so the
    // latency includes the send.
    if (speaking_.load() && LOAD_NowMs() >= nextLine) {
      nextLine += kObserverLineMs;
      for (LOAD_OBSERVER* o : {&a_, &b_}) {
        std::lock_guard<std::mutex> guard(o->mutex);
        o->sent[number_] = LOAD_NowMs();
        o->Say(number_);
      }
      ++number_;
    } else if (!speaking_.load()) {
      // While silent, the due time follows the clock, so switching speaking on says a line at once
      // instead of catching up on the silent span.
      nextLine = LOAD_NowMs();
    }
    std::this_thread::sleep_for(milliseconds(1));
  }
}

void LOAD_OBSERVERS::Collect(LOAD_OBSERVER* speaker, LOAD_OBSERVER* listener, int64_t fromMs, int64_t toMs, SPAN* span) {
  std::lock_guard<std::mutex> g1(speaker->mutex);
  std::lock_guard<std::mutex> g2(listener->mutex);
  for (const auto& [number, at] : speaker->sent) {
    // A line counts as lost if it has not arrived by the time of this call, so lines still in
    // flight near toMs count as lost.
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

namespace {

std::vector<std::string> CrowdArguments(uint16_t port, const std::string& world, int users, bool registering,
                                        const std::string& prefix, int seconds) {
  std::vector<std::string> args = {"--server", "127.0.0.1:" + std::to_string(port), "--users", std::to_string(users),
                                   "--rate", "chat=6,move=60,item=0,give=0", "--duration", std::to_string(seconds),
                                   "--world", world, "--prefix", prefix};
  // The register flag is added only when asked; the other arguments are always the same.
  if (registering) args.push_back("--register");
  return args;
}

}  // namespace

LOAD_CROWD::LOAD_CROWD(const std::string& program, uint16_t port, const std::string& world, int users, bool registering,
                       const std::string& prefix, int seconds)
    : process_(program, CrowdArguments(port, world, users, registering, prefix, seconds), "",
               ChildProcess::STREAMS::STDOUT_AND_STDERR) {}

std::vector<std::string> LOAD_CROWD::Finish(std::chrono::seconds timeout) {
  // The lines captured so far are returned whatever Wait reports.
  process_.Wait(timeout);
  return process_.Lines();
}

std::string LOAD_SummaryLine(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& line : lines) {
    // The first line that starts with the key wins. A key longer than the line never matches.
    if (line.compare(0, key.size(), key) == 0) return line;
  }
  return "(none)";
}
