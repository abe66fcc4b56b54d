// The settings a NETFLOW starts its driver with, and the default columns of both programs.
#pragma once
#include <cstdint>

struct NET_DRIVER_CONFIG;

struct NETFLOW_SETTINGS {
  int16_t mode;                       // set by NETFLOW::Start: 1 server, 2 client
  uint16_t port;                      // service port (the server listens on it; a client only logs it)
  int16_t users;                      // user list size
  int32_t secondBlockSize;            // kept with the settings, not used by the driver
  int32_t socketBlockSize;            // chunk size of every send and receive
  int32_t threadStopWait;
  int32_t acceptPollTimeout;
  int32_t serverLoopSleep;
  int32_t logoffCheckDelay;
  int32_t connectTimeout;
  int32_t deadConnectionTimeout;
  int32_t deadConnectionCheckPeriod;
  int32_t alivePeriod;
  int32_t threadStartWait;
  int32_t userRemovalArgument;
  int32_t logonCheckDelay;
  int32_t logoffRequestCheckDelay;
  int32_t driverRemovalExtraWait;     // wait handed to NETDRV_Remove
  int32_t readerPause;
  int16_t readerPauseSwitch;
  int32_t writerPause;
  int16_t writerPauseSwitch;
  int32_t serverPause;
  int16_t serverPauseSwitch;
  uint32_t maxPayload;                // largest payload a reader accepts
  uint8_t listenAddress[4];           // server: local address to listen on (loopback unless widened)
  uint32_t writeQueueLimit;           // wire bytes a connection's write queue may hold; 0 = no limit
  int32_t writerGather;               // server: ms between the flusher's passes; 0 = no flusher, each writer sends at once
};

// The server column and the client column of one program's defaults.
struct NETFLOW_DEFAULTS {
  NETFLOW_SETTINGS server;
  NETFLOW_SETTINGS client;
};

// Defaults of the update client (port 7071) and of the world client (port 7072).
extern const NETFLOW_DEFAULTS NETFLOW_DEFAULTS_UPDATE;
extern const NETFLOW_DEFAULTS NETFLOW_DEFAULTS_WORLD;

// The driver configuration part of the settings.
NET_DRIVER_CONFIG NETFLOW_DriverConfig(const NETFLOW_SETTINGS* settings);
