// Damaged and foreign byte streams reaching a server: what ends the connection.
#include "tests/net/net_harness.h"

namespace {
using namespace nettest;

// Each test starts with empty log channels, so the line counts and line positions it checks come
// only from its own server.
class Stream : public ::testing::Test {
 protected:
  void SetUp() override { LogChannels::Clear(); }

  // A raw peer logged on to the server; its ID.
  uint32_t Join(ServerHarness& server, RawPeer& peer) {
    // A failed connect also yields 0, the same as a refused log-on, so callers only need to check
    // for a nonzero ID.
    if (!peer.Connect(server.port)) return 0;
    return peer.LogOn("raw");
  }
};

TEST_F(Stream, PeerClosingMidEnvelopeEndsItsConnection) {
  ServerHarness server(Timings{});
  RawPeer peer;
  const uint32_t id = Join(server, peer);
  ASSERT_NE(id, 0u);
  std::vector<uint8_t> cut = WireEnvelope(NET_MSGTYPE_CUSTOMDATA, id, USR_SERVER, std::vector<uint8_t>(100, 7));
  // The header still announces 100 payload bytes, but only 10 follow, so the server's reader is
  // left waiting inside the payload when the peer closes.
  cut.resize(NET_HEADER_SIZE + 10);
  ASSERT_TRUE(peer.SendBytes(cut));
  NET_Close(peer.connection);
  peer.connection = nullptr;
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 5000));
  EXPECT_EQ(server.api.Of("SRV_UserRemoved")[0].receiver, id);
  // The three lines must appear in this order: the reader notices the loss, then reports its
  // problems, then the server thread receives the report.
  const int lost = LogChannels::IndexOf(server.channel, "Reader detected: connection lost, STOP!");
  const int problems = LogChannels::IndexOf(server.channel, "Reader thread: detected problems with client connection.");
  const int reported = LogChannels::IndexOf(server.channel, "Server Thread: lost connection from reader reported.");
  // A missing line has index -1, so the first line must exist before the later comparisons mean
  // anything.
  ASSERT_GE(lost, 0);
  EXPECT_GT(problems, lost);
  EXPECT_GT(reported, problems);
  EXPECT_EQ(server.api.Count("SRV_DataReceived"), 0);
  // The prefix match counts any log-out line, whatever follows the prefix; exactly one shows the
  // user was logged out once.
  EXPECT_EQ(LogChannels::StartingWith(server.channel, "- LOGOUT  ").size(), 1u);
}

TEST_F(Stream, BytesThatAreNoEnvelopeCloseTheConnectionWithOneLine) {
  ServerHarness server(Timings{});
  RawPeer peer;
  const uint32_t id = Join(server, peer);
  ASSERT_NE(id, 0u);
  // Random-looking bytes after a valid log-on: a hundred headers' worth.
  std::vector<uint8_t> garbage(100 * NET_HEADER_SIZE);
  // A fixed pattern rather than real randomness, so every run sends the same bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  ASSERT_TRUE(peer.SendBytes(garbage));
  EXPECT_TRUE(peer.ClosedByPeer(5000));
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 5000));
  EXPECT_EQ(server.api.Of("SRV_UserRemoved")[0].receiver, id);
  // A hundred headers' worth was sent, but only one such line is expected: the reader stops at the
  // first bad header.
  EXPECT_EQ(LogChannels::Count(server.channel, "Reader detected: foreign packet, STOP!"), 1);
  EXPECT_EQ(server.api.Count("SRV_DataReceived"), 0);
  EXPECT_EQ(server.Users(), 0);
  // The user is gone, so its name can log on again.
  RawPeer again;
  ASSERT_TRUE(again.Connect(server.port));
  EXPECT_NE(again.LogOn("raw"), 0u);
}

TEST_F(Stream, ChecksumMismatchClosesTheConnection) {
  ServerHarness server(Timings{});
  RawPeer peer;
  const uint32_t id = Join(server, peer);
  ASSERT_NE(id, 0u);
  // Passed to WireEnvelope in place of the computed CRC, so the header's checksum does not match
  // the payload.
  const uint32_t wrong = 0xDEADBEEF;
  ASSERT_TRUE(peer.SendBytes(WireEnvelope(NET_MSGTYPE_CUSTOMDATA, id, USR_SERVER, Bytes("garbled"), &wrong)));
  EXPECT_TRUE(peer.ClosedByPeer(5000));
  // A checksum mismatch shows up in the log as an unknown error.
  EXPECT_TRUE(LogChannels::Has(server.channel, "Reader detected: unknown error, STOP!"));
  EXPECT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 5000));
  EXPECT_EQ(server.api.Count("SRV_DataReceived"), 0);
}

TEST_F(Stream, AnnouncedPayloadAboveTheLimitEndsTheConnection) {
  Timings timings;
  timings.maxPayload = 1024;
  ServerHarness server(timings);
  RawPeer peer;
  const uint32_t id = Join(server, peer);
  ASSERT_NE(id, 0u);
  // A payload of exactly the limit, 1024 bytes, is still accepted and delivered as data.
  ASSERT_TRUE(peer.Send(NET_MSGTYPE_CUSTOMDATA, id, USR_SERVER, std::vector<uint8_t>(1024, 1)));
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_DataReceived") == 1; }, 5000));
  std::vector<uint8_t> header = WireEnvelope(NET_MSGTYPE_CUSTOMDATA, id, USR_SERVER, std::vector<uint8_t>(1025, 1));
  // Only the header and 100 payload bytes are sent; the announced size of 1025 alone is enough for
  // the reader to refuse.
  header.resize(NET_HEADER_SIZE + 100);
  ASSERT_TRUE(peer.SendBytes(header));
  EXPECT_TRUE(peer.ClosedByPeer(5000));
  EXPECT_TRUE(LogChannels::Has(server.channel,
                               "NET_ReceiveEnvelope: Payload of 1025 bytes exceeds the limit of 1024 bytes."));
  // The server logs the refused size as a memory failure.
  EXPECT_TRUE(LogChannels::Has(server.channel, "Reader detected: no memory for packet, STOP!"));
  EXPECT_TRUE(WaitFor([&] { return server.api.Count("SRV_UserRemoved") == 1; }, 5000));
}

TEST_F(Stream, UnknownMessageTypesAreLoggedAndTheConnectionStays) {
  ServerHarness server(Timings{});
  RawPeer peer;
  const uint32_t id = Join(server, peer);
  ASSERT_NE(id, 0u);
  // Four type numbers the server does not handle, each expected to log one line.
  for (int32_t type : {7, 10, 13, 15}) ASSERT_TRUE(peer.Send(type, id, USR_SERVER, Bytes("??")));
  // A time-sync message sent by a client is logged as wrong but does not end the connection.
  ASSERT_TRUE(peer.Send(NET_MSGTYPE_TIMESYNC, id, USR_SERVER, Bytes("ts")));
  ASSERT_TRUE(peer.Send(NET_MSGTYPE_CUSTOMDATA, id, USR_SERVER, Bytes("after")));
  // The custom data sent last arrives, so the messages before it were handled and the connection
  // survived them.
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_DataReceived") == 1; }, 5000));
  EXPECT_EQ(LogChannels::Count(server.channel, "MAIN: MessageLoop got UNKNOWN msg type !!!"), 4);
  EXPECT_TRUE(LogChannels::Has(server.channel, "MAIN: MessageLoop: Server got wrong SYNCTIME msg !!!"));
  EXPECT_EQ(server.Users(), 1);
}

TEST_F(Stream, SecondLogonOfAConnectionIsRefused) {
  ServerHarness server(Timings{});
  RawPeer peer;
  const uint32_t id = Join(server, peer);
  // The first user on a fresh server gets ID 1.
  ASSERT_EQ(id, 1u);
  std::vector<uint8_t> record(NET_LOGONRECORD_SIZE);
  uint8_t* built = NET_BuildLogonRecord(USR_NOID, "again", "not-set");
  std::memcpy(record.data(), built, NET_LOGONRECORD_SIZE);
  // The built record is copied into the vector and then freed, as in RawPeer::LogOn.
  BL_DebugFreeMem(built);
  ASSERT_TRUE(peer.Send(NET_MSGTYPE_LOGMEON, id, USR_SERVER, record));
  // Channel 0 is the server's default channel; the second request is refused there and no second
  // log-on event is raised.
  EXPECT_TRUE(WaitFor([&] { return LogChannels::Has(0, "MAIN: MessageLoop could not log on client."); }, 5000));
  EXPECT_EQ(server.api.Count("SRV_UserLoggedOn"), 1);
}

}  // namespace
