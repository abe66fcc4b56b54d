// NET_DRIVER_CONFIG: the timings and switches a net driver runs with (times in milliseconds).
// The message loop fills it with its defaults; tests shorten the timings through it.
#pragma once
#include <cstdint>

struct NET_DRIVER_CONFIG {
  int32_t threadStopWait;             // how long a reader or writer is given to end when stopped
  int32_t acceptPollTimeout;          // wait of one accept poll (server)
  int32_t connectTimeout;             // NET_Connect wait
  int32_t logoffCheckDelay;           // server: connection check after a log-off
  int32_t serverLoopSleep;            // sleep at the end of each server-thread pass
  int32_t deadConnectionTimeout;      // server: silence after which a connection is dropped
  int32_t deadConnectionCheckPeriod;  // server: period of the silence check
  int32_t alivePeriod;                // client: keep-alive period; server: "- ALIVE" line period
  int32_t threadStartWait;            // how long user creation waits for both threads to run
  int32_t userRemovalArgument;        // passed through to user removal; no effect
  int32_t logonCheckDelay;            // server: how long a new connection may take to log on
  int32_t logoffRequestCheckDelay;    // client: connection check after sending a log-off
  int32_t readerPause;                // sleep after each reader pass while the switch is set
  int16_t readerPauseSwitch;
  int32_t writerPause;                // sleep after each writer pass while the switch is set
  int16_t writerPauseSwitch;
  int32_t serverPause;                // extra sleep after each server-thread pass while the switch is set
  int16_t serverPauseSwitch;
  uint32_t maxPayload;                // largest payload a reader accepts; 0 means NET_DEFAULT_MAX_PAYLOAD
  uint8_t listenAddress[4];           // server: local address a.b.c.d to listen on; 0.0.0.0 = every address
  uint32_t writeQueueLimit;           // wire bytes a connection's write queue may hold; 0 = no limit
  int32_t writerGather;               // server: > 0 has one flusher thread send every write queue, a
                                      // pass at most this often, so that what is queued meanwhile leaves
                                      // together in one send; 0 = each writer sends at once
};
