// Account roles by name.
#include "servers/zorbelix_server/accounts/account.h"

#include <cstring>

namespace {

constexpr const char* kRoleNames[] = {"user", "moderator", "operator"};

}  // namespace

const char* ACCOUNT_RoleName(ACCOUNT_ROLE role) {
  const auto index = static_cast<size_t>(role);
  return index < 3 ? kRoleNames[index] : "?";
}

bool ACCOUNT_RoleFromName(const char* word, ACCOUNT_ROLE* role) {
  for (size_t i = 0; i < 3; ++i) {
    if (std::strcmp(word, kRoleNames[i]) == 0) {
      *role = static_cast<ACCOUNT_ROLE>(i);
      return true;
    }
  }
  return false;
}
