// Two world server processes as one cluster over a real nats-server and one PostgreSQL database:
// players on the two nodes see each other enter, move, change their look and leave and hear each
// other; an account logged in on one node is refused on the other; a node killed with SIGKILL lets
// its figures go and its logins free after the lease.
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

TEST_F(ClusterWorld, PlayersOnTwoNodesSeeAndHearEachOther) {
  const auto folderA = NodeFolder("alpha");
  const auto folderB = NodeFolder("beta", "1");
  uint16_t portA = 0, portB = 0;
  const auto nodeA = StartNode(*folderA, &portA);
  const auto nodeB = StartNode(*folderB, &portB);
  ASSERT_TRUE(portA && portB);

  // Bert is on layer 0 first; Anna on the other node finds him there when she comes.
  WorldClient bert(portB);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&bert}, [&] { return EntryOf(bert, "Bert").id != 0; }));
  auto anna = std::make_unique<WorldClient>(portA);
  anna->Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] { return EntryOf(*anna, "Bert").id != 0 && EntryOf(bert, "Anna").id != 0; },
                   10000))
      << AllLines(nodeA.get()) << AllLines(nodeB.get());
  const int32_t annaAtBert = EntryOf(bert, "Anna").id;
  const int32_t bertAtAnna = EntryOf(*anna, "Bert").id;
  // Each sees the other under an ID no figure of its own node has.
  EXPECT_NE(annaAtBert, static_cast<int32_t>(bert.id));
  EXPECT_NE(bertAtAnna, static_cast<int32_t>(anna->id));
  EXPECT_EQ(EntryOf(bert, "Anna").layer, 0);

  // Walking, a new look and a line reach the other node under that ID.
  anna->Send(ZBXM_MOVE{static_cast<int32_t>(anna->id), 2 * 64, 2 * 64, 6 * 64 + 32, 2 * 64 + 32});
  anna->Send(ZBXM_BODYPART{static_cast<int32_t>(anna->id), ZBX_PART_HAIR, 5});
  Say(anna.get(), "Anna", "Hallo Bert");
  Say(&bert, "Bert", "Hallo Anna");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] {
    return !bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).empty() && bert.HasLine("Anna: Hallo Bert") &&
           anna->HasLine("Bert: Hallo Anna") && !bert.Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).empty();
  }));
  EXPECT_EQ(bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).back().id, annaAtBert);
  EXPECT_EQ(bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).back().destX, 6 * 64 + 32);
  EXPECT_EQ(bert.Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).back().id, annaAtBert);
  for (const auto& chat : bert.Received<ZBXM_CHAT>(ZBXMSG_CHAT)) {
    if (std::string(chat.text) == "Anna: Hallo Bert") {
      EXPECT_EQ(chat.sender, annaAtBert);
    }
  }

  // A newcomer on Bert's node sees Anna where she walked to, with her new hair.
  WorldClient cora(portB);
  cora.Register("Cora", "geheim1");
  ASSERT_TRUE(Pump({&cora, anna.get(), &bert}, [&] { return EntryOf(cora, "Anna").id != 0; }));
  EXPECT_EQ(EntryOf(cora, "Anna").id, annaAtBert);
  EXPECT_EQ(EntryOf(cora, "Anna").x, 6 * 64 + 32);
  EXPECT_EQ(EntryOf(cora, "Anna").hair, 5);

  // Anna goes: both players on the other node see her leave.
  anna.reset();
  ASSERT_TRUE(Pump({&bert, &cora}, [&] { return Left(bert, annaAtBert) && Left(cora, annaAtBert); }));
}

TEST_F(ClusterWorld, ASecondLoginOnTheOtherNodeIsRefusedUntilAKilledNodesLeaseRunsOut) {
  const auto folderA = NodeFolder("alpha");
  const auto folderB = NodeFolder("beta", "1");
  uint16_t portA = 0, portB = 0;
  auto nodeA = StartNode(*folderA, &portA);
  const auto nodeB = StartNode(*folderB, &portB);
  ASSERT_TRUE(portA && portB);

  WorldClient anna(portA);
  anna.Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({&anna}, [&] { return anna.LoginResult() != 0; }));
  ASSERT_EQ(anna.LoginResult(), static_cast<int32_t>(anna.id));
  WorldClient bert(portB);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return EntryOf(bert, "Anna").id != 0; }, 10000));
  const int32_t annaAtBert = EntryOf(bert, "Anna").id;

  WorldClient second(portB);
  second.Login("Anna", "geheim1");
  ASSERT_TRUE(Pump({&second, &anna, &bert}, [&] { return second.LoginResult() != 0; }));
  EXPECT_EQ(second.LoginResult(), -1 - ZBX_LOGIN_ALREADYON);

  // The node dies without a word: its lease still runs for a moment, then the login is free; its
  // figures leave once it has been silent a while.
  nodeA->Signal(SIGKILL);
  EXPECT_EQ(nodeA->Wait(seconds(10)), -1);
  std::vector<int32_t> results;
  for (int attempt = 0; attempt < 20 && (results.empty() || results.back() <= 0); ++attempt) {
    WorldClient again(portB);
    again.Login("Anna", "geheim1");
    ASSERT_TRUE(Pump({&again, &bert}, [&] { return again.LoginResult() != 0; }));
    results.push_back(again.LoginResult());
    if (results.back() <= 0) Settle({&bert}, 500);
  }
  ASSERT_GE(results.size(), 2u) << "the login was free at once, before the lease ran out";
  EXPECT_EQ(results.front(), -1 - ZBX_LOGIN_ALREADYON);
  EXPECT_GT(results.back(), 0) << AllLines(nodeB.get());
  ASSERT_TRUE(Pump({&bert}, [&] { return Left(bert, annaAtBert); }, 10000));
}

}  // namespace
