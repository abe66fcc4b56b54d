// parcelo_server as a process, probed by a kernel client in this test: the packet list, packets as
// files, refusals, ignored messages and refused uploads; and its command line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/modules/src/standard/version.h"
#include "engine/net/src/netplaymsg.h"
#include "engine/packets/install/parcelo.h"
#include "tests/e2e_update/update_harness.h"
#include "tests/net/net_harness.h"
#include "tests/parcelo/packet_fixture.h"

namespace {

using e2e::Server;

class PacketServerTest : public e2e::UpdateTest {
 protected:
  // Starts a server with packets p0 (available), p1 (available) and p2 (not available) and logs a
  // probing client on to it; received files go to "download".
  void StartServer() {
    // Only p0 and p1 get files; p2 exists only as a list entry, and p1's 5000 bytes are later
    // compared with the size the list reports.
    Write("server/p0.bcf", packettest::Packet({{"a.txt", "erstes"}}));
    Write("server/p1.bcf", packettest::Packet({{"b.txt", std::string(5000, 'b')}}));
    // ServerConfig(3, {2}) writes server/packets.ini with sections for p0 to p2 and marks only p2
    // available=NO.
    server_ = std::make_unique<Server>(ServerConfig(3, {2}));
    // A failing ASSERT in this helper only leaves StartServer; the test body then runs on with the
    // fatal failure already recorded and id_ possibly still 0.
    ASSERT_TRUE(client_.started);
    std::filesystem::create_directories(Path("download"));
    // The download folder is created first so that the driver is pointed at an existing directory.
    ASSERT_EQ(0, NETDRV_SetDownloadFolder(client_.flow.driver, Path("download").c_str()));
    // LogOn yields the id later used as the sender in Send; 0 counts as a failed logon.
    id_ = nettest::LogOn(client_, server_->Port(), "probe");
    ASSERT_NE(0u, id_);
  }
  // Sends a message of the module with `body` to the server.
  void Send(int16_t module, int16_t id, const std::string& body) {
    uint32_t length = 0;
    // The built buffer holds the message header followed by `body`; its size comes back through
    // `length`, and it is released with BL_DebugFreeMem after sending.
    uint8_t* message = NETPLAYMSG_Build(body.data(), static_cast<uint32_t>(body.size()), module, id, &length);
    ASSERT_EQ(0, client_.api.NETAPI_SendData(id_, USR_SERVER, message, length));
    BL_DebugFreeMem(message);
  }
  // Encodes a packet number as two bytes, low byte first: 1 gives 01 00 and -1 gives FF FF.
  static std::string Number(int16_t number) {
    return std::string{static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF)};
  }
  // Pumps until `count` events of `kind` arrived; their list.
  std::vector<nettest::Event> Await(const std::string& kind, size_t count) {
    // Pump stops once the predicate holds or the limit of 10000 passes; the list is read again
    // afterwards, so after a time-out it is shorter and the callers' size checks fail.
    nettest::Pump({&client_}, [&] { return client_.api.Of(kind).size() >= count; }, 10000);
    return client_.api.Of(kind);
  }
  static int16_t IdOf(const nettest::Event& event) {
    // Reads the message id from the header at the start of the received data.
    return NETPLAYMSG_Id(reinterpret_cast<const uint8_t*>(event.data.data()));
  }

  nettest::Client client_{nettest::Timings{}};
  std::unique_ptr<Server> server_;
  // Stays 0 until a logon in StartServer succeeds.
  uint32_t id_ = 0;
};

TEST_F(PacketServerTest, TheVersionMessageIsAnsweredWithThePacketList) {
  StartServer();
  VERSION version{};
  std::snprintf(version.name, sizeof version.name, "Sonde");
  version.patchLevel = 1;
  uint8_t header[VERSION_FILE_SIZE];
  VERSION_Build(&version, header);
  // The body is the raw VERSION_FILE_SIZE bytes of the built header, sent as one string.
  Send(PARCELO_MODULE, PARCELO_MSG_VERSION, std::string(reinterpret_cast<const char*>(header), sizeof header));
  const auto answers = Await("CLI_DataReceived", 1);
  ASSERT_EQ(1u, answers.size());
  const auto* message = reinterpret_cast<const uint8_t*>(answers[0].data.data());
  EXPECT_EQ(PARCELO_MODULE, NETPLAYMSG_Module(message));
  EXPECT_EQ(PARCELO_MSG_LIST, NETPLAYMSG_Id(message));
  // Skips the four header bytes (module and id) so that only the list itself is parsed.
  PARCELO_LIST* list = PARCELO::ReadPacketList(message + 4, static_cast<uint32_t>(answers[0].data.size() - 4));
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3, list->count);
  EXPECT_STREQ("p1.bcf", list->records[1].fileName);
  EXPECT_EQ(static_cast<int32_t>(std::filesystem::file_size(Path("server/p1.bcf"))), list->records[1].size);
  // Index 2 is p2: it is still listed, but flagged instead of left out.
  EXPECT_EQ(PARCELO_NOT_AVAILABLE, list->records[2].flags);
  PARCELO::FreePacketList(list);
  EXPECT_EQ(0, server_->Stop());
  // The first client that logs on is numbered 1 in the server's log.
  EXPECT_TRUE(server_->Logged("parcelo_server: client 1: 'Sonde' at patch level 1: packet list sent"));
}

TEST_F(PacketServerTest, ARequestedPacketArrivesAsAFileUnderItsName) {
  StartServer();
  Send(PARCELO_MODULE, PARCELO_MSG_REQUEST, Number(1));
  const auto files = Await("CLI_FileReceived", 1);
  ASSERT_EQ(1u, files.size());
  // For a received file the event data holds the file name, which must be the packet's own name.
  EXPECT_EQ("p1.bcf", files[0].data);
  EXPECT_TRUE(Read("download/p1.bcf") == Read("server/p1.bcf"));
}

TEST_F(PacketServerTest, UnknownUnavailableOrMalformedRequestsAreRefused) {
  StartServer();
  Send(PARCELO_MODULE, PARCELO_MSG_REQUEST, Number(2));   // not available
  Send(PARCELO_MODULE, PARCELO_MSG_REQUEST, Number(3));   // past the list
  Send(PARCELO_MODULE, PARCELO_MSG_REQUEST, Number(-1));
  // A single byte is too short for a 16-bit packet number.
  Send(PARCELO_MODULE, PARCELO_MSG_REQUEST, "x");         // no whole packet number
  const auto answers = Await("CLI_DataReceived", 4);
  ASSERT_EQ(4u, answers.size());
  // Each of the four requests must get its own refusal and no other kind of answer.
  for (const nettest::Event& answer : answers) EXPECT_EQ(PARCELO_MSG_REFUSED, IdOf(answer));
  EXPECT_EQ(0u, client_.api.Of("CLI_FileReceived").size());
  EXPECT_EQ(0, server_->Stop());
  // The server's log has one line per refusal, each containing ") refused".
  EXPECT_EQ(4, server_->CountContaining(") refused"));
}

TEST_F(PacketServerTest, OtherMessagesAreIgnoredAndUploadsRefused) {
  StartServer();
  Write("upload.bcf", "nicht ins Paketverzeichnis");
  // The log lines below name messages as module/id, so they expect PARCELO_MSG_VERSION to be 0 and
  // PARCELO_MODULE to be 8.
  Send(7, PARCELO_MSG_VERSION, "egal");
  Send(PARCELO_MODULE, 9, "");
  ASSERT_EQ(0, client_.api.NETAPI_SendFile(id_, USR_SERVER, Path("upload.bcf").c_str()));
  // A request afterwards shows that the server went on working.
  Send(PARCELO_MODULE, PARCELO_MSG_REQUEST, Number(0));
  // Awaiting p0's file also gives the earlier messages time to be handled before the data count is
  // checked.
  Await("CLI_FileReceived", 1);
  // Ignored messages and the refused upload get no data reply at all.
  EXPECT_EQ(0u, client_.api.Of("CLI_DataReceived").size());
  EXPECT_FALSE(Exists("server/upload.bcf"));
  EXPECT_EQ(0, server_->Stop());
  EXPECT_TRUE(server_->Logged("parcelo_server: client 1: message 7/0 ignored"));
  EXPECT_TRUE(server_->Logged("parcelo_server: client 1: message 8/9 ignored"));
  EXPECT_TRUE(server_->Logged("parcelo_server: client 1: upload of 'upload.bcf' refused"));
}

TEST_F(PacketServerTest, AnInterruptEndsTheServerCleanly) {
  StartServer();
  // Sends SIGINT instead of the default signal; the server must still exit with 0 and shut its
  // driver down.
  EXPECT_EQ(0, server_->Stop("INT"));
  EXPECT_TRUE(server_->Logged("parcelo_server: stopping"));
  EXPECT_TRUE(server_->Logged("parcelo_server: Net Driver: REMOVED !"));
}

// The server's command line, run without a network.
class ServerCommandLine : public e2e::UpdateTest {
 protected:
  ProcessResult Run(const std::string& arguments) const {
    // Runs in the test folder with no extra environment and a time limit of 20.
    return RunProcess(Quote(PARCELO_SERVER) + " " + arguments, Path(""), {}, 20);
  }
};

TEST_F(ServerCommandLine, WrongArgumentsAreNamedBeforeTheUsage) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "--config FILE is missing"},
      {"--port 7071", "--config FILE is missing"},
      {"--config", "--config needs a value"},
      {"--config x --port 70000", "--port needs a number from 0 to 65535, not '70000'"},
      {"--config x --port 12ab", "--port needs a number from 0 to 65535, not '12ab'"},
      {"--config x --verbose 1", "unknown option '--verbose'"},
      {"--config x --bind 127.0.0", "--bind needs an IPv4 address a.b.c.d, not '127.0.0'"},
      {"--config x --bind 1.2.3.256", "--bind needs an IPv4 address a.b.c.d, not '1.2.3.256'"},
      {"--config x --bind 1.2.3.4x", "--bind needs an IPv4 address a.b.c.d, not '1.2.3.4x'"},
  };
  for (const auto& [arguments, problem] : cases) {
    SCOPED_TRACE(arguments);
    const ProcessResult run = Run(arguments);
    // Every argument error ends with exit code 2, names the problem on the first line and then
    // prints the usage.
    EXPECT_EQ(2, run.exitCode);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], std::string("parcelo_server: ") + problem);
    // rfind with position 0 is a prefix test: the second line must start with the usage text.
    EXPECT_EQ(0u, run.lines[1].rfind("usage: parcelo_server --config FILE", 0));
  }
  EXPECT_EQ(0, Run("--help").exitCode);
}

TEST_F(ServerCommandLine, AConfigurationThatCannotBeLoadedEndsWith1) {
  // kaputt.ini declares two packets but has no packet sections; fehlt.ini does not exist at all.
  Write("kaputt.ini", "[header]\npacket_count=2\n");
  for (const char* config : {"fehlt.ini", "kaputt.ini"}) {
    SCOPED_TRACE(config);
    const ProcessResult run = Run(std::string("--config ") + config);
    EXPECT_EQ(1, run.exitCode);
    bool said = false;
    for (const std::string& line : run.lines) said = said || line.rfind("parcelo_server: cannot load the packet list", 0) == 0;
    EXPECT_TRUE(said);
  }
  // A packet folder that does not exist also ends the run with 1.
  const ProcessResult noFolder = Run("--config kaputt.ini --dir fehlt");
  EXPECT_EQ(1, noFolder.exitCode);
}

TEST_F(ServerCommandLine, APortInUseEndsWith1WithoutReportingReady) {
  // The first server holds the port; ServerConfig(0) also writes the packets.ini that the second
  // command uses.
  Server first(ServerConfig(0));
  const std::string port = std::to_string(first.Port());
  const std::string command = Quote(PARCELO_SERVER) + " --config " + Quote(Path("server/packets.ini")) + " --port " +
                              port + " >" + Quote(Path("second.out"));
  // sh -c carries out the redirect, so the second server's standard output lands in second.out.
  const ProcessResult run = RunProcess("sh -c " + Quote(command), Path(""), {}, 30);
  EXPECT_EQ(1, run.exitCode);
  bool said = false;
  for (const std::string& line : run.lines) {
    EXPECT_EQ(std::string::npos, line.find("READY!")) << line;
    said = said || line == "parcelo_server: cannot start the network driver listening on port " + port;
  }
  EXPECT_TRUE(said);
  // The driver's start-up lines on standard output carry no prefix.
  const std::string out = Read("second.out");
  EXPECT_EQ(0u, out.find("Net Driver: Starting up...\n")) << out;
  EXPECT_EQ(std::string::npos, out.find("READY!"));
  // Neither the first line (rfind at 0) nor any later one (after "\n") may begin with an empty ":
  // " prefix.
  EXPECT_NE(0u, out.rfind(": ", 0)) << out;
  EXPECT_EQ(std::string::npos, out.find("\n: ")) << out;
}

// Written to a file, standard output is fully buffered unless the server asks for lines: its lines
// would then appear only when it ends.
TEST_F(ServerCommandLine, StandardOutputLinesArriveWhileTheServerRuns) {
  // The second argument sends the server's standard output to server.out.
  Server server(ServerConfig(0), Path("server.out"));
  bool ready = false;
  // Polls up to 250 times every 20 ms, 5 s in all, for READY! while the server is still running.
  for (int step = 0; step < 250 && !ready; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ready = Read("server.out").find("READY!\n") != std::string::npos;
  }
  EXPECT_TRUE(ready) << Read("server.out");
  EXPECT_EQ(0, server.Stop());
}

}  // namespace
