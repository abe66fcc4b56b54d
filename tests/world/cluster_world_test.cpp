// Two world server processes as one cluster over a real nats-server and one PostgreSQL database:
// players on the two nodes see each other enter, move, change their look and leave and hear each
// other; an account logged in on one node is refused on the other; a node killed with SIGKILL lets
// its figures go and its logins free after the lease.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/support/child_process.h"
#include "tests/support/postgres_server.h"
#include "tests/world/world_harness.h"

namespace {

using std::chrono::seconds;
using worldtest::PortOf;
using worldtest::Pump;
using worldtest::Settle;
using worldtest::WorldClient;
using worldtest::WorldFolder;

constexpr int kLeaseSeconds = 3;

// nats-server on PATH or in /usr/sbin, or "".
std::string NatsServerProgram() {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/local/sbin";
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = path.find(':', start) == std::string::npos ? path.size() : path.find(':', start);
    const std::filesystem::path candidate = std::filesystem::path(path.substr(start, end - start)) / "nats-server";
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

// A loopback port that was free a moment ago.
uint16_t FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

std::string AllLines(ChildProcess* process) {
  std::string all;
  for (const std::string& line : process->Lines()) all += line + "\n";
  return all;
}

// The ENTERLAYER of the figure named `name` that `c` received last, id 0 when none.
ZBXM_ENTERLAYER EntryOf(const WorldClient& c, const std::string& name) {
  ZBXM_ENTERLAYER found{};
  for (const auto& m : c.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER)) {
    if (name == m.name) found = m;
  }
  return found;
}

bool Left(const WorldClient& c, int32_t id) {
  for (const auto& m : c.Received<ZBXM_LEAVELAYER>(ZBXMSG_LEAVELAYER)) {
    if (m.id == id) return true;
  }
  return false;
}

void Say(WorldClient* c, const std::string& name, const std::string& line) {
  ZBXM_CHAT chat{};
  std::snprintf(chat.text, sizeof chat.text, "%s: %s", name.c_str(), line.c_str());
  chat.sender = static_cast<int32_t>(c->id);
  c->Send(chat);
}

// A nats-server on a free loopback port, one PostgreSQL database, and the folders of two nodes.
class ClusterWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string nats = NatsServerProgram();
    if (nats.empty()) GTEST_SKIP() << "nats-server is not installed; the cluster tests need it";
    std::string why;
    if (!PostgresServer::Installed(&why)) GTEST_SKIP() << why;
    PostgresServer* postgres = PostgresServer::Shared(&why);
    ASSERT_NE(postgres, nullptr) << why;
    database_ = postgres->NewDatabase(&why);
    ASSERT_FALSE(database_.empty()) << why;
    const std::string port = std::to_string(FreePort());
    nats_ = std::make_unique<ChildProcess>(nats, std::vector<std::string>{"-a", "127.0.0.1", "-p", port});
    ASSERT_FALSE(nats_->WaitForLine("Server is ready", seconds(10)).empty()) << AllLines(nats_.get());
    natsAddress_ = "nats://127.0.0.1:" + port;
  }

  void TearDown() override {
    if (nats_) nats_->Signal(SIGTERM);
  }

  // A node's folder named `node`, on the shared database and NATS server.
  std::unique_ptr<WorldFolder> NodeFolder(const std::string& node) {
    return std::make_unique<WorldFolder>("database=" + database_ + "\nmax_users=10\n[cluster]\nnode=" + node +
                                         "\nnats=" + natsAddress_ + "\nlayers=0\nlogin_lease_seconds=" +
                                         std::to_string(kLeaseSeconds) + "\n");
  }

  // Starts a node; its port in *port.
  std::unique_ptr<ChildProcess> StartNode(const WorldFolder& folder, uint16_t* port) {
    auto node = std::make_unique<ChildProcess>(ZORBELIX_SERVER, std::vector<std::string>{"--config", folder.Config(), "--port", "0"});
    *port = PortOf(node.get());
    EXPECT_NE(*port, 0) << AllLines(node.get());
    return node;
  }

  std::string database_;
  std::string natsAddress_;
  std::unique_ptr<ChildProcess> nats_;
};

TEST_F(ClusterWorld, PlayersOnTwoNodesSeeAndHearEachOther) {
  const auto folderA = NodeFolder("alpha");
  const auto folderB = NodeFolder("beta");
  uint16_t portA = 0, portB = 0;
  const auto nodeA = StartNode(*folderA, &portA);
  const auto nodeB = StartNode(*folderB, &portB);
  ASSERT_TRUE(portA && portB);

  // Bert is on layer 0 first; Anna on the other node finds him there when she comes.
  WorldClient bert(portB);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&bert}, [&] { return EntryOf(bert, "Bert").id != 0; }));
  auto anna = std::make_unique<WorldClient>(portA);
  anna->Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] { return EntryOf(*anna, "Bert").id != 0 && EntryOf(bert, "Anna").id != 0; },
                   10000))
      << AllLines(nodeA.get()) << AllLines(nodeB.get());
  const int32_t annaAtBert = EntryOf(bert, "Anna").id;
  const int32_t bertAtAnna = EntryOf(*anna, "Bert").id;
  // Each sees the other under an ID no figure of its own node has.
  EXPECT_NE(annaAtBert, static_cast<int32_t>(bert.id));
  EXPECT_NE(bertAtAnna, static_cast<int32_t>(anna->id));
  EXPECT_EQ(EntryOf(bert, "Anna").layer, 0);

  // Walking, a new look and a line reach the other node under that ID.
  anna->Send(ZBXM_MOVE{static_cast<int32_t>(anna->id), 2 * 64, 2 * 64, 6 * 64 + 32, 2 * 64 + 32});
  anna->Send(ZBXM_BODYPART{static_cast<int32_t>(anna->id), ZBX_PART_HAIR, 5});
  Say(anna.get(), "Anna", "Hallo Bert");
  Say(&bert, "Bert", "Hallo Anna");
  ASSERT_TRUE(Pump({anna.get(), &bert}, [&] {
    return !bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).empty() && bert.HasLine("Anna: Hallo Bert") &&
           anna->HasLine("Bert: Hallo Anna") && !bert.Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).empty();
  }));
  EXPECT_EQ(bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).back().id, annaAtBert);
  EXPECT_EQ(bert.Received<ZBXM_MOVE>(ZBXMSG_MOVE).back().destX, 6 * 64 + 32);
  EXPECT_EQ(bert.Received<ZBXM_BODYPART>(ZBXMSG_BODYPART).back().id, annaAtBert);
  for (const auto& chat : bert.Received<ZBXM_CHAT>(ZBXMSG_CHAT)) {
    if (std::string(chat.text) == "Anna: Hallo Bert") {
      EXPECT_EQ(chat.sender, annaAtBert);
    }
  }

  // A newcomer on Bert's node sees Anna where she walked to, with her new hair.
  WorldClient cora(portB);
  cora.Register("Cora", "geheim1");
  ASSERT_TRUE(Pump({&cora, anna.get(), &bert}, [&] { return EntryOf(cora, "Anna").id != 0; }));
  EXPECT_EQ(EntryOf(cora, "Anna").id, annaAtBert);
  EXPECT_EQ(EntryOf(cora, "Anna").x, 6 * 64 + 32);
  EXPECT_EQ(EntryOf(cora, "Anna").hair, 5);

  // Anna goes: both players on the other node see her leave.
  anna.reset();
  ASSERT_TRUE(Pump({&bert, &cora}, [&] { return Left(bert, annaAtBert) && Left(cora, annaAtBert); }));
}

TEST_F(ClusterWorld, ASecondLoginOnTheOtherNodeIsRefusedUntilAKilledNodesLeaseRunsOut) {
  const auto folderA = NodeFolder("alpha");
  const auto folderB = NodeFolder("beta");
  uint16_t portA = 0, portB = 0;
  auto nodeA = StartNode(*folderA, &portA);
  const auto nodeB = StartNode(*folderB, &portB);
  ASSERT_TRUE(portA && portB);

  WorldClient anna(portA);
  anna.Register("Anna", "geheim1");
  ASSERT_TRUE(Pump({&anna}, [&] { return anna.LoginResult() != 0; }));
  ASSERT_EQ(anna.LoginResult(), static_cast<int32_t>(anna.id));
  WorldClient bert(portB);
  bert.Register("Bert", "geheim1");
  ASSERT_TRUE(Pump({&anna, &bert}, [&] { return EntryOf(bert, "Anna").id != 0; }, 10000));
  const int32_t annaAtBert = EntryOf(bert, "Anna").id;

  WorldClient second(portB);
  second.Login("Anna", "geheim1");
  ASSERT_TRUE(Pump({&second, &anna, &bert}, [&] { return second.LoginResult() != 0; }));
  EXPECT_EQ(second.LoginResult(), -1 - ZBX_LOGIN_ALREADYON);

  // The node dies without a word: its lease still runs for a moment, then the login is free; its
  // figures leave once it has been silent a while.
  nodeA->Signal(SIGKILL);
  EXPECT_EQ(nodeA->Wait(seconds(10)), -1);
  std::vector<int32_t> results;
  for (int attempt = 0; attempt < 20 && (results.empty() || results.back() <= 0); ++attempt) {
    WorldClient again(portB);
    again.Login("Anna", "geheim1");
    ASSERT_TRUE(Pump({&again, &bert}, [&] { return again.LoginResult() != 0; }));
    results.push_back(again.LoginResult());
    if (results.back() <= 0) Settle({&bert}, 500);
  }
  ASSERT_GE(results.size(), 2u) << "the login was free at once, before the lease ran out";
  EXPECT_EQ(results.front(), -1 - ZBX_LOGIN_ALREADYON);
  EXPECT_GT(results.back(), 0) << AllLines(nodeB.get());
  ASSERT_TRUE(Pump({&bert}, [&] { return Left(bert, annaAtBert); }, 10000));
}

}  // namespace
