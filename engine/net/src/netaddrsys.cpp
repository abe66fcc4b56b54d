// The address system of a user list.
#include "engine/net/src/netaddrsys.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/misc/beid.h"

ADDR* ADDRInitSystem(int32_t capacity) {
  // A capacity of 0 or below yields null before anything is allocated.
  if (capacity < 1) return nullptr;
  ADDR* system = BL_NEW ADDR{};
  if (!system) return nullptr;
  system->capacity = capacity;
  system->records = static_cast<NET_ADDRRECORD*>(BL_GETMEM(sizeof(NET_ADDRRECORD) * static_cast<uint32_t>(capacity)));
  system->poolIds = static_cast<uint32_t*>(BL_GETMEM(sizeof(uint32_t) * static_cast<uint32_t>(capacity)));
  system->ids = BEID_Create(capacity);
  // Any failed allocation frees the parts already made through ADDRFreeSystem, which skips null
  // arrays.
  if (!system->records || !system->poolIds || !system->ids) {
    ADDRFreeSystem(system);
    return nullptr;
  }
  // Zeroing clears every record's in-use bit, so all records start free.
  std::memset(system->records, 0, sizeof(NET_ADDRRECORD) * static_cast<uint32_t>(capacity));
  std::memset(system->poolIds, 0, sizeof(uint32_t) * static_cast<uint32_t>(capacity));
  return system;
}

void ADDRFreeSystem(ADDR* system) {
  if (!system) return;
  if (system->records) BL_DebugFreeMem(system->records);
  if (system->poolIds) BL_DebugFreeMem(system->poolIds);
  BEID_Destroy(system->ids);
  delete system;
}

NET_ADDRRECORD* ADDRInsert(ADDR* system, const char* name, const char* tag) {
  // A linear scan takes the first record whose in-use bit 0 is clear; a full table returns null
  // after checking all `capacity` records.
  for (int32_t index = 0; index < system->capacity; ++index) {
    NET_ADDRRECORD* record = &system->records[index];
    if (record->inUse & 1) continue;
    const uint32_t id = BEID_Get(system->ids);
    // An ID of 0 from the allocator means none is free.
    if (id == 0) return nullptr;
    NET_SetAddrRecord(record, id, name, tag);
    // The handed-out ID is kept apart from the record, because the record's own ID may be
    // overwritten later.
    system->poolIds[index] = id;
    system->used += 1;
    return record;
  }
  return nullptr;
}

void ADDRRemove(ADDR* system, NET_ADDRRECORD* record) {
  // The index comes from pointer arithmetic. A record outside the table, or one already free, is
  // ignored, so removing it twice does not release its ID twice.
  const auto index = record - system->records;
  if (index < 0 || index >= system->capacity || !(record->inUse & 1)) return;
  // The allocator gets back the ID it handed out, even when the record's ID was overwritten
  // (a client stores the ID its server assigned).
  BEID_Release(system->ids, system->poolIds[index]);
  system->poolIds[index] = 0;
  record->inUse = 0;
  system->used -= 1;
}

int32_t ADDRIsFull(const ADDR* system) { return system->used >= system->capacity ? 1 : 0; }
