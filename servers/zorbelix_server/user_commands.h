// The operator's account commands on the command line: user list, add, password, delete, block,
// unblock, role.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/account_store.h"
#include "servers/zorbelix_server/accounts/password.h"

// Runs `command` ("user" and its arguments) against `store`, reading a password for "add" and
// "password" as one line of `input` (refused unless the client's password line can hold it) and
// writing results to `out`; the exit status (0, or 1 with the reason on stderr).
int WORLD_UserCommand(const std::vector<std::string>& command, ACCOUNT_STORE* store, PASSWORD_COST cost,
                      std::FILE* input, std::FILE* out);
