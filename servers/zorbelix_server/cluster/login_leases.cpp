// Login leases in PostgreSQL.
#include "servers/zorbelix_server/cluster/login_leases.h"

#include <libpq-fe.h>

#include "servers/zorbelix_server/accounts/store_open.h"

namespace {

// Discards the server's notices, such as the one for a table that already exists, instead of
// letting libpq print them.
void IgnoreNotice(void*, const char*) {}

// Creates the table once, under a lock, however many nodes start at the same time.
constexpr const char* kCreate =
    "BEGIN; SELECT pg_advisory_xact_lock(7072001);"
    " CREATE TABLE IF NOT EXISTS cluster_logins ("
    "account BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    " node TEXT NOT NULL, expires TIMESTAMPTZ NOT NULL);"
    " COMMIT;";

}  // namespace

// Closing also deletes this node's lease rows.
LOGIN_LEASES::~LOGIN_LEASES() { Close(); }

// Any open connection is closed first, which also gives its leases back.
bool LOGIN_LEASES::Open(const std::string& address, const std::string& node, int32_t seconds, std::string* error) {
  Close();
  node_ = node;
  seconds_ = std::to_string(seconds);
  shown_ = ACCOUNT_DatabaseForDisplay(address);
  passwords_ = ACCOUNT_AddressPasswords(address);
  const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
  const char* values[] = {"10", "zorbelix_server", address.c_str(), nullptr};
  // Passing 1 as expand_dbname lets the address be a full connection string or URI instead of just
  // a database name.
  conn_ = PQconnectdbParams(keys, values, 1);
  bool ok = conn_ && PQstatus(conn_) == CONNECTION_OK;
  if (!ok) {
    // Every error text is run through ACCOUNT_Scrubbed with the address's passwords before it is
    // kept.
    error_ = ACCOUNT_Scrubbed("the database " + shown_ + ": cannot connect: " +
                                  std::string(conn_ ? PQerrorMessage(conn_) : "out of memory"),
                              passwords_);
  } else {
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    PGresult* created = PQexec(conn_, kCreate);
    ok = PQresultStatus(created) == PGRES_COMMAND_OK;
    if (!ok) error_ = ACCOUNT_Scrubbed("the database " + shown_ + ": cannot create the login table: " + PQerrorMessage(conn_), passwords_);
    PQclear(created);
    // What an earlier run of this node held is no one's any more.
    ok = ok && Run("DELETE FROM cluster_logins WHERE node = $1", {node_}, "cannot drop the old logins") >= 0;
  }
  if (!ok) {
    *error = error_;
    while (!error->empty() && (error->back() == '\n' || error->back() == ' ')) error->pop_back();
    PQfinish(conn_);
    conn_ = nullptr;
  }
  return ok;
}

// Returns -1 when there is no connection or the statement fails; otherwise the number of rows
// returned or, for a plain command, the number changed. `first`, if given, receives the first
// column of the first row.
int LOGIN_LEASES::Run(const char* sql, const std::vector<std::string>& params, const char* what, std::string* first) {
  if (!conn_) return -1;
  // A broken connection gets one reconnect attempt before each statement.
  if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  PGresult* result =
      PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(result);
  int rows = -1;
  if (status == PGRES_TUPLES_OK) {
    rows = PQntuples(result);
    if (first && rows > 0 && PQnfields(result) > 0) *first = PQgetvalue(result, 0, 0);
  } else if (status == PGRES_COMMAND_OK) {
    rows = std::atoi(PQcmdTuples(result));
  } else {
    std::string detail = PQerrorMessage(conn_);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    error_ = ACCOUNT_Scrubbed("the database " + shown_ + ": " + what + ": " + detail, passwords_);
  }
  PQclear(result);
  return rows;
}

WORLD_PEERS::CLAIM LOGIN_LEASES::Claim(int64_t account) {
  // A row that is still running belongs to someone else: the insert then changes nothing.
  const int rows = Run(
      "INSERT INTO cluster_logins (account, node, expires) VALUES ($1, $2, now() + $3 * interval '1 second')"
      " ON CONFLICT (account) DO UPDATE SET node = EXCLUDED.node, expires = EXCLUDED.expires"
      " WHERE cluster_logins.expires < now() RETURNING node",
      {std::to_string(account), node_, seconds_}, "cannot take a login");
  if (rows < 0) return WORLD_PEERS::CLAIM::FAILED;
  // One returned row means this node now holds the lease; none means another unexpired lease
  // blocked it, which includes one held by this node itself.
  return rows == 1 ? WORLD_PEERS::CLAIM::OK : WORLD_PEERS::CLAIM::TAKEN;
}

void LOGIN_LEASES::Release(int64_t account) {
  // Only a lease this node holds is deleted.
  Run("DELETE FROM cluster_logins WHERE account = $1 AND node = $2", {std::to_string(account), node_},
      "cannot give a login back");
}

// Returns an empty string when no unexpired lease exists and when the query fails.
std::string LOGIN_LEASES::Holder(int64_t account) {
  std::string node;
  Run("SELECT node FROM cluster_logins WHERE account = $1 AND expires >= now()", {std::to_string(account)},
      "cannot look up a login", &node);
  return node;
}

bool LOGIN_LEASES::Renew() {
  // Extends every lease of this node at once; it must run more often than every `seconds` seconds,
  // or leases expire and Claim on other nodes can take them.
  return Run("UPDATE cluster_logins SET expires = now() + $2 * interval '1 second' WHERE node = $1", {node_, seconds_},
             "cannot renew the logins") >= 0;
}

void LOGIN_LEASES::Close() {
  if (!conn_) return;
  // Leases are deleted before the connection closes, so other nodes can claim these accounts at
  // once.
  Run("DELETE FROM cluster_logins WHERE node = $1", {node_}, "cannot give the logins back");
  PQfinish(conn_);
  conn_ = nullptr;
}
