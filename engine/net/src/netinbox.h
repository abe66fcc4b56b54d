// Read-ahead of one connection for its reader thread: each receive takes whatever the socket holds
// (up to one chunk), and envelope reads are served from that, so a burst of small envelopes costs
// one system call instead of two per envelope. Blocks of a chunk or more go straight to their
// destination.
#pragma once
#include <cstdint>

#include "engine/net/src/netenvio.h"

struct NET_CONNECTION;

struct NET_INBOX {
  NET_CONNECTION* connection;
  uint8_t* data;      // `capacity` bytes
  int32_t capacity;   // the chunk size: no receive asks for more
  int32_t start;      // first byte not yet handed out
  int32_t end;        // one past the last byte received
};

// A new, empty inbox for the connection with room for `capacity` (> 0) bytes, or null.
NET_INBOX* NET_InboxCreate(NET_CONNECTION* connection, int32_t capacity);
// Frees the inbox and the bytes still in it (null is ignored).
void NET_InboxFree(NET_INBOX* inbox);
// A byte source reading through the inbox, for NET_ReceiveEnvelopeFrom.
NET_BYTESOURCE NET_InboxSource(NET_INBOX* inbox);
