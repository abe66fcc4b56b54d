// The chat line the client sends when the user presses Enter: the typed line, cut to 61 characters
// when it is longer than 60, behind the own figure's name ("%s: %s"), or "Privat von %s: %s" when a
// private partner is set. Texts are Windows-1252.
#pragma once
#include <cstdint>
#include <string>

#include "zorbelix_client/client/sharedsource/zbx_messages.h"

inline constexpr int kChatLineLimit = 60;    // longer lines are cut ...
inline constexpr int kChatLineCut = 61;      // ... to this many characters

// Fills *message with the chat line `line` of the own figure (`ownName`, `ownId`) to everyone
// (`partner` 0) or privately to `partner`. False (nothing to send) for an empty line.
bool CHATLINE_Build(const char* line, const char* ownName, int32_t ownId, int32_t partner, ZBXM_CHAT* message);
// The line the sender sees when the server echoes its own private line `text` ("Privat von
// <ownName>: <line>"): "Privat an <partnerName>: <line>". Any other text comes back unchanged.
std::string CHATLINE_OwnPrivateEcho(const char* text, const char* ownName, const char* partnerName);
