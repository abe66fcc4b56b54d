// The servers around a world cluster, run as child processes on 127.0.0.1 for tests and the load
// benchmark: nats-server (with its monitoring port, whose /varz counts the messages) and HAProxy in
// TCP mode in front of the nodes. Both are ended with SIGTERM when their object goes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChildProcess;

// `name` on PATH or in /usr/sbin or /usr/local/sbin, or "".
std::string FindProgram(const std::string& name);
// A loopback TCP port that was free a moment ago.
uint16_t FreeLoopbackPort();

// nats-server on 127.0.0.1:`port`, its monitoring on a free port of its own.
class NatsServer {
 public:
  // The program, or "" when it is not installed.
  static std::string Program() { return FindProgram("nats-server"); }

  explicit NatsServer(uint16_t port);
  ~NatsServer();
  // Starts the server (again, on the same ports); false when it was not ready within 10 s.
  bool Start();
  // Stops it (SIGTERM) and waits for its end.
  void Stop();
  // nats://127.0.0.1:PORT
  std::string Address() const { return "nats://127.0.0.1:" + std::to_string(port_); }
  // Messages received from and sent to its clients since it started (/varz in_msgs and out_msgs);
  // false when the monitoring port did not answer.
  bool Counts(uint64_t* in, uint64_t* out) const;
  // Everything it wrote so far, one line each.
  std::string Log() const;
  // The process, or null before the first start.
  ChildProcess* Process() const { return process_.get(); }

 private:
  uint16_t port_;
  uint16_t monitorPort_;
  std::unique_ptr<ChildProcess> process_;
};

// HAProxy in TCP mode on a free loopback port in front of the nodes at `nodePorts`: least
// connections, a TCP health check every `checkMs` that takes a node out at its first failure and
// back at its first success, a connection to a dead node tried again on another, and at most
// `nodeConnections` connections to one node at once (0: no limit; more wait in HAProxy's queue).
class HaproxyFront {
 public:
  static std::string Program() { return FindProgram("haproxy"); }

  HaproxyFront(const std::vector<uint16_t>& nodePorts, int checkMs, int nodeConnections = 0);
  ~HaproxyFront();
  HaproxyFront(const HaproxyFront&) = delete;
  HaproxyFront& operator=(const HaproxyFront&) = delete;
  // Whether HAProxy listens (checked for up to 10 s at the start).
  bool Ready() const { return ready_; }
  // The port the clients connect to.
  uint16_t Port() const { return port_; }
  // The connections HAProxy holds to each node now (in the order of the ports given), read from
  // its statistics socket; empty when it did not answer.
  std::vector<int> Sessions() const;
  // The process, or null when it could not be set up.
  ChildProcess* Process() const { return process_.get(); }

 private:
  uint16_t port_ = 0;
  std::string folder_;
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};
