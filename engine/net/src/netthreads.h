// Thread routines of the net driver (internal to the driver).
#pragma once
#include <cstdint>

// Longest idle wait of a paused reader or an idle writer before it looks at its flags again.
inline constexpr uint32_t NET_IDLE_WAIT_MS = 10;

// Reader routine; parameter: NET_THREADPARAM.
uint32_t NETDRV_ReaderThread(void* parameter);
// Writer routine; parameter: NET_THREADPARAM.
uint32_t NETDRV_WriterThread(void* parameter);
// Server thread routine; parameter: NET_SERVERPARAM.
uint32_t NETDRV_ServerThread(void* parameter);
