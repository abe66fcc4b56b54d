// KRNL user life cycle shared by both sides: timed kernel calls, removal requests and removal,
// the log-on check and the lost-connection step. Main thread only (removal requests may also
// come from the driver's server thread).
#pragma once
#include <cstdint>

struct NET_DRIVER;
struct NETUSR;
struct NET_USER;

// Parameter of a scheduled kernel call; owned (and freed) by the call list.
struct KRNL_PARAM {
  NET_DRIVER* driver;
  NETUSR* users;
  NET_USER* user;  // null for driver-wide calls
};

// Call registration flags of the kernel: repeating, and once after the delay.
inline constexpr uint32_t KRNL_CALL_REPEAT = 100;
inline constexpr uint32_t KRNL_CALL_ONCE = 34;

// Schedules function(param) on the driver's call list after / every `time` ms; 0, or -1 when no
// parameter or call entry could be had.
int16_t KRNL_Schedule(NET_DRIVER* driver, NET_USER* user, int32_t (*function)(void*), uint32_t time, uint32_t flags);
// Cancels every scheduled kernel call of the user.
void KRNL_CancelUserCalls(NET_DRIVER* driver, NET_USER* user);
// Queues one removal message for the user (a second request does nothing); 0 or -1.
int16_t KRNL_SendUsrRemoveMessage(NET_DRIVER* driver, NET_USER* user);
// Scheduled once: removes a connection that is not logged on (any more). Parameter: KRNL_PARAM.
int32_t KRNL_LogonCheck(void* parameter);
// Schedules the log-on check for the user after `delay` ms unless its removal is requested; 0 or -1.
int16_t LogClientOff(NET_DRIVER* driver, NET_USER* user, int32_t delay);
// Removes a user: user-log line (server), the closing event, its calls, its ID and the user itself.
int16_t KRNL_RemoveUser(NET_DRIVER* driver, NET_USER* user);
// Raises the lost-connection event for a logged-on user and requests its removal, unless the event's
// receiver has removed the user already.
int16_t KRNL_ConnectionLost(NET_DRIVER* driver, NET_USER* user);
