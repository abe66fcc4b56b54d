// Thread routines of the net driver (internal to the driver).
#pragma once
#include <atomic>
#include <cstdint>

struct THREAD;

// Longest idle wait of a paused reader or an idle writer before it looks at its flags again; flags
// posted through NETDRV_PostToThread and envelopes queued for a writer wake it at once.
inline constexpr uint32_t NET_IDLE_WAIT_MS = 100;

// Reader routine; parameter: NET_THREADPARAM.
uint32_t NETDRV_ReaderThread(void* parameter);
// Writer routine; parameter: NET_THREADPARAM.
uint32_t NETDRV_WriterThread(void* parameter);
// Server thread routine; parameter: NET_SERVERPARAM.
uint32_t NETDRV_ServerThread(void* parameter);

// Ends a driver thread: posts SIG_EXITING to its controller, then sets `finished` as the thread's
// last access to its records; returns `code` for the routine to return. (THREAD_Exit is not used:
// MUTX_Unlock writes the mutex state after releasing it, so a controller that frees the channel as
// soon as it sees SIG_EXITING could free it under that write. `finished` orders the two.)
uint32_t NETDRV_EndThread(THREAD* thread, std::atomic<int32_t>* finished, uint32_t code);
// After a successful THREAD_Stop: waits up to `timeoutMs` until the thread set `finished`, so that
// its channel and records may be freed; false when it did not.
bool NETDRV_WaitFinished(const std::atomic<int32_t>* finished, uint32_t timeoutMs);
