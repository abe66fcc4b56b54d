// The account store in a PostgreSQL database: the same tables, columns and schema versions as the
// SQLite store, the version kept in a table of its own and migrated forward on open (under a lock,
// so that several servers starting at once migrate once). Every change is committed synchronously
// before a call returns; every query passes its values as parameters. Texts are UTF-8.
#pragma once
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/account_store.h"

struct pg_conn;

class PG_STORE : public ACCOUNT_STORE {
 public:
  // The versions count as in the SQLite store: 1 the accounts table, 2 texts in UTF-8 (which a
  // PostgreSQL database holds from the start), 3 the contacts table.
  static constexpr int kSchemaVersion = 3;

  PG_STORE() = default;
  ~PG_STORE() override;
  PG_STORE(const PG_STORE&) = delete;
  PG_STORE& operator=(const PG_STORE&) = delete;

  // Connects to `address` (postgresql://...) and brings its schema to kSchemaVersion; false with
  // LastError() when that fails, the database is not UTF-8 or its schema is newer.
  bool Open(const std::string& address);
  // Closes the connection; nothing is lost, every change was committed when it was made.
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
  // A query's result, cleared when it goes.
  class RESULT;

  // Whether a query may be sent again when the connection broke under it: not when running it
  // twice would differ from running it once (a creation, a deletion, a step of a transaction).
  enum class ATTEMPTS { ONCE, AGAIN_ON_A_NEW_CONNECTION };

  // Runs `sql` with `params` (text values for $1 on); a failure sets error_ with `what` and the
  // server's words. A connection found broken is made again before the query is sent.
  RESULT Run(const char* sql, const std::vector<std::string>& params, const char* what,
             ATTEMPTS attempts = ATTEMPTS::AGAIN_ON_A_NEW_CONNECTION);
  // Runs `sql` without parameters; false with error_ set.
  bool Exec(const char* sql, const char* what);
  // Connects again with the same address; false when that fails.
  bool Reconnect();
  // Sets up a new connection's session: UTF-8, synchronous commits, notices kept out of stderr.
  bool SetUpSession();
  // Rejects a database that does not keep its texts in UTF-8.
  bool CheckEncoding();
  // Brings the schema from its stored version to kSchemaVersion in one transaction.
  bool Migrate();
  // Remembers that `what` failed, with `detail` (the address's passwords taken out); FAILED.
  STORE_RESULT Fail(const char* what, const std::string& detail);
  // OK when a write changed one row, NOT_FOUND when none, FAILED when it did not run.
  static STORE_RESULT OneRowChanged(const RESULT& result);
  // Sets `column` of the account named `name` to `value`.
  STORE_RESULT ChangeByName(const char* column, const std::string& name, const std::string& value, const char* what);

  pg_conn* conn_ = nullptr;
  std::string shown_;                   // the address as logs may show it
  std::vector<std::string> passwords_;  // what must never appear in error_
  std::string error_;
};
