// Input dispatch: drains the input queue on the main thread, firing each event through the Orvix
// slot of its message and freeing it.
#pragma once
#include <cstdint>

#include "engine/common/src/call/orvix.h"
#include "engine/common/src/list/mtx_qlist.h"

// Takes every event from `queue` (IOEVE records), fires it through its slot of `system` (events of
// messages without a slot fire nothing) and frees it. Returns the number of events taken.
int32_t IOEVE_DispatchQueue(MTX_QLIST* queue, ORVIX* system);
