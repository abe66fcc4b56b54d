// A server sending one message to many users: every receiver gets it addressed to itself from
// one shared copy, a receiver that falls behind gets only the newest of a key, and one whose queue
// passes the limit is dropped.
#include "tests/net/net_harness.h"

#include "engine/net/src/krnl_send.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netusr.h"

namespace {
using namespace nettest;

class FanOut : public SenderModes {};

TEST_P(FanOut, EachReceiverGetsTheMessageAddressedToItself) {
  ServerHarness server(ServerTimings());
  Client a(Timings{}, 1), b(Timings{}, 2), c(Timings{}, 3);
  const uint32_t ida = LogOn(a, server.port, "a"), idb = LogOn(b, server.port, "b"), idc = LogOn(c, server.port, "c");
  ASSERT_NE(ida * idb * idc, 0u);
  int16_t result = -2;
  server.Run([&](NETFLOW& flow) {
    const uint32_t receivers[] = {ida, idc};
    result = flow.api->NETAPI_SendDataToMany(USR_SERVER, receivers, 2, "hello", 5);
  });
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(Pump({&a, &b, &c}, [&] { return a.api.Count("CLI_DataReceived") == 1 && c.api.Count("CLI_DataReceived") == 1; },
                   5000));
  for (auto [client, id] : {std::pair{&a, ida}, std::pair{&c, idc}}) {
    const Event got = client->api.Of("CLI_DataReceived")[0];
    EXPECT_EQ(got.data, "hello");
    EXPECT_EQ(got.receiver, id);
    EXPECT_EQ(got.sender, USR_SERVER);
  }
  Pump({&b}, [] { return false; }, 100);
  EXPECT_EQ(b.api.Count("CLI_DataReceived"), 0);
  // An unknown receiver fails the call but not the others' delivery.
  server.Run([&](NETFLOW& flow) {
    const uint32_t receivers[] = {4242, idb};
    result = flow.api->NETAPI_SendDataToMany(USR_SERVER, receivers, 2, "again", 5);
  });
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(Pump({&b}, [&] { return b.api.Count("CLI_DataReceived") == 1; }, 5000));
}

TEST_P(FanOut, AReceiverThatFallsBehindGetsOnlyTheNewestOfAKeyInOrder) {
  ServerHarness server(ServerTimings());
  Client a(Timings{}, 1);
  const uint32_t id = LogOn(a, server.port, "a");
  ASSERT_NE(id, 0u);
  // The writer is held, as if the receiver did not read: what the server sends meanwhile waits.
  server.Run([&](NETFLOW& flow) { NETDRV_PostToThread(NETUSR_FindById(flow.driver, id)->writer, SIG_STOP); });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the writer takes STOP
  server.Run([&](NETFLOW& flow) {
    for (auto [text, key] : std::vector<std::pair<std::string, uint32_t>>{
             {"walk5-a", 5}, {"line", 0}, {"walk6", 6}, {"walk5-b", 5}, {"walk5-c", 5}}) {
      flow.api->NETAPI_SendDataToMany(USR_SERVER, &id, 1, text.data(), static_cast<uint32_t>(text.size()), key);
    }
    NETDRV_PostToThread(NETUSR_FindById(flow.driver, id)->writer, SIG_GO);
  });
  ASSERT_TRUE(Pump({&a}, [&] { return a.api.Count("CLI_DataReceived") == 3; }, 5000));
  Pump({&a}, [] { return false; }, 100);
  std::vector<std::string> got;
  for (const Event& e : a.api.Of("CLI_DataReceived")) got.push_back(e.data);
  EXPECT_EQ(got, (std::vector<std::string>{"line", "walk6", "walk5-c"}));
}

TEST_P(FanOut, AConnectionWhoseQueuePassesTheLimitIsDroppedWithOneLine) {
  Timings timings = ServerTimings();
  timings.writeQueueLimit = 64 * 1024;
  ServerHarness server(timings);
  Client fast(timings, 1);
  RawPeer slow;  // logs on, then never reads
  const uint32_t fastId = LogOn(fast, server.port, "fast");
  ASSERT_TRUE(slow.Connect(server.port));
  const uint32_t slowId = slow.LogOn("slow");
  ASSERT_NE(fastId * slowId, 0u);
  const std::vector<uint8_t> block(16 * 1024, 'x');
  // Far more than the socket buffers take: the slow receiver's queue must pass the limit.
  for (int round = 0; round < 64 && server.api.Count("SRV_UserRemoved") == 0; ++round) {
    server.Run([&](NETFLOW& flow) {
      for (int i = 0; i < 64; ++i) flow.api->NETAPI_SendData(USR_SERVER, slowId, block.data(), static_cast<uint32_t>(block.size()));
    });
  }
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 5000));
  EXPECT_EQ(server.api.Of("SRV_UserRemoved")[0].receiver, slowId);
  EXPECT_EQ(LogChannels::StartingWith(server.channel, "KRNL: Write queue of user " + std::to_string(slowId) +
                                                          " passed its limit of 65536 bytes, connection dropped.")
                .size(),
            1u);
  // The other user is served as before.
  server.Run([&](NETFLOW& flow) { flow.api->NETAPI_SendData(USR_SERVER, fastId, "still", 5); });
  EXPECT_TRUE(Pump({&fast}, [&] { return fast.api.Count("CLI_DataReceived") == 1; }, 5000));
  EXPECT_EQ(server.Users(), 1);
}

// More than the socket buffers hold goes to a receiver that does not read for a while: the others
// are served meanwhile, and once it reads, everything arrives whole and in order.
TEST_P(FanOut, AReceiverThatStopsReadingGetsEverythingInOrderOnceItReads) {
  ServerHarness server(ServerTimings());
  Client fast(Timings{}, 1);
  RawPeer slow;
  const uint32_t fastId = LogOn(fast, server.port, "fast");
  ASSERT_TRUE(slow.Connect(server.port));
  const uint32_t slowId = slow.LogOn("slow");
  ASSERT_NE(fastId * slowId, 0u);
  constexpr uint32_t kMessages = 16000;  // 16 MiB in messages of 1 KiB, each numbered
  server.Run([&](NETFLOW& flow) {
    std::vector<uint8_t> message(1024, 'm');
    for (uint32_t i = 0; i < kMessages; ++i) {
      std::memcpy(message.data(), &i, sizeof i);
      flow.api->NETAPI_SendData(USR_SERVER, slowId, message.data(), static_cast<uint32_t>(message.size()));
    }
  });
  server.Run([&](NETFLOW& flow) { flow.api->NETAPI_SendData(USR_SERVER, fastId, "meanwhile", 9); });
  ASSERT_TRUE(Pump({&fast}, [&] { return fast.api.Count("CLI_DataReceived") == 1; }, 5000));
  uint32_t expected = 0;
  while (expected < kMessages) {
    NET_ENVELOPE* envelope = slow.Receive(5000);
    ASSERT_NE(envelope, nullptr) << "after " << expected << " messages";
    if (envelope->header.type == NET_MSGTYPE_CUSTOMDATA) {
      uint32_t number = 0;
      ASSERT_EQ(envelope->payloadLength, 1024u);
      std::memcpy(&number, envelope->payload, sizeof number);
      ASSERT_EQ(number, expected);
      ++expected;
    }
    NET_FreeEnvelope(envelope);
  }
  EXPECT_EQ(server.Users(), 2);
}

INSTANTIATE_TEST_SUITE_P(Senders, FanOut, ::testing::Values(0, 20), SenderModeName);

}  // namespace
