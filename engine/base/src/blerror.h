// BASELIB ERROR: base error messages composed from a fixed word table and sent to the console,
// the message file and/or a callback. The state is global and has no lock: one thread at a time
// builds a message. Messages raised while a message is being sent (for example by the message
// callback or by opening the message file) are dropped, so sending never recurses.
#pragma once
#include <cstdint>

// Error levels; a level's name is taken from its lowest set bit.
enum BLERR_LEVEL : uint16_t {
  BLERR_FAILURE = 1,   // "! FAILURE:"
  BLERR_CRITICAL = 2,  // "! CRITICAL:"
  BLERR_ERROR = 4,     // "ERROR:"
  BLERR_WARNING = 8,   // "WARNING:"
  BLERR_INFO = 16,     // "INFO:"
};

// Output channels, combined as a bit set.
enum BLERR_OUTPUT : uint16_t {
  BLERR_OUT_CONSOLE = 1,   // the text and a line feed on standard output
  BLERR_OUT_FILE = 2,      // appended to the message file through the base file layer
  BLERR_OUT_CALLBACK = 4,  // handed to the message callback
};

// Number of entries in the word table (indices 0..100; unknown indices read as word 0, "???").
constexpr int32_t BLERR_WORD_COUNT = 101;

// Function called with -1 after a message whose level is in the fatal mask.
typedef void (*BLERR_FatalHandler)(int code);
// Function receiving each finished message text.
typedef void (*BLERR_MessageCallback)(const char* text);

// Sets the location text " [object ]module function :" for the next message; null parts are left out.
void BLERR_SetLocation(const char* object, const char* module, const char* function);
// Formats the value text that SendDataErrorMsg appends in brackets (printf-style, cut to fit).
void BLERR_SetValue(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends "<level name><location> <Word> <word>...." built from `count` (1..8) word indices.
void SendBasicErrorMsg(uint16_t level, int32_t count, ...);
// Like SendBasicErrorMsg, followed by " (<value text>).".
void SendDataErrorMsg(uint16_t level, int32_t count, ...);
// Filters a finished text by the level mask, writes it to the chosen outputs, clears the location
// and value texts and calls the fatal handler when the level is in the fatal mask.
void BLERR_Send(uint16_t level, const char* text);

// Levels let through (initially 31).
void BLERR_SetLevelMask(uint16_t mask);
// Output channels, BLERR_OUTPUT bits (initially console).
void BLERR_SetOutputs(uint16_t outputs);
// Levels that call the fatal handler after sending (initially 1).
void BLERR_SetFatalMask(uint16_t mask);
// Fatal handler (initially the C run-time exit); null calls nothing.
void BLERR_SetFatalHandler(BLERR_FatalHandler handler);
// Message callback for output 4; null for none.
void BLERR_SetCallback(BLERR_MessageCallback callback);
// Message file name (initially "MSG.LOG"); -1 and unchanged when null or longer than 15 characters.
int16_t BLERR_SetFileName(const char* name);
