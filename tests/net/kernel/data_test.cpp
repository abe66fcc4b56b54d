// Custom data, relaying, USR_ALL fan-out, the server's sender check, files and group messages.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/common/src/misc/crc.h"
#include "engine/net/src/netgrp.h"
#include "tests/net/net_harness.h"

namespace {
using namespace nettest;
namespace fs = std::filesystem;

class Data : public SenderModes {};

// Each direction is checked: a client-to-server message becomes one SRV_DataReceived event, and
// the server's answer becomes one CLI_DataReceived event on the client. Server events are awaited
// with WaitFor, while the client is driven by Pump, which the test calls itself.
TEST_P(Data, CustomDataTravelsBothWays) {
  ServerHarness server(ServerTimings());
  Client client(Timings{});
  const uint32_t id = LogOn(client, server.port, "talker");
  ASSERT_NE(id, 0u);
  ASSERT_EQ(client.api.NETAPI_SendData(id, USR_SERVER, "ping", 4), 0);
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_DataReceived") == 1; }, 5000));
  const Event got = server.api.Of("SRV_DataReceived")[0];
  EXPECT_EQ(got.receiver, USR_SERVER);
  EXPECT_EQ(got.sender, id);
  EXPECT_EQ(got.data, "ping");

  int16_t sent = -1;
  // The lambda runs against the server's NETFLOW. sent starts at -1, so if the lambda never ran,
  // the check below fails instead of passing by chance.
  server.Run([&](NETFLOW& flow) { sent = flow.api->NETAPI_SendData(USR_SERVER, id, "pong", 4); });
  EXPECT_EQ(sent, 0);
  ASSERT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_DataReceived") == 1; }, 5000));
  const Event answer = client.api.Of("CLI_DataReceived")[0];
  EXPECT_EQ(answer.receiver, id);
  EXPECT_EQ(answer.sender, USR_SERVER);
  EXPECT_EQ(answer.data, "pong");
  // This comes after the exchange, so the -1 cannot be mistaken for a failure of the earlier
  // sends.
  EXPECT_EQ(client.api.NETAPI_SendData(id, USR_SERVER, "", 0), -1);  // an empty payload cannot travel
}

TEST_P(Data, ABurstOfMessagesOfMixedSizesArrivesWholeAndInOrder) {
  // Queued in one go, small messages share sends while large ones go out alone; none may be lost,
  // merged, split or reordered on the way.
  ServerHarness server(ServerTimings());
  Client client(Timings{});
  const uint32_t id = LogOn(client, server.port, "listener");
  ASSERT_NE(id, 0u);
  std::vector<std::string> messages;
  for (int i = 0; i < 300; ++i) {
    // Three size classes mix. When i % 7 == 3 the message is large (i=3 gives 5003 bytes).
    // Otherwise, when i % 5 == 1 it is near 4 KiB (i=6 gives 4068, i=11 gives 4066). Any other i
    // gives 1 to 90 bytes (i=2 gives 3).
    const size_t size = (i % 7 == 3) ? 5000 + i : (i % 5 == 1 ? 4068 - i % 3 : 1 + i % 90);
    // The fill letter cycles through a to z and the decimal index is appended. Every message is
    // therefore distinct, and a merge, split or swap changes what is compared below.
    messages.push_back(std::string(size, static_cast<char>('a' + i % 26)) + std::to_string(i));
  }
  server.Run([&](NETFLOW& flow) {
    for (const std::string& message : messages) {
      // An ASSERT here leaves only the lambda, not the test; the Pump below then times out and
      // reports the failure.
      ASSERT_EQ(flow.api->NETAPI_SendData(USR_SERVER, id, message.data(), static_cast<uint32_t>(message.size())), 0);
    }
  });
  ASSERT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_DataReceived") == 300; }, 10000));
  const std::vector<Event> got = client.api.Of("CLI_DataReceived");
  // Events are compared by position, so this checks order as well as content.
  for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(got[i].data, messages[i]) << "message " << i;
}

TEST_P(Data, ServerRelaysBetweenClientsKeepingSenderAndReceiver) {
  ServerHarness server(ServerTimings());
  Client a(Timings{}), b(Timings{});
  const uint32_t idA = LogOn(a, server.port, "a");
  const uint32_t idB = LogOn(b, server.port, "b");
  ASSERT_EQ(a.api.NETAPI_SendData(idA, idB, "hello b", 7), 0);
  ASSERT_TRUE(Pump({&a, &b}, [&] { return b.api.Count("CLI_DataReceived") == 1; }, 5000));
  const Event got = b.api.Of("CLI_DataReceived")[0];
  EXPECT_EQ(got.receiver, idB);
  EXPECT_EQ(got.sender, idA);
  EXPECT_EQ(got.data, "hello b");
  // A relayed message raises nothing on its sender or on the server itself.
  EXPECT_EQ(a.api.Count("CLI_DataReceived"), 0);
  EXPECT_EQ(server.api.Count("SRV_DataReceived"), 0);
  // A receiver nobody carries is a failed distribution on the server.
  ASSERT_EQ(a.api.NETAPI_SendData(idA, 77, "nobody", 6), 0);
  EXPECT_TRUE(WaitFor([&] { return LogChannels::Has(0, "MAIN: MessageLoop distritbute CUSTOMDATA failed."); }, 5000));
}

TEST_P(Data, UsrAllReachesEveryLoggedOnUserButTheSender) {
  ServerHarness server(ServerTimings());
  Client a(Timings{}), b(Timings{});
  const uint32_t idA = LogOn(a, server.port, "a");
  const uint32_t idB = LogOn(b, server.port, "b");
  // A RawPeer speaks the wire protocol directly. Receive returns one envelope, which must be
  // released with NET_FreeEnvelope, or nullptr once its wait runs out.
  RawPeer raw;
  ASSERT_TRUE(raw.Connect(server.port));
  const uint32_t idRaw = raw.LogOn("raw");
  ASSERT_NE(idRaw, 0u);

  // Each copy of a server USR_ALL send is addressed to its own receiver's ID, as the receiver
  // checks below show.
  server.Run([&](NETFLOW& flow) { flow.api->NETAPI_SendData(USR_SERVER, USR_ALL, "to all", 6); });
  ASSERT_TRUE(Pump({&a, &b}, [&] { return a.api.Count("CLI_DataReceived") == 1 && b.api.Count("CLI_DataReceived") == 1; },
                   5000));
  EXPECT_EQ(a.api.Of("CLI_DataReceived")[0].receiver, idA);
  EXPECT_EQ(b.api.Of("CLI_DataReceived")[0].receiver, idB);
  NET_ENVELOPE* rawCopy = raw.Receive(5000);
  ASSERT_NE(rawCopy, nullptr);
  EXPECT_EQ(rawCopy->header.receiver, idRaw);
  NET_FreeEnvelope(rawCopy);

  // An envelope for USR_ALL from a connection is fanned out to all but its sender.
  ASSERT_TRUE(raw.Send(NET_MSGTYPE_CUSTOMDATA, idRaw, USR_ALL, Bytes("from raw")));
  ASSERT_TRUE(Pump({&a, &b}, [&] { return a.api.Count("CLI_DataReceived") == 2 && b.api.Count("CLI_DataReceived") == 2; },
                   5000));
  EXPECT_EQ(a.api.Of("CLI_DataReceived")[1].sender, idRaw);
  // The raw peer must not get its own broadcast back. A 200 ms wait is enough to see a stray copy.
  EXPECT_EQ(raw.Receive(200), nullptr);

  // A client kernel's own USR_ALL goes nowhere: its only user is itself.
  EXPECT_EQ(a.api.NETAPI_SendData(idA, USR_ALL, "lost", 4), 0);
  // The predicate is never true, so this only drives both clients for 300 ms, long enough for a
  // stray delivery to be counted.
  Pump({&a, &b}, [] { return false; }, 300);
  EXPECT_EQ(b.api.Count("CLI_DataReceived"), 2);
  EXPECT_EQ(server.api.Count("SRV_DataReceived"), 0);
}

TEST_P(Data, ServerDropsEnvelopesWhoseSenderIsNotTheirConnection) {
  ServerHarness server(ServerTimings());
  Client b(Timings{});
  const uint32_t idB = LogOn(b, server.port, "b");
  RawPeer liar;
  ASSERT_TRUE(liar.Connect(server.port));
  const uint32_t idLiar = liar.LogOn("liar");
  ASSERT_NE(idLiar, 0u);

  // The sender field claims b's ID, which is not this connection's ID.
  ASSERT_TRUE(liar.Send(NET_MSGTYPE_CUSTOMDATA, idB, idB, Bytes("forged")));
  // Claiming USR_SERVER is refused too. Because this envelope is addressed to the server, its
  // dropping also shows as no SRV_DataReceived event.
  ASSERT_TRUE(liar.Send(NET_MSGTYPE_CUSTOMDATA, USR_SERVER, USR_SERVER, Bytes("as server")));
  ASSERT_TRUE(liar.Send(NET_MSGTYPE_CUSTOMDATA, idLiar, idB, Bytes("honest")));
  ASSERT_TRUE(Pump({&b}, [&] { return b.api.Count("CLI_DataReceived") == 1; }, 5000));
  // After the honest message arrives, b is pumped a little longer so that a late forged delivery
  // would raise the count.
  Pump({&b}, [] { return false; }, 200);
  ASSERT_EQ(b.api.Count("CLI_DataReceived"), 1);
  EXPECT_EQ(b.api.Of("CLI_DataReceived")[0].data, "honest");
  EXPECT_EQ(b.api.Of("CLI_DataReceived")[0].sender, idLiar);
  EXPECT_EQ(server.api.Count("SRV_DataReceived"), 0);
  // Exactly two drops are logged, one for each forged envelope.
  EXPECT_EQ(LogChannels::Count(server.channel, "MAIN: MessageLoop: Envelope whose sender is not its connection's ID dropped."),
            2);

  // Before log-on the only true sender is USR_NOID.
  RawPeer early;
  ASSERT_TRUE(early.Connect(server.port));
  // Before log-on this connection has no ID, so claiming b's ID is dropped, while the USR_NOID
  // envelope on the next line reaches the server.
  ASSERT_TRUE(early.Send(NET_MSGTYPE_CUSTOMDATA, idB, USR_SERVER, Bytes("early")));
  ASSERT_TRUE(early.Send(NET_MSGTYPE_CUSTOMDATA, USR_NOID, USR_SERVER, Bytes("noid")));
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_DataReceived") == 1; }, 5000));
  EXPECT_EQ(server.api.Of("SRV_DataReceived")[0].data, "noid");
}

// Folders of a file test below the system's temporary folder, removed at the end.
class Folders {
 public:
  // The folder name joins the test name with a clock tick count, so separate tests and repeated
  // runs never share a tree. remove_all clears any leftover first. The outbox holds source files,
  // and the two -dl folders serve as the server's and the client's download folders.
  Folders() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    base = fs::temp_directory_path() / ("engine-net-" + std::string(info->name()) + "-" + std::to_string(Clock::now().time_since_epoch().count()));
    fs::remove_all(base);
    fs::create_directories(base / "outbox");
    fs::create_directories(base / "server-dl");
    fs::create_directories(base / "client-dl");
  }
  // This also runs when an ASSERT ends the test early, so the tree is removed either way.
  ~Folders() { fs::remove_all(base); }
  // The temporary ofstream flushes and closes at the end of the statement, so the file is complete
  // before its path is returned for NETAPI_SendFile.
  std::string Write(const std::string& name, const std::string& content) const {
    const fs::path path = base / "outbox" / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  // A missing file yields an empty string, so a file that never arrived fails the comparison
  // rather than the read.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path base;
};

// The bytes cycle through the 23 letters a to w, so Pattern(25) ends in "wab". Shifted or lost
// chunks change the content.
std::string Pattern(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 23);
  return text;
}

TEST_P(Data, FilesAreStoredUnderTheirNameInTheDownloadFolder) {
  Folders folders;
  ServerHarness server(ServerTimings());
  // The server's download folder is set on its driver inside Run; the client's is set directly and
  // must return 0.
  server.Run([&](NETFLOW& flow) { NETDRV_SetDownloadFolder(flow.driver, (folders.base / "server-dl").c_str()); });
  Client client(Timings{});
  ASSERT_EQ(NETDRV_SetDownloadFolder(client.flow.driver, (folders.base / "client-dl").c_str()), 0);
  const uint32_t id = LogOn(client, server.port, "files");

  const std::string up = Pattern(10000);
  ASSERT_EQ(client.api.NETAPI_SendFile(id, USR_SERVER, folders.Write("report.bin", up).c_str()), 0);
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_FileReceived") == 1; }, 5000));
  // The event carries only the file's name, not the outbox path it was sent from.
  EXPECT_EQ(server.api.Of("SRV_FileReceived")[0].data, "report.bin");
  EXPECT_EQ(server.api.Of("SRV_FileReceived")[0].sender, id);
  EXPECT_EQ(Folders::Read(folders.base / "server-dl" / "report.bin"), up);
  EXPECT_TRUE(LogChannels::Has(server.channel, "FILE RECEIVED: report.bin"));

  const std::string down = Pattern(70000);
  const std::string source = folders.Write("p1.bcf", down);
  int16_t sent = -1;
  server.Run([&](NETFLOW& flow) { sent = flow.api->NETAPI_SendFile(USR_SERVER, id, source.c_str()); });
  ASSERT_EQ(sent, 0);
  ASSERT_TRUE(Pump({&client}, [&] { return client.api.Count("CLI_FileReceived") == 1; }, 5000));
  EXPECT_EQ(client.api.Of("CLI_FileReceived")[0].data, "p1.bcf");
  EXPECT_EQ(Folders::Read(folders.base / "client-dl" / "p1.bcf"), down);
  // A file that cannot be opened fails the call with -1 at once.
  EXPECT_EQ(client.api.NETAPI_SendFile(id, USR_SERVER, (folders.base / "missing").c_str()), -1);
}

TEST_P(Data, RelayedEnvelopesReachTheWireWholeWithTheirHeaderAndChecksum) {
  // The server passes relayed payloads on without copying or checksumming them again: what leaves
  // it must still be the sender's exact header fields, payload and CRC, for one receiver or many.
  ServerHarness server(ServerTimings());
  // Raw peers at both ends let the test see the header fields exactly as they arrive on the wire.
  RawPeer from, to, other;
  for (RawPeer* peer : {&from, &to, &other}) ASSERT_TRUE(peer->Connect(server.port));
  const uint32_t idFrom = from.LogOn("from");
  const uint32_t idTo = to.LogOn("to");
  const uint32_t idOther = other.LogOn("other");
  // If any of the three IDs is zero, the product is zero.
  ASSERT_NE(idFrom * idTo * idOther, 0u);

  struct Case {
    int32_t type;
    uint32_t receiver;
    size_t size;
  };
  // The cases are a tiny payload, a 100000-byte one, and a file record whose head claims exactly
  // the 70000 data bytes that follow it. The two USR_ALL cases must reach both to and other.
  const Case cases[] = {{NET_MSGTYPE_CUSTOMDATA, idTo, 3},
                        {NET_MSGTYPE_CUSTOMDATA, idTo, 100000},
                        {NET_MSGTYPE_FILE, idTo, NET_FILERECORD_HEAD + 70000},
                        {NET_MSGTYPE_CUSTOMDATA, USR_ALL, 65536},
                        {NET_MSGTYPE_CUSTOMDATA, USR_ALL, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", receiver " << c.receiver << ", " << c.size << " bytes");
    std::vector<uint8_t> payload(c.size);
    // Byte i is the low eight bits of i*7 + i/251. For example, i=300 gives 2101, stored as 53.
    // The i/251 term keeps the pattern from repeating every 256 bytes.
    for (size_t i = 0; i < c.size; ++i) payload[i] = static_cast<uint8_t>(i * 7 + i / 251);
    // The head overwrites the start of the payload before the send and before the CRC below is
    // computed, so the expected checksum covers it.
    if (c.type == NET_MSGTYPE_FILE) NET_WriteFileHead(payload.data(), "relayed.bin", 70000);
    ASSERT_TRUE(from.Send(c.type, idFrom, c.receiver, payload));
    std::vector<RawPeer*> receivers{&to};
    if (c.receiver == USR_ALL) receivers.push_back(&other);
    for (RawPeer* receiver : receivers) {
      NET_ENVELOPE* got = receiver->Receive(5000);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->status, NET_RECV_COMPLETE);
      EXPECT_EQ(got->header.type, c.type);
      EXPECT_EQ(got->header.sender, idFrom);
      // Only the receiver field differs between copies. The CRC still matches, because it is
      // computed over the payload alone.
      EXPECT_EQ(got->header.receiver, receiver == &to ? idTo : idOther);
      EXPECT_EQ(got->header.reserved, 0u);
      EXPECT_EQ(got->header.length, c.size);
      EXPECT_EQ(got->header.crc, CRC32_Block(payload.data(), static_cast<uint32_t>(c.size)));
      EXPECT_TRUE(got->payloadLength == c.size && std::memcmp(got->payload, payload.data(), c.size) == 0);
      NET_FreeEnvelope(got);
    }
  }
  // Even for USR_ALL, nothing comes back to the sender.
  EXPECT_EQ(from.Receive(200), nullptr);
  EXPECT_EQ(server.api.Count("SRV_DataReceived") + server.api.Count("SRV_FileReceived"), 0);
}

TEST_P(Data, FileWithAnUnsafeNameOrDamagedRecordIsNotStored) {
  Folders folders;
  ServerHarness server(ServerTimings());
  server.Run([&](NETFLOW& flow) { NETDRV_SetDownloadFolder(flow.driver, (folders.base / "server-dl").c_str()); });
  RawPeer peer;
  ASSERT_TRUE(peer.Connect(server.port));
  const uint32_t id = peer.LogOn("sneaky");
  ASSERT_NE(id, 0u);
  // The names are a parent step, a subfolder, an absolute path, a drive prefix, a control
  // character and a bare "..". Each record's head claims 4 data bytes and 4 follow, so only the
  // name is at fault.
  const char* names[] = {"../escape.bin", "sub/dir.bin", "/tmp/abs.bin", "C:drive.bin", "ctl\x01.bin", ".."};
  for (const char* name : names) {
    std::vector<uint8_t> record(NET_FILERECORD_HEAD + 4, 'x');
    NET_WriteFileHead(record.data(), name, 4);
    ASSERT_TRUE(peer.Send(NET_MSGTYPE_FILE, id, USR_SERVER, record));
  }
  std::vector<uint8_t> damaged(NET_FILERECORD_HEAD + 4, 'x');
  NET_WriteFileHead(damaged.data(), "fine.bin", 400);  // data would run past the payload
  ASSERT_TRUE(peer.Send(NET_MSGTYPE_FILE, id, USR_SERVER, damaged));
  // That makes seven failures: six names plus the damaged record.
  ASSERT_TRUE(WaitFor([&] { return server.api.Count("SRV_FileReceiveFailed") == 7; }, 5000));
  // The failure event carries the name exactly as it was sent.
  EXPECT_EQ(server.api.Of("SRV_FileReceiveFailed")[0].data, "../escape.bin");
  EXPECT_EQ(server.api.Count("SRV_FileReceived"), 0);
  EXPECT_TRUE(fs::is_empty(folders.base / "server-dl"));
  EXPECT_FALSE(fs::exists(folders.base / "escape.bin"));
  // The absolute name must not have been written to its own path either.
  EXPECT_FALSE(fs::exists("/tmp/abs.bin"));
  // The loop logs the failure after the event it raised, so the last line may still be on its way.
  EXPECT_TRUE(WaitFor([&] { return LogChannels::Count(server.channel, "MAIN: MessageLoop distritbute FILE failed.") == 7; },
                      5000));
}

TEST_P(Data, GroupMessagesReachTheMembersWithTheirGroupId) {
  ServerHarness server(ServerTimings());
  Client a(Timings{}), b(Timings{}), outsider(Timings{});
  const uint32_t idA = LogOn(a, server.port, "a");
  const uint32_t idB = LogOn(b, server.port, "b");
  ASSERT_NE(LogOn(outsider, server.port, "c"), 0u);
  uint32_t group = 0;
  server.Run([&](NETFLOW& flow) {
    // The group is created and filled on the server's loop, inside Run.
    NETGRP* created = flow.driver->groups->CreateGroup("chat", 0, 0);
    group = created->GetId();
    created->AddMember(idA);
    created->AddMember(idB);
  });
  // The first group created gets ID 1.
  ASSERT_EQ(group, 1u);
  ASSERT_EQ(a.api.NETAPI_SendGroupData(idA, group, "to the group", 12), 0);
  // The outsider is pumped as well, so a delivery it should not get would be counted.
  ASSERT_TRUE(Pump({&a, &b, &outsider},
                   [&] { return a.api.Count("CLI_GroupDataReceived") == 1 && b.api.Count("CLI_GroupDataReceived") == 1; },
                   5000));
  for (Client* member : {&a, &b}) {
    const Event got = member->api.Of("CLI_GroupDataReceived")[0];
    EXPECT_EQ(got.group, group);
    // Group data reaches members with USR_SERVER as sender, not the member that sent it; a, the
    // sender, receives its own message too.
    EXPECT_EQ(got.sender, USR_SERVER);
    EXPECT_EQ(got.data, "to the group");
  }
  // Each member's copy is addressed to its own ID.
  EXPECT_EQ(b.api.Of("CLI_GroupDataReceived")[0].receiver, idB);
  EXPECT_EQ(outsider.api.Count("CLI_GroupDataReceived"), 0);

  // Group 42 does not exist on the server. The client-side send still returns 0, and the failure
  // appears only in log channel 0.
  ASSERT_EQ(a.api.NETAPI_SendGroupData(idA, 42, "nowhere", 7), 0);
  EXPECT_TRUE(WaitFor([&] { return LogChannels::Has(0, "MAIN: MessageLoop: Distribute GROUPDATA failed."); }, 5000));
}

// Every Data test runs once for each of the sender modes 0 and 20.
INSTANTIATE_TEST_SUITE_P(Senders, Data, ::testing::Values(0, 20), SenderModeName);

}  // namespace
