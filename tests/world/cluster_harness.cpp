// Test helpers for world servers run as a cluster.
#include "tests/world/cluster_harness.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/postgres_server.h"

namespace worldtest {

using std::chrono::seconds;

namespace {

// `name` on PATH or in /usr/sbin or /usr/local/sbin, or "".
std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/local/sbin";
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = path.find(':', start) == std::string::npos ? path.size() : path.find(':', start);
    const std::filesystem::path candidate = std::filesystem::path(path.substr(start, end - start)) / name;
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

// Whether a connection to 127.0.0.1:`port` is taken.
bool Accepts(uint16_t port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

}  // namespace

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

std::string Front::Program() { return FindProgram("haproxy"); }

Front::Front(const std::vector<uint16_t>& nodePorts) {
  folder_ = (std::filesystem::temp_directory_path() / "cluster_front_XXXXXX").string();
  if (!mkdtemp(folder_.data())) return;
  port = FreePort();
  {
    std::ofstream cfg(folder_ + "/haproxy.cfg");
    cfg << "global\n    maxconn 200\n"
        << "defaults\n    mode tcp\n    timeout connect 2s\n    timeout client 1m\n    timeout server 1m\n"
        << "    retries 3\n    option redispatch\n"
        << "frontend world\n    bind 127.0.0.1:" << port << "\n    default_backend nodes\n"
        << "backend nodes\n    balance leastconn\n";
    for (size_t i = 0; i < nodePorts.size(); ++i) {
      cfg << "    server node" << i << " 127.0.0.1:" << nodePorts[i] << " check inter 200ms fall 1 rise 1\n";
    }
  }
  process_ = std::make_unique<ChildProcess>(Program(), std::vector<std::string>{"-f", folder_ + "/haproxy.cfg", "-db"});
  for (int attempt = 0; attempt < 200 && !ready_ && process_->Running(); ++attempt) {
    ready_ = Accepts(port);
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Front::~Front() {
  if (process_) {
    process_->Signal(SIGTERM);
    process_->Wait(seconds(10));
  }
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void ClusterWorld::SetUp() {
  if (FindProgram("nats-server").empty()) GTEST_SKIP() << "nats-server is not installed; the cluster tests need it";
  std::string why;
  if (!PostgresServer::Installed(&why)) GTEST_SKIP() << why;
  PostgresServer* postgres = PostgresServer::Shared(&why);
  ASSERT_NE(postgres, nullptr) << why;
  database_ = postgres->NewDatabase(&why);
  ASSERT_FALSE(database_.empty()) << why;
  natsPort_ = FreePort();
  natsAddress_ = "nats://127.0.0.1:" + std::to_string(natsPort_);
  ASSERT_TRUE(StartNats()) << AllLines(nats_.get());
}

void ClusterWorld::TearDown() {
  if (nats_) nats_->Signal(SIGTERM);
}

bool ClusterWorld::StartNats() {
  nats_ = std::make_unique<ChildProcess>(FindProgram("nats-server"),
                                         std::vector<std::string>{"-a", "127.0.0.1", "-p", std::to_string(natsPort_)});
  return !nats_->WaitForLine("Server is ready", seconds(10)).empty();
}

void ClusterWorld::StopNats() {
  nats_->Signal(SIGTERM);
  nats_->Wait(seconds(10));
}

std::unique_ptr<WorldFolder> ClusterWorld::NodeFolder(const std::string& node) {
  return std::make_unique<WorldFolder>("database=" + database_ + "\nmax_users=10\n[cluster]\nnode=" + node +
                                       "\nnats=" + natsAddress_ + "\nlayers=0\nlogin_lease_seconds=" +
                                       std::to_string(kLeaseSeconds) + "\n");
}

std::unique_ptr<ChildProcess> ClusterWorld::StartNode(const WorldFolder& folder, uint16_t* port) {
  auto node = std::make_unique<ChildProcess>(ZORBELIX_SERVER, std::vector<std::string>{"--config", folder.Config(), "--port", "0"});
  *port = PortOf(node.get());
  EXPECT_NE(*port, 0) << AllLines(node.get());
  return node;
}

}  // namespace worldtest
