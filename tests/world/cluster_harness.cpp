// Test helpers for world servers run as a cluster.
#include "tests/world/cluster_harness.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/postgres_server.h"

namespace worldtest {

namespace {

using std::chrono::seconds;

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

}  // namespace

std::string AllLines(ChildProcess* process) {
  std::string all;
  for (const std::string& line : process->Lines()) all += line + "\n";
  return all;
}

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

void ClusterWorld::SetUp() {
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

void ClusterWorld::TearDown() {
  if (nats_) nats_->Signal(SIGTERM);
}

std::unique_ptr<WorldFolder> ClusterWorld::NodeFolder(const std::string& node, const std::string& layers) {
  return std::make_unique<WorldFolder>("database=" + database_ + "\nmax_users=10\n[cluster]\nnode=" + node +
                                       "\nnats=" + natsAddress_ + (layers.empty() ? "" : "\nlayers=" + layers) +
                                       "\nlogin_lease_seconds=" + std::to_string(kClusterLeaseSeconds) + "\n");
}

std::unique_ptr<ChildProcess> ClusterWorld::StartNode(const WorldFolder& folder, uint16_t* port) {
  auto node = std::make_unique<ChildProcess>(ZORBELIX_SERVER, std::vector<std::string>{"--config", folder.Config(), "--port", "0"});
  *port = PortOf(node.get());
  EXPECT_NE(*port, 0) << AllLines(node.get());
  return node;
}

int ClusterWorld::RunCommand(const WorldFolder& folder, const std::vector<std::string>& args, std::string* printed) {
  std::vector<std::string> all = {"--config", folder.Config()};
  all.insert(all.end(), args.begin(), args.end());
  ChildProcess command(ZORBELIX_SERVER, all, "", ChildProcess::STREAMS::STDOUT_AND_STDERR);
  const int status = command.Wait(seconds(20));
  *printed = AllLines(&command);
  return status;
}

}  // namespace worldtest
