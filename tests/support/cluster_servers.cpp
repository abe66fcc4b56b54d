// nats-server and HAProxy as child processes.
#include "tests/support/cluster_servers.h"

#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A TCP connection to 127.0.0.1:`port`, or -1.
int ConnectLoopback(uint16_t port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // The socket is returned open to the caller only when the connection succeeded. Otherwise it is
  // closed here.
  if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
  if (s >= 0) close(s);
  return -1;
}

// Sends `request` over the connected socket `s`, reads the answer to its end and closes `s`.
std::string Ask(int s, const std::string& request) {
  std::string answer;
  // The answer is read only when the whole request went out in one send. Reading ends when the
  // peer closes or recv fails.
  if (send(s, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(s, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(got));
  }
  close(s);
  return answer;
}

// The number after "\"key\":" in a JSON text, or false.
bool JsonNumber(const std::string& text, const std::string& key, uint64_t* value) {
  const size_t at = text.find("\"" + key + "\":");
  if (at == std::string::npos) return false;
  *value = std::strtoull(text.c_str() + at + key.size() + 3, nullptr, 10);
  return true;
}

}  // namespace

// Searches PATH and then the two sbin folders, in order; the first executable match wins.
std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/local/sbin";
  size_t start = 0;
  // `<=` lets the entry after the last colon be tried. `end + 1` then passes the size and ends the
  // loop.
  while (start <= path.size()) {
    const size_t end = path.find(':', start) == std::string::npos ? path.size() : path.find(':', start);
    const std::filesystem::path candidate = std::filesystem::path(path.substr(start, end - start)) / name;
    // An empty PATH entry yields a bare name with no parent folder, which is skipped.
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return "";
}

// Binding to port 0 lets the kernel pick a port. The socket is closed before returning, so another
// process may take the port before it is used.
uint16_t FreeLoopbackPort() {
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

// The monitoring port is chosen once, so every Start reuses both ports.
NatsServer::NatsServer(uint16_t port) : port_(port), monitorPort_(FreeLoopbackPort()) {}

NatsServer::~NatsServer() {
  if (process_) Stop();
}

bool NatsServer::Start() {
  // Assigning a new ChildProcess destroys the old one, killing it if it still runs. Readiness is
  // the "Server is ready" line on standard error.
  process_ = std::make_unique<ChildProcess>(Program(), std::vector<std::string>{"-a", "127.0.0.1", "-p", std::to_string(port_),
                                                                                "-m", std::to_string(monitorPort_)});
  return !process_->WaitForLine("Server is ready", seconds(10)).empty();
}

void NatsServer::Stop() {
  process_->Signal(SIGTERM);
  process_->Wait(seconds(10));
}

bool NatsServer::Counts(uint64_t* in, uint64_t* out) const {
  const int s = ConnectLoopback(monitorPort_);
  if (s < 0) return false;
  // HTTP/1.0 makes the server close the connection after its answer, which ends Ask's read loop.
  const std::string answer = Ask(s, "GET /varz HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  return JsonNumber(answer, "in_msgs", in) && JsonNumber(answer, "out_msgs", out);
}

std::string NatsServer::Log() const {
  std::string all;
  if (process_) {
    for (const std::string& line : process_->Lines()) all += line + "\n";
  }
  return all;
}

HaproxyFront::HaproxyFront(const std::vector<uint16_t>& nodePorts, int checkMs, int nodeConnections) {
  folder_ = (std::filesystem::temp_directory_path() / "haproxy_front_XXXXXX").string();
  // mkdtemp fills in the X's of folder_ in place. On failure no process starts, and Ready() stays
  // false.
  if (!mkdtemp(folder_.data())) {
    folder_.clear();
    return;
  }
  port_ = FreeLoopbackPort();
  // Whether HAProxy is up is asked on a frontend of its own: a connection to the clients' port would
  // reach a node and count there as a client until the node gives up on it.
  const uint16_t readyPort = FreeLoopbackPort();
  {
    std::ofstream cfg(folder_ + "/haproxy.cfg");
    // The stats socket lives in the private folder, where Sessions finds it. The "ready" frontend
    // answers /ready itself, without reaching a node.
    cfg << "global\n    maxconn 4000\n    stats socket " << folder_ << "/stats.sock mode 600\n"
        << "defaults\n    mode tcp\n    timeout connect 2s\n    timeout client 10m\n    timeout server 10m\n"
        << "    timeout queue 60s\n    retries 3\n    option redispatch\n"
        << "frontend ready\n    mode http\n    bind 127.0.0.1:" << readyPort << "\n    monitor-uri /ready\n"
        << "frontend world\n    bind 127.0.0.1:" << port_ << "\n    default_backend nodes\n"
        << "backend nodes\n    balance leastconn\n";
    for (size_t i = 0; i < nodePorts.size(); ++i) {
      // Servers are named node0, node1, … in the order of nodePorts, which is the order Sessions
      // reports.
      cfg << "    server node" << i << " 127.0.0.1:" << nodePorts[i] << " check inter " << checkMs << "ms fall 1 rise 1";
      if (nodeConnections > 0) cfg << " maxconn " << nodeConnections;
      cfg << "\n";
    }
  }
  process_ = std::make_unique<ChildProcess>(Program(), std::vector<std::string>{"-f", folder_ + "/haproxy.cfg", "-db"});
  // Up to 200 tries 50 ms apart, about 10 s. The loop stops early if HAProxy exits.
  for (int attempt = 0; attempt < 200 && !ready_ && process_->Running(); ++attempt) {
    const int s = ConnectLoopback(readyPort);
    ready_ = s >= 0;
    if (ready_) close(s);
    if (!ready_) std::this_thread::sleep_for(milliseconds(50));
  }
}

HaproxyFront::~HaproxyFront() {
  if (process_) {
    process_->Signal(SIGTERM);
    process_->Wait(seconds(10));
  }
  std::error_code ignored;
  // Removes the config and the stats socket.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<int> HaproxyFront::Sessions() const {
  std::vector<int> sessions;
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s/stats.sock", folder_.c_str());
  if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (s >= 0) close(s);
    return sessions;
  }
  // CSV lines "nodes,nodeN,qcur,qmax,scur,...": the current sessions are the fifth field.
  std::istringstream lines(Ask(s, "show stat\n"));
  for (std::string line; std::getline(lines, line);) {
    // Keeps only the per-server rows of the "nodes" backend, skipping its summary row.
    if (line.compare(0, 10, "nodes,node") != 0) continue;
    std::istringstream fields(line);
    std::string field;
    // After five reads, `field` holds the fifth field. For "nodes,node1,0,0,3,..." that is 3.
    for (int i = 0; i < 5; ++i) std::getline(fields, field, ',');
    sessions.push_back(std::atoi(field.c_str()));
  }
  return sessions;
}
