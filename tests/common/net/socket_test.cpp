// The socket layer over real loopback TCP: error texts, connect, listen, accept and block moves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/src/net/neterror.h"
#include "engine/common/src/net/netip.h"
#include "engine/common/src/net/netsock.h"
#include "engine/platform/plat_socket.h"
#include "tests/common/log/log_capture.h"
#include "tests/net/loopback_pair.h"

namespace {

// Chunk size for the send and receive helpers; blocks larger than this move in several pieces.
constexpr int32_t kChunk = 4096;

// True when any captured log line equals the text exactly.
bool Logged(const std::string& text) {
  for (const auto& line : LogCapture::Lines()) {
    if (line == text) return true;
  }
  return false;
}

size_t OpenDescriptors() {
  size_t count = 0;
  // The iterator's own descriptor is counted on every call, so comparing two counts cancels it
  // out.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class SocketLayer : public ::testing::Test {
 protected:
  // Each test starts the network service with the capture's log, and TearDown stops it, so no
  // service outlives a test.
  void SetUp() override { service_ = NET_Init(0, capture_.log()); }
  void TearDown() override { NET_Cleanup(service_); }
  LogCapture capture_;
  NET_SERVICE* service_ = nullptr;
};

TEST_F(SocketLayer, KnownErrorsReportTheirTableText) {
  const struct {
    int32_t code;
    const char* text;
  } rows[] = {
      {10093, "WSA system not initialized."},
      {10061, "The attempt to connect was forcefully rejected."},
      {10060, "Connect timed out withour connection."},
      {10054, "Virtual circuit was reset by other side."},
      {10048, "The address is already in use."},
      {10058, "The socket has been shut down."},
      {10042, "The option is unknown or unsupported."},
  };
  for (const auto& row : rows) {
    LogCapture::Lines().clear();
    PLAT_SocketSetLastError(row.code);
    // The code set just before is reported. A known code returns 1 and logs exactly one line, its
    // table text as it stands.
    EXPECT_EQ(NET_ReportError(-1, capture_.log(), LOG_ALL_CATEGORIES, NET_REPORT_LOG), 1) << row.code;
    ASSERT_EQ(LogCapture::Lines().size(), 1u) << row.code;
    EXPECT_EQ(LogCapture::Lines()[0], row.text);
  }
}

TEST_F(SocketLayer, UnknownErrorIsReportedAsSuchAndQuietFlagLogsNothing) {
  PLAT_SocketSetLastError(12345);
  // An unknown code returns 0 and logs the unknown-code text.
  EXPECT_EQ(NET_ReportError(-1, capture_.log(), LOG_ALL_CATEGORIES, NET_REPORT_LOG), 0);
  EXPECT_TRUE(Logged("NET_ReportError: Unknown error code. Sorry."));
  LogCapture::Lines().clear();
  PLAT_SocketSetLastError(10054);
  // With report flags 0, a known code still returns 1 but logs nothing.
  EXPECT_EQ(NET_ReportError(-1, capture_.log(), LOG_ALL_CATEGORIES, 0), 1);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST(IpAddress, FormatsEachByteAsThreeDigits) {
  NET_IPADDRESS address;
  NET_IPSet(&address, 10, 0, 0, 1);
  EXPECT_EQ(address.set, 1);
  char text[20];
  EXPECT_STREQ(NET_IPFormat(&address, text, sizeof text), "010.000.000.001");
  NET_IPSet(&address, 192, 168, 1, 5);
  EXPECT_STREQ(NET_IPFormat(&address, text, sizeof text), "192.168.001.005");
  // NET_IPClear resets the bytes as well as set, since formatting afterwards gives all zeros.
  NET_IPClear(&address);
  EXPECT_EQ(address.set, 0);
  EXPECT_STREQ(NET_IPFormat(&address, text, sizeof text), "000.000.000.000");
}

TEST_F(SocketLayer, ConnectToClosedPortIsRejectedAndLeavesNoSocket) {
  // Port 0 lets the system pick a free port; closing the listener leaves that port with nothing
  // listening.
  NET_CONNECTION* probe = NET_Listen(0, capture_.log(), NET_LOOPBACK);
  ASSERT_NE(probe, nullptr);
  const uint16_t port = NET_LocalPort(probe);
  NET_Close(probe);
  const size_t before = OpenDescriptors();
  EXPECT_EQ(NET_Connect(port, 127, 0, 0, 1, 1000, capture_.log()), nullptr);
  EXPECT_EQ(PLAT_SocketLastError(), 10061);
  EXPECT_TRUE(Logged("The attempt to connect was forcefully rejected."));
  // An unchanged descriptor count shows the failed connect closed the socket it made.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(SocketLayer, ListenOnAPortInUseFailsToBind) {
  NET_CONNECTION* first = NET_Listen(0, capture_.log(), NET_LOOPBACK);
  ASSERT_NE(first, nullptr);
  // The second listen on a port already bound fails; the test checks the logged text exactly as it
  // is.
  EXPECT_EQ(NET_Listen(NET_LocalPort(first), capture_.log(), NET_LOOPBACK), nullptr);
  EXPECT_TRUE(Logged("NET_Init: Bind failed !"));
  NET_Close(first);
}

TEST_F(SocketLayer, AcceptWithoutCallerTimesOutWithNothing) {
  NET_CONNECTION* listener = NET_Listen(0, capture_.log(), NET_LOOPBACK);
  ASSERT_NE(listener, nullptr);
  // No client connects within the 20 passed to NET_Accept, so it returns null.
  EXPECT_EQ(NET_Accept(listener, 20, capture_.log()), nullptr);
  NET_Close(listener);
}

TEST_F(SocketLayer, BlocksTravelIntactInChunks) {
  LoopbackPair link(capture_.log());
  ASSERT_NE(link.server, nullptr);
  std::vector<uint8_t> sent(10000), received(10000);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7);
  // 10000 bytes in 4096-byte chunks go as 4096, 4096 and 1808.
  ASSERT_EQ(NET_SendAll(link.client->socket, sent.data(), 10000, kChunk, capture_.log()), 0);
  EXPECT_EQ(NET_ReceiveAll(link.server->socket, received.data(), 10000, 1000, capture_.log()), 10000);
  EXPECT_EQ(received, sent);
  // The server recorded the client's address, whose first byte is 127 on loopback.
  EXPECT_EQ(link.server->peer.address[0], 127);
}

TEST_F(SocketLayer, HeldPiecesWaitForThePushThenTheBlocksArriveIntact) {
  // Held bytes leave only with a later push (the system's own flush of corked bytes takes at least
  // 200 ms, far beyond the waits here); a block whose last piece pushes leaves whole at once.
  LoopbackPair link(capture_.log());
  ASSERT_NE(link.server, nullptr);
  std::vector<uint8_t> sent(30000), received(30000);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 11 + i / 256);
  ASSERT_EQ(NET_SendHeld(link.client->socket, sent.data(), 100, kChunk, NET_HOLD_ALL, capture_.log()), 0);
  // A wait result of 0 within 50 ms means the 100 held bytes are not yet readable.
  EXPECT_EQ(PLAT_SocketWait(link.server->socket, PLAT_WAIT_READ, 50), 0) << "held bytes left early";
  ASSERT_EQ(
      NET_SendHeld(link.client->socket, sent.data() + 100, 10000, kChunk, NET_HOLD_ALL_BUT_END, capture_.log()), 0);
  // The last of the pieces 4096, 4096 and 1808 pushes, releasing them together with the 100 bytes
  // held before.
  ASSERT_EQ(PLAT_SocketWait(link.server->socket, PLAT_WAIT_READ, 100), 1) << "the last piece did not push";
  EXPECT_EQ(NET_ReceiveAll(link.server->socket, received.data(), 10100, kChunk, capture_.log()), 10100);
  // A block ending with a pushing piece smaller than the chunk, then one of exactly whole chunks.
  ASSERT_EQ(
      NET_SendHeld(link.client->socket, sent.data() + 10100, 7000, kChunk, NET_HOLD_ALL_BUT_END, capture_.log()), 0);
  ASSERT_EQ(NET_SendHeld(link.client->socket, sent.data() + 17100, 3 * kChunk, kChunk, NET_HOLD_ALL_BUT_END,
                         capture_.log()), 0);
  const int32_t rest = 7000 + 3 * kChunk;
  ASSERT_EQ(PLAT_SocketWait(link.server->socket, PLAT_WAIT_READ, 100), 1);
  EXPECT_EQ(NET_ReceiveAll(link.server->socket, received.data() + 10100, rest, kChunk, capture_.log()), rest);
  // Trims both vectors to 10100 + 19288 = 29388 bytes, the part actually sent.
  received.resize(10100 + rest);
  sent.resize(received.size());
  EXPECT_EQ(received, sent);
}

TEST_F(SocketLayer, HeldSendsFailLikeTheOrdinaryOne) {
  LoopbackPair link(capture_.log());
  ASSERT_NE(link.server, nullptr);
  char data[8] = "x";
  for (NET_HOLD hold : {NET_HOLD_ALL, NET_HOLD_ALL_BUT_END}) {
    // A chunk size of 0 is refused in both hold modes before anything is sent.
    EXPECT_EQ(NET_SendHeld(link.client->socket, data, sizeof data, 0, hold, capture_.log()), -1) << hold;
  }
  NET_Shutdown(link.client);
  for (NET_HOLD hold : {NET_HOLD_ALL, NET_HOLD_ALL_BUT_END}) {
    LogCapture::Lines().clear();
    EXPECT_EQ(NET_SendHeld(link.client->socket, data, sizeof data, kChunk, hold, capture_.log()), -1) << hold;
    // After shutdown, both hold modes fail like NET_SendAll, with error 10058 and its table text.
    EXPECT_EQ(PLAT_SocketLastError(), 10058);
    EXPECT_TRUE(Logged("The socket has been shut down."));
  }
}

TEST_F(SocketLayer, PeerClosingHalfWayThroughABlockGivesZero) {
  LoopbackPair link(capture_.log());
  ASSERT_NE(link.server, nullptr);
  const char half[50] = "part of a block";
  ASSERT_EQ(NET_SendAll(link.client->socket, half, sizeof half, kChunk, capture_.log()), 0);
  NET_Close(link.client);
  link.client = nullptr;
  char block[100];
  // The peer closed after 50 of the 100 bytes, and ReceiveAll returns 0 instead of a partial
  // count.
  EXPECT_EQ(NET_ReceiveAll(link.server->socket, block, sizeof block, kChunk, capture_.log()), 0);
}

TEST_F(SocketLayer, SendingOnAShutDownSocketFailsWithItsText) {
  LoopbackPair link(capture_.log());
  ASSERT_NE(link.server, nullptr);
  NET_Shutdown(link.client);
  const char data[8] = "x";
  EXPECT_EQ(NET_SendAll(link.client->socket, data, sizeof data, kChunk, capture_.log()), -1);
  EXPECT_EQ(PLAT_SocketLastError(), 10058);
  EXPECT_TRUE(Logged("The socket has been shut down."));
}

TEST_F(SocketLayer, ChunkSizeBelowOneIsRefused) {
  LoopbackPair link(capture_.log());
  ASSERT_NE(link.server, nullptr);
  char data[4] = {};
  // A chunk size of 0 is refused for sending and receiving alike.
  EXPECT_EQ(NET_SendAll(link.client->socket, data, 4, 0, capture_.log()), -1);
  EXPECT_EQ(NET_ReceiveAll(link.server->socket, data, 4, 0, capture_.log()), -1);
}

TEST_F(SocketLayer, HostLookupFindsLocalhostAndReportsFailure) {
  NET_IPADDRESS address{};
  ASSERT_EQ(GetHostByName("localhost", &address), 0);
  EXPECT_EQ(address.set, 1);
  // localhost resolves to an address whose first byte is 127.
  EXPECT_EQ(address.a, 127);
  // An empty name fails with -1 and logs the lookup failure.
  EXPECT_EQ(GetHostByName("", &address), -1);
  EXPECT_TRUE(Logged("GetHostByName: Host lookup failed."));
}

TEST(SocketService, SocketsNeedTheStartedService) {
  EXPECT_EQ(NET_Listen(0, nullptr, NET_LOOPBACK), nullptr);
  // Without NET_Init the listen fails and sets 10093, whose table text says the system is not
  // initialized.
  EXPECT_EQ(PLAT_SocketLastError(), 10093);
}

}  // namespace
