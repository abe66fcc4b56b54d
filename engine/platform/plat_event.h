// Auto-reset events: one thread waits with a time-out until another signals.
#pragma once
#include <cstdint>

struct PLAT_Event;

// Creates an event in the unsignalled state; null on failure.
PLAT_Event* PLAT_EventCreate();
// Destroys an event no thread waits on (null is ignored).
void PLAT_EventDestroy(PLAT_Event* event);
// Signals the event: the next (or a current) wait returns at once. Signals do not add up.
void PLAT_EventSignal(PLAT_Event* event);
// Waits up to `timeoutMs` for a signal and consumes it; 1 when signalled, 0 on time-out.
int PLAT_EventWait(PLAT_Event* event, uint32_t timeoutMs);
