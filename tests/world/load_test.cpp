// The world server under load: a login storm holds up no one, and the kernel keeps room to answer
// a login past the user limit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/world/world_harness.h"

namespace {
using worldtest::Pump;
using worldtest::WorldClient;
using worldtest::WorldFolder;
using worldtest::WorldServer;

// Replaces `from` by `to` in the folder's world.ini.
void EditConfig(const WorldFolder& folder, const std::string& from, const std::string& to) {
  std::ifstream in(folder.Config());
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string ini = text.str();
  const size_t at = ini.find(from);
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, from.size(), to);
  std::ofstream(folder.Config()) << ini;
}

TEST(WorldLoad, ARegistrationBeingHashedHoldsUpNoOneElse) {
  WorldFolder folder;
  EditConfig(folder, "password_cost=minimum", "password_cost=interactive");
  WorldServer server(folder);
  ASSERT_TRUE(server.ready);
  WorldClient anna(server.port);
  anna.Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({&anna}, [&] { return anna.LoginResult() != 0; }, 20000));
  ASSERT_GT(anna.LoginResult(), 0);
  WorldClient bob(server.port);
  bob.Register("Bob", "geheim2");
  // Anna speaks right after Bob's registration reached the server: her line comes back while his
  // password is still being hashed, before he enters her layer.
  ZBXM_CHAT line{};
  std::snprintf(line.text, sizeof line.text, "Anna: hallo");
  line.sender = static_cast<int32_t>(anna.id);
  anna.Send(line);
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return anna.HasLine("Anna: hallo"); }, 20000));
  EXPECT_EQ(bob.LoginResult(), 0);
  for (const ZBXM_ENTERLAYER& entry : anna.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER)) {
    EXPECT_EQ(entry.id, static_cast<int32_t>(anna.id)) << "Bob entered before Anna's line came back";
  }
  // Bob gets in once it is done.
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return bob.LoginResult() != 0; }, 20000));
  EXPECT_GT(bob.LoginResult(), 0);
}

TEST(WorldLoad, ALoginThatLeavesWhileItsPasswordIsCheckedIsForgotten) {
  WorldFolder folder;
  EditConfig(folder, "password_cost=minimum", "password_cost=interactive");
  WorldServer server(folder);
  ASSERT_TRUE(server.ready);
  {
    WorldClient gone(server.port);
    gone.Register("Gone", "geheim1");
    Pump({&gone}, [] { return false; }, 20);  // the registration leaves before the connection does
  }
  // The next connection may get the same ID; the old registration's answer must not reach it.
  WorldClient next(server.port);
  Pump({&next}, [] { return false; }, 1500);
  EXPECT_EQ(next.LoginResult(), 0);
  server.Run([&](WORLD_CORE& core) { EXPECT_EQ(core.LoggedInCount(), 0); });
}

TEST(WorldLoad, TheKernelKeepsRoomToAnswerALoginPastTheUserLimit) {
  WorldFolder folder;
  EditConfig(folder, "max_users=3", "max_users=250");
  WorldServer server(folder);
  ASSERT_TRUE(server.ready);
  // 250 users and one more log on to the kernel, so that the world can refuse the last with code 4
  // instead of its connection being closed unanswered. ID 99 stays the broadcast figure's.
  std::vector<std::unique_ptr<nettest::RawPeer>> peers;
  for (int i = 0; i < 251; ++i) {
    peers.push_back(std::make_unique<nettest::RawPeer>());
    ASSERT_TRUE(peers.back()->Connect(server.port)) << "connection " << i;
    const uint32_t id = peers.back()->LogOn("crowd");
    ASSERT_NE(id, 0u) << "kernel log-on " << i << " refused";
    EXPECT_NE(id, 99u);
  }
}

}  // namespace
