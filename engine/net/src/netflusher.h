// NET_FLUSHER: one thread that sends the write queues of all a server's connections, a pass every
// gather period, instead of every connection's writer waking and sending on its own. A pass sends
// each queue in batches without waiting; a connection whose socket cannot take a whole batch (its
// reader is slow), or whose next envelope is too large for a batch, is handed to its own writer
// thread, which sends with waiting sends and hands it back once its queue is empty. So the flusher
// and a writer never send on one connection at the same time, and the bytes keep their order.
#pragma once
#include <cstdint>

struct CONDATA;
struct NET_DRIVER;
struct NET_FLUSHER;

// Starts the flusher of `driver`, a pass at most every `gatherMs`; null (logged) on failure.
NET_FLUSHER* NET_FlusherStart(NET_DRIVER* driver, int32_t gatherMs);
// Stops the thread and frees the flusher (null is ignored); no writer may be registered any more.
void NET_FlusherStop(NET_FLUSHER* flusher);
// Registers a writer record: its queue is sent by the flusher from now on.
void NET_FlusherAdd(NET_FLUSHER* flusher, CONDATA* writer);
// Unregisters a writer record; once this returns the flusher does not touch it any more.
void NET_FlusherRemove(NET_FLUSHER* flusher, CONDATA* writer);
// Something was queued or a writer can be sent for again: an idle flusher makes a pass now.
void NET_FlusherNotify(NET_FLUSHER* flusher);
// Writer side, after it sent what was handed over (CONDATA::pending, then its queue until empty):
// gives the connection back to the flusher.
void NET_FlusherHandBack(NET_FLUSHER* flusher, CONDATA* writer);
