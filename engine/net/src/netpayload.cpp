// Keeping large payload blocks for reuse.
#include "engine/net/src/netpayload.h"

#include "engine/base/src/mem.h"
#include "engine/base/src/mutx.h"
#include "engine/common/src/list/mutx_guard.h"

namespace {

struct KeptBlock {
  uint8_t* block;
  uint32_t size;  // at least this many bytes are usable
};

struct PayloadStore {
  PayloadStore() { MUTX_Init(&mutex, 0); }
  MUTX mutex;
  uint32_t drivers = 0;  // drivers running; blocks are kept only while this is above 0
  uint32_t count = 0;
  uint32_t bytes = 0;
  KeptBlock kept[NET_PAYLOAD_KEPT_BLOCKS] = {};
};

// The process's store; lives as long as the process, its blocks only as long as a driver runs.
PayloadStore& Store() {
  static PayloadStore store;
  return store;
}

// Takes out the smallest kept block of `length` to 2 x `length` bytes, or null. The caller holds the mutex.
uint8_t* TakeFitting(PayloadStore& store, uint32_t length) {
  uint32_t best = store.count;
  for (uint32_t i = 0; i < store.count; ++i) {
    const uint32_t size = store.kept[i].size;
    if (size >= length && size / 2 <= length && (best == store.count || size < store.kept[best].size)) best = i;
  }
  if (best == store.count) return nullptr;
  uint8_t* block = store.kept[best].block;
  store.bytes -= store.kept[best].size;
  store.kept[best] = store.kept[--store.count];
  return block;
}

// Keeps the block when there is room; false when it is not kept. The caller holds the mutex.
bool Keep(PayloadStore& store, uint8_t* block, uint32_t size) {
  if (store.drivers == 0 || store.count == NET_PAYLOAD_KEPT_BLOCKS || NET_PAYLOAD_KEPT_BYTES - store.bytes < size) {
    return false;
  }
  store.kept[store.count++] = KeptBlock{block, size};
  store.bytes += size;
  return true;
}

}  // namespace

uint8_t* NET_GetPayload(uint32_t length) {
  if (length >= NET_PAYLOAD_KEPT_MIN) {
    PayloadStore& store = Store();
    MUTX_GUARD guard(&store.mutex);
    if (uint8_t* block = TakeFitting(store, length)) return block;
  }
  return static_cast<uint8_t*>(BL_GETMEM(length));
}

void NET_ReleasePayload(uint8_t* payload, uint32_t length) {
  if (!payload) return;
  if (length >= NET_PAYLOAD_KEPT_MIN) {
    PayloadStore& store = Store();
    MUTX_GUARD guard(&store.mutex);
    if (Keep(store, payload, length)) return;
  }
  BL_DebugFreeMem(payload);
}

void NET_KeepPayloads(bool driverRuns) {
  PayloadStore& store = Store();
  MUTX_GUARD guard(&store.mutex);
  if (driverRuns) {
    ++store.drivers;
    return;
  }
  if (store.drivers > 0) --store.drivers;
  if (store.drivers > 0) return;
  while (store.count > 0) BL_DebugFreeMem(store.kept[--store.count].block);
  store.bytes = 0;
}

uint32_t NET_KeptPayloadBytes() {
  PayloadStore& store = Store();
  MUTX_GUARD guard(&store.mutex);
  return store.bytes;
}
