// One account of the world: who a user is and what the world remembers of them between visits.
#pragma once
#include <cstdint>
#include <string>

#include "zorbelix_client/client/sharedsource/zbx_messages.h"

enum class ACCOUNT_ROLE : int32_t { USER = 0, MODERATOR = 1, OPERATOR = 2 };

// Account status 0 blocks the login (code 7); 1 is a normal account.
inline constexpr int32_t ACCOUNT_BLOCKED = 0;
inline constexpr int32_t ACCOUNT_ACTIVE = 1;

struct ACCOUNT {
  int64_t id = 0;              // the store's key, 0 before it is created
  std::string name;            // login name as registered (unique without regard to case)
  std::string passwordHash;    // Argon2id hash string, never the password
  std::string mail;            // UTF-8 (the wire's Windows-1252 is converted at the protocol's edge)
  std::string town;            // UTF-8
  ZBX_LOOK look{};
  int32_t hobbies[kZbxHobbies] = {};
  int32_t stats[kZbxStats] = {};
  int32_t heldItem = -1;       // item type, -1 nothing
  int16_t lastLayer = -1;      // -1: never on a layer
  int32_t lastX = 0;           // square
  int32_t lastY = 0;
  int32_t status = ACCOUNT_ACTIVE;
  ACCOUNT_ROLE role = ACCOUNT_ROLE::USER;
  int64_t created = 0;         // seconds since 1970
  int64_t lastLogin = 0;
};

// What the client's login page lets a user type for a login name and for a password.
inline constexpr size_t ACCOUNT_NAME_MAX = 16;
inline constexpr const char* ACCOUNT_NAME_RULE = "a login name has 1 to 16 letters, digits or '_'";
inline constexpr const char* ACCOUNT_PASSWORD_RULE =
    "a password has 1 to 16 characters: letters A-Z and a-z, digits 0-9 and '_'";

// True for a login name of 1 to 16 letters, digits or '_'.
bool ACCOUNT_NameValid(const std::string& name);
// True for a password the client's password line can hold: the same characters as a name.
bool ACCOUNT_PasswordTypeable(const std::string& password);

// The role's word for the command line and the logs: "user", "moderator", "operator".
const char* ACCOUNT_RoleName(ACCOUNT_ROLE role);
// The role named by `word`; false for any other word.
bool ACCOUNT_RoleFromName(const char* word, ACCOUNT_ROLE* role);
