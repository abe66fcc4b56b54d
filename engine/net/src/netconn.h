// The per-connection threads of a driver: one reader that takes envelopes off the socket into the
// kernel read queue, one writer that sends its connection's write queue. Each has a CONDATA record
// with its statistics, and is steered by signal flags (STOP, GO, TERMINATE).
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/common/src/misc/dt.h"
#include "engine/common/src/os/thread.h"

struct MUTX;
struct NET_DRIVER;
struct NET_USER;
struct NET_CONNECTION;
struct NET_ENVELOPE;
struct NET_INBOX;
struct PLAT_Event;
struct NET_OUTQUEUE;
struct CONDATA;

// Flags a connection thread posts to its controller.
inline constexpr uint32_t NET_SIG_RUNNING = 0x40;   // the thread is running
inline constexpr uint32_t NET_SIG_RECEIVED = 0x400;  // reader: an envelope was queued
inline constexpr uint32_t NET_SIG_FAILED = 0x800;   // reader: the connection failed, reader paused

// Kinds of CONDATA.
inline constexpr int16_t NET_CONDATA_READER = 1212;
inline constexpr int16_t NET_CONDATA_WRITER = 3535;

// Start parameter of a connection thread.
struct NET_THREADPARAM {
  NET_DRIVER* driver;
  THREAD* thread;
  CONDATA* record;
  int16_t startPaused;  // always 1: transfers wait for GO
};

struct CONDATA {
  MUTX* mutex;               // guards the statistics and the user reference
  uint32_t passes;           // thread passes (thread only)
  DT lastTransfer;           // set at creation and after every envelope moved
  DT created;
  uint32_t bytes;            // payload bytes moved
  uint32_t envelopes;        // envelopes moved
  int16_t kind;              // NET_CONDATA_READER or NET_CONDATA_WRITER
  THREAD thread;             // its signal channel: side 1 the controller, side 2 the thread
  NET_THREADPARAM start;
  NET_OUTQUEUE* writeQueue;  // writer only
  NET_INBOX* inbox;          // reader only: read-ahead of its connection
  NET_USER* user;            // the user this thread serves
  NET_CONNECTION* connection;
  uint32_t activity;         // bit 0 set after every envelope moved
  bool loggedOff;            // reader: its user logged off, so the end of the connection is expected
  uint32_t sendFailures;     // writer: failed sends so far (only some are logged)
  PLAT_Event* wake;          // wakes the thread early from an idle wait
  std::atomic<bool> idle;    // writer: it waits for the wake event (a queued envelope must signal it)
  std::atomic<bool> transferring;  // set by the thread while it is told to transfer (GO, not STOP)
  std::atomic<bool> handedOver;    // writer with a flusher: the writer, not the flusher, sends now
  uint8_t* pending;                // writer with a flusher: bytes of a batch the flusher could not send
  uint32_t pendingLength;
  std::atomic<int32_t> finished;  // set by the thread as its very last step
};

// A snapshot of a record's statistics, taken under its mutex.
struct CONDATA_STATS {
  DT lastTransfer;
  DT created;
  uint32_t bytes;
  uint32_t envelopes;
};

// Starts a reader (paused) for the connection; null (logged) on failure.
CONDATA* NETDRV_StartReader(NET_DRIVER* driver, NET_CONNECTION* connection, int16_t startPaused);
// Starts a writer (paused) with its write queue; null (logged) on failure.
CONDATA* NETDRV_StartWriter(NET_DRIVER* driver, NET_CONNECTION* connection, int16_t startPaused);
// Stops the thread (TERMINATE, waiting the thread stop wait) and frees the record with its queue
// and the envelopes in it; 0, or -1 when the wait timed out.
int16_t NETDRV_StopReader(NET_DRIVER* driver, CONDATA* record);
int16_t NETDRV_StopWriter(NET_DRIVER* driver, CONDATA* record);
// Posts flags to the thread and wakes it from an idle wait.
void NETDRV_PostToThread(CONDATA* record, uint32_t bits);
// Sets the user the thread serves.
void NETDRV_SetThreadUser(CONDATA* record, NET_USER* user);
// Puts an envelope on a writer's queue (see NET_OutQueuePut) and wakes the writer unless it is
// awake already; 0, or -1 (envelope not taken) when the queue is full.
int16_t NETDRV_QueueForWriter(CONDATA* writer, NET_ENVELOPE* envelope);
// A copy of the record's statistics.
CONDATA_STATS NETDRV_ThreadStats(CONDATA* record);
