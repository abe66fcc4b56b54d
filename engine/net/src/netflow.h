// NETFLOW: the message-loop object of a program. It fills the driver settings with defaults,
// starts the driver and, on every tick of the program's main thread, runs the kernel's due timed
// calls, dispatches at most one envelope from the kernel read queue and gives the callback
// interface its tick.
#pragma once
#include <cstdint>

#include "engine/common/src/base/log.h"
#include "engine/net/src/netflow_settings.h"

struct THREAD;
struct NET_DRIVER;
struct NET_ENVELOPE;
class NETAPI_BASE;

// Run flags of the frame part.
enum NETFLOW_RUNFLAG : uint32_t {
  NETFLOW_RUN_SIGNALS = 0x01,   // read the main thread's signals
  NETFLOW_RUN_DISPATCH = 0x02,  // dispatch envelopes
  NETFLOW_RUN_TICK = 0x04,      // give the interface its tick
  NETFLOW_RUN_ALL = 0x07,
};

// The frame part of a NETFLOW.
struct NETFLOW_FRAME {
  int16_t valid;             // 1 once the driver runs
  uint32_t runFlags;         // NETFLOW_RUNFLAG bits
  uint32_t savedRunFlags;    // restored by GO
  uint32_t stoppedRunFlags;  // in force after STOP
  int16_t terminate;         // set when the main thread is told to terminate
  THREAD* mainThread;        // whose signals the frame reads (side 2), or null
};

// Virtual slots in order (after the destructor): 1 Tick, 2 Start, 3 Remove, 4 MessageLoop,
// 5 Frame, 6 GetServerDefaults, 7 GetClientDefaults, 8 Reserved.
class NETFLOW {
 public:
  // A loop using one program's default columns; attaches the main-thread object (may be null).
  NETFLOW(THREAD* mainThread, const NETFLOW_DEFAULTS* defaults);
  // Removes a driver that is still running.
  virtual ~NETFLOW();
  NETFLOW(const NETFLOW&) = delete;
  NETFLOW& operator=(const NETFLOW&) = delete;

  // One pass of the loop.
  virtual void Tick();
  // Fills the settings for `mode` (1 server, 2 client) and starts the driver; 0 or -1.
  virtual int16_t Start(NETAPI_BASE* api, int16_t mode);
  // Removes the driver (waiting up to the driver removal extra wait).
  virtual void Remove();
  // Dispatches at most one envelope; 1 when one was taken, else 0.
  virtual int32_t MessageLoop();
  virtual NETFLOW_FRAME* Frame();
  // Fill the server / client column of the settings.
  virtual void GetServerDefaults(NETFLOW_SETTINGS* settings);
  virtual void GetClientDefaults(NETFLOW_SETTINGS* settings);
  virtual int32_t Reserved();

  // Sets the main-thread object whose signals Tick reads, with run flags 7.
  void AttachMainThread(THREAD* mainThread);

  NET_DRIVER* driver = nullptr;
  NETFLOW_SETTINGS settings{};
  NETAPI_BASE* api = nullptr;
  // Outputs of the driver's logs ("NETLOG.TXT", "USERLOG.TXT") and the function receiving their
  // lines when the callback output is chosen; read by Start.
  uint32_t logOutputs = LOG_OUT_FILE;
  LOG_CALLBACK logCallback = nullptr;

 protected:
  // Dispatches one envelope by type (the envelope is freed by the caller).
  void Dispatch(NET_ENVELOPE* envelope);
  // Server mode: false (logged) for an envelope whose sender is not its connection's ID.
  bool SenderIsTrue(const NET_ENVELOPE* envelope);

  NETFLOW_FRAME frame_{};
  const NETFLOW_DEFAULTS* defaults_;
};
