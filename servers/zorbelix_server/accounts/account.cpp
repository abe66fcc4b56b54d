// Account roles by name.
#include "servers/zorbelix_server/accounts/account.h"

#include <cstring>

namespace {

constexpr const char* kRoleNames[] = {"user", "moderator", "operator"};
// ASCII letters, digits and '_' only.
constexpr const char* kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

bool OfNameCharacters(const std::string& text) {
  // "Bob_1" passes, while "", "bob!" and any text over ACCOUNT_NAME_MAX characters fail.
  return !text.empty() && text.size() <= ACCOUNT_NAME_MAX && text.find_first_not_of(kNameCharacters) == std::string::npos;
}

}  // namespace

bool ACCOUNT_NameValid(const std::string& name) { return OfNameCharacters(name); }

bool ACCOUNT_PasswordTypeable(const std::string& password) { return OfNameCharacters(password); }

const char* ACCOUNT_RoleName(ACCOUNT_ROLE role) {
  const auto index = static_cast<size_t>(role);
  // 3 is the number of entries in kRoleNames; any other role value gives "?".
  return index < 3 ? kRoleNames[index] : "?";
}

bool ACCOUNT_RoleFromName(const char* word, ACCOUNT_ROLE* role) {
  // The match is case-sensitive, so "User" fails; `role` is left unchanged when no word matches.
  for (size_t i = 0; i < 3; ++i) {
    if (std::strcmp(word, kRoleNames[i]) == 0) {
      *role = static_cast<ACCOUNT_ROLE>(i);
      return true;
    }
  }
  return false;
}
