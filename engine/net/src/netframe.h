// Stream framing and recovery: what a reader does with each receive status of an envelope.
#pragma once
#include <cstdint>

struct NET_ENVELOPE;

enum NET_READER_ACTION : int16_t {
  NET_READER_QUEUE = 1,  // a valid envelope: hand it to the kernel
  NET_READER_SKIP = 2,   // drop it and read on
  NET_READER_STOP = 3,   // drop it, stop reading and report the connection as lost
};

struct NET_READER_VERDICT {
  NET_READER_ACTION action;
  const char* text;  // warning to log (level 8), or null
};

// The reader's verdict on a received envelope; null (the envelope could not be created) stops.
NET_READER_VERDICT NET_JudgeEnvelope(const NET_ENVELOPE* envelope);
