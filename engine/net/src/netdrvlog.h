// The driver's log helpers: the banner of the net and user logs and the output switches used
// during start-up.
#pragma once
#include <cstdint>

struct LOG;

// Writes the banner (a line of 80 '-', the log title, the kernel version, a note, 80 '-') as raw
// lines without prefix, to those of the log's outputs that are in `outputs` (LOG_OUTPUT bits).
void NETLOG_WriteBanner(LOG* log, uint32_t outputs);
// Replaces the log's outputs (LOG_OUTPUT bits), under the log's mutex.
void NETLOG_SetOutputs(LOG* log, uint32_t outputs);
// Switches the log to lines stamped with the current time, under the log's mutex.
void NETLOG_UseTimeStamps(LOG* log);
