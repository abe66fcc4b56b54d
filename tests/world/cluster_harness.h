// Test helpers for world servers run as a cluster: a nats-server on a loopback port, one PostgreSQL
// database, node folders and node processes, and HAProxy in front of the nodes; plus what the
// cluster tests read from a client (figures entering and leaving).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/world/world_harness.h"

namespace worldtest {

// A loopback port that was free a moment ago.
uint16_t FreePort();
// Everything a child process wrote so far, one line each.
std::string AllLines(ChildProcess* process);
// The ENTERLAYER of the figure named `name` that `c` received last, id 0 when none.
ZBXM_ENTERLAYER EntryOf(const WorldClient& c, const std::string& name);
// Whether `c` saw the figure `id` leave its layer.
bool Left(const WorldClient& c, int32_t id);

// HAProxy in TCP mode on a free loopback port in front of nodes at `nodePorts`: least connections,
// a health check every 200 ms that takes a node out at its first failure, connections to a dead
// node tried again on another.
class Front {
 public:
  // The haproxy program on PATH or in /usr/sbin, or "".
  static std::string Program();
  explicit Front(const std::vector<uint16_t>& nodePorts);
  ~Front();
  // Whether HAProxy listens (within 10 s of the start).
  bool Ready() const { return ready_; }
  uint16_t port = 0;

 private:
  std::string folder_;
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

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
  // Starts nats-server on natsPort_; false when it did not get ready.
  bool StartNats();
  // Stops nats-server (SIGTERM) and waits for its end.
  void StopNats();

  std::string database_;
  std::string natsAddress_;
  uint16_t natsPort_ = 0;
  std::unique_ptr<ChildProcess> nats_;
};

}  // namespace worldtest
