// Ignore and friend lists with real clients: a player ignores another (none of the ignored one's
// lines arrives), then befriends a third and is told when the third logs in.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using std::chrono::seconds;
using zbxe2e::Bots;
using zbxe2e::Server;
using zbxe2e::Visit;

TEST(ZorbelixContacts, AnIgnoredPlayersLineNeverArrivesAndAFriendsLoginIsTold) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  server.User("add Bob", "geheim123");
  server.User("add carl000", "botpass123");
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             "wait 7000\nchar /ignore Bob\nkey return\nwait 16000\nchar /freund carl000\nkey return\n"
             "wait 12000\nkey escape\n");
  ASSERT_TRUE(anna.WaitFor("TEXTBOX: Bob wird ignoriert.", seconds(30))) << testing::PrintToString(anna.Shown());
  // Bob comes after the ignore, greets Anna on her place and says one more line.
  Visit bob(scratch.path() / "bob", server.Port(), "Bob", "geheim123", false,
            "wait 6000\nchar Hallo Anna\nkey return\nwait 500\nchar Anna, h\xC3\xB6rst Du?\nkey return\nwait 3000\n"
            "key escape\n");
  ASSERT_TRUE(bob.WaitFor("TEXTBOX: Bob: Anna, h\xC3\xB6rst Du?", seconds(30))) << testing::PrintToString(bob.Shown());
  EXPECT_EQ(bob.Wait(), 10);
  // Carl comes after Anna befriended him.
  ASSERT_TRUE(anna.WaitFor("TEXTBOX: carl000 ist jetzt Dein Freund.", seconds(30)))
      << testing::PrintToString(anna.Shown());
  Bots carl(scratch.path() / "carl", server.Port(), "carl", 1, false, "wait 3000\nquit\n", 15);
  EXPECT_TRUE(anna.WaitFor("TEXTBOX: carl000 ist jetzt online.", seconds(20))) << testing::PrintToString(anna.Shown());
  EXPECT_EQ(carl.Wait(), 0) << testing::PrintToString(carl.Output());
  EXPECT_EQ(anna.Wait(), 10);
  // Bob was there (Anna saw him come), but none of his lines reached her.
  EXPECT_GE(anna.Count("betritt die Ebene"), 2);
  for (const std::string& line : anna.Shown()) EXPECT_EQ(line.rfind("Bob:", 0), std::string::npos) << line;
}

}  // namespace
