// The programs' logging switches and their log; ENGINE_LOG ("stderr" or a file path) keeps the log
// output that the programs otherwise switch off, for diagnosis.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/frame/src/mainstate.h"
#include "engine/platform/plat_charset.h"

namespace {

constexpr uint32_t kLogFlags = LOG_FLAG_NEWFILE;
constexpr const char* kLogFile = "LOGFILE.TXT";

const char* Diagnosis() {
  const char* target = std::getenv("ENGINE_LOG");
  return target && *target ? target : nullptr;
}

// Writes a line to standard error in UTF-8, as terminals and files for people expect.
int16_t ToStderr(const char* text) {
  PLAT_Cp1252ToUtf8Pieces(
      text, [](const char* utf8, size_t size, void*) { std::fwrite(utf8, 1, size, stderr); }, nullptr);
  std::fputc('\n', stderr);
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
  // A diagnosis log that cannot be written must not stop the program.
  LOG* log = LOG_Create(kLogFlags | LOG_FLAG_NOTIME | LOG_FLAG_CRLF | LOG_FLAG_UTF8, LOG_OUT_FILE, target);
  if (log) return log;
  std::fprintf(stderr, "ENGINE_LOG: cannot write the log file %s; the program runs without its log\n", target);
  return LOG_CreateDiagnosis(kLogFlags, LOG_OUT_FILE, target);
}
