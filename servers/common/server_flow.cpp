// The servers' message loop and their command-line values.
#include "servers/common/server_flow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/common/src/os/timing.h"
#include "engine/platform/plat_memory.h"
#include "engine/platform/plat_signal.h"
#include "engine/common/src/base/tool_env.h"
#include "engine/platform/plat_socket.h"

namespace {

// The wait after each pass, once the queue is drained, so an idle server does not spin on the
// processor.
constexpr uint32_t kIdleSleepMs = 2;
// Payloads from this size on get pages of their own, given back when the payload is freed: a
// server must not keep the memory that clients announcing huge payloads made it take. Smaller
// payloads (the relay's everyday envelopes) stay in the allocator's heap and the payload store.
constexpr size_t kOwnPagesBytes = 256 * 1024;

// Each network log line goes to standard error through ToolEnv_Error.
int16_t NetLogLine(const char* text) {
  ToolEnv_Error(text);
  return 0;
}

}  // namespace

SERVER_FLOW::SERVER_FLOW(const NETFLOW_DEFAULTS* defaults, uint16_t port, const uint8_t* bind)
    : NETFLOW(nullptr, defaults), port_(port) {
  // Exactly 4 bytes are copied, so `bind` must hold at least 4.
  std::memcpy(bind_, bind, sizeof bind_);
  // Network logging goes only to the callback below, not to the kernel's other outputs.
  logOutputs = LOG_OUT_CALLBACK;
  logCallback = NetLogLine;
  PLAT_ReturnLargeBlocks(kOwnPagesBytes);
}

void SERVER_FLOW::GetServerDefaults(NETFLOW_SETTINGS* settings) {
  // The base values are taken first; only the port and the listen address are then replaced, so
  // every other setting stays as the base gives it.
  NETFLOW::GetServerDefaults(settings);
  settings->port = port_;
  std::memcpy(settings->listenAddress, bind_, sizeof settings->listenAddress);
}

void SERVER_Serve(NETFLOW* flow, const std::function<bool()>& eachPass) {
  while (!PLAT_SignalStopRequested()) {
    flow->Tick();
    // MessageLoop is repeated while it returns 1, which drains what waits in one pass; the stop
    // check inside lets a long backlog end early.
    while (!PLAT_SignalStopRequested() && flow->MessageLoop() == 1) {
    }
    // eachPass runs after the queue is drained; when it returns false, serving ends at once,
    // without the sleep.
    if (eachPass && !eachPass()) return;
    TIMING_Sleep(kIdleSleepMs);
  }
}

bool SERVER_ParsePort(const char* text, uint16_t* port) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // This rejects empty text (end == text), trailing characters ("80x"), negatives ("-1") and
  // values above 65535. strtol skips leading spaces and accepts '+', so " +80" gives 80.
  if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

std::string SERVER_FormatAddress(const uint8_t* address) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
         std::to_string(address[3]);
}

bool SERVER_PortUsable(uint16_t port, const uint8_t* address, std::string* reason) {
  // Port 0 lets the system choose a free port, so there is nothing to probe.
  if (port == 0) return true;
  PLAT_SocketStartup();
  const PLAT_Socket probe = PLAT_SocketCreateStream();
  PLAT_SockAddrIn local{};
  local.family = PLAT_AF_INET;
  local.port = PLAT_HostToNet16(port);
  std::memcpy(local.address, address, sizeof local.address);
  const bool bound = probe != PLAT_NO_SOCKET && PLAT_SocketBind(probe, &local) == 0;
  // The error is read right after the bind, before closing and cleanup can change it; when socket
  // creation failed, it is that failure's code.
  const int32_t error = PLAT_SocketLastError();
  if (probe != PLAT_NO_SOCKET) PLAT_SocketClose(probe);
  PLAT_SocketCleanup();
  if (bound) return true;
  switch (error) {
    case PLAT_WSAEADDRINUSE:
      *reason = "the port is in use (is another server running on it?)";
      break;
    case PLAT_WSAEACCES:
      *reason = "permission denied (ports below 1024 need privileges)";
      break;
    case PLAT_WSAEADDRNOTAVAIL:
      *reason = "the address is not one of this machine's";
      break;
    // Any other code is reported by its number.
    default:
      *reason = "socket error " + std::to_string(error);
  }
  return false;
}

bool SERVER_ParseAddress(const char* text, uint8_t* address) {
  unsigned parts[4];
  char tail = 0;
  if (std::sscanf(text, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] > 255) return false;
    address[i] = static_cast<uint8_t>(parts[i]);
  }
  return true;
}
