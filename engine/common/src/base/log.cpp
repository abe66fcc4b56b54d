// LOGSYS: filtering, prefix building and the three outputs, serialised by the log's mutex.
#include "engine/common/src/base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/base/src/mutx.h"
#include "engine/platform/plat_charset.h"

namespace {

// All seven level bits, LOG_DEBUG (1) to LOG_PLAIN (64), so a new log writes every level until its
// mask is changed.
constexpr uint32_t kInitialLevelMask = 127;   // levels 1 to 64
constexpr const char* kDefaultFileName = "LOGFILE.TXT";

std::atomic<LOG*> g_defaultLog{nullptr};
// Process-wide switches: logging off is checked at every write, no-files only when a log is
// created, no-console at every console write.
std::atomic<int16_t> g_loggingOff{0};
std::atomic<int16_t> g_noFiles{0};
std::atomic<int16_t> g_noConsole{0};

// Name of the lowest set level bit; a value without one of the seven level bits reads as index 0.
const char* LevelName(uint32_t level) {
  static const char kNames[7][16] = {"**DEBUG: ", "MESSAGE: ", "INFO: ", "WARNING: ",
                                     "! ERROR: ", "! FAILURE: ", ": "};
  // The first set bit wins: level 24 (WARNING and ERROR) stops at bit 3 and reads "WARNING: ";
  // level 128 sets none of the seven and falls through to index 0.
  for (int index = 0; index < 7; ++index) {
    if (level & (1u << index)) return kNames[index];
  }
  return kNames[0];
}

// Builds the line prefix (level name and optional time stamp) in the log's own buffers.
const char* BuildPrefix(LOG* log, uint32_t level) {
  char* prefix = log->prefix;
  prefix[0] = '\0';
  if (log->flags & LOG_FLAG_NOPREFIX) return prefix;
  std::strcpy(prefix, LevelName(level));
  if (log->flags & LOG_FLAG_NOTIME) return prefix;
  DT stamp = log->created;
  // The stored creation time is kept only with LOG_FLAG_CREATIONTIME; otherwise the time of this
  // message is taken.
  if (!(log->flags & LOG_FLAG_CREATIONTIME)) stamp.DT_Now();
  stamp.DT_TextTime(log->timeText, sizeof log->timeText);
  size_t used = std::strlen(prefix);
  std::snprintf(prefix + used, sizeof log->prefix - used, "(%s) ", log->timeText);
  return prefix;
}

void WriteConsole(const LOG* log, const char* prefix, const char* text) {
  // A plain line without time stamp goes to the console bare: its level name is only a separator.
  const bool bare = (log->flags & LOG_FLAG_NOPREFIX) || std::strcmp(prefix, LevelName(LOG_PLAIN)) == 0;
  // The prefix equals the plain level's name exactly only when no time stamp was appended, so a
  // plain line with a time stamp keeps its prefix.
  if (!bare) std::printf("%s", prefix);
  // The console line always ends with "\n", whatever the file's line-end flags say.
  std::printf("%s\n", text);
}

// Writes a Windows-1252 text to the file as UTF-8, a piece at a time.
void WriteUtf8(int16_t file, const char* text) {
  // The lambda captures nothing, so the file handle travels through the context pointer to each
  // converted piece.
  PLAT_Cp1252ToUtf8Pieces(
      text,
      [](const char* utf8, size_t size, void* context) {
        WriteFile(*static_cast<int16_t*>(context), utf8, static_cast<uint32_t>(size));
      },
      &file);
}

void WriteToFile(const LOG* log, const char* prefix, const char* text) {
  // The handle stays -1 when the log was created without the file output.
  if (log->file < 0) return;
  if (!(log->flags & LOG_FLAG_NOPREFIX)) WriteFile(log->file, prefix, static_cast<uint32_t>(std::strlen(prefix)));
  if (log->flags & LOG_FLAG_UTF8) {
    WriteUtf8(log->file, text);
  } else {
    WriteFile(log->file, text, static_cast<uint32_t>(std::strlen(text)));
  }
  // CompleteFlags sets LOG_FLAG_CRLF when neither line end is chosen, so "\r" alone is written
  // only for LOG_FLAG_CR; with both set, CRLF wins.
  if (log->flags & LOG_FLAG_CRLF) {
    WriteFile(log->file, "\r\n", 2);
  } else {
    WriteFile(log->file, "\r", 1);
  }
}

// Fills in the defaults of the line end and time stamp choices.
uint32_t CompleteFlags(uint32_t flags) {
  // Example: flags 0 become 0x024 (CRLF and NOTIME); flags 0x048 (CR and CURRENTTIME) stay as they
  // are.
  if (!(flags & (LOG_FLAG_CRLF | LOG_FLAG_CR))) flags |= LOG_FLAG_CRLF;
  if (!(flags & (LOG_FLAG_NOTIME | LOG_FLAG_CURRENTTIME | LOG_FLAG_CREATIONTIME))) flags |= LOG_FLAG_NOTIME;
  return flags;
}

// Sets `bits` in one of the log's bit words under its mutex; the word's new value.
uint32_t AddBits(LOG* log, uint32_t LOG::*word, uint32_t bits) {
  MUTX_Lock(log->mutex, 1);
  // The member pointer lets one helper update either flags or categoryMask; the new value is read
  // before the unlock.
  const uint32_t value = log->*word |= bits;
  MUTX_Unlock(log->mutex);
  return value;
}

}  // namespace

LOG* LOG_Create(uint32_t flags, uint32_t outputs, const char* fileName) {
  LOG* log = BL_NEW LOG{};
  if (!log) return nullptr;
  log->mutex = MUTX_Create(0);
  if (!log->mutex) {
    delete log;
    return nullptr;
  }
  log->levelMask = kInitialLevelMask;
  log->categoryMask = LOG_ALL_CATEGORIES;
  log->outputs = outputs;
  log->flags = CompleteFlags(flags);
  log->fileName = fileName;
  log->file = -1;
  log->created.DT_Now();
  // The no-files switch is read only here, so it bars the file of logs created later and leaves
  // files already open alone.
  if (g_noFiles.load()) log->outputs &= ~static_cast<uint32_t>(LOG_OUT_FILE);
  if (!(log->outputs & LOG_OUT_FILE)) return log;
  if (!log->fileName) log->fileName = kDefaultFileName;
  log->file = OpenFile(log->fileName, (log->flags & LOG_FLAG_NEWFILE) ? BL_OPEN_NEW : BL_OPEN_APPEND);
  // A failed open destroys the mutex and frees the log; LOG_CreateDiagnosis relies on this null to
  // retry without the file.
  if (log->file < 0) {
    MUTX_Destroy(log->mutex);
    delete log;
    return nullptr;
  }
  return log;
}

LOG* LOG_CreateDiagnosis(uint32_t flags, uint32_t outputs, const char* fileName) {
  LOG* log = LOG_Create(flags, outputs, fileName);
  // A retry helps only when the file output was asked for; without it the failure came from memory
  // or the mutex.
  if (log || !(outputs & LOG_OUT_FILE)) return log;
  return LOG_Create(flags, outputs & ~static_cast<uint32_t>(LOG_OUT_FILE), fileName);
}

int16_t LOG_Close(LOG* log) {
  if (!log) return -1;
  LOG* expected = log;
  // Clears the default pointer only while it still points at this log, leaving another default
  // untouched.
  g_defaultLog.compare_exchange_strong(expected, nullptr);
  MUTX_Lock(log->mutex, 1);
  if ((log->outputs & LOG_OUT_FILE) && log->file >= 0) {
    CloseFile(log->file);
    log->file = -1;
  }
  log->flags &= ~static_cast<uint32_t>(LOG_FLAG_DEFAULT);
  MUTX_Unlock(log->mutex);
  if (MUTX_Destroy(log->mutex) != 0) return -1;
  delete log;
  return 0;
}

void LOG_SetDefault(LOG* log) {
  // Clearing first drops LOG_FLAG_DEFAULT from the previous default; a null log just leaves no
  // default.
  LOG_ClearDefault();
  if (!log) return;
  LOG_AddFlags(log, LOG_FLAG_DEFAULT);
  g_defaultLog.store(log);
}

void LOG_ClearDefault() {
  LOG* previous = g_defaultLog.exchange(nullptr);
  if (!previous) return;
  MUTX_Lock(previous->mutex, 1);
  previous->flags &= ~static_cast<uint32_t>(LOG_FLAG_DEFAULT);
  MUTX_Unlock(previous->mutex);
}

LOG* LOG_GetDefault() { return g_defaultLog.load(); }

int16_t LOG_WriteCat(LOG* log, uint32_t level, uint32_t categories, const char* text) {
  if (!log) log = g_defaultLog.load();
  if (!log || !text) return -1;
  // Checked before locking; a write while logging is off still counts as success.
  if (g_loggingOff.load()) return 0;
  MUTX_Lock(log->mutex, 1);
  // Level and category must each share a bit with the log's masks: level 8 passes the initial mask
  // 127, categories 0 never pass.
  bool wanted = !(log->flags & LOG_FLAG_DISABLED) && (categories & log->categoryMask) && (level & log->levelMask);
  if (wanted) {
    const char* prefix = BuildPrefix(log, level);
    if ((log->outputs & LOG_OUT_CONSOLE) && !g_noConsole.load()) WriteConsole(log, prefix, text);
    if (log->outputs & LOG_OUT_FILE) WriteToFile(log, prefix, text);
    // The callback gets the bare text, without prefix or line end, while the log's mutex is held.
    if ((log->outputs & LOG_OUT_CALLBACK) && log->callback) log->callback(text);
  }
  MUTX_Unlock(log->mutex);
  return 0;
}

int16_t LOG_Write(LOG* log, uint32_t level, const char* text) {
  return LOG_WriteCat(log, level, LOG_ALL_CATEGORIES, text);
}

int16_t LOG_Printf(LOG* log, uint32_t level, const char* format, ...) {
  // vsnprintf stops at 255 characters plus the terminator, so longer lines are cut rather than
  // overflowing.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return LOG_Write(log, level, text);
}

int16_t LOG_WritePlain(LOG* log, const char* text) { return LOG_WriteCat(log, LOG_PLAIN, LOG_ALL_CATEGORIES, text); }

uint32_t LOG_AddFlags(LOG* log, uint32_t bits) { return log ? AddBits(log, &LOG::flags, bits) : 0; }

uint32_t LOG_AddCategories(LOG* log, uint32_t bits) { return log ? AddBits(log, &LOG::categoryMask, bits) : 0; }

void LOG_SetCallback(LOG* log, LOG_CALLBACK callback) {
  if (!log) return;
  MUTX_Lock(log->mutex, 1);
  log->callback = callback;
  MUTX_Unlock(log->mutex);
}

void LOG_Off() { g_loggingOff.store(1); }

void LOG_On() { g_loggingOff.store(0); }

void LOG_NoFiles() { g_noFiles.store(1); }

void LOG_AllowFiles() { g_noFiles.store(0); }

void LOG_NoConsole() { g_noConsole.store(1); }

void LOG_AllowConsole() { g_noConsole.store(0); }
