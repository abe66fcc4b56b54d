// Visits against the world server: registering and entering the world, logging in again, and the
// refusal texts of the server's login answers.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using zbxe2e::Server;
using zbxe2e::Visit;

constexpr const char* kLeave = "wait 3000\nkey escape\n";

// True when the server's user list names `name`.
bool Lists(const Server& server, const std::string& name) {
  for (const std::string& line : server.User("list")) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

TEST(ZorbelixLogin, RegistrationEntersTheWorldAndCreatesTheAccount) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Visit visit(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true, kLeave);
  ASSERT_TRUE(visit.WaitFor("Zorbelix Client: Player created: do scroll init.")) << testing::PrintToString(visit.Shown());
  EXPECT_EQ(visit.Wait(), 10);
  EXPECT_TRUE(visit.ShowedLine("Verbindung wurde aufgebaut!"));
  EXPECT_TRUE(visit.ShowedLine("Login erfolgreich!"));
  EXPECT_TRUE(visit.ShowedLine("Willkommen im Zorbel!"));
  // The server's address is for the log, not for the player.
  for (const std::string& line : visit.Shown()) EXPECT_EQ(line.find("127.000.000.001"), std::string::npos) << line;
  EXPECT_EQ(visit.Count("127.000.000.001"), 1);
  EXPECT_EQ(visit.Count("geheim123"), 0) << "the password is never logged";
  EXPECT_TRUE(Lists(server, "Anna")) << testing::PrintToString(server.User("list"));
}

}  // namespace

namespace {

TEST(ZorbelixLogin, KnownUserLogsInAndEntersTheWorld) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  server.User("add Carla", "richtig123");
  Visit visit(scratch.path() / "carla", server.Port(), "Carla", "richtig123", false, kLeave);
  EXPECT_TRUE(visit.WaitFor("Zorbelix Client: Player created: do scroll init."));
  EXPECT_EQ(visit.Wait(), 10);
  EXPECT_TRUE(visit.ShowedLine("Login erfolgreich!"));
  EXPECT_FALSE(visit.ShowedLine("Login nicht m\xC3\xB6glich!"));
}

// A refused login ends the visit at once (12) with the server's reason in the text box and in the
// notice that the login page shows.
struct Refusal {
  const char* what;
  const char* login;
  const char* password;
  int minVersion;
  bool accountExists;   // "Carla" / "richtig123" is added first
  bool alreadyIn;       // a bot is logged in as "dora000" during the visit
  bool blocked;         // "Carla" is blocked by an operator first
  bool registers;       // the visit takes the registration path
  const char* reason;
};

const Refusal kRefusals[] = {
    {"wrong password", "Carla", "falsch123", 1, true, false, false, false, "User in Datenbank nicht gefunden."},
    {"unknown user", "Niemand", "egal12345", 1, false, false, false, false, "User in Datenbank nicht gefunden."},
    {"user already in", "dora000", "botpass123", 1, false, true, false, false, "User ist bereits im Zorbel."},
    {"old client version", "Carla", "richtig123", 5, true, false, false, false, "Falsche Programmversion!"},
    {"blocked user", "Carla", "richtig123", 1, true, false, true, false, "User Status 0: Login abgelehnt!"},
    {"name taken in another case", "CARLA", "anders1234", 1, true, false, false, true, "Username schon vorhanden!"},
};

TEST(ZorbelixLogin, RefusedLoginsShowTheServersReason) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.what);
    Scratch scratch;
    Server server(scratch.path() / "server", refusal.minVersion);
    if (refusal.accountExists) server.User("add Carla", "richtig123");
    if (refusal.blocked) server.User("block Carla");
    std::unique_ptr<zbxe2e::Bots> bot;
    if (refusal.alreadyIn) {
      bot = std::make_unique<zbxe2e::Bots>(scratch.path() / "bot", server.Port(), "dora", 1, true, "wait 8000\nquit\n", 15);
      // The bot's user is in before the visit starts.
      for (int i = 0; i < 100 && !Lists(server, "dora000"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Visit visit(scratch.path() / "visit", server.Port(), refusal.login, refusal.password, refusal.registers, kLeave);
    EXPECT_EQ(visit.Wait(), 12);
    const zbxe2e::Lines shown = visit.Shown();
    EXPECT_TRUE(visit.ShowedLine("Login nicht m\xC3\xB6glich!")) << testing::PrintToString(shown);
    EXPECT_TRUE(visit.ShowedLine(refusal.reason)) << testing::PrintToString(shown);
    EXPECT_EQ(visit.Count("PROBE: Notice: Login nicht m\xC3\xB6glich!"), 1) << testing::PrintToString(visit.Log());
    EXPECT_EQ(visit.Count(std::string("PROBE: Notice: ") + refusal.reason), 1);
    EXPECT_EQ(visit.Count("ZorbelixClient: Exit"), 0) << "no Escape was needed";
    EXPECT_EQ(visit.Count("Zorbelix Client: Player created"), 0);
  }
}

}  // namespace
