// Login messages from PLAYER_DATA and the registration data, and the login result texts.
#include "zorbelix_client/client/src/login/login_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Reason texts by login refusal code.
constexpr const char* kReasons[] = {
    "Allgemeiner Serverfehler.",                  // ZBX_LOGIN_SERVERERROR
    "User in Datenbank nicht gefunden.",          // ZBX_LOGIN_NOTFOUND
    "User ist bereits im Zorbel.",                // ZBX_LOGIN_ALREADYON
    "Username schon vorhanden!",                  // ZBX_LOGIN_NAMETAKEN
    "Zuviele User im Zorbel!",                    // ZBX_LOGIN_FULL
    "User konnte nicht angelegt werden.",         // ZBX_LOGIN_NOTCREATED
    "Userdaten konnten nicht geladen werden!",    // ZBX_LOGIN_NOTLOADED
    "User Status 0: Login abgelehnt!",            // ZBX_LOGIN_BLOCKED
    "Falsche Programmversion!",                   // ZBX_LOGIN_VERSION
};
// Holds 9, the number of reason texts; LOGIN_ReasonText uses it as the bound for valid codes.
constexpr int32_t kReasonCount = static_cast<int32_t>(sizeof kReasons / sizeof kReasons[0]);

// Copies `text` (at most `limit` bytes of it) into the zeroed `field` of N bytes, leaving its
// last byte zero.
template <size_t N>
void CopyText(char (&field)[N], const char* text, size_t limit = N - 1) {
  // strnlen stops at the first zero or at min(limit, N - 1), so the last byte of the field keeps
  // its zero. The field must therefore be zeroed beforehand.
  std::memcpy(field, text, strnlen(text, std::min(limit, N - 1)));
}

}  // namespace

ZBXM_FIRSTLOGIN LOGIN_FirstLoginMessage(const PLAYER_DATA& player, const REGISTRATION_DATA& registration,
                                        int16_t version, int16_t patch) {
  // Value-initialization zeroes every field, which CopyText relies on for termination and padding.
  ZBXM_FIRSTLOGIN message{};
  CopyText(message.name, player.Name());
  CopyText(message.password, player.Password());
  const char* person = registration.person;
  // The town takes at most the first 33 bytes of `person`; a town without a zero inside them is
  // cut at 33.
  CopyText(message.town, person, kRegistrationTownWidth);
  const char* mail = person + kRegistrationTownWidth;
  // The e-mail starts 33 bytes in and may use the remaining 67 bytes; CopyText cuts it further to
  // the width of message.mail.
  CopyText(message.mail, mail, sizeof registration.person - kRegistrationTownWidth);
  message.version = version;
  message.patch = patch;
  // The look indexes follow REGISTRATION_LOOK, so slots 0 and 5 are never read.
  message.hair = registration.look[REG_LOOK_HAIR];
  message.armLeft = registration.look[REG_LOOK_ARMLEFT];
  message.armRight = registration.look[REG_LOOK_ARMRIGHT];
  message.body = registration.look[REG_LOOK_BODY];
  message.sex = registration.look[REG_LOOK_SEX];
  // registration.hobbies is counted from 1, so message slot i takes registration slot i + 1. This
  // stays inside the five-element array only while kZbxHobbies is at most 4.
  for (int i = 0; i < kZbxHobbies; ++i) message.hobbies[i] = registration.hobbies[i + 1];
  for (int32_t& stat : message.stats) stat = kLoginStartStat;
  return message;
}

ZBXM_LOGIN LOGIN_LoginMessage(const PLAYER_DATA& player, int16_t version, int16_t patch) {
  ZBXM_LOGIN message{};
  CopyText(message.name, player.Name());
  CopyText(message.password, player.Password());
  message.version = version;
  message.patch = patch;
  return message;
}

const char* LOGIN_RefusedText() { return "Login nicht m\xF6glich!"; }

std::string LOGIN_ReasonText(int32_t code) {
  // Negative codes and codes of 9 or more fall through; code 12 gives "Unbekannter Grund (Code
  // 12)."
  if (code >= 0 && code < kReasonCount) return kReasons[code];
  char text[64];
  std::snprintf(text, sizeof text, "Unbekannter Grund (Code %d).", static_cast<int>(code));
  return text;
}

const char* LOGIN_AcceptedText() { return "Login erfolgreich!"; }
