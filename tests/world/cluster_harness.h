// Test helpers for world servers run as a cluster: a nats-server on a loopback port, one PostgreSQL
// database, node folders and node processes; plus what the cluster tests read from a client
// (figures entering and leaving).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/cluster_servers.h"
#include "tests/world/world_harness.h"

namespace worldtest {

// Everything a child process wrote so far, one line each.
std::string AllLines(ChildProcess* process);
// The ENTERLAYER of the figure named `name` that `c` received last, id 0 when none.
ZBXM_ENTERLAYER EntryOf(const WorldClient& c, const std::string& name);
// Whether `c` saw the figure `id` leave its layer.
bool Left(const WorldClient& c, int32_t id);

// A nats-server on a free loopback port, one PostgreSQL database, and the folders of the nodes.
// Skips the test when nats-server or PostgreSQL is missing.
class ClusterWorld : public ::testing::Test {
 protected:
  static constexpr int kLeaseSeconds = 3;

  void SetUp() override;
  void TearDown() override;

  // A node's folder named `node`, on the shared database and NATS server.
  std::unique_ptr<WorldFolder> NodeFolder(const std::string& node);
  // Starts a node; its port in *port.
  std::unique_ptr<ChildProcess> StartNode(const WorldFolder& folder, uint16_t* port);

  std::string database_;
  std::unique_ptr<NatsServer> nats_;
};

}  // namespace worldtest
