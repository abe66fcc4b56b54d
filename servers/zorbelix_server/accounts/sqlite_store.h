// The account store in an SQLite database file (WAL mode, full sync on commit). The schema carries
// its version in the database's user_version and is migrated forward on open. Texts are UTF-8.
#pragma once
#include <string>

#include "servers/zorbelix_server/accounts/account_store.h"

struct sqlite3;

class SQLITE_STORE : public ACCOUNT_STORE {
 public:
  // 1: the accounts table; 2: its texts (mail, town) in UTF-8 instead of Windows-1252; 3: the
  // contacts table (ignore and friend lists).
  static constexpr int kSchemaVersion = 3;

  SQLITE_STORE() = default;
  ~SQLITE_STORE() override;
  SQLITE_STORE(const SQLITE_STORE&) = delete;
  SQLITE_STORE& operator=(const SQLITE_STORE&) = delete;

  // Opens (creating when missing) the database at `path` (":memory:" for a private one) and brings
  // its schema to kSchemaVersion; false with LastError() when that fails or the database is newer.
  bool Open(const std::string& path);
  // Closes the database; nothing is lost, every change was committed when it was made.
  void Close();

  STORE_RESULT Find(const std::string& name, ACCOUNT* account) override;
  STORE_RESULT Create(ACCOUNT* account) override;
  STORE_RESULT Update(const ACCOUNT& account) override;
  STORE_RESULT SavePositions(const std::vector<ACCOUNT_POSITION>& positions) override;
  STORE_RESULT SetStatus(const std::string& name, int32_t status) override;
  STORE_RESULT SetRole(const std::string& name, ACCOUNT_ROLE role) override;
  STORE_RESULT SetPasswordHash(const std::string& name, const std::string& hash) override;
  STORE_RESULT Delete(const std::string& name) override;
  STORE_RESULT List(std::vector<ACCOUNT>* accounts) override;
  STORE_RESULT Contacts(int64_t owner, CONTACT_LIST list, std::vector<CONTACT>* contacts) override;
  STORE_RESULT AddContact(int64_t owner, CONTACT_LIST list, int64_t other) override;
  STORE_RESULT RemoveContact(int64_t owner, CONTACT_LIST list, int64_t other) override;
  std::string LastError() const override { return error_; }

 private:
  // Runs `sql` (no results); false with error_ set.
  bool Exec(const char* sql);
  // Brings the schema from its stored version to kSchemaVersion in one transaction.
  bool Migrate();
  // Rewrites every account's texts from Windows-1252 to UTF-8 (a step of Migrate).
  bool ConvertTextsToUtf8();
  // Remembers the database's current error in words with the file's name (and `what` was being
  // done where the error says nothing of its own); returns FAILED.
  STORE_RESULT Fail(const char* what);
  // Sets one integer column of the account named `name`.
  STORE_RESULT SetColumn(const char* column, const std::string& name, int value);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string error_;
};
