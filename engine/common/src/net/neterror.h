// NET_ReportError: the socket layer's texts for the WinSock error numbers.
#pragma once
#include <cstdint>

struct LOG;

// Report flag: write the text of a known error to the log.
inline constexpr uint32_t NET_REPORT_LOG = 0x01;

// The table text of a WinSock error number, or null when the number is not in the table.
const char* NET_ErrorText(int32_t code);
// Looks up the calling thread's last socket error: 1 when it is in the table (its text is logged
// at level 16 in `category` when `flags` has NET_REPORT_LOG and a log is given), else 0 after
// logging "NET_ReportError: Unknown error code. Sorry.". `result` (the failing call's) is unused.
int32_t NET_ReportError(int32_t result, LOG* log, uint32_t category, uint32_t flags);
