// The account store and the operator's account commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "servers/zorbelix_server/accounts/password.h"
#include "servers/zorbelix_server/accounts/sqlite_store.h"
#include "servers/zorbelix_server/user_commands.h"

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
