// Account commands for operators.
#include "servers/zorbelix_server/user_commands.h"

#include <cstring>

#include "engine/common/src/base/tool_env.h"

namespace {

// The exit status is ToolEnv_Fail's; the header gives it as 1 with the reason on stderr.
int Fail(const std::string& reason) { return ToolEnv_Fail(reason); }

int List(ACCOUNT_STORE* store, std::FILE* out) {
  std::vector<ACCOUNT> accounts;
  // A store failure returns before anything is printed.
  if (store->List(&accounts) != STORE_RESULT::OK) return Fail(store->LastError());
  for (const ACCOUNT& a : accounts) {
    // Columns: name padded to 16, role to 9; "active " carries a trailing space so it is as wide
    // as "blocked" (7 characters).
    std::fprintf(out, "%-16s %-9s %s layer %d\n", a.name.c_str(), ACCOUNT_RoleName(a.role),
                 a.status == ACCOUNT_BLOCKED ? "blocked" : "active ", a.lastLayer);
  }
  return 0;
}

// Reads a password as one line of `input` and hashes it into *hash; 0, or the exit status of the
// failure (no line, a password the client cannot type, hashing failed) with the reason on stderr.
int ReadPassword(std::FILE* input, PASSWORD_COST cost, std::string* hash) {
  char line[256];
  if (!std::fgets(line, sizeof line, input)) return Fail("no password on standard input (one line)");
  // Cuts at the first CR or LF, so "abc\r\n" becomes "abc".
  line[std::strcspn(line, "\r\n")] = '\0';
  // A line holding only a line end counts the same as no line at all.
  if (line[0] == '\0') return Fail("no password on standard input (one line)");
  if (!ACCOUNT_PasswordTypeable(line)) return Fail(ACCOUNT_PASSWORD_RULE);
  *hash = PASSWORD_Hash(line, cost);
  // PASSWORD_Hash signals failure with an empty hash.
  return hash->empty() ? Fail("cannot hash the password") : 0;
}

int Add(ACCOUNT_STORE* store, const std::string& name, PASSWORD_COST cost, std::FILE* input) {
  // The name is checked before any input is read, so a bad name consumes no password line.
  if (!ACCOUNT_NameValid(name)) return Fail(ACCOUNT_NAME_RULE);
  ACCOUNT account;
  if (const int status = ReadPassword(input, cost, &account.passwordHash); status != 0) return status;
  account.name = name;
  account.look = {1, 1, 1, 1, 1};
  for (int32_t& stat : account.stats) stat = 4;
  // Only NAME_TAKEN gets its own message; every other failure reports the store's last error.
  switch (store->Create(&account)) {
    case STORE_RESULT::OK:
      return 0;
    case STORE_RESULT::NAME_TAKEN:
      return Fail("the name " + name + " is taken");
    default:
      return Fail(store->LastError());
  }
}

// The exit status of a change of the account named `name`.
int Changed(ACCOUNT_STORE* store, const std::string& name, STORE_RESULT result) {
  // NOT_FOUND gets a message naming the account; any other non-OK result reports the store's last
  // error.
  if (result == STORE_RESULT::NOT_FOUND) return Fail("no account is named " + name);
  return result == STORE_RESULT::OK ? 0 : Fail(store->LastError());
}

int NewPassword(ACCOUNT_STORE* store, const std::string& name, PASSWORD_COST cost, std::FILE* input) {
  std::string hash;
  // The password is read and hashed before the store is touched, so a missing account shows only
  // after input was consumed.
  if (const int status = ReadPassword(input, cost, &hash); status != 0) return status;
  return Changed(store, name, store->SetPasswordHash(name, hash));
}

}  // namespace

int WORLD_UserCommand(const std::vector<std::string>& command, ACCOUNT_STORE* store, PASSWORD_COST cost,
                      std::FILE* input, std::FILE* out) {
  // command[0] is "user". Every verb but list needs command[2], and the role case also needs
  // command[3].
  const std::string& verb = command[1];
  if (verb == "list") return List(store, out);
  const std::string& name = command[2];
  if (verb == "add") return Add(store, name, cost, input);
  if (verb == "password") return NewPassword(store, name, cost, input);
  if (verb == "delete") return Changed(store, name, store->Delete(name));
  if (verb == "block") return Changed(store, name, store->SetStatus(name, ACCOUNT_BLOCKED));
  if (verb == "unblock") return Changed(store, name, store->SetStatus(name, ACCOUNT_ACTIVE));
  // Any verb not matched above is handled as "role", with command[3] as the role's name.
  ACCOUNT_ROLE role;
  if (!ACCOUNT_RoleFromName(command[3].c_str(), &role)) return Fail("a role is user, moderator or operator");
  return Changed(store, name, store->SetRole(name, role));
}
