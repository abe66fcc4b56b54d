// The account store and the operator's account commands.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "servers/zorbelix_server/accounts/password.h"
#include "servers/zorbelix_server/accounts/sqlite_store.h"
#include "servers/zorbelix_server/user_commands.h"
#include "servers/zorbelix_server/world_options.h"

namespace {

// Runs a user command with `input` on standard input; the exit status and what it printed.
int Command(SQLITE_STORE* store, std::vector<std::string> words, const std::string& input, std::string* out) {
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

TEST(Accounts, OperatorCommandsAddBlockAndPromote) {
  ASSERT_TRUE(PASSWORD_Init());
  SQLITE_STORE store;
  ASSERT_TRUE(store.Open(":memory:"));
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

TEST(Accounts, APasswordIsChangedAndAnAccountDeletedByName) {
  ASSERT_TRUE(PASSWORD_Init());
  SQLITE_STORE store;
  ASSERT_TRUE(store.Open(":memory:"));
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

TEST(Accounts, WorldUpdatesLeaveStatusAndRoleAloneAndSurviveReopening) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "accounts_test.db";
  std::filesystem::remove(file);
  {
    SQLITE_STORE store;
    ASSERT_TRUE(store.Open(file.string()));
    ACCOUNT a;
    a.name = "Mia";
    a.passwordHash = PASSWORD_Hash("pw", PASSWORD_COST::MINIMUM);
    ASSERT_EQ(store.Create(&a), STORE_RESULT::OK);
    ASSERT_EQ(store.SetStatus("mia", ACCOUNT_BLOCKED), STORE_RESULT::OK);
    a.heldItem = 12;
    a.look.hair = 5;
    a.stats[4] = 9;
    a.lastLayer = 2;
    a.status = ACCOUNT_ACTIVE;  // what a session loaded before the block still says
    ASSERT_EQ(store.Update(a), STORE_RESULT::OK);
  }
  SQLITE_STORE again;
  ASSERT_TRUE(again.Open(file.string()));
  ACCOUNT mia;
  ASSERT_EQ(again.Find("MIA", &mia), STORE_RESULT::OK);
  EXPECT_EQ(mia.status, ACCOUNT_BLOCKED);
  EXPECT_EQ(mia.heldItem, 12);
  EXPECT_EQ(mia.look.hair, 5);
  EXPECT_EQ(mia.stats[4], 9);
  EXPECT_EQ(mia.lastLayer, 2);
  again.Close();
  std::filesystem::remove(file);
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
TEST(Accounts, ListsAreKeptByAccountOrderedByNameAndLeftByADeletedAccount) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "accounts_contacts.db";
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  int64_t ids[4] = {};
  {
    SQLITE_STORE store;
    ASSERT_TRUE(store.Open(file.string()));
    const char* names[] = {"Anna", "bob", "Carl", "Dora"};
    for (int i = 0; i < 4; ++i) {
      ACCOUNT a;
      a.name = names[i];
      a.passwordHash = "hash";
      ASSERT_EQ(store.Create(&a), STORE_RESULT::OK);
      ids[i] = a.id;
    }
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE contacts; PRAGMA user_version = 2;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  SQLITE_STORE store;
  ASSERT_TRUE(store.Open(file.string())) << store.LastError();
  const int64_t anna = ids[0];
  for (const int64_t other : {ids[3], ids[1], ids[2]}) {
    ASSERT_EQ(store.AddContact(anna, CONTACT_LIST::FRIENDS, other), STORE_RESULT::OK);
  }
  ASSERT_EQ(store.AddContact(anna, CONTACT_LIST::FRIENDS, ids[1]), STORE_RESULT::OK);  // twice: still once
  ASSERT_EQ(store.AddContact(anna, CONTACT_LIST::IGNORED, ids[2]), STORE_RESULT::OK);
  EXPECT_EQ(store.AddContact(anna, CONTACT_LIST::IGNORED, 9999), STORE_RESULT::NOT_FOUND);  // no such account
  std::vector<CONTACT> friends, ignored;
  ASSERT_EQ(store.Contacts(anna, CONTACT_LIST::FRIENDS, &friends), STORE_RESULT::OK);
  std::vector<std::string> names;
  for (const CONTACT& c : friends) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"bob", "Carl", "Dora"}));  // without regard to case
  ASSERT_EQ(store.Contacts(anna, CONTACT_LIST::IGNORED, &ignored), STORE_RESULT::OK);
  ASSERT_EQ(ignored.size(), 1u);
  EXPECT_EQ(ignored[0].id, ids[2]);

  EXPECT_EQ(store.RemoveContact(anna, CONTACT_LIST::FRIENDS, ids[3]), STORE_RESULT::OK);
  EXPECT_EQ(store.RemoveContact(anna, CONTACT_LIST::FRIENDS, ids[3]), STORE_RESULT::NOT_FOUND);
  // Carl's account goes: he leaves both of Anna's lists.
  ASSERT_EQ(store.Delete("Carl"), STORE_RESULT::OK);
  store.Close();
  ASSERT_TRUE(store.Open(file.string()));
  ASSERT_EQ(store.Contacts(anna, CONTACT_LIST::FRIENDS, &friends), STORE_RESULT::OK);
  ASSERT_EQ(friends.size(), 1u);
  EXPECT_EQ(friends[0].name, "bob");
  ASSERT_EQ(store.Contacts(anna, CONTACT_LIST::IGNORED, &ignored), STORE_RESULT::OK);
  EXPECT_TRUE(ignored.empty());
  store.Close();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

TEST(Accounts, ANewerSchemaIsRefused) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "accounts_newer.db";
  std::filesystem::remove(file);
  {
    SQLITE_STORE store;
    ASSERT_TRUE(store.Open(file.string()));
  }
  // A later server version wrote schema 9.
  std::FILE* f = std::fopen(file.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 60, SEEK_SET);  // the database header's user_version field (big-endian)
  const unsigned char nine[4] = {0, 0, 0, 9};
  std::fwrite(nine, 1, 4, f);
  std::fclose(f);
  SQLITE_STORE store;
  EXPECT_FALSE(store.Open(file.string()));
  EXPECT_EQ(store.LastError(), "the database " + file.string() + " has schema version 9, newer than this server's " +
                                   std::to_string(SQLITE_STORE::kSchemaVersion));
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
