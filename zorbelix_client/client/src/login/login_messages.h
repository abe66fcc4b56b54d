// The login messages the chat client sends once the connection is reported, and the texts it
// writes for the server's answer. Texts are Windows-1252.
#pragma once
#include <cstdint>
#include <string>

#include "zorbelix_client/client/sharedsource/zbx_messages.h"
#include "zorbelix_client/client/src/login/player_data.h"

inline constexpr int32_t kLoginStartStat = 4;  // every stat of a new user

// ZBXMSG_FIRSTLOGIN of a new user: name and password from `player`, version and patch level of the
// version header, look, hobbies 1..4, home town and e-mail from `registration`, every stat 4.
ZBXM_FIRSTLOGIN LOGIN_FirstLoginMessage(const PLAYER_DATA& player, const REGISTRATION_DATA& registration,
                                        int16_t version, int16_t patch);
// ZBXMSG_LOGIN of a known user: name and password from `player`, version and patch level.
ZBXM_LOGIN LOGIN_LoginMessage(const PLAYER_DATA& player, int16_t version, int16_t patch);

// The line written first for every refused login: "Login nicht möglich!".
const char* LOGIN_RefusedText();
// The reason of a refused login by its code 0..8; any other code gives "Unbekannter Grund (Code n)."
std::string LOGIN_ReasonText(int32_t code);
// The line written for an accepted login: "Login erfolgreich!".
const char* LOGIN_AcceptedText();
