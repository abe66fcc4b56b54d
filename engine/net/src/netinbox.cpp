// Read-ahead of one connection.
#include "engine/net/src/netinbox.h"

#include <algorithm>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/net/netsock.h"

namespace {

// Delivers exactly `length` bytes like NET_ReceiveAll: `length`, 0 once the peer has closed (even
// part-way), or -1 on a socket error.
int32_t ReceiveThroughInbox(void* context, void* buffer, int32_t length, int32_t chunk, LOG* log) {
  // The inbox is the context that NET_InboxSource stored in the byte source.
  auto* inbox = static_cast<NET_INBOX*>(context);
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < length) {
    // Bytes already read ahead are handed out first. For example, with 10 bytes buffered and 28
    // wanted, 10 are copied and the loop goes on for the other 18.
    if (inbox->start < inbox->end) {
      const int32_t taken = std::min(inbox->end - inbox->start, length - done);
      std::memcpy(bytes + done, inbox->data + inbox->start, static_cast<size_t>(taken));
      inbox->start += taken;
      done += taken;
      continue;
    }
    // This point is reached only with the read-ahead empty. If the rest of the request is at least
    // one chunk, it is received straight into the caller's buffer. For example, with capacity
    // 4096, 100 buffered bytes and 8000 wanted, 100 are copied and the remaining 7900 go direct.
    if (length - done >= inbox->capacity) {
      // A large block: no point in copying it through the inbox.
      const int32_t got = NET_ReceiveAll(inbox->connection->socket, bytes + done, length - done, inbox->capacity, log);
      return got <= 0 ? got : length;
    }
    // Refill: one receive of up to `capacity` bytes. On 0 or -1, the bytes already copied count
    // for nothing, matching the contract's 0 even part-way.
    const int32_t got = NET_ReceiveSome(inbox->connection->socket, inbox->data, inbox->capacity, log);
    if (got <= 0) return got;
    // Both indexes are reset, so the buffer now holds exactly the `got` new bytes.
    inbox->start = 0;
    inbox->end = got;
  }
  return length;
}

}  // namespace

NET_INBOX* NET_InboxCreate(NET_CONNECTION* connection, int32_t capacity) {
  if (!connection || capacity <= 0) return nullptr;
  auto* inbox = static_cast<NET_INBOX*>(BL_GETMEM(sizeof(NET_INBOX)));
  if (!inbox) return nullptr;
  // If the data block cannot be had, the record is freed again, so a failed create leaves nothing
  // allocated.
  inbox->data = static_cast<uint8_t*>(BL_GETMEM(static_cast<size_t>(capacity)));
  if (!inbox->data) {
    BL_DebugFreeMem(inbox);
    return nullptr;
  }
  inbox->connection = connection;
  inbox->capacity = capacity;
  inbox->start = 0;
  inbox->end = 0;
  return inbox;
}

void NET_InboxFree(NET_INBOX* inbox) {
  if (!inbox) return;
  BL_DebugFreeMem(inbox->data);
  BL_DebugFreeMem(inbox);
}

// The returned source points at the inbox, so the inbox must stay alive as long as the source is
// used.
NET_BYTESOURCE NET_InboxSource(NET_INBOX* inbox) { return NET_BYTESOURCE{&ReceiveThroughInbox, inbox}; }
