// The world server process killed (SIGKILL) or stopped (SIGTERM) while users play: what it
// acknowledged survives (held items, looks, positions, ignore and friend lists), and an item is never
// in two hands.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include "tests/support/child_process.h"
#include "tests/world/world_harness.h"

namespace {

using std::chrono::seconds;
using worldtest::PortOf;
using worldtest::Pump;
using worldtest::Say;
using worldtest::Settle;
using worldtest::WorldClient;
using worldtest::WorldFolder;

constexpr int32_t kPx = 64;

// The stored account named `name`, read from the database file while the server may run.
ACCOUNT Stored(const WorldFolder& folder, const std::string& name) {
  SQLITE_STORE store;
  ACCOUNT account;
  EXPECT_TRUE(store.Open(folder.Database())) << store.LastError();
  EXPECT_EQ(store.Find(name, &account), STORE_RESULT::OK) << name;
  return account;
}

void Kill(ChildProcess* server) {
  server->Signal(SIGKILL);
  EXPECT_EQ(server->Wait(seconds(10)), -1);  // ended by the signal
}

// Registers `name` and waits until the layer with its items has arrived.
void Enter(WorldClient* c, const std::string& name) {
  c->Register(name, "geheim1");
  ASSERT_TRUE(Pump({c}, [&] { return c->LoginResult() > 0 && c->Received<ZBXM_NEWITEM>(ZBXMSG_NEWITEM).size() == 2; }));
}

// Logs `name` in again and waits until it stands on its layer.
void ComeBack(WorldClient* c, const std::string& name) {
  c->Login(name, "geheim1");
  ASSERT_TRUE(Pump({c}, [&] { return !c->Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER).empty(); }));
  ASSERT_EQ(c->LoginResult(), static_cast<int32_t>(c->id));
}

int32_t ItemOfType(const WorldClient& c, int32_t type) {
  for (const auto& item : c.Received<ZBXM_NEWITEM>(ZBXMSG_NEWITEM)) {
    if (item.type == type) return item.item;
  }
  return -1;
}

TEST(WorldRestart, AcknowledgedChangesSurviveAKill) {
  WorldFolder folder;
  {
    ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
    const uint16_t port = PortOf(&server);
    ASSERT_NE(port, 0);
    WorldClient anna(port);
    Enter(&anna, "Anna");
    anna.Send(ZBXM_ITEMTAKEN{ItemOfType(anna, 0)});
    anna.Send(ZBXM_BODYPART{static_cast<int32_t>(anna.id), ZBX_PART_HAIR, 5});
    // TAKEOK and the body part's echo are the server's acknowledgements.
    ASSERT_TRUE(Pump({&anna}, [&] {
      return !anna.Received<ZBXM_TAKEOK>(ZBXMSG_TAKEOK).empty() && !anna.Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).empty();
    }));
    Kill(&server);
  }
  const ACCOUNT stored = Stored(folder, "Anna");
  EXPECT_EQ(stored.heldItem, 0);
  EXPECT_EQ(stored.look.hair, 5);
  // The layer the user was put on at the login counts as a layer change.
  EXPECT_EQ(stored.lastLayer, 0);

  ChildProcess again(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
  const uint16_t port = PortOf(&again);
  ASSERT_NE(port, 0);
  WorldClient back(port);
  back.Login("anna", "geheim1");
  ASSERT_TRUE(Pump({&back}, [&] { return back.LoginResult() != 0; }));
  EXPECT_EQ(back.LoginResult(), static_cast<int32_t>(back.id));
  ASSERT_TRUE(Pump({&back}, [&] { return !back.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER).empty(); }));
  const ZBXM_ENTERLAYER entered = back.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER)[0];
  EXPECT_EQ(entered.item, 0);
  EXPECT_EQ(entered.hair, 5);
}

// A give is two steps: the offer (the giver lets go) and the acceptance (the receiver takes it).
// Killed after either step, the server holds the item at most once.
TEST(WorldRestart, AGivenItemIsNeverHeldTwiceWhereverTheServerIsKilled) {
  enum Step { HELD, OFFERED, ACCEPTED };
  const struct {
    Step killedAfter;
    int32_t anna, bob;  // held items found afterwards
  } cases[] = {{HELD, 0, -1}, {OFFERED, -1, -1}, {ACCEPTED, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.killedAfter);
    WorldFolder folder;
    {
      ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
      const uint16_t port = PortOf(&server);
      ASSERT_NE(port, 0);
      WorldClient anna(port), bob(port);
      Enter(&anna, "Anna");
      Enter(&bob, "Bob");
      anna.Send(ZBXM_ITEMTAKEN{ItemOfType(anna, 0)});
      ASSERT_TRUE(Pump({&anna, &bob}, [&] { return !anna.Received<ZBXM_TAKEOK>(ZBXMSG_TAKEOK).empty(); }));
      if (c.killedAfter >= OFFERED) {
        anna.Send(ZBXM_GIVEITEM{0, static_cast<int32_t>(anna.id), static_cast<int32_t>(bob.id)});
        ASSERT_TRUE(Pump({&anna, &bob}, [&] { return !bob.Received<ZBXM_GIVEITEM>(ZBXMSG_GIVEITEM).empty(); }));
      }
      if (c.killedAfter >= ACCEPTED) {
        // The acceptance has no answer: wait until the store shows it.
        bob.Send(ZBXM_ACCEPTITEM{static_cast<int32_t>(bob.id), 0});
        ASSERT_TRUE(Pump({&anna, &bob}, [&] { return Stored(folder, "Bob").heldItem == 0; }));
      }
      Kill(&server);
    }
    EXPECT_EQ(Stored(folder, "Anna").heldItem, c.anna);
    EXPECT_EQ(Stored(folder, "Bob").heldItem, c.bob);
  }
}

// Walking is saved for everyone who moved, at the latest after position_save_seconds.
TEST(WorldRestart, WalkingIsSavedWhileOnlineSoThatAKillLosesOnlyTheLastSeconds) {
  WorldFolder folder("position_save_seconds=1");
  {
    ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
    const uint16_t port = PortOf(&server);
    ASSERT_NE(port, 0);
    WorldClient anna(port), bob(port);
    Enter(&anna, "Anna");
    Enter(&bob, "Bob");
    anna.Send(ZBXM_MOVE{static_cast<int32_t>(anna.id), 0, 0, 6 * kPx + 32, 2 * kPx + 32});
    bob.Send(ZBXM_MOVE{static_cast<int32_t>(bob.id), 0, 0, 1 * kPx + 32, 5 * kPx + 32});
    ASSERT_TRUE(Pump({&anna, &bob}, [&] {
      const ACCOUNT a = Stored(folder, "Anna"), b = Stored(folder, "Bob");
      return a.lastX == 6 && a.lastY == 2 && b.lastX == 1 && b.lastY == 5;
    }, 5000));
    Kill(&server);
  }
  const ACCOUNT anna = Stored(folder, "Anna");
  EXPECT_EQ(anna.lastLayer, 0);
  EXPECT_EQ(anna.lastX, 6);
}

// SIGTERM removes every user: each one's account is saved and the log says they left.
TEST(WorldRestart, ATerminationSavesEveryConnectedUser) {
  WorldFolder folder;
  ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
  const uint16_t port = PortOf(&server);
  ASSERT_NE(port, 0);
  WorldClient anna(port), bob(port);
  Enter(&anna, "Anna");
  Enter(&bob, "Bob");
  anna.Send(ZBXM_MOVE{static_cast<int32_t>(anna.id), 0, 0, 7 * kPx + 32, 6 * kPx + 32});
  Settle({&anna, &bob}, 300);
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(seconds(20)), 0);
  const auto lines = server.Lines();
  for (const char* name : {"Anna", "Bob"}) {
    const std::string left = std::string(name) + " (";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(left) != std::string::npos && line.find(") left the world") != std::string::npos;
    })) << name;
    EXPECT_EQ(Stored(folder, name).lastLayer, 0) << name;
  }
  const ACCOUNT stored = Stored(folder, "Anna");
  EXPECT_EQ(stored.lastX, 7);
  EXPECT_EQ(stored.lastY, 6);
}

// The ignore and friend lists answered to are in the account: after a kill and a restart the
// ignored user's lines still do not arrive, and a friend's login is still told.
TEST(WorldRestart, IgnoreAndFriendListsSurviveAKill) {
  WorldFolder folder;
  {
    ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
    const uint16_t port = PortOf(&server);
    ASSERT_NE(port, 0);
    WorldClient anna(port), bob(port), carl(port);
    Enter(&anna, "Anna");
    Enter(&bob, "Bob");
    Enter(&carl, "Carl");
    Say(&anna, "Anna", "/ignore bob");
    Say(&anna, "Anna", "/freund Carl");
    ASSERT_TRUE(Pump({&anna, &bob, &carl}, [&] {
      return anna.HasLine("Bob wird ignoriert.") && anna.HasLine("Carl ist jetzt Dein Freund.");
    }));
    Kill(&server);
  }
  ChildProcess again(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
  const uint16_t port = PortOf(&again);
  ASSERT_NE(port, 0);
  WorldClient anna(port), bob(port), carl(port);
  ComeBack(&anna, "anna");
  ComeBack(&bob, "Bob");
  Say(&bob, "Bob", "hallo Anna");
  // Bob's own line coming back shows the server has handled it.
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return bob.HasLine("Bob: hallo Anna"); }));
  Settle({&anna, &bob});
  EXPECT_FALSE(anna.HasLine("Bob: hallo Anna"));
  ComeBack(&carl, "Carl");
  EXPECT_TRUE(Pump({&anna, &bob, &carl}, [&] { return anna.HasLine("Carl ist jetzt online."); }));
  Say(&anna, "Anna", "/ignore");
  Say(&anna, "Anna", "/freunde");
  EXPECT_TRUE(Pump({&anna, &bob, &carl}, [&] { return anna.HasLine("  Bob") && anna.HasLine("  Carl - online, Ebene 0"); }));
}

}  // namespace
