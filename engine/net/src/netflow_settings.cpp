// Default settings of the message loop and their driver configuration.
#include "engine/net/src/netflow_settings.h"

#include <cstring>

#include "engine/net/src/netconfig.h"
#include "engine/net/src/netmsg.h"

namespace {
// Pause and switch pairs for the reader, writer and server, in the order of their NETFLOW_SETTINGS
// fields.
struct Pauses {
  int32_t reader;
  int16_t readerSwitch;
  int32_t writer;
  int16_t writerSwitch;
  int32_t server;
  int16_t serverSwitch;
};

// The aggregate is positional, so its order must match NETFLOW_SETTINGS exactly: mode 0, port,
// users 250, two block sizes of 4096, threadStopWait 20000, and so on up to driverRemovalExtraWait
// 20000. Then come the pauses, maxPayload and a loopback listen address. writeQueueLimit 0 means
// no limit, and writerGather 0 means no flusher. Every column differs only in port and pauses.
constexpr NETFLOW_SETTINGS Column(uint16_t port, Pauses pauses) {
  return NETFLOW_SETTINGS{
      0,       port,    250,     4096,   4096,  20000, 500,   100,   10000,  5000,  400000, 60000, 180000,
      1000,    5000,    10000,   10000,  20000, pauses.reader, pauses.readerSwitch, pauses.writer,
      pauses.writerSwitch, pauses.server, pauses.serverSwitch, NET_DEFAULT_MAX_PAYLOAD, {127, 0, 0, 1}, 0, 0};
}
}  // namespace

// The first column is the server and the second the client; the update server's pauses have their
// switches at 0.
const NETFLOW_DEFAULTS NETFLOW_DEFAULTS_UPDATE = {
    Column(7071, Pauses{50, 0, 50, 0, 50, 0}),
    Column(7071, Pauses{200, 1, 500, 1, 200, 1}),
};

const NETFLOW_DEFAULTS NETFLOW_DEFAULTS_WORLD = {
    Column(7072, Pauses{50, 1, 50, 1, 50, 1}),
    Column(7072, Pauses{100, 1, 100, 1, 100, 1}),
};

// Mode, port, users, both block sizes and driverRemovalExtraWait are not copied. Start hands port,
// socket block size, users and mode to NETDRV_Start directly, and Remove uses the removal wait.
NET_DRIVER_CONFIG NETFLOW_DriverConfig(const NETFLOW_SETTINGS* s) {
  NET_DRIVER_CONFIG config{};
  config.threadStopWait = s->threadStopWait;
  config.acceptPollTimeout = s->acceptPollTimeout;
  config.connectTimeout = s->connectTimeout;
  config.logoffCheckDelay = s->logoffCheckDelay;
  config.serverLoopSleep = s->serverLoopSleep;
  config.deadConnectionTimeout = s->deadConnectionTimeout;
  config.deadConnectionCheckPeriod = s->deadConnectionCheckPeriod;
  config.alivePeriod = s->alivePeriod;
  config.threadStartWait = s->threadStartWait;
  config.userRemovalArgument = s->userRemovalArgument;
  config.logonCheckDelay = s->logonCheckDelay;
  config.logoffRequestCheckDelay = s->logoffRequestCheckDelay;
  config.readerPause = s->readerPause;
  config.readerPauseSwitch = s->readerPauseSwitch;
  config.writerPause = s->writerPause;
  config.writerPauseSwitch = s->writerPauseSwitch;
  config.serverPause = s->serverPause;
  config.serverPauseSwitch = s->serverPauseSwitch;
  config.maxPayload = s->maxPayload;
  std::memcpy(config.listenAddress, s->listenAddress, sizeof config.listenAddress);
  config.writeQueueLimit = s->writeQueueLimit;
  config.writerGather = s->writerGather;
  return config;
}
