// Banner and output switches of the driver's logs.
#include "engine/net/src/netdrvlog.h"


#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mutx_guard.h"

namespace {
constexpr char kRule[] = "--------------------------------------------------------------------------------";
}  // namespace

void NETLOG_WriteBanner(LOG* log, uint32_t outputs) {
  if (!log) return;
  // The flags and outputs are saved, narrowed for the banner lines and restored, all while the
  // log's mutex is held.
  MUTX_GUARD guard(log->mutex);
  const uint32_t flags = log->flags;
  const uint32_t allOutputs = log->outputs;
  log->flags |= LOG_FLAG_NOPREFIX;
  // The AND keeps only the outputs that are both enabled and asked for; the user log asks for all
  // of them except the callback output.
  log->outputs &= outputs;
  LOG_Write(log, LOG_PLAIN, kRule);
  LOG_Write(log, LOG_PLAIN, "   Net Driver LOG file");
  LOG_Write(log, LOG_PLAIN, "   Kernel Version 1.30, 20-APR-1999");
  LOG_Write(log, LOG_PLAIN, "   TCP/IP over the platform socket service");
  LOG_Write(log, LOG_PLAIN, kRule);
  log->flags = flags;
  log->outputs = allOutputs;
}

void NETLOG_SetOutputs(LOG* log, uint32_t outputs) {
  if (!log) return;
  MUTX_GUARD guard(log->mutex);
  log->outputs = outputs;
}

void NETLOG_UseTimeStamps(LOG* log) {
  if (!log) return;
  MUTX_GUARD guard(log->mutex);
  // Clears NOTIME and sets CURRENTTIME; every other flag is kept.
  log->flags = (log->flags & ~LOG_FLAG_NOTIME) | LOG_FLAG_CURRENTTIME;
}

