// The world server process killed (SIGKILL) while users play: what it acknowledged survives.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/support/child_process.h"
#include "tests/world/world_harness.h"

namespace {

using std::chrono::seconds;
using worldtest::Pump;
using worldtest::WorldClient;
using worldtest::WorldFolder;

uint16_t PortOf(ChildProcess* server) {
  const std::string line = server->WaitForLine("listening on port ", seconds(20));
  return line.empty() ? 0 : static_cast<uint16_t>(std::stoi(line.substr(line.find("port ") + 5)));
}

TEST(WorldRestart, AcknowledgedChangesSurviveAKill) {
  WorldFolder folder;
  int32_t apple = -1;
  {
    ChildProcess server(ZORBELIX_SERVER, {"--config", folder.Config(), "--port", "0"});
    const uint16_t port = PortOf(&server);
    ASSERT_NE(port, 0);
    WorldClient anna(port);
    anna.Register("Anna", "geheim1");
    ASSERT_TRUE(Pump({&anna}, [&] { return anna.LoginResult() > 0 && !anna.Received<ZBXM_NEWITEM>(ZBXMSG_NEWITEM).empty(); }));
    for (const auto& item : anna.Received<ZBXM_NEWITEM>(ZBXMSG_NEWITEM)) {
      if (item.type == 0) apple = item.item;
    }
    anna.Send(ZBXM_ITEMTAKEN{apple});
    anna.Send(ZBXM_BODYPART{static_cast<int32_t>(anna.id), ZBX_PART_HAIR, 5});
    // TAKEOK and the body part's echo are the server's acknowledgements.
    ASSERT_TRUE(Pump({&anna}, [&] {
      return !anna.Received<ZBXM_TAKEOK>(ZBXMSG_TAKEOK).empty() && !anna.Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).empty();
    }));
    server.Signal(SIGKILL);
    EXPECT_EQ(server.Wait(seconds(10)), -1);  // ended by the signal
  }
  SQLITE_STORE store;
  ASSERT_TRUE(store.Open(folder.Database()));
  ACCOUNT anna;
  ASSERT_EQ(store.Find("Anna", &anna), STORE_RESULT::OK);
  EXPECT_EQ(anna.heldItem, 0);
  EXPECT_EQ(anna.look.hair, 5);
  store.Close();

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

}  // namespace
