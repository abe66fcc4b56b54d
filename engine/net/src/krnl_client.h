// KRNL client side: the log-on handshake, log-off and keep-alive of a client's connection to its
// server. Main thread only.
#pragma once
#include <cstdint>

struct NET_DRIVER;
struct NET_USER;
struct NET_ENVELOPE;

// Connects to a.b.c.d:port, creates the user and queues the log-on request; the new user, or null
// (logged) with nothing left behind. The answer arrives later through the message loop.
NET_USER* SendLogonRequest(NET_DRIVER* driver, const char* userName, const char* logonTag, uint16_t port, uint8_t a,
                           uint8_t b, uint8_t c, uint8_t d);
// Type 5: stores the ID the server assigned, raises CLI_LogonAccepted and starts the keep-alive.
int16_t ServerAcceptedLOGON(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Queues the log-off request of a logged-on user and schedules the check that closes the
// connection; 0, or -1 (also for a user without address record).
int16_t SendLogoffRequest(NET_DRIVER* driver, NET_USER* user);
// Type 6: raises CLI_LogoffAccepted.
int16_t KRNL_ServerAcceptedLOGOFF(NET_DRIVER* driver, NET_ENVELOPE* envelope);
// Scheduled every alive period: queues a keep-alive message. Parameter: KRNL_PARAM.
int32_t SendAliveMessage(void* parameter);
