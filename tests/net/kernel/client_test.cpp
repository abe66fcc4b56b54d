// A client kernel against a raw server: the log-on handshake as seen on the wire, misdirected and
// unknown messages, one envelope per tick, keep-alive, and losing the server.
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/netconn.h"
#include "tests/net/net_harness.h"

namespace {
using namespace nettest;

// A listening socket standing in for the server; it accepts one client.
class RawServer {
 public:
  // Port 0 lets the system pick a free loopback port, which Port() reads back from the listener.
  RawServer() : service_(NET_Init(0, nullptr)), listener_(NET_Listen(0, nullptr, NET_LOOPBACK)) {}
  // The peer is closed before the listener. Tests that close the peer themselves set it to null
  // first.
  ~RawServer() {
    NET_Close(peer.connection);
    peer.connection = nullptr;
    NET_Close(listener_);
    NET_Cleanup(service_);
  }
  uint16_t Port() const { return NET_LocalPort(listener_); }
  bool Accept() {
    // Waits up to 5000 ms for the client's connection.
    peer.connection = NET_Accept(listener_, 5000, nullptr);
    return peer.connection != nullptr;
  }
  // Answers the client's log-on request with `id`.
  bool Accept(uint32_t id) {
    // The record is copied into the payload before it is freed, because Send only runs afterwards.
    uint8_t* record = NET_BuildLogonRecord(id, "client", "-");
    const std::vector<uint8_t> payload(record, record + NET_LOGONRECORD_SIZE);
    BL_DebugFreeMem(record);
    // Sent as from USR_SERVER to `id`; this is the id the client takes as its own.
    return peer.Send(NET_MSGTYPE_LOGONACCEPTED, USR_SERVER, id, payload);
  }
  RawPeer peer;

 private:
  NET_SERVICE* service_;
  NET_CONNECTION* listener_;
};

class ClientKernel : public ::testing::Test {
 protected:
  void SetUp() override { LogChannels::Clear(); }
};

TEST_F(ClientKernel, LogonRequestOnTheWireAndTheAcceptedId) {
  RawServer server;
  Client client(Timings{});
  ASSERT_NE(client.RequestLogon(server.Port(), "updater"), nullptr);
  ASSERT_TRUE(server.Accept());
  NET_ENVELOPE* request = server.peer.Receive(5000);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->header.type, NET_MSGTYPE_LOGMEON);
  // The client has no id yet, so it sends as USR_NOID.
  EXPECT_EQ(request->header.sender, USR_NOID);
  EXPECT_EQ(request->header.receiver, USR_SERVER);
  // The log-on payload is 52 bytes; it holds the name given to RequestLogon and the tag "not-set",
  // none having been given.
  ASSERT_EQ(request->payloadLength, 52u);
  NET_ADDRRECORD record;
  ASSERT_EQ(NET_ParseLogonRecord(request->payload, request->payloadLength, &record), 0);
  EXPECT_STREQ(record.name, "updater");
  EXPECT_STREQ(record.tag, "not-set");
  NET_FreeEnvelope(request);

  ASSERT_TRUE(server.Accept(42));
  // Pump drives the client until it has taken the id from LOGONACCEPTED.
  ASSERT_TRUE(Pump({&client}, [&] { return client.Id() == 42; }, 5000));
  EXPECT_TRUE(LogChannels::Has(1, "YOUR ID IS: << 42 >>"));
  EXPECT_TRUE(LogChannels::Has(1, "MAIN: MessageLoop got LOGONACCEPTED."));
  // The client now sends under its ID through its one connection.
  ASSERT_EQ(client.api.NETAPI_SendData(42, 7, "x", 1), 0);
  NET_ENVELOPE* data = server.peer.Receive(5000);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->header.sender, 42u);
  EXPECT_EQ(data->header.receiver, 7u);
  NET_FreeEnvelope(data);
}

TEST_F(ClientKernel, DriverStartLinesOfAClient) {
  Client client(Timings{});
  ASSERT_TRUE(client.started);
  EXPECT_TRUE(LogChannels::Has(1, "Net Driver: ID system initialized (1154 entries)."));
  EXPECT_TRUE(LogChannels::Has(1, "Net Driver: Callbackhandler ready (552 calls reserved)."));
  EXPECT_TRUE(LogChannels::Has(1, "Net Driver: Group handler for >> 100 << groups initialized."));
  EXPECT_TRUE(LogChannels::Has(1, "Net Driver: READY!"));
  // A lone client never logs "Callbacks started"; only the server does, on channel 0, once it
  // starts.
  EXPECT_FALSE(LogChannels::Has(1, "Net Driver: Callbacks started."));
  ServerHarness server(Timings{});
  EXPECT_TRUE(LogChannels::Has(0, "Net Driver: Callbacks started."));
  EXPECT_EQ(LogChannels::StartingWith(0, "- ALIVE   ").size(), 1u);
}

TEST_F(ClientKernel, MisdirectedAndUnknownMessagesAreLoggedAndDropped) {
  RawServer server;
  Client client(Timings{});
  ASSERT_NE(client.RequestLogon(server.Port(), "c"), nullptr);
  ASSERT_TRUE(server.Accept());
  // The log-on request is read and dropped; only the accept matters here.
  NET_FreeEnvelope(server.peer.Receive(5000));
  ASSERT_TRUE(server.Accept(3));
  ASSERT_TRUE(Pump({&client}, [&] { return client.Id() == 3; }, 5000));
  // A LOGMEON sent to a client, a TIMESYNC and the unknown type 7 come before the custom data. The
  // single CLI_DataReceived shows the loop went past all three and only logged them.
  ASSERT_TRUE(server.peer.Send(NET_MSGTYPE_LOGMEON, USR_SERVER, 3, std::vector<uint8_t>(52, 0)));
  ASSERT_TRUE(server.peer.Send(NET_MSGTYPE_TIMESYNC, USR_SERVER, 3, Bytes("t")));
  ASSERT_TRUE(server.peer.Send(7, USR_SERVER, 3, Bytes("??")));
  ASSERT_TRUE(server.peer.Send(NET_MSGTYPE_CUSTOMDATA, USR_SERVER, 3, Bytes("ok")));
  ASSERT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_DataReceived") == 1; }, 5000));
  EXPECT_TRUE(LogChannels::Has(1, "MAIN: MessageLoop: Client got wrong LOGMEON msg !!!"));
  EXPECT_TRUE(LogChannels::Has(1, "MAIN: MessageLoop got TIMESYNC msg."));
  EXPECT_TRUE(LogChannels::Has(1, "MAIN: MessageLoop got UNKNOWN msg type !!!"));
  // None of these messages closes the connection.
  EXPECT_EQ(client.api.Count("CLI_ConnectionClosed"), 0);
}

TEST_F(ClientKernel, BurstOfTenEnvelopesIsDispatchedOnePerTick) {
  RawServer server;
  Client client(Timings{});
  ASSERT_NE(client.RequestLogon(server.Port(), "c"), nullptr);
  ASSERT_TRUE(server.Accept());
  NET_FreeEnvelope(server.peer.Receive(5000));
  ASSERT_TRUE(server.Accept(5));
  ASSERT_TRUE(Pump({&client}, [&] { return client.Id() == 5; }, 5000));
  std::vector<uint8_t> burst;
  for (int i = 0; i < 10; ++i) {
    const std::vector<uint8_t> one = WireEnvelope(NET_MSGTYPE_CUSTOMDATA, USR_SERVER, 5, Bytes(std::to_string(i)));
    burst.insert(burst.end(), one.begin(), one.end());
  }
  ASSERT_TRUE(server.peer.SendBytes(burst));
  // Waiting until all 10 are queued makes each tick's count show dispatching, not arrival.
  ASSERT_TRUE(WaitFor([&] { return MTX_QLIST_Count(client.flow.driver->readQueue) == 10; }, 5000));
  for (int tick = 1; tick <= 10; ++tick) {
    client.flow.Tick();
    ASSERT_EQ(client.api.Count("CLI_DataReceived"), tick);
    // The data "0" to "9" come out in the order they were sent.
    EXPECT_EQ(client.api.Of("CLI_DataReceived").back().data, std::to_string(tick - 1));
  }
}

TEST_F(ClientKernel, StopAndGoTogetherPauseTheReader) {
  RawServer server;
  Client client(Timings{});
  ASSERT_NE(client.RequestLogon(server.Port(), "c"), nullptr);
  ASSERT_TRUE(server.Accept());
  NET_FreeEnvelope(server.peer.Receive(5000));
  ASSERT_TRUE(server.Accept(6));
  ASSERT_TRUE(Pump({&client}, [&] { return client.Id() == 6; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader is back in its receive
  // STOP and GO are posted together, while the reader is blocked in its receive.
  NETDRV_PostToThread(client.user->reader, SIG_STOP | SIG_GO);
  // The reader waits in a receive; it takes its flags after the envelope that ends the wait.
  ASSERT_TRUE(server.peer.Send(NET_MSGTYPE_CUSTOMDATA, USR_SERVER, 6, Bytes("first")));
  ASSERT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_DataReceived") == 1; }, 5000));
  ASSERT_TRUE(server.peer.Send(NET_MSGTYPE_CUSTOMDATA, USR_SERVER, 6, Bytes("second")));
  // A false condition just runs the client for 300 ms; the second envelope is not delivered, so
  // the reader is paused.
  Pump({&client}, [] { return false; }, 300);
  EXPECT_EQ(client.api.Count("CLI_DataReceived"), 1);
  // A lone GO resumes the reader, and the waiting envelope comes through.
  NETDRV_PostToThread(client.user->reader, SIG_GO);
  EXPECT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_DataReceived") == 2; }, 5000));
}

TEST_F(ClientKernel, KeepAliveCarriesTwoZeroBytesFromTheOwnId) {
  RawServer server;
  Timings timings;
  // Shortened so that a keep-alive is sent within the 5000 ms pump below.
  timings.alive = 200;
  Client client(timings);
  ASSERT_NE(client.RequestLogon(server.Port(), "c"), nullptr);
  ASSERT_TRUE(server.Accept());
  NET_FreeEnvelope(server.peer.Receive(5000));
  ASSERT_TRUE(server.Accept(9));
  ASSERT_TRUE(Pump({&client}, [&] { return client.Id() == 9; }, 5000));
  NET_ENVELOPE* alive = nullptr;
  // Receive(1) waits only briefly, so the client keeps being pumped between tries.
  Pump({&client}, [&] { return (alive = server.peer.Receive(1)) != nullptr; }, 5000);
  ASSERT_NE(alive, nullptr);
  EXPECT_EQ(alive->header.type, NET_MSGTYPE_STAYINGALIVE);
  EXPECT_EQ(alive->header.sender, 9u);
  EXPECT_EQ(alive->header.receiver, USR_SERVER);
  // The payload is exactly two zero bytes.
  EXPECT_EQ(std::vector<uint8_t>(alive->payload, alive->payload + alive->payloadLength), std::vector<uint8_t>(2, 0));
  NET_FreeEnvelope(alive);
}

TEST_F(ClientKernel, LosingTheServerClosesTheClientOnce) {
  RawServer server;
  Client client(Timings{});
  ASSERT_NE(client.RequestLogon(server.Port(), "c"), nullptr);
  ASSERT_TRUE(server.Accept());
  NET_FreeEnvelope(server.peer.Receive(5000));
  ASSERT_TRUE(server.Accept(11));
  ASSERT_TRUE(Pump({&client}, [&] { return client.Id() == 11; }, 5000));
  NET_Close(server.peer.connection);
  // Set to null so that the destructor does not close the peer a second time.
  server.peer.connection = nullptr;
  ASSERT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_ConnectionClosed") == 1; }, 5000));
  // The event names the client's own id, 11, as receiver.
  EXPECT_EQ(client.api.Of("CLI_ConnectionClosed")[0].receiver, 11u);
  EXPECT_TRUE(LogChannels::Has(1, "Reader detected: connection lost, STOP!"));
  // Another 200 ms of pumping shows that no second close event follows, and no user is left in the
  // driver.
  Pump({&client}, [] { return false; }, 200);
  EXPECT_EQ(client.api.Count("CLI_ConnectionClosed"), 1);
  EXPECT_EQ(NETUSR_Count(client.flow.driver), 0);
}

TEST_F(ClientKernel, UnansweredLogonLeavesNoEventAtRemoval) {
  RawServer server;
  Client client(Timings{});
  ASSERT_NE(client.RequestLogon(server.Port(), "c"), nullptr);
  ASSERT_TRUE(server.Accept());
  // Removed before any LOGONACCEPTED: no close event is raised, but the server sees the connection
  // end.
  client.flow.Remove();
  EXPECT_EQ(client.api.Count("CLI_ConnectionClosed"), 0);
  EXPECT_TRUE(server.peer.ClosedByPeer(2000));
}

TEST_F(ClientKernel, ConnectToNobodyFails) {
  uint16_t port;
  {
    RawServer gone;
    port = gone.Port();
  }
  Client client(Timings{});
  EXPECT_EQ(client.RequestLogon(port, "c"), nullptr);
  EXPECT_TRUE(LogChannels::Has(1, "The attempt to connect was forcefully rejected."));
  EXPECT_TRUE(LogChannels::Has(1, "SendLogonRequest: Cannot connect to server."));
}

}  // namespace
