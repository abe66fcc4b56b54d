// LOGSYS: one-line diagnostic messages to a file, the console and/or a callback, filtered by level
// and category, prefixed with the level's name and optionally a time stamp. One log may be the
// default log, used whenever a write names no log.
#pragma once
#include <cstdint>

#include "engine/common/src/misc/dt.h"

struct MUTX;

// Message levels; the name written is that of the lowest set bit.
enum LOG_LEVEL : uint32_t {
  LOG_DEBUG = 1,
  LOG_MESSAGE = 2,
  LOG_INFO = 4,
  LOG_WARNING = 8,
  LOG_ERROR = 16,
  LOG_FAILURE = 32,
  LOG_PLAIN = 64,
};

// Format flags of a log.
enum LOG_FLAG : uint32_t {
  LOG_FLAG_DISABLED = 0x001,       // nothing is written
  LOG_FLAG_CRLF = 0x004,           // file lines end with "\r\n"
  LOG_FLAG_CR = 0x008,             // file lines end with "\r" (when LOG_FLAG_CRLF is clear)
  LOG_FLAG_NOPREFIX = 0x010,       // neither level name nor time is written
  LOG_FLAG_NOTIME = 0x020,         // no time stamp
  LOG_FLAG_CURRENTTIME = 0x040,    // time stamp of each message
  LOG_FLAG_CREATIONTIME = 0x080,   // time stamp of the log's creation
  LOG_FLAG_DEFAULT = 0x200,        // this log is the default log
  LOG_FLAG_NEWFILE = 0x400,        // create or truncate the file instead of appending
  LOG_FLAG_UTF8 = 0x800,           // the file gets the Windows-1252 texts as UTF-8 (a file for people)
};

// Outputs of a log; any combination.
enum LOG_OUTPUT : uint32_t {
  LOG_OUT_CALLBACK = 2,
  LOG_OUT_FILE = 4,
  LOG_OUT_CONSOLE = 8,
};

constexpr uint32_t LOG_ALL_CATEGORIES = 0xFFFFFFFFu;

// Receives the bare message text of the callback output; its status is ignored.
typedef int16_t (*LOG_CALLBACK)(const char* text);

struct LOG {
  uint32_t flags;          // LOG_FLAG bits
  MUTX* mutex;             // serialises writes and the close
  uint32_t levelMask;      // levels written (initially 127)
  uint32_t categoryMask;   // categories written (initially all)
  uint32_t outputs;        // LOG_OUTPUT bits
  const char* fileName;    // the caller's text, not copied
  int16_t file;            // base file layer handle, -1 = none
  char prefix[128];        // the line prefix being built
  char timeText[128];      // the time stamp being built
  DT created;              // local time at creation
  LOG_CALLBACK callback;   // target of the callback output, may be null
};

// Creates a log; opens its file unless the no-files switch is on (null name = "LOGFILE.TXT").
// Null when memory, the mutex or the file open fails.
LOG* LOG_Create(uint32_t flags, uint32_t outputs, const char* fileName);
// LOG_Create for a diagnosis log, which must never change what a program does: when its file cannot
// be opened, the log is made without the file output instead. Null only when memory or the mutex fails.
LOG* LOG_CreateDiagnosis(uint32_t flags, uint32_t outputs, const char* fileName);
// Closes the file, clears the log as default if it is, frees mutex and object; 0 or -1.
int16_t LOG_Close(LOG* log);
// Makes `log` the default log and sets its LOG_FLAG_DEFAULT (cleared on the previous default).
void LOG_SetDefault(LOG* log);
// Clears LOG_FLAG_DEFAULT of the current default log, if any, and the default pointer.
void LOG_ClearDefault();
// The current default log, or null.
LOG* LOG_GetDefault();
// Writes `text` (finished line, no line end) to log (null = default log) if level and category pass;
// 0, or -1 when there is no log at all or no text.
int16_t LOG_WriteCat(LOG* log, uint32_t level, uint32_t categories, const char* text);
// LOG_WriteCat with all categories.
int16_t LOG_Write(LOG* log, uint32_t level, const char* text);
// LOG_Write of a printf-style line (cut at 255 characters).
int16_t LOG_Printf(LOG* log, uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
// LOG_WriteCat with level LOG_PLAIN and all categories.
int16_t LOG_WritePlain(LOG* log, const char* text);
// ORs bits into the format flags; returns the new flags.
uint32_t LOG_AddFlags(LOG* log, uint32_t bits);
// ORs bits into the category mask; returns the new mask.
uint32_t LOG_AddCategories(LOG* log, uint32_t bits);
// Sets the callback output's function (null = none).
void LOG_SetCallback(LOG* log, LOG_CALLBACK callback);
// Switches all logging off: every write returns 0 at once.
void LOG_Off();
// Switches logging back on.
void LOG_On();
// Bars file output for logs created from now on.
void LOG_NoFiles();
// Allows file output again for logs created from now on.
void LOG_AllowFiles();
// Bars console output of every log, also where a log asks for it later (a program whose standard
// output carries its own results and whose logs go elsewhere).
void LOG_NoConsole();
// Allows console output again.
void LOG_AllowConsole();
