// Starting and stopping the per-connection threads, and what the kernel shares with them.
#include "engine/net/src/netconn.h"

#include <atomic>

#include "engine/base/src/mem.h"
#include "engine/base/src/mutx.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netflusher.h"
#include "engine/net/src/netinbox.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netoutq.h"
#include "engine/net/src/netthreads.h"
#include "engine/platform/plat_event.h"

namespace {
// Frees a record whose thread has ended (or never ran): queue with its envelopes, event, mutex.
void FreeRecord(CONDATA* record) {
  if (record->pending) BL_DebugFreeMem(record->pending);
  NET_OutQueueFree(record->writeQueue);
  NET_InboxFree(record->inbox);
  if (record->wake) PLAT_EventDestroy(record->wake);
  if (record->mutex) MUTX_Destroy(record->mutex);
  delete record;
}

// A new record of `kind` for the connection, with both times set to now; null on failure.
CONDATA* NewRecord(NET_DRIVER* driver, NET_CONNECTION* connection, int16_t kind) {
  CONDATA* record = BL_NEW CONDATA{};
  if (!record) return nullptr;
  record->kind = kind;
  record->connection = connection;
  record->created.DT_Now();
  record->lastTransfer = record->created;
  record->mutex = MUTX_Create(0);
  record->wake = PLAT_EventCreate();
  if (kind == NET_CONDATA_WRITER) record->writeQueue = NET_OutQueueCreate(driver->config.writeQueueLimit);
  if (kind == NET_CONDATA_READER) record->inbox = NET_InboxCreate(connection, driver->blockSize);
  if (!record->mutex || !record->wake || (kind == NET_CONDATA_WRITER && !record->writeQueue) ||
      (kind == NET_CONDATA_READER && !record->inbox)) {
    FreeRecord(record);
    return nullptr;
  }
  record->start = NET_THREADPARAM{driver, &record->thread, record, 1};
  return record;
}

CONDATA* StartThread(NET_DRIVER* driver, NET_CONNECTION* connection, int16_t startPaused, int16_t kind,
                     THREAD_ROUTINE routine, const char* noRecordText, const char* noThreadText) {
  CONDATA* record = NewRecord(driver, connection, kind);
  if (!record) {
    LOG_Write(driver->netLog, LOG_ERROR, noRecordText);
    return nullptr;
  }
  record->start.startPaused = startPaused;
  if (Thread_Create(&record->thread, routine, &record->start, 1) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, noThreadText);
    FreeRecord(record);
    return nullptr;
  }
  return record;
}

int16_t StopThread(NET_DRIVER* driver, CONDATA* record) {
  if (!record) return 0;
  if (record->kind == NET_CONDATA_WRITER && driver->flusher) NET_FlusherRemove(driver->flusher, record);
  PLAT_EventSignal(record->wake);
  const auto wait = static_cast<uint32_t>(driver->config.threadStopWait);
  if (THREAD_Stop(&record->thread, wait) != 0 || !NETDRV_WaitFinished(&record->finished, wait)) {
    // The thread still runs and uses the record: leave it allocated rather than free it under it.
    LOG_Write(driver->netLog, LOG_ERROR, "NETDRV: Connection thread did not stop in time; its record is left.");
    return -1;
  }
  THREAD_Free(&record->thread);
  FreeRecord(record);
  return 0;
}
}  // namespace

CONDATA* NETDRV_StartReader(NET_DRIVER* driver, NET_CONNECTION* connection, int16_t startPaused) {
  return StartThread(driver, connection, startPaused, NET_CONDATA_READER, &NETDRV_ReaderThread,
                     "Start reader thread: cannot alloc condata struct !", "Start reader thread: create thread failed !");
}

CONDATA* NETDRV_StartWriter(NET_DRIVER* driver, NET_CONNECTION* connection, int16_t startPaused) {
  CONDATA* record = StartThread(driver, connection, startPaused, NET_CONDATA_WRITER, &NETDRV_WriterThread,
                                "Start writer thread: no connect struct !", "Start writer thread: create thread failed !");
  if (record && driver->flusher) NET_FlusherAdd(driver->flusher, record);
  return record;
}

int16_t NETDRV_StopReader(NET_DRIVER* driver, CONDATA* record) { return StopThread(driver, record); }

int16_t NETDRV_StopWriter(NET_DRIVER* driver, CONDATA* record) { return StopThread(driver, record); }

void NETDRV_PostToThread(CONDATA* record, uint32_t bits) {
  BESIG_Post(record->thread.signals, bits, 1);
  PLAT_EventSignal(record->wake);
}

void NETDRV_SetThreadUser(CONDATA* record, NET_USER* user) {
  MUTX_GUARD guard(record->mutex);
  record->user = user;
}

int16_t NETDRV_QueueForWriter(CONDATA* writer, NET_ENVELOPE* envelope) {
  if (NET_OutQueuePut(writer->writeQueue, envelope) != NET_OUTQUEUE_QUEUED) return -1;
  if (NET_FLUSHER* flusher = writer->start.driver->flusher) {
    NET_FlusherNotify(flusher);
    return 0;
  }
  // A writer that is awake looks at its queue again before it waits, so only an idle one needs
  // the signal (a system call and a thread wake-up each); the first put after it went idle takes
  // the mark and signals. The queue's mutex orders the writer's mark before its second look against
  // this put, so either that look finds this envelope or this load finds the mark. Only a set mark
  // is written, so a busy writer's mark stays in its cache.
  if (writer->idle.load(std::memory_order_acquire) && writer->idle.exchange(false, std::memory_order_acq_rel)) {
    PLAT_EventSignal(writer->wake);
  }
  return 0;
}

CONDATA_STATS NETDRV_ThreadStats(CONDATA* record) {
  MUTX_GUARD guard(record->mutex);
  return CONDATA_STATS{record->lastTransfer, record->created, record->bytes, record->envelopes};
}
