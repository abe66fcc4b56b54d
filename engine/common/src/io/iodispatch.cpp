// Draining the input queue into the Orvix slots.
#include "engine/common/src/io/iodispatch.h"

#include "engine/common/src/io/ioeve.h"

// Fire's result is ignored, and each event is freed right after firing, so handlers must not keep
// the pointer; events without a slot still count.
int32_t IOEVE_DispatchQueue(MTX_QLIST* queue, ORVIX* system) {
  int32_t taken = 0;
  while (auto* event = static_cast<IOEVE*>(MTX_QLIST_Get(queue, nullptr))) {
    const int32_t slot = IOEVE_Slot(event->message);
    if (slot >= 0) ORVIX_Fire(system, slot, event);
    IOEVE_Free(event);
    ++taken;
  }
  return taken;
}
