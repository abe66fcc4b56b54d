// NETSOCK: the socket layer of the network kernel. Starts the socket service, opens outgoing TCP
// connections with a bounded wait, listens and polls for incoming ones, and moves byte blocks in
// bounded chunks. Reports go to the log object passed in; a null log reports nothing.
#pragma once
#include <cstdint>

#include "engine/platform/plat_socket.h"

struct LOG;

// One per network driver; the result of NET_Init.
struct NET_SERVICE {
  uint16_t version;         // socket service version started (1.1 as 0x0101)
  uint16_t port;            // the service port handed to NET_Init
  LOG* log;                 // where the service reports
  int32_t listeningSocket;  // -1; kept for the record layout, not otherwise used
};

// One per TCP connection, allocated through the memory manager; NET_Close frees it.
struct NET_CONNECTION {
  PLAT_Socket socket;
  PLAT_SockAddrIn peer;  // address of the other end (family, port in network order, four bytes)
};

// Starts the socket service for a driver using `port`; null (logged) on failure.
NET_SERVICE* NET_Init(uint16_t port, LOG* log);
// Stops the socket service and frees the record (null is ignored).
void NET_Cleanup(NET_SERVICE* service);

// Connects to a.b.c.d:port with a blocking connect, then waits up to `timeoutMs` for the socket to
// become ready. Null (reported, no socket left open) on failure.
NET_CONNECTION* NET_Connect(uint16_t port, uint8_t a, uint8_t b, uint8_t c, uint8_t d, int32_t timeoutMs, LOG* log);
// Shuts both directions down without closing: a thread blocked in a receive on it returns.
void NET_Shutdown(NET_CONNECTION* connection);
// Shuts the socket down in both directions, closes it and frees the record (null is ignored).
void NET_Close(NET_CONNECTION* connection);
// The loopback address 127.0.0.1, for listeners that serve only this machine.
inline constexpr uint8_t NET_LOOPBACK[4] = {127, 0, 0, 1};
// A socket listening on `port` (0 lets the system choose) on the local IPv4 address a.b.c.d given in
// `address` (null or 0.0.0.0: every local address); null (logged).
NET_CONNECTION* NET_Listen(uint16_t port, LOG* log, const uint8_t* address);
// The local port a connection is bound to (the chosen one after a port-0 listen), or 0.
uint16_t NET_LocalPort(const NET_CONNECTION* connection);
// Waits up to `timeoutMs` for an incoming connection and accepts it; null when none arrived or
// the accept failed (reported).
NET_CONNECTION* NET_Accept(NET_CONNECTION* listener, int32_t timeoutMs, LOG* log);

// Sends `length` bytes in pieces of at most `chunk` bytes; 0, or -1 on a socket error (reported)
// or a send that moved nothing (also for a chunk size below 1).
int16_t NET_SendAll(PLAT_Socket socket, const void* buffer, int32_t length, int32_t chunk, LOG* log);
// What NET_SendHeld may keep back in the socket to leave with later bytes (fewer, fuller segments).
enum NET_HOLD {
  NET_HOLD_ALL,          // the whole block: the caller sends more at once, and the run ends with a push
  NET_HOLD_ALL_BUT_END,  // all but the last piece, which pushes out everything held
};
// Sends like NET_SendAll (the same pieces, the same results), but lets the pieces `hold` names wait
// in the socket for the ones after them.
int16_t NET_SendHeld(PLAT_Socket socket, const void* buffer, int32_t length, int32_t chunk, NET_HOLD hold, LOG* log);
// Receives exactly `length` bytes in pieces of at most `chunk` bytes: returns `length`, 0 as soon
// as the peer closes (even after part of the block), or -1 on a socket error (reported) or a
// chunk size below 1.
int32_t NET_ReceiveAll(PLAT_Socket socket, void* buffer, int32_t length, int32_t chunk, LOG* log);
// One receive of at most `capacity` (> 0) bytes, waiting for the first: the count, 0 when the
// peer has closed, or -1 on a socket error (reported).
int32_t NET_ReceiveSome(PLAT_Socket socket, void* buffer, int32_t capacity, LOG* log);
