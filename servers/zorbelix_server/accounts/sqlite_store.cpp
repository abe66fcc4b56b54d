// The SQLite account store.
#include "servers/zorbelix_server/accounts/sqlite_store.h"

#include <sqlite3.h>

#include <ctime>
#include <tuple>
#include <vector>

#include "engine/common/src/base/tool_text.h"

namespace {

// This order must match ReadRow's reads and, without the id, BindFields' binds and Create's column
// list; a new column means changing all of them.
constexpr const char* kColumns =
    "id, name, password_hash, mail, town, hair, arm_left, arm_right, body, sex, hobby0, hobby1, hobby2, hobby3, "
    "stat0, stat1, stat2, stat3, stat4, held_item, last_layer, last_x, last_y, status, role, created, last_login";

// Schema steps: entry i brings version i to version i + 1, with SQL, or with code where SQL cannot
// do it (null SQL).
constexpr const char* kMigrations[] = {
    "CREATE TABLE accounts ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " password_hash TEXT NOT NULL,"
    " mail TEXT NOT NULL DEFAULT '', town TEXT NOT NULL DEFAULT '',"
    " hair INTEGER NOT NULL DEFAULT 0, arm_left INTEGER NOT NULL DEFAULT 0, arm_right INTEGER NOT NULL DEFAULT 0,"
    " body INTEGER NOT NULL DEFAULT 0, sex INTEGER NOT NULL DEFAULT 1,"
    " hobby0 INTEGER NOT NULL DEFAULT 0, hobby1 INTEGER NOT NULL DEFAULT 0, hobby2 INTEGER NOT NULL DEFAULT 0,"
    " hobby3 INTEGER NOT NULL DEFAULT 0,"
    " stat0 INTEGER NOT NULL DEFAULT 4, stat1 INTEGER NOT NULL DEFAULT 4, stat2 INTEGER NOT NULL DEFAULT 4,"
    " stat3 INTEGER NOT NULL DEFAULT 4, stat4 INTEGER NOT NULL DEFAULT 4,"
    " held_item INTEGER NOT NULL DEFAULT -1, last_layer INTEGER NOT NULL DEFAULT -1,"
    " last_x INTEGER NOT NULL DEFAULT 0, last_y INTEGER NOT NULL DEFAULT 0,"
    " status INTEGER NOT NULL DEFAULT 1, role INTEGER NOT NULL DEFAULT 0,"
    " created INTEGER NOT NULL, last_login INTEGER NOT NULL DEFAULT 0);",
    nullptr,  // the texts from Windows-1252 to UTF-8 (ConvertTextsToUtf8)
};
// Keeps one migration entry per schema version step, so a database at version 0 runs every entry
// in turn to reach kSchemaVersion.
static_assert(sizeof kMigrations / sizeof kMigrations[0] == SQLITE_STORE::kSchemaVersion);

// A prepared statement that finalizes itself.
class Statement {
 public:
  // When the prepare fails stmt_ stays null, which operator bool reports; every caller checks it
  // before binding or stepping.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  // sqlite3_finalize of a null statement does nothing, so a failed prepare needs no special case
  // here.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as a ToolText_ToUtf8 result
  // may go away before the step; the explicit size keeps any embedded NULs.
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Binds every field but the id from parameter 1 on (name first), in the order of kColumns.
void BindFields(sqlite3_stmt* s, const ACCOUNT& a) {
  // SQLite parameters count from 1; name through lastLogin take ?1 to ?26, matching Create's
  // INSERT as long as hobbies and stats hold as many values as kColumns has hobby and stat
  // columns.
  int i = 1;
  BindText(s, i++, a.name);
  BindText(s, i++, a.passwordHash);
  BindText(s, i++, a.mail);
  BindText(s, i++, a.town);
  for (int16_t v : {a.look.hair, a.look.armLeft, a.look.armRight, a.look.body, a.look.sex}) sqlite3_bind_int(s, i++, v);
  for (int32_t v : a.hobbies) sqlite3_bind_int(s, i++, v);
  for (int32_t v : a.stats) sqlite3_bind_int(s, i++, v);
  sqlite3_bind_int(s, i++, a.heldItem);
  sqlite3_bind_int(s, i++, a.lastLayer);
  sqlite3_bind_int(s, i++, a.lastX);
  sqlite3_bind_int(s, i++, a.lastY);
  sqlite3_bind_int(s, i++, a.status);
  sqlite3_bind_int(s, i++, static_cast<int>(a.role));
  sqlite3_bind_int64(s, i++, a.created);
  sqlite3_bind_int64(s, i++, a.lastLogin);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  // A NULL column gives a null pointer and an empty string; the length is asked after the text, so
  // it is the byte count of the text just read.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Reads a row selected with kColumns.
ACCOUNT ReadRow(sqlite3_stmt* s) {
  ACCOUNT a;
  // c walks kColumns from id at 0, so each read lines up with its column only while the two orders
  // agree.
  int c = 0;
  a.id = sqlite3_column_int64(s, c++);
  a.name = ColumnText(s, c++);
  a.passwordHash = ColumnText(s, c++);
  a.mail = ColumnText(s, c++);
  a.town = ColumnText(s, c++);
  for (int16_t* v : {&a.look.hair, &a.look.armLeft, &a.look.armRight, &a.look.body, &a.look.sex}) {
    *v = static_cast<int16_t>(sqlite3_column_int(s, c++));
  }
  for (int32_t& v : a.hobbies) v = sqlite3_column_int(s, c++);
  for (int32_t& v : a.stats) v = sqlite3_column_int(s, c++);
  a.heldItem = sqlite3_column_int(s, c++);
  a.lastLayer = static_cast<int16_t>(sqlite3_column_int(s, c++));
  a.lastX = sqlite3_column_int(s, c++);
  a.lastY = sqlite3_column_int(s, c++);
  a.status = sqlite3_column_int(s, c++);
  a.role = static_cast<ACCOUNT_ROLE>(sqlite3_column_int(s, c++));
  a.created = sqlite3_column_int64(s, c++);
  a.lastLogin = sqlite3_column_int64(s, c++);
  return a;
}

}  // namespace

SQLITE_STORE::~SQLITE_STORE() { Close(); }

void SQLITE_STORE::Close() {
  // Resetting db_ makes Close repeatable: Open calls it first and the destructor calls it again.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

STORE_RESULT SQLITE_STORE::Fail(const char* what) {
  const std::string file = "the database " + path_;
  const std::string message = db_ ? sqlite3_errmsg(db_) : "no database";
  // Extended result codes keep the primary code in the low byte, so the mask sends their variants
  // to the cases below; with no handle the open itself failed, so it counts as SQLITE_CANTOPEN.
  switch (db_ ? sqlite3_errcode(db_) & 0xFF : SQLITE_CANTOPEN) {
    case SQLITE_NOTADB:
      error_ = file + " is not a database file (" + message + ")";
      break;
    case SQLITE_CORRUPT:
      error_ = file + " is damaged (" + message + "); restore it from a backup";
      break;
    case SQLITE_READONLY:
      error_ = file + " is read-only (" + message + "): the server writes it and the -wal and -shm files beside it";
      break;
    case SQLITE_CANTOPEN:
      error_ = "cannot open " + file + " (" + message + ")";
      break;
    case SQLITE_FULL:
      error_ = file + " cannot grow: the disk is full";
      break;
    default:
      // Only codes without a case of their own carry `what`; the named cases describe the state of
      // the file instead.
      error_ = file + ": " + what + ": " + message;
  }
  // Always FAILED, so callers can return Fail(...) directly, and bool callers compare it with OK
  // to get false.
  return STORE_RESULT::FAILED;
}

bool SQLITE_STORE::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  // The SQL text itself stands as `what` in the message.
  Fail(sql);
  return false;
}

bool SQLITE_STORE::Open(const std::string& path) {
  Close();
  path_ = path;
  // sqlite3_open_v2 usually hands back a handle even when it fails, so Fail can read its message
  // before Close releases it.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Fail("cannot open it");
    Close();
    return false;
  }
  // Another connection's lock on the same file is waited for up to 2000 ms instead of failing at
  // once with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 2000);
  // A commit reaches the write-ahead log before it returns, so a crash of the server loses nothing
  // it has answered; the log is flushed to the disk at each checkpoint rather than at each commit,
  // because the commits run on the world's main thread and one flush on a busy disk can take a
  // tenth of a second and more. Only a crash of the whole system can lose the latest commits.
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Migrate()) {
    // A failed setup closes the connection, so a failed Open keeps no half-configured handle.
    Close();
    return false;
  }
  return true;
}

bool SQLITE_STORE::Migrate() {
  Statement version(db_, "PRAGMA user_version;");
  if (!version || sqlite3_step(version.get()) != SQLITE_ROW) return Fail("cannot read the schema version") == STORE_RESULT::OK;
  const int stored = sqlite3_column_int(version.get(), 0);
  // A schema newer than this server's is refused with both versions in the message rather than
  // opened.
  if (stored > kSchemaVersion) {
    error_ = "the database " + path_ + " has schema version " + std::to_string(stored) + ", newer than this server's " +
             std::to_string(kSchemaVersion);
    return false;
  }
  if (stored == kSchemaVersion) return true;
  // IMMEDIATE takes the write lock at the start, so all steps and the version change commit
  // together or not at all.
  if (!Exec("BEGIN IMMEDIATE;")) return false;
  // Steps start at the stored version: a database at 1 runs only entry 1 and later ones, while a
  // new file at 0 runs them all, converting an empty table.
  for (int step = stored; step < kSchemaVersion; ++step) {
    // A null entry is a step done in code rather than SQL.
    if (kMigrations[step] ? !Exec(kMigrations[step]) : !ConvertTextsToUtf8()) {
      Exec("ROLLBACK;");
      return false;
    }
  }
  // The version is written inside the same transaction, so a failed step leaves the old version
  // and the steps run again at the next Open.
  const std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
  if (!Exec(setVersion.c_str()) || !Exec("COMMIT;")) {
    Exec("ROLLBACK;");
    return false;
  }
  return true;
}

bool SQLITE_STORE::ConvertTextsToUtf8() {
  // All rows are read and the SELECT finalized before any update, so the table is not changed
  // while it is being stepped.
  std::vector<std::tuple<int64_t, std::string, std::string>> rows;
  {
    Statement s(db_, "SELECT id, mail, town FROM accounts;");
    if (!s) return Fail("cannot read the texts") == STORE_RESULT::OK;
    int step;
    while ((step = sqlite3_step(s.get())) == SQLITE_ROW) {
      rows.emplace_back(sqlite3_column_int64(s.get(), 0), ColumnText(s.get(), 1), ColumnText(s.get(), 2));
    }
    if (step != SQLITE_DONE) return Fail("cannot read the texts") == STORE_RESULT::OK;
  }
  Statement s(db_, "UPDATE accounts SET mail = ?1, town = ?2 WHERE id = ?3;");
  if (!s) return Fail("cannot convert the texts") == STORE_RESULT::OK;
  for (const auto& [id, mail, town] : rows) {
    // Resetting before binding again lets one prepared UPDATE serve every row.
    sqlite3_reset(s.get());
    BindText(s.get(), 1, ToolText_ToUtf8(mail));
    BindText(s.get(), 2, ToolText_ToUtf8(town));
    sqlite3_bind_int64(s.get(), 3, id);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail("cannot convert the texts") == STORE_RESULT::OK;
  }
  return true;
}

STORE_RESULT SQLITE_STORE::Find(const std::string& name, ACCOUNT* account) {
  // The = comparison uses the column's NOCASE collation, so looking up "ann" finds "Ann".
  const std::string sql = std::string("SELECT ") + kColumns + " FROM accounts WHERE name = ?1;";
  Statement s(db_, sql.c_str());
  if (!s) return Fail("cannot look the account up");
  BindText(s.get(), 1, name);
  const int step = sqlite3_step(s.get());
  // No row is NOT_FOUND rather than an error, and `account` is left as it was.
  if (step == SQLITE_DONE) return STORE_RESULT::NOT_FOUND;
  if (step != SQLITE_ROW) return Fail("cannot look the account up");
  *account = ReadRow(s.get());
  return STORE_RESULT::OK;
}

STORE_RESULT SQLITE_STORE::Create(ACCOUNT* account) {
  // created is stamped here in seconds since the epoch, replacing the caller's value; the caller's
  // account changes only on success.
  const int64_t created = static_cast<int64_t>(std::time(nullptr));
  ACCOUNT fresh = *account;
  fresh.created = created;
  Statement s(db_,
              "INSERT INTO accounts (name, password_hash, mail, town, hair, arm_left, arm_right, body, sex, hobby0, "
              "hobby1, hobby2, hobby3, stat0, stat1, stat2, stat3, stat4, held_item, last_layer, last_x, last_y, "
              "status, role, created, last_login) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
              "?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26);");
  if (!s) return Fail("cannot create the account");
  BindFields(s.get(), fresh);
  const int step = sqlite3_step(s.get());
  // A constraint failure is read as the name being taken; the UNIQUE NOCASE name makes "Ann" and
  // "ann" clash.
  if (step == SQLITE_CONSTRAINT) return STORE_RESULT::NAME_TAKEN;
  if (step != SQLITE_DONE) return Fail("cannot create the account");
  // id is INTEGER PRIMARY KEY and so the rowid, which makes the last inserted rowid the new
  // account's id.
  fresh.id = sqlite3_last_insert_rowid(db_);
  *account = fresh;
  return STORE_RESULT::OK;
}

STORE_RESULT SQLITE_STORE::Update(const ACCOUNT& a) {
  // Name, password_hash, status, role and created are not written here; they change only through
  // their own setters or at creation.
  Statement s(db_,
              "UPDATE accounts SET mail = ?1, town = ?2, hair = ?3, arm_left = ?4, arm_right = ?5, body = ?6, "
              "sex = ?7, hobby0 = ?8, hobby1 = ?9, hobby2 = ?10, hobby3 = ?11, stat0 = ?12, stat1 = ?13, "
              "stat2 = ?14, stat3 = ?15, stat4 = ?16, held_item = ?17, last_layer = ?18, last_x = ?19, "
              "last_y = ?20, last_login = ?21 WHERE id = ?22;");
  if (!s) return Fail("cannot update the account");
  int i = 1;
  BindText(s.get(), i++, a.mail);
  BindText(s.get(), i++, a.town);
  for (int16_t v : {a.look.hair, a.look.armLeft, a.look.armRight, a.look.body, a.look.sex}) sqlite3_bind_int(s.get(), i++, v);
  for (int32_t v : a.hobbies) sqlite3_bind_int(s.get(), i++, v);
  for (int32_t v : a.stats) sqlite3_bind_int(s.get(), i++, v);
  // lastLayer is widened so that all four values share one initializer_list type.
  for (int32_t v : {a.heldItem, static_cast<int32_t>(a.lastLayer), a.lastX, a.lastY}) sqlite3_bind_int(s.get(), i++, v);
  sqlite3_bind_int64(s.get(), i++, a.lastLogin);
  sqlite3_bind_int64(s.get(), i++, a.id);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail("cannot update the account");
  // The row is matched by id; no change means the id no longer exists, giving NOT_FOUND.
  return sqlite3_changes(db_) == 1 ? STORE_RESULT::OK : STORE_RESULT::NOT_FOUND;
}

STORE_RESULT SQLITE_STORE::SavePositions(const std::vector<ACCOUNT_POSITION>& positions) {
  // An empty list opens no transaction at all.
  if (positions.empty()) return STORE_RESULT::OK;
  // One transaction means one commit for the whole list, and either every position is saved or
  // none is.
  if (!Exec("BEGIN IMMEDIATE;")) return STORE_RESULT::FAILED;
  {
    Statement s(db_, "UPDATE accounts SET last_layer = ?1, last_x = ?2, last_y = ?3 WHERE id = ?4;");
    bool written = static_cast<bool>(s);
    // The loop stops at the first failed row; written is already false when the prepare failed.
    for (size_t i = 0; written && i < positions.size(); ++i) {
      const ACCOUNT_POSITION& p = positions[i];
      sqlite3_reset(s.get());
      sqlite3_bind_int(s.get(), 1, p.layer);
      sqlite3_bind_int(s.get(), 2, p.x);
      sqlite3_bind_int(s.get(), 3, p.y);
      sqlite3_bind_int64(s.get(), 4, p.id);
      written = sqlite3_step(s.get()) == SQLITE_DONE;
    }
    if (!written) {
      Fail("cannot save the positions");
      // A failing ROLLBACK would overwrite error_ through Exec, so the positions error is saved
      // and put back.
      const std::string error = error_;
      Exec("ROLLBACK;");
      error_ = error;
      return STORE_RESULT::FAILED;
    }
  }
  // The statement's scope has closed by now, so it is finalized before COMMIT runs.
  return Exec("COMMIT;") ? STORE_RESULT::OK : STORE_RESULT::FAILED;
}

STORE_RESULT SQLITE_STORE::SetColumn(const char* column, const std::string& name, int value) {
  // `column` is pasted into the SQL, so only fixed column names such as those SetStatus and
  // SetRole pass may come here; only the value and name are bound.
  const std::string sql = std::string("UPDATE accounts SET ") + column + " = ?1 WHERE name = ?2;";
  Statement s(db_, sql.c_str());
  if (!s) return Fail("cannot change the account");
  sqlite3_bind_int(s.get(), 1, value);
  BindText(s.get(), 2, name);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail("cannot change the account");
  // The name matches without regard to case, through the column's NOCASE collation.
  return sqlite3_changes(db_) == 1 ? STORE_RESULT::OK : STORE_RESULT::NOT_FOUND;
}

STORE_RESULT SQLITE_STORE::SetStatus(const std::string& name, int32_t status) { return SetColumn("status", name, status); }

STORE_RESULT SQLITE_STORE::SetRole(const std::string& name, ACCOUNT_ROLE role) {
  return SetColumn("role", name, static_cast<int>(role));
}

STORE_RESULT SQLITE_STORE::SetPasswordHash(const std::string& name, const std::string& hash) {
  Statement s(db_, "UPDATE accounts SET password_hash = ?1 WHERE name = ?2;");
  if (!s) return Fail("cannot change the password");
  BindText(s.get(), 1, hash);
  BindText(s.get(), 2, name);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail("cannot change the password");
  return sqlite3_changes(db_) == 1 ? STORE_RESULT::OK : STORE_RESULT::NOT_FOUND;
}

STORE_RESULT SQLITE_STORE::Delete(const std::string& name) {
  Statement s(db_, "DELETE FROM accounts WHERE name = ?1;");
  if (!s) return Fail("cannot delete the account");
  BindText(s.get(), 1, name);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail("cannot delete the account");
  // Deleting an absent name is NOT_FOUND rather than a failure.
  return sqlite3_changes(db_) == 1 ? STORE_RESULT::OK : STORE_RESULT::NOT_FOUND;
}

STORE_RESULT SQLITE_STORE::List(std::vector<ACCOUNT>* accounts) {
  const std::string sql = std::string("SELECT ") + kColumns + " FROM accounts ORDER BY name;";
  Statement s(db_, sql.c_str());
  if (!s) return Fail("cannot list the accounts");
  // The caller's vector is cleared only once the prepare has succeeded; a step failure later
  // leaves it holding the rows read so far.
  accounts->clear();
  int step;
  while ((step = sqlite3_step(s.get())) == SQLITE_ROW) accounts->push_back(ReadRow(s.get()));
  return step == SQLITE_DONE ? STORE_RESULT::OK : Fail("cannot list the accounts");
}
