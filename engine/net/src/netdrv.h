// NETDRV: the network service object. Owns the net and user logs, the ID system, the timed-call
// list of the kernel, the user list, the kernel read queue, the socket service, the server thread
// and the group handler. Works as a server (mode 1, accepts connections) or a client (mode 2).
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/common/src/base/log.h"
#include "engine/common/src/os/thread.h"
#include "engine/net/src/netconfig.h"

struct MUTX;
struct BEID;
struct call_ctrl;
struct NET_SERVICE;
struct NET_CONNECTION;
struct NETUSR;
struct MTX_QLIST;
class NETAPI_BASE;
class NETGRP_HANDLER;

enum NET_DRIVER_MODE : int16_t {
  NET_MODE_SERVER = 1,
  NET_MODE_CLIENT = 2,
};

// Class masks of the kernel's timed calls; they run while the driver's callback mask matches.
inline constexpr uint32_t NET_CALLBACK_CLASS = 1;
inline constexpr uint32_t NET_DOWNLOAD_FOLDER_SIZE = 256;

struct NET_DRIVER;
struct NET_FLUSHER;

// Start parameter of the server thread.
struct NET_SERVERPARAM {
  NET_DRIVER* driver;
  THREAD* thread;
};

struct NET_DRIVER {
  int16_t mode;                        // NET_DRIVER_MODE
  MTX_QLIST* readQueue;                // envelopes for the kernel, drained by the message loop
  MUTX* mutex;                         // driver mutex (created with the read queue)
  THREAD serverThread;
  NET_SERVERPARAM serverParam;
  std::atomic<int32_t> serverFinished;  // set by the server thread as its very last step
  uint32_t callbackMask;               // 0 while starting; the message loop sets NET_CALLBACK_CLASS
  NET_DRIVER_CONFIG config;
  std::atomic<int32_t> serverLoopSleep;  // the configured value; may be changed while running
  NETUSR* users;
  BEID* ids;                           // ID system: 4 x users + 154 entries
  call_ctrl* calls;                    // the kernel's timed calls: 2 x users + 52 slots
  LOG* netLog;                         // "NETLOG.TXT"
  LOG* userLog;                        // "USERLOG.TXT"
  NET_SERVICE* service;
  NET_CONNECTION* listener;            // server mode: used by the server thread only
  std::atomic<uint16_t> listenPort;    // server mode: the port listened on, 0 until listening
  uint16_t port;                       // service port handed to the start
  int32_t blockSize;                   // chunk size of every send and receive
  NETAPI_BASE* api;                    // receives the kernel's events
  NETGRP_HANDLER* groups;
  char downloadFolder[NET_DOWNLOAD_FOLDER_SIZE];  // where received files go ("" = working directory)
  bool relayRefused;                   // server mode: data and files for other users are dropped, not relayed
  NET_FLUSHER* flusher;                // server mode with a writer gather time: sends every write queue
};

// Starts a driver: logs, ID system, call list, user list for `users`, read queue, socket service,
// server thread, the server's timed checks (mode 1) and the group handler. Both logs get
// `logOutputs` (LOG_OUTPUT bits; `logCallback` receives the lines of the callback output) and the
// given file names. Null when any step fails (nothing is left behind).
NET_DRIVER* NETDRV_Start(NETAPI_BASE* api, const NET_DRIVER_CONFIG* config, uint16_t port, int32_t blockSize,
                         int16_t users, uint32_t logOutputs, LOG_CALLBACK logCallback, const char* netLogName,
                         const char* userLogName, int16_t groups, int16_t mode);
// Removes every user, stops the server thread (waiting up to extraWait + 5000 ms) and frees the
// driver with everything it owns.
void NETDRV_Remove(NET_DRIVER* driver, int32_t extraWait);
// Server mode: waits up to `timeoutMs` for a connection and queues it as a NEWUSER message, then
// takes every further connection already waiting (a bounded number) the same way.
void NETDRV_ServerLookForNewConnection(NET_DRIVER* driver, int32_t timeoutMs);
// Changes the sleep at the end of each server-thread pass while the driver runs.
void NETDRV_SetServerLoopSleep(NET_DRIVER* driver, int32_t milliseconds);
// Server mode: the port the server thread listens on (the chosen one when started with port 0),
// waiting up to `timeoutMs` for the listening socket; 0 when it is not listening by then.
uint16_t NETDRV_ListenPort(NET_DRIVER* driver, uint32_t timeoutMs);
// Sets the folder received files are stored in ("" = the working directory); 0, or -1 when the
// name is too long (folder unchanged).
int16_t NETDRV_SetDownloadFolder(NET_DRIVER* driver, const char* folder);
// Server mode: stops (true) or allows (false, the start's state) the relaying of custom data and
// files that clients address to other users; refused envelopes are dropped and logged. Main thread.
void NETDRV_RefuseRelay(NET_DRIVER* driver, bool refuse);
// The largest payload a reader of this driver accepts.
uint32_t NETDRV_MaxPayload(const NET_DRIVER* driver);
