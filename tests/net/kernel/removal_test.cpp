// Removing users while the driver's other threads are still at work: the connection watch of the
// server thread between the end of a connection's threads and the removal of its user.
#include <chrono>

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

}  // namespace
