// The programs' logging switches and their log; ENGINE_LOG ("stderr" or a file path) keeps the log
// output that the programs otherwise switch off, for diagnosis.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/frame/src/mainstate.h"

namespace {

constexpr uint32_t kLogFlags = LOG_FLAG_NEWFILE;
constexpr const char* kLogFile = "LOGFILE.TXT";

const char* Diagnosis() {
  const char* target = std::getenv("ENGINE_LOG");
  return target && *target ? target : nullptr;
}

int16_t ToStderr(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  return 0;
}

}  // namespace

void MAIN_LogSwitches() {
  if (Diagnosis()) return;
  LOG_Off();
  LOG_NoFiles();
}

LOG* MAIN_CreateLog() {
  const char* target = Diagnosis();
  if (!target) return LOG_Create(kLogFlags, LOG_OUT_FILE, kLogFile);
  if (std::strcmp(target, "stderr") == 0) {
    LOG* log = LOG_Create(kLogFlags, LOG_OUT_CALLBACK, kLogFile);
    if (log) LOG_SetCallback(log, ToStderr);
    return log;
  }
  return LOG_Create(kLogFlags | LOG_FLAG_NOTIME | LOG_FLAG_CRLF, LOG_OUT_FILE, target);
}
