// The reader thread: takes envelopes off its connection into the kernel read queue.
#include "engine/base/src/mutx.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netframe.h"
#include "engine/net/src/netinbox.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/nettransfer.h"

namespace {
// Stamps a complete envelope, queues it for the kernel and counts it.
void Deliver(NET_DRIVER* driver, CONDATA* record, NET_ENVELOPE* envelope) {
  {
    MUTX_GUARD guard(record->mutex);
    envelope->user = record->user;
    envelope->connection = record->connection;
    NETDRV_CountTransfer(record, envelope->payloadLength);
  }
  if (MTX_QLIST_Put(driver->readQueue, envelope, envelope->payloadLength) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "Reader thread: cannot queue envelope, dropped.");
    NET_FreeEnvelope(envelope);
    return;
  }
  BESIG_Post(record->thread.signals, NET_SIG_RECEIVED, 2);
}

// True when the record's user has logged off.
bool LoggedOff(CONDATA* record) {
  MUTX_GUARD guard(record->mutex);
  return record->loggedOff;
}

// Receives and handles one envelope; gives up when the connection has failed.
NET_STEP ReceiveOne(NET_DRIVER* driver, CONDATA* record) {
  NET_BYTESOURCE source = NET_InboxSource(record->inbox);
  NET_ENVELOPE* envelope = NET_ReceiveEnvelopeFrom(&source, driver->blockSize, NETDRV_MaxPayload(driver), driver->netLog);
  const NET_READER_VERDICT verdict = NET_JudgeEnvelope(envelope);
  if (verdict.action == NET_READER_QUEUE) {
    Deliver(driver, record, envelope);
    return NET_STEP_MOVED;
  }
  const bool closedAfterLogOff = envelope && envelope->status == NET_RECV_CLOSED && LoggedOff(record);
  NET_FreeEnvelope(envelope);
  if (closedAfterLogOff) {
    // A client that has logged off closes its connection: no problem.
    LOG_Write(driver->netLog, LOG_INFO, "Reader thread: connection closed after the log-off.");
  } else {
    LOG_Write(driver->netLog, LOG_WARNING, verdict.text);
    if (verdict.action == NET_READER_SKIP) return NET_STEP_MOVED;
    LOG_Write(driver->netLog, LOG_INFO, "Reader thread: detected problems with client connection.");
  }
  BESIG_Post(record->thread.signals, NET_SIG_FAILED, 2);
  return NET_STEP_GIVE_UP;
}
}  // namespace

uint32_t NETDRV_ReaderThread(void* parameter) {
  auto* start = static_cast<NET_THREADPARAM*>(parameter);
  const NET_DRIVER_CONFIG& config = start->driver->config;
  const NET_TRANSFER_ROLE role{"Reader thread: running.", "Reader thread: exiting...", &ReceiveOne,
                               &config.readerPauseSwitch, &config.readerPause};
  return NETDRV_TransferLoop(start, role);
}
