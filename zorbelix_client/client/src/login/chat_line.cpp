// The chat line's text and message.
#include "zorbelix_client/client/src/login/chat_line.h"

#include <cstdio>
#include <cstring>
#include <string>

bool CHATLINE_Build(const char* line, const char* ownName, int32_t ownId, int32_t partner, ZBXM_CHAT* message) {
  if (!line || !*line) return false;
  std::string text(line);
  // Only lines longer than 60 are resized: 75 characters become 61, while 60 or 61 stay as they
  // are.
  if (text.size() > kChatLineLimit) text.resize(kChatLineCut);
  *message = ZBXM_CHAT{};
  const char* format = partner != 0 ? "Privat von %s: %s" : "%s: %s";
  // snprintf cuts the name and line to the size of message->text and always ends the text with a
  // terminator.
  std::snprintf(message->text, sizeof message->text, format, ownName ? ownName : "", text.c_str());
  message->sender = ownId;
  message->partner = partner;
  message->privateFlag = partner != 0 ? 1 : 0;
  return true;
}

std::string CHATLINE_OwnPrivateEcho(const char* text, const char* ownName, const char* partnerName) {
  const std::string line = text ? text : "";
  const std::string prefix = std::string("Privat von ") + (ownName ? ownName : "") + ": ";
  // The prefix is built from `ownName` (empty when null), so an echo counts as its own only when
  // it starts with exactly "Privat von <ownName>: ".
  if (line.compare(0, prefix.size(), prefix) != 0) return line;
  return std::string("Privat an ") + (partnerName ? partnerName : "") + ": " + line.substr(prefix.size());
}
