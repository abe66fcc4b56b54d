// Visits on the demo world with scripted peers: seeing and hearing other users (public and private
// lines), the names list and the figure search, taking an item, leaving a layer through an exit, a
// moderator's warp, Escape, and a server that goes away.
#include <gtest/gtest.h>

#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using zbxe2e::Bots;
using zbxe2e::Server;
using zbxe2e::Visit;

// A new user starts on square (9, 12) of layer 1; once the view has brought it to the middle of the
// map area between the folded menus the screen shows the world from about (233, 442), so square
// (x, y) is clicked at (64 x + 32 - 233, 64 y + 32 - 442).
constexpr const char* kSettle = "wait 3500\n";

bool ListedOn(const Server& server, const std::string& name, int layer) {
  for (const std::string& line : server.User("list")) {
    if (line.find(name) != std::string::npos && line.find("layer " + std::to_string(layer)) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST(ZorbelixWorld, UsersSeeAndHearEachOtherAndPrivateLinesReachOnlyTheirPartner) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Bots bots(scratch.path() / "bots", server.Port(), "bob", 2, true,
            "expect-figure Anna 30\nsay Hallo von den Bots\ntell Anna Psst geheim\nexpect Anna: Hallo Bots 30\n"
            "wait 6000\nquit\n",
            45);
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             "wait 8000\nchar Hallo Bots\nkey return\nwait 1500\nkey f3\nwait 300\nkey f4\nchar bob00\nkey return\n"
             "wait 300\nkey f4\nchar xyz\nkey return\nwait 1000\nkey escape\n");
  EXPECT_EQ(anna.Wait(), 10);
  EXPECT_EQ(bots.Wait(), 0) << testing::PrintToString(bots.Output());
  const zbxe2e::Lines shown = anna.Shown();
  EXPECT_TRUE(anna.ShowedLine("bob000: Hallo von den Bots")) << testing::PrintToString(shown);
  EXPECT_TRUE(anna.ShowedLine("Privat von bob000: Psst geheim")) << testing::PrintToString(shown);
  EXPECT_TRUE(anna.ShowedLine("Privat von bob001: Psst geheim"));
  EXPECT_TRUE(anna.ShowedLine("Anna: Hallo Bots"));
  // Each bot hears the other's public line but never the other's private one.
  EXPECT_EQ(bots.Count("bob000: chat: bob001: Hallo von den Bots"), 1) << testing::PrintToString(bots.Output());
  EXPECT_EQ(bots.Count("bob000: chat: Privat von bob001"), 0) << testing::PrintToString(bots.Output());
  EXPECT_EQ(bots.Count("bob001: chat: Privat von bob000"), 0);
  EXPECT_GE(anna.Count("betritt die Ebene"), 3);
  // F3 lists every figure on the layer; F4 finds one by the start of its name, or says it is not there.
  EXPECT_TRUE(anna.ShowedLine("Folgende Zorbeler sind in dieser Ebene anwesend:"));
  bool listed = false;
  for (const std::string& line : shown) {
    listed = listed || (line.find("bob000") != std::string::npos && line.find("bob001") != std::string::npos &&
                        line.find("Anna") != std::string::npos);
  }
  EXPECT_TRUE(listed) << testing::PrintToString(shown);
  EXPECT_EQ(anna.Count("TEXTBOX: Welchen Zorbeler zeigen?"), 2);
  EXPECT_TRUE(anna.ShowedLine("OK"));
  EXPECT_TRUE(anna.ShowedLine("Nicht vorhanden"));
}

TEST(ZorbelixWorld, WalkingOntoAnItemTakesIt) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  // An item lies on square (5, 9).
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             std::string(kSettle) + "click 119 166 right\nwait 9000\nkey escape\n");
  EXPECT_EQ(anna.Wait(), 10);
  EXPECT_EQ(anna.Count("ZorbelixClient: Walk to 5 9"), 1);
  EXPECT_EQ(anna.Count("Zorbelix ZORBOBJCTRL: Item Taken"), 1) << testing::PrintToString(anna.Shown());
  EXPECT_EQ(anna.Count("Zorbelix Client: Taking success."), 1);
  EXPECT_FALSE(anna.ShowedLine("Der Gegenstand wurde nicht aufgenommen!"));
}

TEST(ZorbelixWorld, AnExitLeadsToItsLayer) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  // Walk to (4, 12) (the view follows the figure to the left edge) and click the exit (0, 12) to
  // layer 2: the figure walks to the free square before it and jumps.
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             std::string(kSettle) + "click 55 358 right\nwait 5000\nclick 20 355 right\n"
             "wait 6000\nkey escape\n");
  EXPECT_EQ(anna.Wait(), 10);
  EXPECT_EQ(anna.Count("ZorbelixClient: Walk to 0 12"), 1);
  EXPECT_EQ(anna.Count("Zorbelix Client: Change to layer 2"), 1);
  EXPECT_EQ(anna.Count("Zorbelix Client: Init Player."), 2) << testing::PrintToString(anna.Shown());
  EXPECT_TRUE(ListedOn(server, "Anna", 2)) << testing::PrintToString(server.User("list"));
}

TEST(ZorbelixWorld, ARefusedLayerChangePutsTheUserBackOnItsLayer) {
  Scratch scratch;
  // One move in ten seconds: the walk towards the exit is dropped, so the server still has the user
  // on (4, 12), out of the exit's reach, and refuses the change.
  Server server(scratch.path() / "server", 1, {"moves=1"});
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true,
             std::string(kSettle) + "click 55 358 right\nwait 5000\nclick 20 355 right\n"
             "wait 6000\nshot back.png\nkey escape\n");
  EXPECT_EQ(anna.Wait(), 10);
  EXPECT_EQ(anna.Count("Zorbelix Client: Change to layer 2"), 1) << testing::PrintToString(anna.Log());
  EXPECT_TRUE(anna.ShowedLine("Hier geht es nicht zu dieser Ebene.")) << testing::PrintToString(anna.Shown());
  // The client rebuilt layer 1 around its figure instead of waiting on the loading screen.
  EXPECT_EQ(anna.Count("Zorbelix Client: Init Player."), 2);
  EXPECT_EQ(anna.Count("Layer init: layer\\1.nfo"), 2);
  EXPECT_TRUE(ListedOn(server, "Anna", 1)) << testing::PrintToString(server.User("list"));
}

TEST(ZorbelixWorld, AModeratorsWarpMovesTheUserToAnotherLayer) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  server.AddModerator("mod000", "botpass123");
  Bots moderator(scratch.path() / "mod", server.Port(), "mod", 1, false,
                 "expect-figure Anna 30\nsay /warp Anna 3\nwait 2000\nquit\n", 40);
  Visit anna(scratch.path() / "anna", server.Port(), "Anna", "geheim123", true, "wait 9000\nkey escape\n");
  EXPECT_EQ(anna.Wait(), 10);
  EXPECT_EQ(moderator.Wait(), 0) << testing::PrintToString(moderator.Output());
  EXPECT_EQ(anna.Count("Zorbelix Getting Warp Command"), 1) << testing::PrintToString(anna.Shown());
  EXPECT_EQ(anna.Count("Zorbelix Client: Init Player."), 2);
  EXPECT_TRUE(ListedOn(server, "Anna", 3)) << testing::PrintToString(server.User("list"));
}

TEST(ZorbelixWorld, EscapeEndsTheVisitAndALostServerEndsItToo) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  Visit leaving(scratch.path() / "leaving", server.Port(), "Anna", "geheim123", true, "wait 3000\nkey escape\n");
  EXPECT_EQ(leaving.Wait(), 10);
  EXPECT_EQ(leaving.Count("ZorbelixClient: Exit"), 1);

  Visit staying(scratch.path() / "staying", server.Port(), "Anna", "geheim123", false, "wait 60000\nkey escape\n");
  ASSERT_TRUE(staying.WaitFor("Zorbelix Client: Player created: do scroll init."));
  server.Kill();
  EXPECT_EQ(staying.Wait(std::chrono::seconds(30)), 13) << "a lost server ends the visit";
  EXPECT_TRUE(staying.ShowedLine("Die Verbindung zum Zorbel ist verloren gegangen.") ||
              staying.ShowedLine("Die Verbindung zum Zorbel wurde geschlossen."))
      << testing::PrintToString(staying.Shown());
  EXPECT_EQ(staying.Count("ZorbelixClient: Exit"), 0);
}

}  // namespace
