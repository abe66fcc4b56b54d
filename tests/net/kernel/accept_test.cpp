// A crowd connecting at once: the system completes the handshakes of many connections before the
// server gets round to accepting them, and the server takes them all in.
#include "tests/net/net_harness.h"

namespace {
using namespace nettest;

constexpr int kCrowd = 40;

TEST(Accept, AListenerHoldsACrowdOfConnectionsBeforeAnyIsAccepted) {
  NET_SERVICE* service = NET_Init(0, nullptr);
  NET_CONNECTION* listener = NET_Listen(0, nullptr, NET_LOOPBACK);
  ASSERT_NE(listener, nullptr);
  const uint16_t port = NET_LocalPort(listener);
  std::atomic<int> connected{0};
  std::vector<NET_CONNECTION*> connections;
  // Blocking connects: one whose handshake the listener cannot hold waits for a retry.
  std::thread crowd([&] {
    for (int i = 0; i < kCrowd; ++i) {
      NET_CONNECTION* connection = NET_Connect(port, 127, 0, 0, 1, 2000, nullptr);
      if (!connection) break;
      connections.push_back(connection);
      connected.fetch_add(1);
    }
  });
  WaitFor([&] { return connected.load() == kCrowd; }, 3000);
  NET_Close(listener);  // a connect still waiting is refused now and ends the crowd's thread
  crowd.join();
  EXPECT_EQ(connected.load(), kCrowd);
  for (NET_CONNECTION* connection : connections) NET_Close(connection);
  NET_Cleanup(service);
}

TEST(Accept, AServerTakesInACrowdThatConnectedAtOnce) {
  ServerHarness server(Timings{});
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (int i = 0; i < kCrowd; ++i) {
    peers.push_back(std::make_unique<RawPeer>());
    ASSERT_TRUE(peers.back()->Connect(server.port));
  }
  EXPECT_TRUE(WaitFor([&] { return server.Users() == kCrowd; }, 10000));
  // Each of them can log on.
  for (auto& peer : peers) EXPECT_NE(peer->LogOn("crowd"), 0u);
}

}  // namespace
