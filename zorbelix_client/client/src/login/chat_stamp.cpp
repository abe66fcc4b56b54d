// The chat box's time stamps.
#include "zorbelix_client/client/src/login/chat_stamp.h"

#include <cctype>
#include <cstdio>

#include "engine/common/src/file/cfg.h"

namespace {

// Compares the lowered text with the five yes-words; null or any other text, such as "on " with a
// trailing blank, counts as no.
bool IsYes(const char* value) {
  if (!value) return false;
  std::string lower;
  for (const char* c = value; *c; ++c) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  for (const char* yes : {"1", "yes", "on", "true", "ja"}) {
    if (lower == yes) return true;
  }
  return false;
}

// Gives a result in 0..range-1 even for negative input: Wrapped(-1, 24) is ((-1 % 24) + 24) % 24 =
// 23, and Wrapped(25, 24) is 1.
int Wrapped(int value, int range) { return ((value % range) + range) % range; }

}  // namespace

bool CHATSTAMP_Enabled(const char* iniPath) {
  CFG* config = CFG_Open(iniPath);
  if (!config) return false;
  const bool on = IsYes(CFG_Get(config, kChatStampSection, kChatStampKey));
  CFG_Close(config);
  return on;
}

// Both values are wrapped to two digits, so the stamp needs 8 characters and its terminator, well
// inside 16 bytes. A null line gives the stamp alone.
std::string CHATSTAMP_Stamped(const char* line, int hour, int minute) {
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "[%02d:%02d] ", Wrapped(hour, 24), Wrapped(minute, 60));
  return std::string(stamp) + (line ? line : "");
}
