// The writer thread: sends the envelopes of its connection's write queue, oldest first.
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/nettransfer.h"

namespace {
// Sends the oldest queued envelope and counts it when it went out; idle when the queue is empty.
NET_STEP SendOne(NET_DRIVER* driver, CONDATA* record) {
  auto* envelope = static_cast<NET_ENVELOPE*>(MTX_QLIST_Get(record->writeQueue, nullptr));
  if (!envelope) return NET_STEP_IDLE;
  const uint32_t length = envelope->payloadLength;
  const int16_t result = NET_SendEnvelope(record->connection, envelope, driver->blockSize, driver->netLog);
  NET_FreeEnvelope(envelope);
  if (result != 0) {
    LOG_Write(driver->netLog, LOG_WARNING, "Writer thread: error sending data !");
    return NET_STEP_MOVED;
  }
  MUTX_GUARD guard(record->mutex);
  NETDRV_CountTransfer(record, length);
  return NET_STEP_MOVED;
}
}  // namespace

uint32_t NETDRV_WriterThread(void* parameter) {
  auto* start = static_cast<NET_THREADPARAM*>(parameter);
  const NET_DRIVER_CONFIG& config = start->driver->config;
  const NET_TRANSFER_ROLE role{"Writer thread: running.", "Writer thread: exiting...", &SendOne,
                               &config.writerPauseSwitch, &config.writerPause};
  return NETDRV_TransferLoop(start, role);
}
