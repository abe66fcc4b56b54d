// Finding the own figure's name in a chat line.
#include "zorbelix_client/client/src/login/chat_mention.h"

#include <cstring>

namespace {

// Letters, digits and '_' make up a word; in Windows-1252 also the accented letters from 0xC0 on
// (without the signs × and ÷) and Š, Œ, Ž, š, œ, ž, Ÿ.
bool IsWordChar(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
  return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

bool SameLetters(const unsigned char* at, const unsigned char* name, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (CHATMENTION_Lower(at[i]) != CHATMENTION_Lower(name[i])) return false;
  }
  return true;
}

// The spoken part: what follows the first ": ", or the whole text.
const char* SpokenPart(const char* text) {
  const char* colon = std::strstr(text, ": ");
  return colon ? colon + 2 : text;
}

}  // namespace

unsigned char CHATMENTION_Lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

bool CHATMENTION_Names(const char* text, const char* name) {
  if (!text || !name || !*name) return false;
  const auto* spoken = reinterpret_cast<const unsigned char*>(SpokenPart(text));
  const auto* wanted = reinterpret_cast<const unsigned char*>(name);
  const size_t textLength = std::strlen(reinterpret_cast<const char*>(spoken));
  const size_t nameLength = std::strlen(name);
  for (size_t at = 0; at + nameLength <= textLength; ++at) {
    if (at > 0 && IsWordChar(spoken[at - 1])) continue;
    if (at + nameLength < textLength && IsWordChar(spoken[at + nameLength])) continue;
    if (SameLetters(spoken + at, wanted, nameLength)) return true;
  }
  return false;
}
