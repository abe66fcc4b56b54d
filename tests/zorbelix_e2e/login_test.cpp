// Visits against the world server: registering and entering the world, logging in again, and the
// refusal texts of the server's login answers.
#include <gtest/gtest.h>

#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using zbxe2e::Server;
using zbxe2e::Visit;

constexpr const char* kLeave = "wait 3000\nkey escape\n";

TEST(ZorbelixLogin, RegistrationEntersTheWorldAndCreatesTheAccount) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Visit visit(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true, kLeave);
  ASSERT_TRUE(visit.WaitFor("Zorbelix Client: Player created: do scroll init.")) << testing::PrintToString(visit.Shown());
  EXPECT_EQ(visit.Wait(), 10);
  EXPECT_TRUE(visit.ShowedLine("Verbindung wurde aufgebaut!"));
  EXPECT_TRUE(visit.ShowedLine("Login erfolgreich!"));
  EXPECT_TRUE(visit.ShowedLine("Willkommen im Zorbel!"));
  EXPECT_EQ(visit.Count("geheim123"), 0) << "the password is never logged";
  const zbxe2e::Lines users = server.User("list");
  bool listed = false;
  for (const std::string& line : users) listed = listed || line.find("Anna") != std::string::npos;
  EXPECT_TRUE(listed) << testing::PrintToString(users);
}

}  // namespace
