// Signal channels between a thread and its creator.
#include "engine/common/src/os/besig.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/os/timing.h"

BESIG* BESIG_Create() {
  // Allocated through the memory manager, so BL_DebugFreeMem releases it here and in
  // BESIG_Destroy.
  auto* channel = static_cast<BESIG*>(BL_GETMEM(sizeof(BESIG)));
  if (!channel) return nullptr;
  channel->mutex = MUTX_Create(0);
  if (!channel->mutex) {
    BL_DebugFreeMem(channel);
    return nullptr;
  }
  channel->mailboxA = 0;
  channel->mailboxB = 0;
  channel->pending = 0;
  return channel;
}

int16_t BESIG_Destroy(BESIG* channel) {
  if (!channel) return -1;
  // The record is freed only after its mutex is destroyed; on failure the channel stays allocated
  // and is still the caller's.
  if (MUTX_Destroy(channel->mutex) != 0) return -1;
  BL_DebugFreeMem(channel);
  return 0;
}

int16_t BESIG_Post(BESIG* channel, uint32_t bits, int32_t side) {
  MUTX_Lock(channel->mutex, 1);
  if (side == 1) {
    channel->mailboxA |= bits;
  } else {
    channel->mailboxB |= bits;
  }
  channel->pending = 1;
  MUTX_Unlock(channel->mutex);
  return 0;
}

uint32_t BESIG_Take(BESIG* channel, int32_t side) { return BESIG_TakeBits(channel, side, ~uint32_t{0}); }

uint32_t BESIG_TakeBits(BESIG* channel, int32_t side, uint32_t mask) {
  MUTX_Lock(channel->mutex, 1);
  // The taker reads the mailbox the other side posts into: side 1 posts to A and takes B, so no
  // party takes its own bits.
  uint32_t& mailbox = side == 1 ? channel->mailboxB : channel->mailboxA;
  const uint32_t bits = mailbox & mask;
  mailbox &= ~mask;
  // Cleared even when bits outside mask remain, so BESIG_WaitIdle returns after any take, not only
  // once the mailbox is empty.
  channel->pending = 0;
  MUTX_Unlock(channel->mutex);
  return bits;
}

void BESIG_WaitIdle(BESIG* channel, uint32_t ms) {
  for (;;) {
    MUTX_Lock(channel->mutex, 1);
    bool idle = channel->pending == 0;
    MUTX_Unlock(channel->mutex);
    if (idle) return;
    TIMING_Sleep(ms);
  }
}
