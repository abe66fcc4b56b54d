// The pass loop shared by a connection's reader and writer threads (internal to the driver).
#pragma once
#include <cstdint>

struct CONDATA;
struct NET_DRIVER;
struct NET_THREADPARAM;

// What one transfer step of a connection thread did.
enum NET_STEP : int16_t {
  NET_STEP_MOVED,    // handled an envelope (or gave one up); the next pass follows at once
  NET_STEP_IDLE,     // nothing to move; the thread waits before its next pass
  NET_STEP_GIVE_UP,  // the connection failed; transfers pause until the next GO
};

// A reader or a writer: its log lines, its transfer step and its pause settings.
struct NET_TRANSFER_ROLE {
  const char* runningText;  // logged at 4 when the thread starts
  const char* exitingText;  // logged at 4 when it ends
  NET_STEP (*step)(NET_DRIVER* driver, CONDATA* record);
  const int16_t* pauseSwitch;  // read every pass: sleep `*pause` ms after each pass while set
  const int32_t* pause;
};

// Runs a connection thread: posts RUNNING, then per pass counts the pass, takes its flags
// (TERMINATE ends the loop, STOP pauses transfers, GO resumes them), runs one step while
// transferring (waits idle otherwise or after an idle step) and sleeps the pause. Returns the
// routine's exit code through NETDRV_EndThread.
uint32_t NETDRV_TransferLoop(NET_THREADPARAM* start, const NET_TRANSFER_ROLE& role);

// Counts `envelopes` envelopes of `bytes` payload bytes together moved by the record's thread:
// bytes, envelopes, last transfer time and the activity bit. The caller holds the record's mutex.
void NETDRV_CountTransfer(CONDATA* record, uint32_t bytes, uint32_t envelopes = 1);
