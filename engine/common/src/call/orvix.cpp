// Orvix slots: reservation under the system mutex, handler lists under their own mutexes.
#include "engine/common/src/call/orvix.h"

#include "engine/base/src/mem.h"

namespace {

// Handler lists keep the handler function itself as the entry's data pointer.
void* AsData(ORVIX_HANDLER handler) { return reinterpret_cast<void*>(handler); }
ORVIX_HANDLER AsHandler(void* data) { return reinterpret_cast<ORVIX_HANDLER>(data); }

// Handlers copied on the stack per firing; longer lists take a block of the memory manager.
constexpr uint32_t kLocalHandlers = 16;

bool InTable(const ORVIX* system, int32_t slot) { return system && slot >= 0 && slot < system->slotCount; }

// The handler list of a slot whose flags contain `required`, read under the system mutex; null
// when the slot does not have them. The list itself lives as long as the system.
MTX_QLIST* ListIf(ORVIX* system, int32_t slot, uint32_t required, uint32_t add) {
  if (!InTable(system, slot)) return nullptr;
  MUTX_Lock(&system->mutex, 1);
  ORVIX_SLOT* entry = &system->slots[slot];
  const bool ok = BITFLAGS_Test(&entry->flags, required) != 0;
  if (ok) BITFLAGS_Add(&entry->flags, add);
  MUTX_Unlock(&system->mutex);
  return ok ? entry->handlers : nullptr;
}

// Removes every entry of a handler list.
void EmptyList(MTX_QLIST* list) {
  while (MTX_QLIST_Get(list, nullptr)) {
  }
}

// Calls the handlers of a list whose mutex the caller holds. The entries are copied first and each
// one is looked up again before its call, so handlers may change the list while it is fired.
int16_t CallHandlers(MTX_QLIST* list, void* data) {
  const uint32_t count = list->count;
  ORVIX_HANDLER local[kLocalHandlers];
  ORVIX_HANDLER* copy = local;
  if (count > kLocalHandlers) copy = static_cast<ORVIX_HANDLER*>(BL_GETMEM(sizeof(ORVIX_HANDLER) * count));
  if (!copy) return -1;
  uint32_t copied = 0;
  for (QLIST_NODE* node = list->head; node && copied < count; node = node->next) {
    copy[copied++] = AsHandler(node->data);
  }
  for (uint32_t index = 0; index < copied; ++index) {
    if (QNODE_FindData(list->head, AsData(copy[index]))) copy[index](data);
  }
  if (copy != local) BL_DebugFreeMem(copy);
  return 0;
}

}  // namespace

ORVIX* ORVIX_Create(int32_t slotCount) {
  if (slotCount <= 0) slotCount = ORVIX_DEFAULT_COUNT;
  ORVIX* system = BL_NEW ORVIX{};
  if (!system) return nullptr;
  if (MUTX_Init(&system->mutex, 0) != 0) {
    delete system;
    return nullptr;
  }
  system->slots = static_cast<ORVIX_SLOT*>(BL_GETMEM(sizeof(ORVIX_SLOT) * slotCount));
  if (!system->slots) {
    ORVIX_Destroy(system);
    return nullptr;
  }
  for (int32_t slot = 0; slot < slotCount; ++slot) {
    system->slots[slot].flags.bits = ORVIX_SLOT_FREE;
    system->slots[slot].handlers = MTX_QLIST_Create();
    system->slotCount = slot + 1;  // Destroy releases exactly the slots made so far
    if (!system->slots[slot].handlers) {
      ORVIX_Destroy(system);
      return nullptr;
    }
  }
  return system;
}

int16_t ORVIX_Destroy(ORVIX* system) {
  if (!system) return -1;
  // Nobody else uses the system any more; the lists are destroyed without the system mutex, which
  // is only ever taken inside a list's mutex, never around it.
  for (int32_t slot = 0; slot < system->slotCount; ++slot) {
    if (system->slots[slot].handlers) MTX_QLIST_Destroy(system->slots[slot].handlers, 0);
  }
  MUTX_Close(&system->mutex, 0);
  if (system->slots) BL_DebugFreeMem(system->slots);
  delete system;
  return 0;
}

int32_t ORVIX_Reserve(ORVIX* system, int32_t slot) {
  if (!system || slot < -1 || slot >= system->slotCount) return -1;
  MUTX_Lock(&system->mutex, 1);
  int32_t taken = -1;
  const int32_t first = slot == -1 ? 0 : slot;
  const int32_t last = slot == -1 ? system->slotCount - 1 : slot;
  for (int32_t candidate = first; candidate <= last && taken < 0; ++candidate) {
    if (BITFLAGS_Test(&system->slots[candidate].flags, ORVIX_SLOT_FREE)) taken = candidate;
  }
  if (taken >= 0) BITFLAGS_Set(&system->slots[taken].flags, ORVIX_SLOT_RESERVED);
  MUTX_Unlock(&system->mutex);
  return taken;
}

int16_t ORVIX_Release(ORVIX* system, int32_t slot) {
  if (!InTable(system, slot)) return -1;
  MUTX_Lock(&system->mutex, 1);
  BITFLAGS_Set(&system->slots[slot].flags, ORVIX_SLOT_FREE);
  MUTX_Unlock(&system->mutex);
  EmptyList(system->slots[slot].handlers);
  return 0;
}

int16_t ORVIX_AddHandler(ORVIX* system, int32_t slot, ORVIX_HANDLER handler) {
  if (!handler) return -1;
  MTX_QLIST* list = ListIf(system, slot, ORVIX_SLOT_RESERVED, ORVIX_SLOT_HANDLERS);
  return list ? MTX_QLIST_Put(list, AsData(handler), 0) : -1;
}

int16_t ORVIX_RemoveHandler(ORVIX* system, int32_t slot, ORVIX_HANDLER handler) {
  MTX_QLIST* list = ListIf(system, slot, ORVIX_SLOT_HANDLERS, 0);
  return list ? MTX_QLIST_RemoveData(list, AsData(handler)) : -1;
}

int16_t ORVIX_Fire(ORVIX* system, int32_t slot, void* data) {
  if (!InTable(system, slot)) return -1;
  MTX_QLIST* list = system->slots[slot].handlers;
  MUTX_Lock(list->mutex, 1);
  const bool hasHandlers = ListIf(system, slot, ORVIX_SLOT_HANDLERS, 0) != nullptr;
  const int16_t result = hasHandlers ? CallHandlers(list, data) : 0;
  MUTX_Unlock(list->mutex);
  return result;
}

int16_t ORVIX_ReserveDefaults(ORVIX* system) {
  for (int32_t slot = 0; slot < ORVIX_DEFAULT_SLOTS; ++slot) {
    if (ORVIX_Reserve(system, -1) != slot) return -1;
  }
  return 0;
}
