// NET_PAYLOAD: the memory blocks of envelope payloads. While a driver runs, large blocks given back
// are kept (a few, up to a byte limit) and handed out again for payloads of about their size. The C
// library would otherwise return the pages of a freed large block to the system, and the next large
// envelope would fault them in again. While no driver runs, blocks are allocated and freed plainly,
// so that no kept block outlives the drivers (and with them the memory manager). Thread-safe.
#pragma once
#include <cstdint>

// Blocks smaller than this are never kept.
inline constexpr uint32_t NET_PAYLOAD_KEPT_MIN = 16384;
// The most blocks and bytes kept at a time.
inline constexpr uint32_t NET_PAYLOAD_KEPT_BLOCKS = 32;
inline constexpr uint32_t NET_PAYLOAD_KEPT_BYTES = 2u << 20;

// A block of the memory manager of at least `length` bytes for a payload (a kept one of at most
// twice that size when there is one), or null. Free it with NET_ReleasePayload or BL_DebugFreeMem.
uint8_t* NET_GetPayload(uint32_t length);
// Gives back a block of the memory manager of at least `length` bytes: kept while a driver runs,
// the block is large and there is room, else freed (null is ignored).
void NET_ReleasePayload(uint8_t* payload, uint32_t length);
// Counts a driver starting (true) or ended (false); when the last one has ended, every kept block
// is freed.
void NET_KeepPayloads(bool driverRuns);
// How many bytes are kept now (statistics and tests).
uint32_t NET_KeptPayloadBytes();
