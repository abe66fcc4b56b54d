// A moderator's events seen by a visit of the chat client: a poll answered with a click and its
// result, a poll left alone that closes after its time, a music choice whose window closes by itself
// after 20 seconds, and an announcement in the message window closed by its button. The moderator
// is a scripted bot on the same layer; it answers polls and music choices itself.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using zbxe2e::Bots;
using zbxe2e::Server;
using zbxe2e::Visit;
using Clock = std::chrono::steady_clock;

// Answer buttons of a window with three answers stand at x 202, 306 and 410, y 475; the close
// button of the poll result at (320, 475) and that of the message window at (320, 375).
constexpr const char* kClickAnswer1Of3 = "click 326 485\n";
constexpr const char* kClickResultClose = "click 340 485\n";
constexpr const char* kClickMessageClose = "click 340 385\n";

// A moderator "mod000" that waits for Anna, then follows `script`.
Bots Moderator(const Server& server, const std::filesystem::path& folder, const std::string& script, int seconds) {
  server.AddModerator("mod000", "botpass123");
  return Bots(folder, server.Port(), "mod", 1, false, "expect-figure Anna 30\n" + script + "quit\n", seconds);
}

bool ServerLogged(Server& server, const std::string& part) {
  for (const std::string& line : server.Log()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(ZorbelixEvents, APollIsAnsweredByAClickAndItsResultShown) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Bots moderator = Moderator(server, scratch.path() / "mod",
                             "say /poll 15 Was essen wir heute? | Kuchen | Suppe | Salat\nwait 17000\n", 50);
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             std::string("wait 11000\nshot poll.png\n") + kClickAnswer1Of3 + "wait 12000\nshot result.png\n" +
                 kClickResultClose + "wait 1000\nkey escape\n");
  EXPECT_EQ(anna.Wait(std::chrono::seconds(60)), 10);
  EXPECT_EQ(moderator.Wait(), 0) << testing::PrintToString(moderator.Output());
  EXPECT_EQ(anna.Count("ZorbelixClient: Start Query: Was essen wir heute?"), 1) << testing::PrintToString(anna.Log());
  EXPECT_EQ(anna.Count("2 - Suppe"), 1) << "answers are numbered from 1";
  EXPECT_EQ(anna.Count("ZorbelixClient: Query Result: 1"), 1) << "the click chose answer 1";
  EXPECT_EQ(anna.Count("ZorbelixClient: Walk to"), 0) << "the click went to the window, not to the map";
  // The server counted both votes (Anna's and the moderator's) and the result window showed them.
  EXPECT_TRUE(ServerLogged(server, "total 2")) << testing::PrintToString(server.Log());
  EXPECT_EQ(anna.Count("ZorbelixClient: Query votes"), 1);
  EXPECT_EQ(anna.Count("total 2"), 1);
  EXPECT_EQ(anna.Count("ZorbelixClient: Query Result : Was essen wir heute?"), 1);
  // The poll window closed by the answer, the result window by its button.
  EXPECT_EQ(anna.Count("ZorbelixClient: Window Screen deleted"), 2);
}

TEST(ZorbelixEvents, APollLeftAloneClosesAfterItsTime) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Bots moderator =
      Moderator(server, scratch.path() / "mod", "say /poll 6 Wohin geht der Ausflug? | Park | Strand\nwait 8000\n", 40);
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true, "wait 30000\nkey escape\n");
  ASSERT_TRUE(anna.WaitFor("ZorbelixClient: Start Query: Wohin geht der Ausflug?", std::chrono::seconds(30)))
      << testing::PrintToString(moderator.Output());
  const Clock::time_point opened = Clock::now();
  ASSERT_TRUE(anna.WaitFor("ZorbelixClient: Window Screen deleted", std::chrono::seconds(15)));
  const double open = SecondsSince(opened);
  EXPECT_GT(open, 4.5);
  EXPECT_LT(open, 9.0);
  // The result of the poll (the moderator's vote) follows in its own window.
  EXPECT_TRUE(anna.WaitFor("ZorbelixClient: Query Result : Wohin geht der Ausflug?", std::chrono::seconds(10)));
  EXPECT_EQ(anna.Wait(std::chrono::seconds(40)), 10);
  EXPECT_EQ(moderator.Wait(), 0);
  EXPECT_EQ(anna.Count("ZorbelixClient: Query Result: "), 0) << "nothing was answered";
  EXPECT_TRUE(ServerLogged(server, "total 1")) << testing::PrintToString(server.Log());
}

TEST(ZorbelixEvents, TheMusicWindowClosesByItselfAfterTwentySeconds) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Bots moderator = Moderator(server, scratch.path() / "mod", "say /music 24\nwait 26000\n", 60);
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             "wait 12000\nshot music.png\nwait 24000\nkey escape\n");
  ASSERT_TRUE(anna.WaitFor("ZorbelixClient: Start Music Select: Welche Musik soll laufen?", std::chrono::seconds(30)))
      << testing::PrintToString(moderator.Output());
  const Clock::time_point opened = Clock::now();
  ASSERT_TRUE(anna.WaitFor("ZorbelixClient: Window Screen deleted", std::chrono::seconds(30)));
  const double open = SecondsSince(opened);
  EXPECT_GT(open, 18.5);
  EXPECT_LT(open, 23.0);
  EXPECT_EQ(anna.Wait(std::chrono::seconds(40)), 10);
  EXPECT_EQ(moderator.Wait(), 0) << testing::PrintToString(moderator.Output());
  EXPECT_EQ(anna.Count("1 - Sommerwind"), 1) << testing::PrintToString(anna.Log());
  // The choice ends on the server after 24 seconds with the title most voted for.
  bool chosen = false;
  for (const std::string& line : anna.Shown()) chosen = chosen || line.rfind("Gew\xC3\xA4hlte Musik: ", 0) == 0;
  EXPECT_TRUE(chosen) << testing::PrintToString(anna.Shown());
}

TEST(ZorbelixEvents, AnAnnouncementShowsTheMessageWindowUntilItsButtonIsPressed) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Bots moderator = Moderator(
      server, scratch.path() / "mod",
      "say /announce Heute Abend spielt die Kapelle auf dem Marktplatz. Alle sind herzlich eingeladen!\nwait 3000\n",
      40);
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             std::string("wait 10000\nshot message.png\n") + kClickMessageClose +
                 "wait 1500\nshot closed.png\nkey escape\n");
  EXPECT_EQ(anna.Wait(), 10);
  EXPECT_EQ(moderator.Wait(), 0) << testing::PrintToString(moderator.Output());
  EXPECT_EQ(anna.Count("ZorbelixClient: CLI_DataReceived  MSG: 38 Module: 9"), 1) << testing::PrintToString(anna.Log());
  EXPECT_EQ(anna.Count("Zorbelix Client: Start Window"), 1);
  EXPECT_EQ(anna.Count("ZorbelixClient: Window Screen deleted"), 1) << "the button closed the window";
  EXPECT_EQ(anna.Count("ZorbelixClient: Walk to"), 0);
}

}  // namespace

// A moderator types a poll into the chat line of the client: ';' separates question and answers
// (the line cannot type '|'), and the poll opens on the layer, in the moderator's own client too.
TEST(ZorbelixEvents, AModeratorTypesAPollIntoTheChatLine) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  server.AddModerator("Mia", "geheim123");
  Visit mia(scratch.path() / "mia", server.Port(), "Mia", "geheim123", false,
            "wait 8000\nchar /poll 8 Wer m\u00f6chte \u00c4pfel? ; Ich ; Niemand\nkey return\nwait 12000\nkey escape\n");
  ASSERT_TRUE(mia.WaitFor("ZorbelixClient: Start Query: Wer m\u00f6chte \u00c4pfel?", std::chrono::seconds(30)))
      << testing::PrintToString(mia.Log()) << testing::PrintToString(server.Log());
  EXPECT_EQ(mia.Count("1 - Ich"), 1);
  EXPECT_EQ(mia.Count("2 - Niemand"), 1);
  EXPECT_EQ(mia.Wait(std::chrono::seconds(40)), 10);
}
