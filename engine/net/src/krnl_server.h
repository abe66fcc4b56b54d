// KRNL server side: accepting connections, log-on with ID assignment, log-off, the dead-connection
// check and the alive line of the user log. Main thread only.
#pragma once
#include <cstdint>

struct NET_DRIVER;
struct NET_ENVELOPE;

// Type 9: creates the user for a newly accepted connection and schedules its log-on check.
int16_t KRNL_InitUser(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Type 3: assigns an ID, answers with LOGONACCEPTED and raises SRV_UserLoggedOn.
int16_t KRNL_LogClientOn(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Type 4: raises SRV_UserLoggingOff, answers with LOGOFFACCEPTED, stops the reader and schedules
// the check that removes the connection.
int16_t KRNL_LogClientOff(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Scheduled every check period: drops connections silent for longer than the dead-connection
// time-out. Parameter: KRNL_PARAM.
int32_t KRNL_PTR_CheckDeadConnections(void* parameter);
// Scheduled every alive period: writes the "- ALIVE" user-log line. Parameter: KRNL_PARAM.
int32_t KRNL_AliveLog(void* parameter);
