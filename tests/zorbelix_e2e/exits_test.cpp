// Every exit of every demo layer, both ways: the chat client logs in a few squares away from the
// exit (not in its row or column, where the walk must find the square beside the exit), the player
// right-clicks the exit, and the server must list the user on the exit's layer afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/zorbelix_e2e/world_e2e.h"

namespace {

using zbxe2e::Server;
using zbxe2e::Visit;

// The demo layers are 50 x 40 cells; the view of 25 x 19 cells keeps one cell beyond its far edge,
// so it scrolls at most to (768, 640).
constexpr int kMaxScrollX = 768, kMaxScrollY = 640;
// After the login the view has brought the figure to the middle of the map area: the chat and face
// menus folded (rows 48 to 540) and the figure card still folded (columns 0 to 740) when the layer
// was entered. The middle of a standing figure is 59 pixels above the point it stands on.
constexpr int kAreaMiddleX = 370, kAreaMiddleY = 294, kFigureMiddle = 59;

struct Leg {
  const char* name;  // the account that takes this exit
  int layer, fromX, fromY;
  int exitX, exitY, target;
  bool foldCard;  // the exit lies under the figure card: fold the card first
};

// The screen point that shows the middle of square (x, y) of a layer seen from a figure on
// (fromX, fromY), for exits at the right or bottom edge a point on their visible strip.
std::string ClickOn(const Leg& leg) {
  const int scrollX = std::clamp(64 * leg.fromX + 32 - kAreaMiddleX, 0, kMaxScrollX);
  const int scrollY = std::clamp(64 * leg.fromY + 32 - kFigureMiddle - kAreaMiddleY, 0, kMaxScrollY);
  const int x = std::min(64 * leg.exitX + 32 - scrollX, 785);
  const int y = std::min(64 * leg.exitY + 32 - scrollY, 588);
  return "click " + std::to_string(x) + " " + std::to_string(y) + " right\n";
}

std::string Script(const Leg& leg) {
  std::string script = "wait 4500\n";
  if (leg.foldCard) script += "click 600 400\nwait 1500\n";  // the card's tab
  return script + ClickOn(leg) + "wait 7000\nkey escape\n";
}

void TakeEveryExit(const std::vector<Leg>& legs) {
  Scratch scratch;
  Server server(scratch.path() / "server");
  std::vector<std::unique_ptr<Visit>> visits;
  for (const Leg& leg : legs) {
    server.User(std::string("add ") + leg.name, "geheim123");
    ASSERT_TRUE(server.Place(leg.name, leg.layer, leg.fromX, leg.fromY)) << leg.name;
  }
  for (const Leg& leg : legs) {
    visits.push_back(std::make_unique<Visit>(scratch.path() / leg.name, server.Port(), leg.name, "geheim123", false,
                                             Script(leg)));
  }
  for (size_t i = 0; i < legs.size(); ++i) {
    const Leg& leg = legs[i];
    Visit& visit = *visits[i];
    const std::string where = std::string(leg.name) + ": layer " + std::to_string(leg.layer) + " exit (" +
                              std::to_string(leg.exitX) + ", " + std::to_string(leg.exitY) + ")";
    EXPECT_EQ(visit.Wait(std::chrono::seconds(90)), 10) << where;
    EXPECT_EQ(visit.Count("ZorbelixClient: Walk to " + std::to_string(leg.exitX) + " " + std::to_string(leg.exitY)), 1)
        << where << testing::PrintToString(visit.Log());
    EXPECT_EQ(visit.Count("Zorbelix Client: Change to layer " + std::to_string(leg.target)), 1) << where;
    EXPECT_EQ(visit.Count("Zorbelix Client: Init Player."), 2) << where;
    EXPECT_FALSE(visit.ShowedLine("Hier geht es nicht zu dieser Ebene.")) << where;
    ACCOUNT account;
    ASSERT_TRUE(server.Account(leg.name, &account));
    EXPECT_EQ(account.lastLayer, leg.target) << where;
  }
}

TEST(ZorbelixExits, EveryExitOfTheMarktplatzLeadsToItsLayer) {
  TakeEveryExit({
      {"west1", 1, 3, 14, 0, 12, 2, false},   // the gate to the park, from below and to the right
      {"east1", 1, 21, 10, 24, 12, 3, true},  // the way to the beach, from above and to the left
      {"door1", 1, 11, 7, 8, 4, 4, false},    // the café's door, from below and to the right
  });
}

TEST(ZorbelixExits, EveryExitBackLeadsToItsLayer) {
  TakeEveryExit({
      {"east2", 2, 21, 13, 24, 15, 1, true},  // park to Marktplatz
      {"south2", 2, 14, 17, 16, 19, 3, false},  // park to beach
      {"west3", 3, 3, 11, 0, 13, 1, false},   // beach to Marktplatz
      {"south3", 3, 18, 17, 20, 19, 2, false},  // beach to park
      {"door4", 4, 9, 16, 12, 19, 1, false},  // café to Marktplatz
  });
}

}  // namespace
