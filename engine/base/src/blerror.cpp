// BASELIB ERROR: sentence building from the word table and the output channels.
#include "engine/base/src/blerror.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/base/src/bfile.h"

namespace {

// Word indices passed to SendBasicErrorMsg and SendDataErrorMsg select entries here; AppendWord
// reads any index outside 0..100 as entry 0.
constexpr const char* kWords[BLERR_WORD_COUNT] = {
    "???",      "open",     "close",      "alloc",    "lock",     "fill",     "seek",     "append",
    "read",     "write",    "get",        "put",      "check",    "file",     "memory",   "handle",
    "parameter", "object",  "checksum",   "block",    "missing",  "failed",   "enough",   "possible",
    "found",    "unexpected", "range",    "can not",  "free",     "not",      "no",       "out of",
    "left",     "corrupt",  "error",      "DOS",      "size",     "wrong",    "library",  "module",
    "system",   "path",     "valid",      "access",   "load",     "save",     "initilized", "offset",
    "pack",     "depack",   "copy",       "delete",   "buffer",   "option",   "directory", "clear",
    "is",       "data",     "mode",       "new",      "old",      "format",   "insert",   "search",
    "max",      "min",      "stack",      "name",     "move",     "replace",  "sort",     "syntax",
    "set",      "count",    "in",         "use",      "function", "list",     "queue",    "complete",
    "driver",   "input",    "output",     "availble", "already",  "address",  "table",    "for",
    "screen",   "display",  "status",     "array",    "bit",      "byte",     "text",     "map",
    "image",    "gfx",      "sound",      "music",    "stream",
};

// Indexed by the lowest set bit of a level, so level 24 (WARNING and INFO) has ctz 3 and reads
// "WARNING:"; a bit beyond the fifth gives an empty name.
constexpr const char* kLevelNames[] = {"! FAILURE:", "! CRITICAL:", "ERROR:", "WARNING:", "INFO:"};
constexpr int32_t kLevelNameCount = sizeof kLevelNames / sizeof kLevelNames[0];
// BuildAndSend reports and drops any word count outside 1..8.
constexpr int16_t kMaxWords = 8;
// The file name buffer holds 15 characters plus the terminator, so BLERR_SetFileName rejects
// longer names.
constexpr size_t kMaxFileName = 15;
// Lines are separated by carriage returns, as in WriteToFile; the banner is written only once,
// before the first message that reaches the file.
constexpr const char* kBanner = "-------------------\r Start of log file \r-------------------\r";

// The buffers are larger than the classic 256 characters so that a full path in the value text
// still fits; anything longer is cut, never written past the end.
struct ErrorState {
  // All five levels pass the level mask at first; only FAILURE is fatal, and the default handler
  // ends the program through exit(-1).
  uint16_t levelMask = 31;
  uint16_t outputs = BLERR_OUT_CONSOLE;
  uint16_t fatalMask = 1;
  BLERR_FatalHandler fatalHandler = std::exit;
  BLERR_MessageCallback callback = nullptr;
  char fileName[kMaxFileName + 1] = "MSG.LOG";
  bool firstWrite = true;
  char location[256] = "";
  char value[512] = "";
  char message[1024] = "";
};

// A single shared record: location, value and message buffers are reused by every message and have
// no lock.
ErrorState g_error;
// Set while a message is being sent on this thread; nested messages are dropped.
thread_local bool t_sending = false;

// Appends `text` to the zero-terminated `buffer` of `size` bytes, cutting what does not fit.
void Append(char* buffer, size_t size, const char* text) {
  size_t used = std::strlen(buffer);
  // A buffer holding size - 1 characters has room only for its terminator, so nothing is appended;
  // otherwise snprintf cuts the text to fit.
  if (used + 1 >= size) return;
  std::snprintf(buffer + used, size - used, "%s", text);
}

const char* LevelName(uint16_t level) {
  if (level == 0) return "";
  // __builtin_ctz is undefined for zero, which is why zero is handled above.
  int32_t bit = __builtin_ctz(level);
  return bit < kLevelNameCount ? kLevelNames[bit] : "";
}

// Appends one word with its first letter upper case (first word) or lower case (later words).
void AppendWord(int32_t index, bool first) {
  const char* word = kWords[index >= 0 && index < BLERR_WORD_COUNT ? index : 0];
  char cased[32];
  // The leading space separates each word from the text before it; 32 bytes hold the longest word
  // plus space and terminator.
  std::snprintf(cased, sizeof cased, " %s", word);
  unsigned char head = static_cast<unsigned char>(cased[1]);
  // Index 1 is the word's first letter after the space, so index 27 gives " Can not" as the first
  // word and " can not" later.
  cased[1] = static_cast<char>(first ? std::toupper(head) : std::tolower(head));
  Append(g_error.message, sizeof g_error.message, cased);
}

// Builds the sentence from the variadic word indices and sends it; `withValue` adds the value text.
void BuildAndSend(const char* caller, uint16_t level, int32_t count, va_list words, bool withValue) {
  if (count < 1 || count > kMaxWords) {
    char text[96];
    std::snprintf(text, sizeof text, "ERROR: BLERROR, %s: Wrong argument count.", caller);
    // This report bypasses the sentence buffers, so the message being built is not touched.
    BLERR_Send(BLERR_ERROR, text);
    return;
  }
  // Location text " MEM Get :" with level ERROR and words 27, 3 gives "ERROR: MEM Get : Can not
  // alloc."
  g_error.message[0] = '\0';
  Append(g_error.message, sizeof g_error.message, LevelName(level));
  Append(g_error.message, sizeof g_error.message, g_error.location);
  // Cleared here so a location applies to one message only.
  g_error.location[0] = '\0';
  // Variadic integer arguments arrive promoted to int, so they are read as int.
  for (int16_t i = 0; i < count; ++i) AppendWord(va_arg(words, int), i == 0);
  Append(g_error.message, sizeof g_error.message, ".");
  if (withValue) {
    Append(g_error.message, sizeof g_error.message, " (");
    Append(g_error.message, sizeof g_error.message, g_error.value);
    Append(g_error.message, sizeof g_error.message, ").");
  }
  BLERR_Send(level, g_error.message);
}

// Appends the text to the message file, preceded by the banner before the first message.
void WriteToFile(const char* text) {
  // The file is opened and closed for each message, so every line is written out at once; when
  // opening fails the file output is skipped silently.
  int16_t handle = OpenFile(g_error.fileName, BL_OPEN_APPEND);
  if (handle < 0) return;
  if (g_error.firstWrite) {
    WriteFile(handle, kBanner, static_cast<uint32_t>(std::strlen(kBanner)));
    g_error.firstWrite = false;
  }
  WriteFile(handle, text, static_cast<uint32_t>(std::strlen(text)));
  WriteFile(handle, "\r", 1);
  CloseFile(handle);
}

}  // namespace

void BLERR_SetLocation(const char* object, const char* module, const char* function) {
  // Ignored while sending so an output channel cannot overwrite the location of a message in
  // progress.
  if (t_sending) return;
  char* location = g_error.location;
  size_t size = sizeof g_error.location;
  // The leading space separates the location from the level name; (null, "MEM", "Get") gives " MEM
  // Get :".
  std::snprintf(location, size, " ");
  for (const char* part : {object, module, function}) {
    if (!part) continue;
    Append(location, size, part);
    Append(location, size, " ");
  }
  Append(location, size, ":");
}

void BLERR_SetValue(const char* format, ...) {
  if (t_sending) return;
  va_list args;
  va_start(args, format);
  // Cut to 511 characters plus terminator.
  std::vsnprintf(g_error.value, sizeof g_error.value, format, args);
  va_end(args);
}

void SendBasicErrorMsg(uint16_t level, int32_t count, ...) {
  if (t_sending) return;
  va_list words;
  va_start(words, count);
  BuildAndSend("SendBasicErrorMsg", level, count, words, false);
  va_end(words);
}

void SendDataErrorMsg(uint16_t level, int32_t count, ...) {
  if (t_sending) return;
  va_list words;
  va_start(words, count);
  BuildAndSend("SendDataErrorMsg", level, count, words, true);
  va_end(words);
}

void BLERR_Send(uint16_t level, const char* text) {
  if (t_sending || !(level & g_error.levelMask)) return;
  // Set before any output, so messages raised by printf, the file layer or the callback are
  // dropped instead of recursing.
  t_sending = true;
  if (g_error.outputs & BLERR_OUT_CONSOLE) std::printf("%s\n", text);
  if (g_error.outputs & BLERR_OUT_FILE) WriteToFile(text);
  if ((g_error.outputs & BLERR_OUT_CALLBACK) && g_error.callback) g_error.callback(text);
  // The texts are cleared and the flag reset before the fatal handler runs, so a handler that
  // returns leaves the module ready for new messages.
  g_error.message[0] = '\0';
  g_error.value[0] = '\0';
  g_error.location[0] = '\0';
  t_sending = false;
  if ((level & g_error.fatalMask) && g_error.fatalHandler) g_error.fatalHandler(-1);
}

void BLERR_SetLevelMask(uint16_t mask) { g_error.levelMask = mask; }
void BLERR_SetOutputs(uint16_t outputs) { g_error.outputs = outputs; }
void BLERR_SetFatalMask(uint16_t mask) { g_error.fatalMask = mask; }
void BLERR_SetFatalHandler(BLERR_FatalHandler handler) { g_error.fatalHandler = handler; }
void BLERR_SetCallback(BLERR_MessageCallback callback) { g_error.callback = callback; }

int16_t BLERR_SetFileName(const char* name) {
  // Exactly 15 characters is accepted; on failure the old name stays.
  if (!name || std::strlen(name) > kMaxFileName) return -1;
  std::snprintf(g_error.fileName, sizeof g_error.fileName, "%s", name);
  return 0;
}
