// The account stores (SQLite and PostgreSQL, each through the `database` setting) and the
// operator's account commands.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "servers/zorbelix_server/accounts/password.h"
#include "servers/zorbelix_server/accounts/password_workers.h"
#include "servers/zorbelix_server/accounts/sqlite_store.h"
#include "servers/zorbelix_server/accounts/store_open.h"
#include "servers/zorbelix_server/user_commands.h"
#include "servers/zorbelix_server/control/control_socket.h"
#include "servers/zorbelix_server/world/world_config.h"
#include "servers/zorbelix_server/world_options.h"
#include "tests/support/postgres_server.h"
#include "tests/world/world_harness.h"

namespace {

// Runs a user command with `input` on standard input; the exit status and what it printed.
int Command(ACCOUNT_STORE* store, std::vector<std::string> words, const std::string& input, std::string* out) {
  std::FILE* in = std::tmpfile();
  std::FILE* printed = std::tmpfile();
  std::fputs(input.c_str(), in);
  std::rewind(in);
  words.insert(words.begin(), "user");
  const int status = WORLD_UserCommand(words, store, PASSWORD_COST::MINIMUM, in, printed);
  std::rewind(printed);
  char buffer[4096] = {};
  out->assign(buffer, std::fread(buffer, 1, sizeof buffer - 1, printed));
  std::fclose(in);
  std::fclose(printed);
  return status;
}

enum class BACKEND { SQLITE, POSTGRES };

// A fresh, empty database of one kind, named as the `database` setting names it and opened through
// the same factory as the server's.
class AccountStores : public testing::TestWithParam<BACKEND> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PASSWORD_Init());
    if (GetParam() == BACKEND::SQLITE) {
      file_ = std::filesystem::temp_directory_path() / ("accounts_" + std::to_string(std::random_device()()) + ".db");
      database_ = file_.string();
    } else {
      std::string why;
      if (!PostgresServer::Installed(&why)) GTEST_SKIP() << why;
      postgres_ = PostgresServer::Shared(&why);
      ASSERT_NE(postgres_, nullptr) << why;
      database_ = postgres_->NewDatabase(&why);
      ASSERT_FALSE(database_.empty()) << why;
    }
    store_ = Open();
    ASSERT_NE(store_, nullptr);
  }

  void TearDown() override {
    store_.reset();
    if (file_.empty()) return;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_.string() + suffix);
  }

  // A new store on the test's database.
  std::unique_ptr<ACCOUNT_STORE> Open() {
    std::string error;
    std::unique_ptr<ACCOUNT_STORE> store = ACCOUNT_OpenStore(database_, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  // Closes the store and opens the database again.
  void Reopen() {
    store_.reset();
    store_ = Open();
    ASSERT_NE(store_, nullptr);
  }

  // Runs `sql` on the database past the store, as an older or newer server would have left it.
  void Raw(const std::string& sql) {
    if (GetParam() == BACKEND::SQLITE) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
      char* message = nullptr;
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
      sqlite3_free(message);
      sqlite3_close(db);
    } else {
      std::string error;
      EXPECT_TRUE(PostgresServer::Exec(database_, sql, &error)) << sql << ": " << error;
    }
  }

  // Writes `version` as the database's schema version.
  void SetSchemaVersion(int version) {
    Raw(GetParam() == BACKEND::SQLITE ? "PRAGMA user_version = " + std::to_string(version) + ";"
                                      : "UPDATE schema_version SET version = " + std::to_string(version) + ";");
  }

  // A new account `name` with a placeholder hash; its id.
  int64_t Add(const std::string& name) {
    ACCOUNT a;
    a.name = name;
    a.passwordHash = "hash";
    EXPECT_EQ(store_->Create(&a), STORE_RESULT::OK) << name << ": " << store_->LastError();
    return a.id;
  }

  std::filesystem::path file_;
  std::string database_;
  PostgresServer* postgres_ = nullptr;
  std::unique_ptr<ACCOUNT_STORE> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, AccountStores, testing::Values(BACKEND::SQLITE, BACKEND::POSTGRES),
                         [](const testing::TestParamInfo<BACKEND>& info) {
                           return info.param == BACKEND::SQLITE ? "SQLite" : "PostgreSQL";
                         });

TEST_P(AccountStores, OperatorCommandsAddBlockAndPromote) {
  ACCOUNT_STORE& store = *store_;
  std::string out;
  EXPECT_EQ(Command(&store, {"add", "Olaf"}, "s3cret\n", &out), 0);
  EXPECT_EQ(Command(&store, {"add", "olaf"}, "other\n", &out), 1);         // taken without regard to case
  EXPECT_EQ(Command(&store, {"add", "Emil"}, "", &out), 1);                // no password
  EXPECT_EQ(Command(&store, {"add", "Emil Meier"}, "pw\n", &out), 1);     // not a login name
  EXPECT_EQ(Command(&store, {"block", "OLAF"}, "", &out), 0);
  EXPECT_EQ(Command(&store, {"role", "olaf", "operator"}, "", &out), 0);
  EXPECT_EQ(Command(&store, {"role", "olaf", "king"}, "", &out), 1);
  EXPECT_EQ(Command(&store, {"unblock", "Nobody"}, "", &out), 1);
  ASSERT_EQ(Command(&store, {"list"}, "", &out), 0);
  EXPECT_EQ(out, "Olaf             operator  blocked layer -1\n");
  ACCOUNT olaf;
  ASSERT_EQ(store.Find("OLAF", &olaf), STORE_RESULT::OK);
  EXPECT_TRUE(PASSWORD_Verify("s3cret", olaf.passwordHash));
  EXPECT_FALSE(PASSWORD_Verify("s3cret ", olaf.passwordHash));
  EXPECT_EQ(olaf.passwordHash.find("s3cret"), std::string::npos);
}

// The client's password line takes 1 to 16 letters, digits and '_': nothing else can ever log in.
TEST(Accounts, PasswordsMustBeTypeableOnTheClientsPasswordLine) {
  ASSERT_TRUE(PASSWORD_Init());
  SQLITE_STORE store;
  ASSERT_TRUE(store.Open(":memory:"));
  const struct {
    const char* password;
    bool typeable;
  } cases[] = {
      {"a-long-password", false}, {"mit Leerzeichen", false}, {"K\xC3\xB6ln", false},
      {"abcdefghijklmnopq", false},  // 17 characters
      {"abcdefghijklmnop", true},    // 16
      {"Geheim_12", true},           {"x", true},
  };
  std::string out;
  ASSERT_EQ(Command(&store, {"add", "Olaf"}, "anfang_1\n", &out), 0);
  int next = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    const std::string name = "User" + std::to_string(next++);
    EXPECT_EQ(Command(&store, {"add", name}, std::string(c.password) + "\n", &out), c.typeable ? 0 : 1);
    ACCOUNT account;
    EXPECT_EQ(store.Find(name, &account), c.typeable ? STORE_RESULT::OK : STORE_RESULT::NOT_FOUND);
    // A new password obeys the same rule.
    EXPECT_EQ(Command(&store, {"password", "Olaf"}, std::string(c.password) + "\n", &out), c.typeable ? 0 : 1);
    ASSERT_EQ(store.Find("Olaf", &account), STORE_RESULT::OK);
    EXPECT_EQ(PASSWORD_Verify(c.password, account.passwordHash), c.typeable);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(Command(&store, {"add", "Anna"}, "a-long-password\n", &out), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tool: a password has 1 to 16 characters: letters A-Z and a-z, digits 0-9 and '_'\n");
}

// Jobs queued in a burst, some while the workers are busy, all come back once with their own
// result, collected only by polling as the server's main loop does.
TEST(Accounts, PasswordWorkersAnswerEveryJobOfABurst) {
  const std::string hash = PASSWORD_Hash("geheim", PASSWORD_COST::MINIMUM);
  ASSERT_FALSE(hash.empty());
  PASSWORD_WORKERS workers(2);
  std::map<uint64_t, bool> expected;
  for (uint64_t ticket = 1; ticket <= 12; ++ticket) {
    if (ticket % 3 == 0) {
      workers.Hash(ticket, "neu" + std::to_string(ticket), PASSWORD_COST::MINIMUM);
      expected[ticket] = true;
    } else {
      workers.Verify(ticket, ticket % 3 == 1 ? "geheim" : "falsch", hash);
      expected[ticket] = ticket % 3 == 1;
    }
  }
  std::map<uint64_t, PASSWORD_RESULT> results;
  for (int round = 0; round < 3000 && results.size() < expected.size(); ++round) {
    for (PASSWORD_RESULT& result : workers.Finished()) {
      EXPECT_TRUE(results.emplace(result.ticket, result).second) << "ticket " << result.ticket << " came back twice";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(results.size(), expected.size());
  for (const auto& [ticket, ok] : expected) {
    EXPECT_EQ(results[ticket].ok, ok) << "ticket " << ticket;
    if (ticket % 3 == 0) {
      EXPECT_TRUE(PASSWORD_Verify("neu" + std::to_string(ticket), results[ticket].hash));
    }
  }
}

TEST_P(AccountStores, APasswordIsChangedAndAnAccountDeletedByName) {
  ACCOUNT_STORE& store = *store_;
  std::string out;
  ASSERT_EQ(Command(&store, {"add", "Olaf"}, "alt_1\n", &out), 0);
  ASSERT_EQ(Command(&store, {"add", "Emil"}, "emil_1\n", &out), 0);
  EXPECT_EQ(Command(&store, {"password", "OLAF"}, "neu_2\n", &out), 0);
  EXPECT_EQ(Command(&store, {"password", "Olaf"}, "", &out), 1);          // no password given: unchanged
  EXPECT_EQ(Command(&store, {"password", "Nobody"}, "neu_2\n", &out), 1);
  ACCOUNT olaf;
  ASSERT_EQ(store.Find("Olaf", &olaf), STORE_RESULT::OK);
  EXPECT_TRUE(PASSWORD_Verify("neu_2", olaf.passwordHash));
  EXPECT_FALSE(PASSWORD_Verify("alt_1", olaf.passwordHash));
  EXPECT_EQ(Command(&store, {"delete", "olaf"}, "", &out), 0);
  EXPECT_EQ(store.Find("Olaf", &olaf), STORE_RESULT::NOT_FOUND);
  EXPECT_EQ(Command(&store, {"delete", "Olaf"}, "", &out), 1);
  ASSERT_EQ(Command(&store, {"list"}, "", &out), 0);
  EXPECT_EQ(out, "Emil             user      active  layer -1\n");
  // The name is free again.
  EXPECT_EQ(Command(&store, {"add", "Olaf"}, "wieder_3\n", &out), 0);
}

TEST(Accounts, TheCommandLineKnowsEveryUserCommand) {
  const struct {
    std::vector<const char*> words;
    bool valid;
  } cases[] = {
      {{"user", "password", "Olaf"}, true}, {{"user", "delete", "Olaf"}, true},
      {{"user", "password"}, false},        {{"user", "delete", "Olaf", "now"}, false},
      {{"user", "add", "Olaf"}, true},      {{"user", "rename", "Olaf"}, false},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("zorbelix_server"), const_cast<char*>("--config"),
                               const_cast<char*>("world.ini")};
    for (const char* w : c.words) argv.push_back(const_cast<char*>(w));
    WORLD_OPTIONS options;
    std::string problem;
    EXPECT_EQ(WORLD_ParseOptions(static_cast<int>(argv.size()), argv.data(), &options, &problem), c.valid)
        << c.words[1] << " " << problem;
  }
}

// Every field the world writes comes back as written after the database is opened again; name,
// password, status and role are the operator's and stay as they are.
TEST_P(AccountStores, WorldUpdatesLeaveStatusAndRoleAloneAndSurviveReopening) {
  ACCOUNT a;
  a.name = "Mia";
  a.passwordHash = PASSWORD_Hash("pw", PASSWORD_COST::MINIMUM);
  a.mail = "mia@k\xC3\xB6ln.de";
  a.town = "K\xC3\xB6ln";
  ASSERT_EQ(store_->Create(&a), STORE_RESULT::OK) << store_->LastError();
  ASSERT_NE(a.id, 0);
  ASSERT_NE(a.created, 0);
  ASSERT_EQ(store_->SetStatus("mia", ACCOUNT_BLOCKED), STORE_RESULT::OK);
  ASSERT_EQ(store_->SetRole("MIA", ACCOUNT_ROLE::MODERATOR), STORE_RESULT::OK);
  ACCOUNT changed = a;
  changed.name = "Other";
  changed.passwordHash = "not this";
  changed.status = ACCOUNT_ACTIVE;  // what a session loaded before the block still says
  changed.role = ACCOUNT_ROLE::USER;
  changed.mail = "m@b.de";
  changed.town = "M\xC3\xBCnchen";
  changed.look = {5, 3, 2, 4, 0};
  for (int i = 0; i < kZbxHobbies; ++i) changed.hobbies[i] = 10 + i;
  for (int i = 0; i < kZbxStats; ++i) changed.stats[i] = 20 + i;
  changed.heldItem = 12;
  changed.lastLayer = 2;
  changed.lastX = 7;
  changed.lastY = -3;
  changed.lastLogin = 4102444800;  // past 2^31
  ASSERT_EQ(store_->Update(changed), STORE_RESULT::OK) << store_->LastError();
  Reopen();
  ACCOUNT mia;
  ASSERT_EQ(store_->Find("mIA", &mia), STORE_RESULT::OK);
  EXPECT_EQ(mia.id, a.id);
  EXPECT_EQ(mia.name, "Mia");
  EXPECT_EQ(mia.passwordHash, a.passwordHash);
  EXPECT_EQ(mia.status, ACCOUNT_BLOCKED);
  EXPECT_EQ(mia.role, ACCOUNT_ROLE::MODERATOR);
  EXPECT_EQ(mia.created, a.created);
  EXPECT_EQ(mia.mail, changed.mail);
  EXPECT_EQ(mia.town, changed.town);
  EXPECT_EQ(std::vector<int16_t>({mia.look.hair, mia.look.armLeft, mia.look.armRight, mia.look.body, mia.look.sex}),
            std::vector<int16_t>({5, 3, 2, 4, 0}));
  EXPECT_EQ(std::vector<int32_t>(mia.hobbies, mia.hobbies + kZbxHobbies),
            std::vector<int32_t>(changed.hobbies, changed.hobbies + kZbxHobbies));
  EXPECT_EQ(std::vector<int32_t>(mia.stats, mia.stats + kZbxStats),
            std::vector<int32_t>(changed.stats, changed.stats + kZbxStats));
  EXPECT_EQ(mia.heldItem, 12);
  EXPECT_EQ(mia.lastLayer, 2);
  EXPECT_EQ(mia.lastX, 7);
  EXPECT_EQ(mia.lastY, -3);
  EXPECT_EQ(mia.lastLogin, 4102444800);
}

// Names are unique and found without regard to case; a change to an account that is not there
// says so instead of succeeding.
TEST_P(AccountStores, NamesIgnoreCaseAndMissingAccountsAreReported) {
  const int64_t anna = Add("Anna");
  Add("bob");
  Add("Carl");
  ACCOUNT twin;
  twin.name = "ANNA";
  twin.passwordHash = "hash";
  EXPECT_EQ(store_->Create(&twin), STORE_RESULT::NAME_TAKEN);
  ACCOUNT found;
  ASSERT_EQ(store_->Find("aNNa", &found), STORE_RESULT::OK);
  EXPECT_EQ(found.id, anna);
  std::vector<ACCOUNT> all;
  ASSERT_EQ(store_->List(&all), STORE_RESULT::OK);
  std::vector<std::string> names;
  for (const ACCOUNT& a : all) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Anna", "bob", "Carl"}));

  ACCOUNT ghost;
  ghost.id = anna + 1000;
  const struct {
    const char* call;
    STORE_RESULT result;
  } missing[] = {
      {"Find", store_->Find("Nobody", &found)},
      {"Update", store_->Update(ghost)},
      {"SetStatus", store_->SetStatus("Nobody", ACCOUNT_BLOCKED)},
      {"SetRole", store_->SetRole("Nobody", ACCOUNT_ROLE::OPERATOR)},
      {"SetPasswordHash", store_->SetPasswordHash("Nobody", "h")},
      {"Delete", store_->Delete("Nobody")},
      {"RemoveContact", store_->RemoveContact(anna, CONTACT_LIST::FRIENDS, ghost.id)},
  };
  for (const auto& m : missing) EXPECT_EQ(m.result, STORE_RESULT::NOT_FOUND) << m.call;
  // A name that is only similar in a SQL pattern's sense matches nothing.
  EXPECT_EQ(store_->Find("Ann_", &found), STORE_RESULT::NOT_FOUND);
  EXPECT_EQ(store_->Find("%", &found), STORE_RESULT::NOT_FOUND);
  EXPECT_EQ(store_->Find("Anna'; DROP TABLE accounts; --", &found), STORE_RESULT::NOT_FOUND);
  EXPECT_EQ(store_->Find("Anna", &found), STORE_RESULT::OK);
}

// Many walking users are saved in one call: unknown accounts are skipped, the last position given
// for an account wins, and nothing else of the account changes.
TEST_P(AccountStores, PositionsAreSavedTogether) {
  const int64_t anna = Add("Anna");
  const int64_t bob = Add("Bob");
  ASSERT_EQ(store_->SetStatus("Bob", ACCOUNT_BLOCKED), STORE_RESULT::OK);
  EXPECT_EQ(store_->SavePositions({}), STORE_RESULT::OK);
  ASSERT_EQ(store_->SavePositions({{anna, 1, 4, 5}, {bob + 500, 2, 2, 2}, {bob, 0, 9, 9}, {anna, 1, 6, 7}}),
            STORE_RESULT::OK)
      << store_->LastError();
  Reopen();
  ACCOUNT a, b;
  ASSERT_EQ(store_->Find("Anna", &a), STORE_RESULT::OK);
  ASSERT_EQ(store_->Find("Bob", &b), STORE_RESULT::OK);
  EXPECT_EQ(std::vector<int32_t>({a.lastLayer, a.lastX, a.lastY}), std::vector<int32_t>({1, 6, 7}));
  EXPECT_EQ(std::vector<int32_t>({b.lastLayer, b.lastX, b.lastY}), std::vector<int32_t>({0, 9, 9}));
  EXPECT_EQ(b.status, ACCOUNT_BLOCKED);
}

// Databases of the first schema hold their texts in Windows-1252; opening one converts them.
TEST(Accounts, OpeningAnOlderDatabaseConvertsItsTextsToUtf8) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "accounts_cp1252.db";
  std::filesystem::remove(file);
  {
    SQLITE_STORE store;
    ASSERT_TRUE(store.Open(file.string()));
    ACCOUNT a;
    a.name = "Anna";
    a.passwordHash = "hash";
    ASSERT_EQ(store.Create(&a), STORE_RESULT::OK);
    a.name = "Bob";
    ASSERT_EQ(store.Create(&a), STORE_RESULT::OK);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE accounts SET town = CAST(X'4BF66C6E' AS TEXT), mail = CAST(X'6140E42E6465' AS TEXT) "
                         "WHERE name = 'Anna'; UPDATE accounts SET town = 'Bonn' WHERE name = 'Bob'; "
                         "DROP TABLE contacts; PRAGMA user_version = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  SQLITE_STORE store;
  ASSERT_TRUE(store.Open(file.string())) << store.LastError();
  ACCOUNT anna, bob;
  ASSERT_EQ(store.Find("Anna", &anna), STORE_RESULT::OK);
  EXPECT_EQ(anna.town, "K\xC3\xB6ln");
  EXPECT_EQ(anna.mail, "a@\xC3\xA4.de");
  ASSERT_EQ(store.Find("Bob", &bob), STORE_RESULT::OK);
  EXPECT_EQ(bob.town, "Bonn");
  store.Close();
  // Opening it again changes nothing more.
  ASSERT_TRUE(store.Open(file.string()));
  ASSERT_EQ(store.Find("Anna", &anna), STORE_RESULT::OK);
  EXPECT_EQ(anna.town, "K\xC3\xB6ln");
  store.Close();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

// A database of schema 2 gains the lists at its next opening; its accounts stay.
TEST_P(AccountStores, ListsAreKeptByAccountOrderedByNameAndLeftByADeletedAccount) {
  int64_t ids[4] = {};
  const char* names[] = {"Anna", "bob", "Carl", "Dora"};
  for (int i = 0; i < 4; ++i) ids[i] = Add(names[i]);
  store_.reset();
  Raw("DROP TABLE contacts;");
  SetSchemaVersion(2);
  Reopen();

  const int64_t anna = ids[0];
  for (const int64_t other : {ids[3], ids[1], ids[2]}) {
    ASSERT_EQ(store_->AddContact(anna, CONTACT_LIST::FRIENDS, other), STORE_RESULT::OK) << store_->LastError();
  }
  ASSERT_EQ(store_->AddContact(anna, CONTACT_LIST::FRIENDS, ids[1]), STORE_RESULT::OK);  // twice: still once
  ASSERT_EQ(store_->AddContact(anna, CONTACT_LIST::IGNORED, ids[2]), STORE_RESULT::OK);
  EXPECT_EQ(store_->AddContact(anna, CONTACT_LIST::IGNORED, 9999), STORE_RESULT::NOT_FOUND);  // no such account
  std::vector<CONTACT> friends, ignored;
  ASSERT_EQ(store_->Contacts(anna, CONTACT_LIST::FRIENDS, &friends), STORE_RESULT::OK);
  std::vector<std::string> listed;
  for (const CONTACT& c : friends) listed.push_back(c.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"bob", "Carl", "Dora"}));  // without regard to case
  ASSERT_EQ(store_->Contacts(anna, CONTACT_LIST::IGNORED, &ignored), STORE_RESULT::OK);
  ASSERT_EQ(ignored.size(), 1u);
  EXPECT_EQ(ignored[0].id, ids[2]);

  EXPECT_EQ(store_->RemoveContact(anna, CONTACT_LIST::FRIENDS, ids[3]), STORE_RESULT::OK);
  EXPECT_EQ(store_->RemoveContact(anna, CONTACT_LIST::FRIENDS, ids[3]), STORE_RESULT::NOT_FOUND);
  // Carl's account goes: he leaves both of Anna's lists.
  ASSERT_EQ(store_->Delete("Carl"), STORE_RESULT::OK);
  Reopen();
  ASSERT_EQ(store_->Contacts(anna, CONTACT_LIST::FRIENDS, &friends), STORE_RESULT::OK);
  ASSERT_EQ(friends.size(), 1u);
  EXPECT_EQ(friends[0].name, "bob");
  ASSERT_EQ(store_->Contacts(anna, CONTACT_LIST::IGNORED, &ignored), STORE_RESULT::OK);
  EXPECT_TRUE(ignored.empty());
}

TEST_P(AccountStores, ANewerSchemaIsRefused) {
  Add("Anna");
  store_.reset();
  SetSchemaVersion(9);  // a later server version wrote schema 9
  std::string error;
  EXPECT_EQ(ACCOUNT_OpenStore(database_, &error), nullptr);
  EXPECT_EQ(error, "the database " + ACCOUNT_DatabaseForDisplay(database_) +
                       " has schema version 9, newer than this server's " +
                       std::to_string(SQLITE_STORE::kSchemaVersion));
  EXPECT_EQ(error.find(PostgresServer::kPassword), std::string::npos);
}

// An address is shown without its password wherever it carries one; a file name as it is.
TEST(AccountAddresses, PasswordsAreMaskedAndTheStoreIsChosenByTheSetting) {
  const struct {
    const char* database;
    bool server;
    const char* shown;
    std::vector<std::string> passwords;
  } cases[] = {
      {"world.db", false, "world.db", {}},
      {"/srv/postgresql://x.db", false, "/srv/postgresql://x.db", {}},
      {"postgresql://zorb:s3cret@db.example:5432/world", true, "postgresql://zorb:***@db.example:5432/world",
       {"s3cret"}},
      {"postgres://zorb:a%40b@/world?host=/run/pg", true, "postgres://zorb:***@/world?host=/run/pg", {"a%40b", "a@b"}},
      {"postgresql://zorb@db/world", true, "postgresql://zorb@db/world", {}},
      {"postgresql://db/world?sslmode=require&password=pw1&x=1", true,
       "postgresql://db/world?sslmode=require&password=***&x=1", {"pw1"}},
      {"postgresql://u:p1@db/w?password=p2", true, "postgresql://u:***@db/w?password=***", {"p2", "p1"}},
      {"postgresql://db:5432/world", true, "postgresql://db:5432/world", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.database);
    EXPECT_EQ(ACCOUNT_IsServerAddress(c.database), c.server);
    EXPECT_EQ(ACCOUNT_DatabaseForDisplay(c.database), c.shown);
    EXPECT_EQ(ACCOUNT_AddressPasswords(c.database), c.passwords);
  }
}

// The `database` setting: a file name is taken relative to world.ini, an address as it is; the
// control socket sits beside the database file, or beside world.ini for PostgreSQL.
TEST(AccountAddresses, TheDatabaseSettingAndTheControlSocketFollowTheKindOfStore) {
  const std::string address = "postgresql://zorb:pw@/world?host=/run/pg";
  const struct {
    std::string extra;
    std::string database;  // relative to the folder when it is a file
    std::string control;
  } cases[] = {
      {"", "world.db", "world.db-control"},
      {"database=accounts/a.db\n", "accounts/a.db", "accounts/a.db-control"},
      {"database=" + address + "\n", address, "world.ini-control"},
      {"database=" + address + "\ncontrol=run/node1\n", address, "run/node1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    worldtest::WorldFolder folder(c.extra);
    const std::string dir = std::filesystem::path(folder.Config()).parent_path().string() + "/";
    WORLD_CONFIG config;
    std::string error;
    ASSERT_TRUE(WORLD_LoadConfig(folder.Config(), &config, &error)) << error;
    EXPECT_EQ(config.database, ACCOUNT_IsServerAddress(c.database) ? c.database : dir + c.database);
    EXPECT_EQ(CONTROL_PathFor(config.control, config.database, folder.Config()), dir + c.control);
  }
}

// A fresh database on the shared PostgreSQL server; the test is skipped when PostgreSQL is not
// installed and fails when it will not start.
class PostgresStore : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!PostgresServer::Installed(&why)) GTEST_SKIP() << why;
    postgres_ = PostgresServer::Shared(&why);
    ASSERT_NE(postgres_, nullptr) << why;
    database_ = postgres_->NewDatabase(&why);
    ASSERT_FALSE(database_.empty()) << why;
  }

  PostgresServer* postgres_ = nullptr;
  std::string database_;
};

// A database the store cannot use is refused with the reason, and the address's password never
// appears in it.
TEST_F(PostgresStore, UnusableDatabasesAreRefusedWithoutShowingThePassword) {
  std::string error;
  const std::string latin1 = postgres_->NewDatabase(&error, "LATIN1");
  ASSERT_FALSE(latin1.empty()) << error;
  std::string wrongPassword = database_;
  wrongPassword.replace(wrongPassword.find(PostgresServer::kPassword), std::strlen(PostgresServer::kPassword),
                        "Wrong_pw_42");
  const std::string noDatabase = std::string("postgresql://zorbelix:") + PostgresServer::kPassword +
                                 "@/nosuchdb?host=" + postgres_->SocketFolder();
  const std::string noServer =
      std::string("postgresql://zorbelix:") + PostgresServer::kPassword + "@/test1?host=/nonexistent/folder";
  const struct {
    std::string address;
    const char* says;
  } cases[] = {
      {wrongPassword, "password authentication failed"},
      {noDatabase, "\"nosuchdb\" does not exist"},
      {noServer, "cannot connect"},
      {latin1, "keeps its texts in LATIN1; the accounts need a database created with ENCODING 'UTF8'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::string reason;
    EXPECT_EQ(ACCOUNT_OpenStore(c.address, &reason), nullptr);
    EXPECT_NE(reason.find("the database " + ACCOUNT_DatabaseForDisplay(c.address)), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    EXPECT_EQ(reason.find(PostgresServer::kPassword), std::string::npos) << reason;
    EXPECT_EQ(reason.find("Wrong_pw_42"), std::string::npos) << reason;
  }
}

// Several servers started at once on a new database build its schema once between them.
TEST_F(PostgresStore, ServersStartingTogetherMigrateOnce) {
  constexpr int kServers = 4;
  std::unique_ptr<ACCOUNT_STORE> stores[kServers];
  std::string errors[kServers];
  std::vector<std::thread> threads;
  for (int i = 0; i < kServers; ++i) {
    threads.emplace_back([&, i] { stores[i] = ACCOUNT_OpenStore(database_, &errors[i]); });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kServers; ++i) ASSERT_NE(stores[i], nullptr) << errors[i];
  ACCOUNT a;
  a.name = "Anna";
  a.passwordHash = "hash";
  ASSERT_EQ(stores[0]->Create(&a), STORE_RESULT::OK);
  ACCOUNT seen;
  EXPECT_EQ(stores[kServers - 1]->Find("anna", &seen), STORE_RESULT::OK);
}

// The connection to the database breaks (a restart, a network fault): reads and repeatable writes
// go on over a new connection; a creation that may or may not have happened is reported failed.
TEST_F(PostgresStore, ABrokenConnectionIsMadeAgain) {
  std::string error;
  std::unique_ptr<ACCOUNT_STORE> store = ACCOUNT_OpenStore(database_, &error);
  ASSERT_NE(store, nullptr) << error;
  ACCOUNT anna;
  anna.name = "Anna";
  anna.passwordHash = "hash";
  ASSERT_EQ(store->Create(&anna), STORE_RESULT::OK);
  const size_t nameAt = database_.find("@/") + 2;
  const std::string dbName = database_.substr(nameAt, database_.find('?') - nameAt);
  const std::string cut = "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + dbName +
                          "' AND pid <> pg_backend_pid();";

  ASSERT_TRUE(PostgresServer::Exec(database_, cut, &error)) << error;
  ACCOUNT found;
  EXPECT_EQ(store->Find("Anna", &found), STORE_RESULT::OK) << store->LastError();
  ASSERT_TRUE(PostgresServer::Exec(database_, cut, &error)) << error;
  anna.heldItem = 4;
  EXPECT_EQ(store->Update(anna), STORE_RESULT::OK) << store->LastError();

  ASSERT_TRUE(PostgresServer::Exec(database_, cut, &error)) << error;
  ACCOUNT bob;
  bob.name = "Bob";
  bob.passwordHash = "hash";
  EXPECT_EQ(store->Create(&bob), STORE_RESULT::FAILED);
  EXPECT_EQ(store->LastError().find(PostgresServer::kPassword), std::string::npos);
  EXPECT_EQ(store->Create(&bob), STORE_RESULT::OK) << store->LastError();
  ASSERT_EQ(store->Find("Anna", &found), STORE_RESULT::OK);
  EXPECT_EQ(found.heldItem, 4);
}

}  // namespace
