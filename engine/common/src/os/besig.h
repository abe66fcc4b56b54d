// BESIG: a two-way channel of signal bits between exactly two parties (side 1 the creator of a
// thread, side 2 the thread). Each side posts bits into the other's mailbox and takes its own.
#pragma once
#include <cstdint>

#include "engine/base/src/mutx.h"

enum : uint32_t {
  SIG_STOP = 0x008,       // pause until SIG_GO
  SIG_GO = 0x010,         // go on / resume
  SIG_TERMINATE = 0x020,  // leave the loop and end (side 1 to side 2)
  SIG_EXITING = 0x080,    // the thread has ended its work (side 2)
  SIG_CREATED = 0x200,    // the thread exists (side 2, posted by Thread_Create)
};

struct BESIG {
  MUTX* mutex;
  uint32_t mailboxA;  // posted by side 1, taken by side 2
  uint32_t mailboxB;  // posted by side 2, taken by side 1
  uint16_t pending;   // 1 after any post, 0 after any take
};

// Creates a channel with both mailboxes empty; null on failure.
BESIG* BESIG_Create();
// Destroys the channel; -1 (channel kept) when its mutex cannot be destroyed.
int16_t BESIG_Destroy(BESIG* channel);
// Side 1 ORs `bits` into mailbox A, any other side into mailbox B; returns 0.
int16_t BESIG_Post(BESIG* channel, uint32_t bits, int32_t side);
// Reads and clears the taker's mailbox (side 1: mailbox B, other sides: mailbox A).
uint32_t BESIG_Take(BESIG* channel, int32_t side);
// BESIG_Take for the `mask` bits only: reads and clears them, leaving the mailbox's other bits.
uint32_t BESIG_TakeBits(BESIG* channel, int32_t side, uint32_t mask);
// Waits, sleeping `ms` between looks, until the last operation on the channel was a take.
void BESIG_WaitIdle(BESIG* channel, uint32_t ms);
