// "connect.set" and the first-start entries from "zorbel.ini".
#include "zorbelix_client/client/src/login/connect_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/common/file/scratch_dir.h"
#include "tests/common/log/log_capture.h"

namespace {

// A "connect.set" record with the given fields at their offsets.
std::string SetRecord(const std::string& login, const std::string& password, const std::string& server) {
  // Fields sit at bytes 0, 33 and 66 of a zero-filled record of kConnectSetSize bytes, so the
  // unused bytes end each text. A field longer than its 33-byte slot would overwrite the start of
  // the next field.
  std::string record(kConnectSetSize, '\0');
  record.replace(0, login.size(), login);
  record.replace(33, password.size(), password);
  record.replace(66, server.size(), server);
  return record;
}

// Compares whole lines, so a log text that only contains the expected words does not count.
bool Logged(const std::string& line) {
  const std::vector<std::string>& lines = LogCapture::Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// scratch_ is declared before set_ and ini_, and members are built in declaration order, so File()
// is called on a folder that already exists. Neither file exists until a test writes it.
class ConnectSetTest : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  LogCapture capture_;
  const std::string set_ = scratch_.File("connect.set");
  const std::string ini_ = scratch_.File("zorbel.ini");
};

// Writing keeps the password out of the file and out of every captured log line, and reading the
// record back gives an empty password.
TEST_F(ConnectSetTest, WritesNameAndServerAndZerosForThePassword) {
  CONNECT_ENTRIES entries;
  std::strcpy(entries.login, "anna_b");
  std::strcpy(entries.password, "geheim99");
  std::strcpy(entries.server, "welt.example");
  ASSERT_TRUE(CONNECT_WriteSet(set_.c_str(), entries));

  const std::string written = ScratchDir::Read(set_);
  EXPECT_EQ(written, SetRecord("anna_b", "", "welt.example"));
  EXPECT_EQ(written.find("geheim99"), std::string::npos);
  for (const std::string& line : LogCapture::Lines()) EXPECT_EQ(line.find("geheim99"), std::string::npos) << line;

  CONNECT_ENTRIES read;
  ASSERT_TRUE(CONNECT_ReadSet(set_.c_str(), &read));
  EXPECT_STREQ(read.login, "anna_b");
  EXPECT_STREQ(read.password, "");
  EXPECT_STREQ(read.server, "welt.example");
}

// A password slot that holds text is read as the prefill, and a readable set file takes priority
// over every ini entry.
TEST_F(ConnectSetTest, PasswordFieldWithTextPrefillsThePassword) {
  ScratchDir::Write(set_, SetRecord("bert", "alt123", "zorbel"));
  ScratchDir::Write(ini_, "[connect_data]\nlogin=ini\npassword=inipass\nserver=iniserver\n");
  CONNECT_ENTRIES entries = CONNECT_InitialEntries(set_.c_str(), ini_.c_str());
  EXPECT_STREQ(entries.login, "bert");
  EXPECT_STREQ(entries.password, "alt123");
  EXPECT_STREQ(entries.server, "zorbel");
}

// With no zero byte anywhere, reading cuts the login and password at 32 characters and the server
// at 64, so no field runs into the next.
TEST_F(ConnectSetTest, UnterminatedFieldsAreCutWithinTheirWidth) {
  ScratchDir::Write(set_, std::string(kConnectSetSize, 'x'));
  CONNECT_ENTRIES entries;
  ASSERT_TRUE(CONNECT_ReadSet(set_.c_str(), &entries));
  EXPECT_EQ(std::string(entries.login), std::string(32, 'x'));
  EXPECT_EQ(std::string(entries.password), std::string(32, 'x'));
  EXPECT_EQ(std::string(entries.server), std::string(64, 'x'));
}

// Sizes 0, 130 and 132 are all refused without touching the entries. The ini keys are then used:
// blanks around '=' are dropped and a missing key gives an empty text.
TEST_F(ConnectSetTest, FileOfAnotherSizeIsRefusedAndTheIniIsUsed) {
  for (size_t size : {size_t{0}, size_t{130}, size_t{132}}) {
    SCOPED_TRACE(size);
    ScratchDir::Write(set_, std::string(size, 'y'));
    ScratchDir::Write(ini_, "[connect_data]\nlogin = carla\nserver = fallback\n");
    CONNECT_ENTRIES entries;
    EXPECT_FALSE(CONNECT_ReadSet(set_.c_str(), &entries));
    EXPECT_STREQ(entries.login, "");  // untouched
    entries = CONNECT_InitialEntries(set_.c_str(), ini_.c_str());
    EXPECT_STREQ(entries.login, "carla");
    EXPECT_STREQ(entries.password, "");  // key missing
    EXPECT_STREQ(entries.server, "fallback");
  }
}

// Only keys of the connect_data section count, so the login in the other section and the extra
// port key are ignored. A missing set file on its own logs nothing.
TEST_F(ConnectSetTest, MissingSetTakesTheIniEntries) {
  ScratchDir::Write(ini_, "[other]\nlogin=no\n[connect_data]\nlogin=dora\npassword=pw1\nserver=hier\nport=7000\n");
  CONNECT_ENTRIES entries = CONNECT_InitialEntries(set_.c_str(), ini_.c_str());
  EXPECT_STREQ(entries.login, "dora");
  EXPECT_STREQ(entries.password, "pw1");
  EXPECT_STREQ(entries.server, "hier");
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(ConnectSetTest, MissingSetAndIniGiveEmptyEntriesAndTheLogLine) {
  CONNECT_ENTRIES entries = CONNECT_InitialEntries(set_.c_str(), ini_.c_str());
  EXPECT_STREQ(entries.login, "");
  EXPECT_STREQ(entries.password, "");
  EXPECT_STREQ(entries.server, "");
  EXPECT_TRUE(Logged("unable to open zorbel.ini"));
}

// A path whose folders do not exist makes writing fail with false and at least one log line.
TEST_F(ConnectSetTest, UnwritableSetIsReported) {
  CONNECT_ENTRIES entries;
  EXPECT_FALSE(CONNECT_WriteSet(scratch_.File("no/such/folder/connect.set").c_str(), entries));
  EXPECT_FALSE(LogCapture::Lines().empty());
}

}  // namespace
