// Test helpers for world servers run as a cluster: a nats-server on a free loopback port, one
// throwaway PostgreSQL database, and the folders and processes of the nodes; plus what the cluster
// tests read from a client (figures entering and leaving).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/cluster_servers.h"
#include "tests/world/world_harness.h"

namespace worldtest {

// How long a node's logins stay taken after it died, in the nodes these helpers start.
inline constexpr int kClusterLeaseSeconds = 3;

// Every line `process` printed.
std::string AllLines(ChildProcess* process);
// The ENTERLAYER of the figure named `name` that `c` received last, id 0 when none.
ZBXM_ENTERLAYER EntryOf(const WorldClient& c, const std::string& name);
// Whether `c` saw figure `id` leave.
bool Left(const WorldClient& c, int32_t id);

// A nats-server on a free loopback port, one PostgreSQL database, and the folders of the nodes.
// Skips the test when nats-server or PostgreSQL is not installed.
class ClusterWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A node's folder named `node` owning `layers` ("" none), on the shared database and NATS server.
  std::unique_ptr<WorldFolder> NodeFolder(const std::string& node, const std::string& layers = "0");
  // Starts a node; its port in *port.
  std::unique_ptr<ChildProcess> StartNode(const WorldFolder& folder, uint16_t* port);
  // Runs a command of the server's command line (such as "user role NAME moderator") against
  // `folder` to its end; its exit status, what it printed in *printed.
  int RunCommand(const WorldFolder& folder, const std::vector<std::string>& args, std::string* printed);

  std::string database_;
  std::unique_ptr<NatsServer> nats_;
};

}  // namespace worldtest
