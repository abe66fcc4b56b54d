// Test helpers for world servers run as a cluster.
#include "tests/world/cluster_harness.h"

#include "tests/support/postgres_server.h"

namespace worldtest {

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

void ClusterWorld::SetUp() {
  if (NatsServer::Program().empty()) GTEST_SKIP() << "nats-server is not installed; the cluster tests need it";
  std::string why;
  if (!PostgresServer::Installed(&why)) GTEST_SKIP() << why;
  PostgresServer* postgres = PostgresServer::Shared(&why);
  ASSERT_NE(postgres, nullptr) << why;
  database_ = postgres->NewDatabase(&why);
  ASSERT_FALSE(database_.empty()) << why;
  nats_ = std::make_unique<NatsServer>(FreeLoopbackPort());
  ASSERT_TRUE(nats_->Start()) << nats_->Log();
}

void ClusterWorld::TearDown() { nats_.reset(); }

std::unique_ptr<WorldFolder> ClusterWorld::NodeFolder(const std::string& node, const std::string& layers) {
  return std::make_unique<WorldFolder>("database=" + database_ + "\nmax_users=10\n[cluster]\nnode=" + node +
                                       "\nnats=" + nats_->Address() + (layers.empty() ? "" : "\nlayers=" + layers) +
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
  const int status = command.Wait(std::chrono::seconds(20));
  *printed = AllLines(&command);
  return status;
}

}  // namespace worldtest
