// The reader's recovery table.
#include "engine/net/src/netframe.h"

#include "engine/net/src/netmsg.h"

NET_READER_VERDICT NET_JudgeEnvelope(const NET_ENVELOPE* envelope) {
  if (!envelope) return {NET_READER_STOP, "Reader thread: got empty envelope, receive failed."};
  switch (envelope->status) {
    case NET_RECV_COMPLETE:
      return {NET_READER_QUEUE, nullptr};
    case NET_RECV_STRAY:
      return {NET_READER_SKIP, "Reader detected: stray data. no effect."};
    case NET_RECV_FOREIGN:
      // Not an envelope: the stream has lost its alignment (or was never one), and every further
      // 28 bytes would be judged alone. The connection ends at once, with this one line.
      return {NET_READER_STOP, "Reader detected: foreign packet, STOP!"};
    case NET_RECV_INCOMPLETE:
      return {NET_READER_SKIP, "Reader detected: packet not complete, no effect"};
    case NET_RECV_SOCKETERROR:
      return {NET_READER_STOP, "Reader detected: socket error, STOP!"};
    case NET_RECV_CLOSED:
      return {NET_READER_STOP, "Reader detected: connection lost, STOP!"};
    case NET_RECV_NOMEMORY:
      return {NET_READER_STOP, "Reader detected: no memory for packet, STOP!"};
    default:
      return {NET_READER_STOP, "Reader detected: unknown error, STOP!"};
  }
}
