// Log-on, ID assignment, log-off, the log-on check, keep-alive and the dead-connection time-out,
// between a server and clients built from the kernel over loopback TCP.
#include <algorithm>
#include <memory>
#include <set>

#include "engine/net/src/krnl_client.h"
#include "engine/net/src/krnl_user.h"
#include "tests/net/net_harness.h"

namespace {
using namespace nettest;

class Logon : public ::testing::Test {
 protected:
  // Clearing the log channels before each test keeps line counts and searches to the current
  // test's own lines.
  void SetUp() override { LogChannels::Clear(); }
};

TEST_F(Logon, FirstIdIsOneAndAFreedIdIsHandedOutAgain) {
  ServerHarness server(Timings{});
  ASSERT_NE(server.port, 0);
  Client a(Timings{}), b(Timings{});
  EXPECT_EQ(LogOn(a, server.port, "alice"), 1u);
  EXPECT_EQ(LogOn(b, server.port, "bob"), 2u);
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserLoggedOn") == 2; }, 5000));
  EXPECT_EQ(server.api.Of("SRV_UserLoggedOn")[0].receiver, 1u);
  // One LOGIN line is logged for each of the two users.
  EXPECT_EQ(LogChannels::StartingWith(server.channel, "- LOGIN   ").size(), 2u);
  EXPECT_TRUE(LogChannels::Has(1, "YOUR ID IS: << 1 >>"));

  int16_t removed = -1;
  // SRV_UserRemoved is read right after Run returns, without waiting, and .at(0) throws if it is
  // absent.
  server.Run([&](NETFLOW& flow) { removed = flow.api->NETAPI_RemoveUser(1); });
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(server.api.Of("SRV_UserRemoved").at(0).receiver, 1u);
  // The client sees its connection go and removes its user.
  EXPECT_TRUE(Pump({&a}, [&] { return a.api.Count("CLI_ConnectionClosed") == 1; }, 5000));
  EXPECT_TRUE(LogChannels::Has(1, "Server Thread: lost connection from reader reported."));

  Client c(Timings{});
  // With ID 1 freed, the next log-on gets 1 again instead of 3. The two users are b and c.
  EXPECT_EQ(LogOn(c, server.port, "carol"), 1u);
  EXPECT_EQ(server.Users(), 2);
}

TEST_F(Logon, LogOffIsAcceptedAndTheConnectionRemovedAfterTheCheck) {
  Timings timings;
  timings.logoffCheck = 300;
  ServerHarness server(timings);
  Client client(timings);
  const uint32_t id = LogOn(client, server.port, "leaver");
  ASSERT_EQ(id, 1u);
  // The server answers with LOGOFFACCEPTED, then removes the user only once its logoff check of
  // 300 ms fires.
  ASSERT_EQ(SendLogoffRequest(client.flow.driver, client.user), 0);
  EXPECT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_LogoffAccepted") == 1; }, 5000));
  EXPECT_EQ(client.api.Of("CLI_LogoffAccepted")[0].receiver, id);
  EXPECT_TRUE(LogChannels::Has(1, "MAIN: MessageLoop got LOGOFFACCEPTED."));
  EXPECT_EQ(server.api.Of("SRV_UserLoggingOff").at(0).receiver, id);

  EXPECT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 5000));
  EXPECT_TRUE(LogChannels::Has(server.channel, "Logon check: Remove connection !"));
  const auto logout = LogChannels::StartingWith(server.channel, "- LOGOUT  ");
  ASSERT_EQ(logout.size(), 1u);
  // The LOGOUT line carries the ONLINE and IN fields.
  EXPECT_NE(logout[0].find(" ONLINE: "), std::string::npos);
  EXPECT_NE(logout[0].find(" IN: "), std::string::npos);
  EXPECT_EQ(server.Users(), 0);

  // The client's connection goes with it; the closing event comes exactly once.
  EXPECT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_ConnectionClosed") == 1; }, 5000));
  // Pumping 300 ms more would reveal a second closing event.
  Pump({&client}, [] { return false; }, 300);
  EXPECT_EQ(client.api.Count("CLI_ConnectionClosed"), 1);
}

TEST_F(Logon, ClientLogOffCheckClosesTheConnectionItself) {
  Timings timings;
  timings.logoffCheck = 20000;        // the server would wait long
  // At 300 ms the client's logoff request check fires long before the server's 20000 ms check, so
  // the close is logged on the client's channel 1.
  timings.logoffRequestCheck = 300;   // the client's own check comes first
  ServerHarness server(timings);
  Client client(timings);
  const uint32_t id = LogOn(client, server.port, "quick");
  ASSERT_EQ(SendLogoffRequest(client.flow.driver, client.user), 0);
  EXPECT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_ConnectionClosed") == 1; }, 5000));
  EXPECT_EQ(client.api.Of("CLI_ConnectionClosed")[0].receiver, id);
  EXPECT_TRUE(LogChannels::Has(1, "Logon check: Remove connection !"));
}

TEST_F(Logon, LogoffOfAUserThatNeverLoggedOnIsRefused) {
  ServerHarness server(Timings{});
  Client client(Timings{});
  // RequestLogon returns as soon as the request is out, before any ID has been assigned.
  ASSERT_NE(client.RequestLogon(server.port, "x"), nullptr);
  // Before the acceptance arrives the user has no address record.
  EXPECT_EQ(SendLogoffRequest(client.flow.driver, client.user), -1);
}

// The raw peer connects but never logs on, so the 300 ms log-on check closes it. Without an
// address record, no removal event is raised.
TEST_F(Logon, LogonCheckRemovesAConnectionThatStaysSilent) {
  Timings timings;
  timings.logonCheck = 300;
  ServerHarness server(timings);
  RawPeer silent;
  ASSERT_TRUE(silent.Connect(server.port));
  EXPECT_TRUE(silent.ClosedByPeer(5000));
  EXPECT_TRUE(LogChannels::Has(server.channel, "Logon check: Remove connection !"));
  EXPECT_EQ(server.Users(), 0);
  EXPECT_EQ(server.api.Count("SRV_UserRemoved"), 0);  // no address record, no event
}

TEST_F(Logon, LoggedOnConnectionPassesTheLogonCheck) {
  Timings timings;
  timings.logonCheck = 300;
  ServerHarness server(timings);
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(server.port));
  ASSERT_EQ(peer.LogOn("punctual"), 1u);
  // Still open after 800 ms, well past the 300 ms check, so a logged-on connection is left alone.
  EXPECT_FALSE(peer.ClosedByPeer(800));
  EXPECT_EQ(server.Users(), 1);
}

TEST_F(Logon, KeepAliveHoldsAnOtherwiseSilentClient) {
  Timings serverTimings;
  serverTimings.deadTimeout = 2000;
  serverTimings.deadPeriod = 200;
  Timings clientTimings;
  clientTimings.alive = 300;
  ServerHarness server(serverTimings);
  Client client(clientTimings);
  ASSERT_NE(LogOn(client, server.port, "alive"), 0u);
  // In 3500 ms a keep-alive every 300 ms gives about eleven messages. The test asks for at least
  // five on each side, and no TIMEOUT within the 2000 ms dead time-out.
  Pump({&client}, [] { return false; }, 3500);
  EXPECT_GE(LogChannels::Count(server.channel, "MAIN: MessageLoop got STAYINGALIVE msg."), 5);
  EXPECT_GE(LogChannels::Count(1, "SendAliveMessage: Called."), 5);
  EXPECT_TRUE(LogChannels::StartingWith(server.channel, "- TIMEOUT ").empty());
  EXPECT_EQ(client.api.Count("CLI_ConnectionClosed"), 0);
  EXPECT_EQ(server.Users(), 1);
}

TEST_F(Logon, SilentClientIsDroppedAfterTheDeadConnectionTimeout) {
  Timings serverTimings;
  serverTimings.deadTimeout = 1000;
  serverTimings.deadPeriod = 200;
  ServerHarness server(serverTimings);
  Client client(Timings{});
  const uint32_t id = LogOn(client, server.port, "quiet");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 6000));
  EXPECT_EQ(server.api.Of("SRV_ConnectionLost").at(0).receiver, id);
  const auto timeout = LogChannels::StartingWith(server.channel, "- TIMEOUT ");
  ASSERT_EQ(timeout.size(), 1u);
  // The TIMEOUT line prints the address with three digits per part.
  EXPECT_NE(timeout[0].find("127.000.000.001 LAST MSG: "), std::string::npos);
  EXPECT_TRUE(LogChannels::Has(server.channel, "Server game tick: CONNECTION LOST."));
  EXPECT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_ConnectionClosed") == 1; }, 5000));
}

TEST_F(Logon, RemovingTheServerEndsConnectedUsersWithoutWaitingTheStopTime) {
  auto server = std::make_unique<ServerHarness>(Timings{});
  Client a(Timings{}), b(Timings{}), c(Timings{});
  for (Client* client : {&a, &b, &c}) ASSERT_NE(LogOn(*client, server->port, "stay"), 0u);
  const auto start = Clock::now();
  // Destroying the harness stops the server while three users are still connected.
  server.reset();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // The time is measured only around the server's destruction.
  EXPECT_LT(took, 4000);  // each thread is given 5000 ms; closed connections let them end at once
  EXPECT_TRUE(Pump({&a, &b, &c},
                   [&] {
                     return a.api.Count("CLI_ConnectionClosed") == 1 && b.api.Count("CLI_ConnectionClosed") == 1 &&
                            c.api.Count("CLI_ConnectionClosed") == 1;
                   },
                   5000));
}

TEST_F(Logon, SecondRemovalRequestForAUserQueuesNothing) {
  ServerHarness server(Timings{});
  Client client(Timings{});
  const uint32_t id = LogOn(client, server.port, "twice");
  ASSERT_NE(id, 0u);
  int32_t queued = -1;
  int16_t second = -1;
  server.Run([&](NETFLOW& flow) {
    NET_USER* user = NETUSR_FindById(flow.driver, id);
    // The read queue is counted before and after the two calls within the same Run, so queued
    // holds only what these calls added.
    const int32_t before = MTX_QLIST_Count(flow.driver->readQueue);
    KRNL_SendUsrRemoveMessage(flow.driver, user);
    second = KRNL_SendUsrRemoveMessage(flow.driver, user);
    queued = MTX_QLIST_Count(flow.driver->readQueue) - before;
  });
  EXPECT_EQ(second, 0);
  // The second call still returns 0 but adds nothing, so only one remove message is logged.
  EXPECT_EQ(queued, 1);
  EXPECT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 5000));
  EXPECT_EQ(LogChannels::Count(server.channel, "KRNL_SendUsrRemoveMessage: Remove msg created and send."), 1);
}

// Removes many clients at once; each driver is independent of the others.
void RemoveInParallel(std::vector<std::unique_ptr<Client>>& clients) {
  // Thread w removes clients w, w+8, w+16 and so on; with eight threads, thread 3 takes 3, 11 and
  // 19. The threads are joined before clear, so no Client is destroyed while a thread still uses
  // it.
  std::vector<std::thread> removers;
  const size_t workers = 8;
  for (size_t w = 0; w < workers; ++w) {
    removers.emplace_back([&clients, w, workers] {
      for (size_t i = w; i < clients.size(); i += workers) clients[i]->flow.Remove();
    });
  }
  for (auto& remover : removers) remover.join();
  clients.clear();
}

TEST_F(Logon, TwoHundredFiftyUsersLogOnAndTheNextConnectionIsRefused) {
  ServerHarness server(Timings{});
  std::vector<std::unique_ptr<Client>> clients;
  std::set<uint32_t> ids;
  for (int i = 0; i < 250; ++i) {
    clients.push_back(std::make_unique<Client>(Timings{}));
    const uint32_t id = LogOn(*clients.back(), server.port, "crowd");
    ASSERT_NE(id, 0u) << "client " << i;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 250u);
  // The 250 IDs are distinct and run from 1 to 250 with no gaps.
  EXPECT_EQ(*ids.begin(), 1u);
  EXPECT_EQ(*ids.rbegin(), 250u);
  EXPECT_EQ(server.Users(), 250);

  RawPeer extra;
  ASSERT_TRUE(extra.Connect(server.port));
  // The 251st connection fails when its user is set up, as the two log lines show, and is closed.
  // The count stays at 250.
  EXPECT_TRUE(extra.ClosedByPeer(5000));
  EXPECT_TRUE(LogChannels::Has(server.channel, "InitUser: insert list failed."));
  EXPECT_TRUE(LogChannels::Has(server.channel, "KRNL_InitUser: Cannot init user."));
  EXPECT_EQ(server.Users(), 250);
  // Removing all 250 drivers in parallel keeps teardown short.
  RemoveInParallel(clients);
}

}  // namespace
