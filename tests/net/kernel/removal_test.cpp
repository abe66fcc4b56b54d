// Removing users while the driver's other threads are still at work: the connection watch of the
// server thread between the end of a connection's threads and the removal of its user, and a
// removal message still queued when the application removes the user itself, and an application
// that removes users from inside the kernel's events.
#include <chrono>

#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netthreads.h"
#include "tests/net/net_harness.h"

namespace {
using namespace nettest;

class Removal : public ::testing::Test {
 protected:
  void SetUp() override { LogChannels::Clear(); }
};

// Removing every user first ends all connections' threads and then removes the users one by one.
// A connection watch that runs in between sees the ended reader's report; it must leave the
// reader's end notice for the removal, which otherwise waits the whole stop time for it and then
// leaves the thread record and the connection behind.
TEST_F(Removal, AWatchPassBetweenEndingTheThreadsAndTheRemovalLeavesTheEndNotice) {
  Timings timings;
  timings.threadStopWait = 1500;
  ServerHarness server(timings);
  Client client(timings);
  ASSERT_NE(LogOn(client, server.port, "ending"), 0u);
  NET_USER* user = client.user;
  NETDRV_SetServerLoopSleep(client.flow.driver, 1);

  // What NETUSR_RemoveAllUsers does first for every user.
  NET_Shutdown(user->connection);
  NETDRV_PostToThread(user->reader, SIG_TERMINATE);
  NETDRV_PostToThread(user->writer, SIG_TERMINATE);
  ASSERT_TRUE(NETDRV_WaitFinished(&user->reader->finished, 5000));
  // The client's server thread watches its connection and reports the ended reader.
  ASSERT_TRUE(WaitFor([] { return LogChannels::Has(1, "Server Thread: lost connection from reader reported."); }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // several more watch passes

  const auto start = Clock::now();
  NETUSR_RemoveUser(client.flow.driver, user);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_FALSE(LogChannels::Has(1, "NETDRV: Connection thread did not stop in time; its record is left."));
  EXPECT_LT(took, timings.threadStopWait);
  EXPECT_EQ(NETUSR_Count(client.flow.driver), 0);
  client.user = nullptr;
}

// The envelopes still queued for the kernel that name `user`.
int QueuedFor(NET_DRIVER* driver, const NET_USER* user) {
  MTX_QLIST* queue = driver->readQueue;
  MUTX_GUARD guard(queue->mutex);
  int count = 0;
  for (QLIST_NODE* node = queue->head; node; node = node->next) {
    count += static_cast<NET_ENVELOPE*>(node->data)->user == user ? 1 : 0;
  }
  return count;
}

// A user removed straight through the API while its removal message is still queued (its peer
// has just gone) must take that message with it: the message names the freed user record, and a
// connection accepted meanwhile may get a record at the same address and be removed by it.
TEST_F(Removal, RemovingAUserDropsItsQueuedRemovalMessage) {
  ServerHarness server(Timings{});
  RawPeer first;
  ASSERT_TRUE(first.Connect(server.port));
  const uint32_t id = first.LogOn("first");
  ASSERT_NE(id, 0u);
  RawPeer second;
  int leftOver = -1;
  int16_t removed = -1;
  server.Run([&](NETFLOW& flow) {
    MTX_QLIST* queue = flow.driver->readQueue;
    // Between two ticks: a new connection is accepted, then the first peer goes ...
    ASSERT_TRUE(second.Connect(server.port));
    ASSERT_TRUE(WaitFor([&] { return MTX_QLIST_Count(queue) == 1; }, 5000));
    NET_Close(first.connection);
    first.connection = nullptr;
    ASSERT_TRUE(WaitFor([&] { return MTX_QLIST_Count(queue) == 2; }, 5000));
    // ... and the application removes the first user before the kernel has seen either message.
    NET_USER* user = NETUSR_FindById(flow.driver, id);
    removed = flow.api->NETAPI_RemoveUser(id);
    leftOver = QueuedFor(flow.driver, user);
  });
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(leftOver, 0);
  // The connection accepted meanwhile is served as usual.
  EXPECT_NE(second.LogOn("second"), 0u);
  EXPECT_EQ(server.Users(), 1);
  EXPECT_EQ(server.api.Count("SRV_UserRemoved"), 1);
}

// An application may remove a user as soon as it hears that the connection was lost. The
// dead-connection check raising that event must neither touch the removed user afterwards nor
// lose its way through the user list.
TEST_F(Removal, UsersRemovedByTheApplicationOnTheLostConnectionEventAreLeftAlone) {
  Timings timings;
  timings.deadTimeout = 300;
  timings.deadPeriod = 50;
  ServerHarness server(timings);
  server.Run([&](NETFLOW&) {
    server.api.react = [](NETAPI_BASE* api, const Event& event) {
      if (event.kind == "SRV_ConnectionLost") api->NETAPI_RemoveUser(event.receiver);
    };
  });
  RawPeer silent[3];
  for (RawPeer& peer : silent) {
    ASSERT_TRUE(peer.Connect(server.port));
    ASSERT_NE(peer.LogOn("silent"), 0u);
  }
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 3; }, 5000));
  EXPECT_EQ(server.api.Count("SRV_ConnectionLost"), 3);
  EXPECT_EQ(server.Users(), 0);
  for (RawPeer& peer : silent) EXPECT_TRUE(peer.ClosedByPeer(2000));
}

}  // namespace
