// A cluster through its failures: the NATS server stopped and started again on its port (the nodes
// reconnect by themselves and their players see and hear each other again), and a node killed with
// SIGKILL behind HAProxy (its player comes back through the same address on the other node, and
// what the player and the others were told before the kill still holds).
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "tests/world/cluster_harness.h"

namespace {

using std::chrono::seconds;
using worldtest::AllLines;
using worldtest::ClusterWorld;
using worldtest::EntryOf;
using worldtest::Left;
using worldtest::Pump;
using worldtest::Say;
using worldtest::Settle;
using worldtest::WorldClient;

// How many times `c` saw the figure named `name` enter its layer.
size_t Entries(const WorldClient& c, const std::string& name) {
  size_t count = 0;
  for (const auto& m : c.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER)) count += name == m.name ? 1 : 0;
  return count;
}

// Whether a node's log names `name`'s login. The node writes that line just after it answers the
// client, so a caller that has seen the answer waits up to `wait` for it.
bool LoggedInOn(ChildProcess* node, const std::string& name, std::chrono::milliseconds wait = std::chrono::milliseconds(1)) {
  return !node->WaitForLine(name + " logged in as user", wait).empty();
}

bool HasLineStartingWith(const WorldClient& c, const std::string& start) {
  for (const std::string& line : c.Lines()) {
    if (line.compare(0, start.size(), start) == 0) return true;
  }
  return false;
}

TEST_F(ClusterWorld, AfterTheNatsServerRestartsTheNodesReconnectAndPlayersMeetAgain) {
  const auto folderA = NodeFolder("alpha");
  const auto folderB = NodeFolder("beta");
  uint16_t portA = 0, portB = 0;
  const auto nodeA = StartNode(*folderA, &portA);
  const auto nodeB = StartNode(*folderB, &portB);
  ASSERT_TRUE(portA && portB);
  WorldClient anna(portA);
  anna.Register("Anna", "geheim1");
  WorldClient bert(portB);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return EntryOf(anna, "Bert").id != 0 && EntryOf(bert, "Anna").id != 0; }, 10000))
      << AllLines(nodeA.get()) << AllLines(nodeB.get());

  // Long enough away that each node lets the other's figures go.
  nats_->Stop();
  const int32_t bertAtAnna = EntryOf(anna, "Bert").id;
  const int32_t annaAtBert = EntryOf(bert, "Anna").id;
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return Left(anna, bertAtAnna) && Left(bert, annaAtBert); }, 10000));
  ASSERT_TRUE(nats_->Start()) << nats_->Log();

  // Nobody restarts the nodes: they come back on their own and tell each other who is where.
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return Entries(anna, "Bert") == 2 && Entries(bert, "Anna") == 2; }, 10000))
      << AllLines(nodeA.get()) << AllLines(nodeB.get());
  anna.Send(ZBXM_MOVE{static_cast<int32_t>(anna.id), 2 * 64, 2 * 64, 5 * 64 + 32, 2 * 64 + 32});
  Say(&anna, "Anna", "Wieder da?");
  Say(&bert, "Bert", "Ja, wieder da.");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] {
    return bert.HasLine("Anna: Wieder da?") && anna.HasLine("Bert: Ja, wieder da.") &&
           !bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).empty();
  }));
  EXPECT_EQ(bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).back().id, EntryOf(bert, "Anna").id);
  EXPECT_EQ(bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).back().destX, 5 * 64 + 32);
  // Both nodes said what happened to their link.
  for (ChildProcess* node : {nodeA.get(), nodeB.get()}) {
    const std::string log = AllLines(node);
    EXPECT_NE(log.find("lost the NATS connection"), std::string::npos) << log;
    EXPECT_NE(log.find("reconnected to NATS"), std::string::npos) << log;
  }
}

TEST_F(ClusterWorld, APlayerOfAKilledNodeComesBackThroughTheFrontOnTheOtherNode) {
  if (HaproxyFront::Program().empty()) GTEST_SKIP() << "haproxy is not installed; the front's test needs it";
  const auto folderA = NodeFolder("alpha");
  const auto folderB = NodeFolder("beta");
  uint16_t portA = 0, portB = 0;
  auto nodeA = StartNode(*folderA, &portA);
  auto nodeB = StartNode(*folderB, &portB);
  ASSERT_TRUE(portA && portB);
  HaproxyFront front({portA, portB}, 200);
  ASSERT_TRUE(front.Ready());

  // Both come through the one address; with Anna's connection open, Bert gets the other node.
  auto anna = std::make_unique<WorldClient>(front.Port());
  anna->Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({anna.get()}, [&] { return anna->LoginResult() > 0; }, 10000));
  WorldClient bert(front.Port());
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] { return EntryOf(*anna, "Bert").id != 0 && EntryOf(bert, "Anna").id != 0; },
                   10000));
  // Both logins are logged on one of the nodes by now (their clients saw each other enter).
  const auto logged = [&](const std::string& name) {
    for (int i = 0; i < 500 && !LoggedInOn(nodeA.get(), name) && !LoggedInOn(nodeB.get(), name); ++i) Settle({anna.get(), &bert}, 10);
    return LoggedInOn(nodeA.get(), name) ? nodeA.get() : nodeB.get();
  };
  ChildProcess* annasNode = logged("Anna");
  ChildProcess* bertsNode = logged("Bert");
  ASSERT_TRUE(LoggedInOn(annasNode, "Anna"));
  ASSERT_NE(annasNode, bertsNode) << "least connections put both on one node";

  // What Anna and Bert are told before the kill: a new look, a friend, a line.
  anna->Send(ZBXM_BODYPART{static_cast<int32_t>(anna->id), ZBX_PART_HAIR, 5});
  Say(anna.get(), "Anna", "/freund Bert");
  Say(anna.get(), "Anna", "Bis gleich");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] {
    return !anna->Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).empty() && !bert.Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).empty() &&
           anna->HasLine("Bert ist jetzt Dein Freund.") && bert.HasLine("Anna: Bis gleich");
  }));

  annasNode->Signal(SIGKILL);
  ASSERT_EQ(annasNode->Wait(seconds(10)), -1);
  ASSERT_TRUE(Pump({anna.get()}, [&] { return anna->Lost(); }, 10000));
  anna.reset();

  // Anna's client connects to the same address again until the login is hers once the lease ran out.
  std::unique_ptr<WorldClient> again;
  for (int attempt = 0; attempt < 30; ++attempt) {
    again = std::make_unique<WorldClient>(front.Port());
    if (again->id != 0) {
      again->Login("Anna", "geheim1");
      Pump({again.get(), &bert}, [&] { return again->LoginResult() != 0 || again->Lost(); });
      if (again->LoginResult() > 0) break;
    }
    Settle({&bert}, 300);
  }
  ASSERT_GT(again->LoginResult(), 0) << AllLines(bertsNode);
  EXPECT_TRUE(LoggedInOn(bertsNode, "Anna", seconds(5))) << AllLines(bertsNode);

  // Her look and her friend are as she was told; Bert meets her with that look on his own node.
  Say(again.get(), "Anna", "/freunde");
  ASSERT_TRUE(Pump({again.get(), &bert}, [&] {
    return EntryOf(*again, "Anna").id != 0 && HasLineStartingWith(*again, "  Bert - online") &&
           EntryOf(bert, "Anna").id == static_cast<int32_t>(again->id);
  })) << AllLines(bertsNode);
  EXPECT_EQ(EntryOf(*again, "Anna").hair, 5);
  EXPECT_EQ(EntryOf(bert, "Anna").hair, 5);
  EXPECT_EQ(EntryOf(*again, "Bert").id, static_cast<int32_t>(bert.id));
  Say(again.get(), "Anna", "Da bin ich wieder");
  EXPECT_TRUE(Pump({again.get(), &bert}, [&] { return bert.HasLine("Anna: Da bin ich wieder"); }));
}

}  // namespace
