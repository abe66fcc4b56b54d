// Account commands for operators.
#include "servers/zorbelix_server/user_commands.h"

#include <cstring>

#include "engine/common/src/base/tool_env.h"

namespace {

constexpr size_t kPasswordMax = 63;

int Fail(const std::string& reason) { return ToolEnv_Fail(reason); }

int List(ACCOUNT_STORE* store, std::FILE* out) {
  std::vector<ACCOUNT> accounts;
  if (store->List(&accounts) != STORE_RESULT::OK) return Fail(store->LastError());
  for (const ACCOUNT& a : accounts) {
    std::fprintf(out, "%-16s %-9s %s layer %d\n", a.name.c_str(), ACCOUNT_RoleName(a.role),
                 a.status == ACCOUNT_BLOCKED ? "blocked" : "active ", a.lastLayer);
  }
  return 0;
}

// Reads one line without its line end; false at the end of the input or for an empty line.
bool ReadPassword(std::FILE* input, std::string* password) {
  char line[256];
  if (!std::fgets(line, sizeof line, input)) return false;
  line[std::strcspn(line, "\r\n")] = '\0';
  *password = line;
  return !password->empty();
}

int Add(ACCOUNT_STORE* store, const std::string& name, PASSWORD_COST cost, std::FILE* input) {
  if (name.empty() || name.size() > 16 ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos) {
    return Fail("a login name has 1 to 16 letters, digits or '_'");
  }
  std::string password;
  if (!ReadPassword(input, &password)) return Fail("no password on standard input (one line)");
  if (password.size() > kPasswordMax) return Fail("the password is longer than 63 characters");
  ACCOUNT account;
  account.name = name;
  account.look = {1, 1, 1, 1, 1};
  for (int32_t& stat : account.stats) stat = 4;
  account.passwordHash = PASSWORD_Hash(password, cost);
  if (account.passwordHash.empty()) return Fail("cannot hash the password");
  switch (store->Create(&account)) {
    case STORE_RESULT::OK:
      return 0;
    case STORE_RESULT::NAME_TAKEN:
      return Fail("the name " + name + " is taken");
    default:
      return Fail(store->LastError());
  }
}

// The exit status of a status or role change.
int Changed(ACCOUNT_STORE* store, const std::string& name, STORE_RESULT result) {
  if (result == STORE_RESULT::NOT_FOUND) return Fail("no account is named " + name);
  return result == STORE_RESULT::OK ? 0 : Fail(store->LastError());
}

}  // namespace

int WORLD_UserCommand(const std::vector<std::string>& command, ACCOUNT_STORE* store, PASSWORD_COST cost,
                      std::FILE* input, std::FILE* out) {
  const std::string& verb = command[1];
  if (verb == "list") return List(store, out);
  const std::string& name = command[2];
  if (verb == "add") return Add(store, name, cost, input);
  if (verb == "block") return Changed(store, name, store->SetStatus(name, ACCOUNT_BLOCKED));
  if (verb == "unblock") return Changed(store, name, store->SetStatus(name, ACCOUNT_ACTIVE));
  ACCOUNT_ROLE role;
  if (!ACCOUNT_RoleFromName(command[3].c_str(), &role)) return Fail("a role is user, moderator or operator");
  return Changed(store, name, store->SetRole(name, role));
}
