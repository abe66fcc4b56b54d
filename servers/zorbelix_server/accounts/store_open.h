// Choosing the account store from the `database` setting: a file name opens the SQLite store, a
// postgresql:// (or postgres://) address the PostgreSQL store. An address may carry a password;
// whatever is shown or logged of it goes through ACCOUNT_DatabaseForDisplay.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/account_store.h"

// True when `database` is a PostgreSQL address rather than an SQLite file name.
bool ACCOUNT_IsServerAddress(const std::string& database);
// True when a second store opened on `database` holds the same accounts (anything but SQLite's
// private in-memory database).
bool ACCOUNT_CanOpenTwice(const std::string& database);
// `database` fit for a log line: an address with its password (in the user part or a password=
// parameter) replaced by "***"; a file name as it is.
std::string ACCOUNT_DatabaseForDisplay(const std::string& database);
// Every password an address carries, as written and percent-decoded; none for a file name.
std::vector<std::string> ACCOUNT_AddressPasswords(const std::string& database);
// `text` with every occurrence of each of `secrets` replaced by "***".
std::string ACCOUNT_Scrubbed(std::string text, const std::vector<std::string>& secrets);
// Opens the store `database` names, bringing its schema up to date; null with the reason in *error
// (which never holds the address's password).
std::unique_ptr<ACCOUNT_STORE> ACCOUNT_OpenStore(const std::string& database, std::string* error);
