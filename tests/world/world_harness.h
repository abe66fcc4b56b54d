// Test helpers for the world server: a small two-layer world written to a scratch folder, the
// server ticking on its own thread over loopback, and scripted clients that speak world messages.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/sqlite_store.h"
#include "servers/zorbelix_server/world/world_config.h"
#include "servers/zorbelix_server/world_api.h"
#include "servers/zorbelix_server/world_core.h"
#include "tests/net/net_harness.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"

class ChildProcess;

namespace worldtest {

// The port a zorbelix_server child process says it listens on (within 20 s), or 0.
uint16_t PortOf(ChildProcess* server);

// A scratch folder with world.ini and two layers:
//   layer 0 (10 x 8 squares): start (2, 2); exit (9, 4) to layer 1; items of type 0 at (4, 4)
//   and of type 11 at (5, 5); a one-line sign; a blocked square at (3, 3)
//   layer 1 (8 x 6): start (1, 1); exit (0, 3) back to layer 0
class WorldFolder {
 public:
  // `extra` is appended to world.ini's [server] section.
  explicit WorldFolder(const std::string& extra = "");
  ~WorldFolder();
  std::string Config() const { return (path_ / "world.ini").string(); }
  std::string Database() const { return (path_ / "world.db").string(); }

 private:
  std::filesystem::path path_;
};

// The world server on a thread, listening on a free loopback port.
class WorldServer {
 public:
  explicit WorldServer(const WorldFolder& folder);
  ~WorldServer();
  WorldServer(const WorldServer&) = delete;
  WorldServer& operator=(const WorldServer&) = delete;

  // Runs `job` on the server's thread and waits for it.
  void Run(const std::function<void(WORLD_CORE&)>& job);
  // A copy of the stored account, or an empty one.
  ACCOUNT Account(const std::string& name);
  // Blocks an account in the store.
  void Block(const std::string& name);
  // Sets a role straight in the store (as the operator's command line does); it takes effect at
  // the user's next login.
  void SetRole(const std::string& name, ACCOUNT_ROLE role);

  uint16_t port = 0;
  bool ready = false;

 private:
  class Flow;
  void Loop();

  WORLD_CONFIG config_;
  SQLITE_STORE store_;
  WORLD_API api_;
  std::unique_ptr<WORLD_CORE> core_;
  std::unique_ptr<Flow> flow_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex jobsMutex_;
  std::vector<std::function<void()>> jobs_;
};

// A scripted client: logs on to the kernel, sends world messages, decodes what arrives.
class WorldClient {
 public:
  explicit WorldClient(uint16_t port);

  // Sends a built world message to the server.
  void SendRaw(const std::vector<uint8_t>& record, int16_t module = ZBXMSG_MODULE, int16_t id = -1);
  template <class T>
  void Send(const T& message) {
    SendRaw(ZBX_Build(message));
  }
  // Registers (message 1) or logs in (message 2); the answer is read with Received.
  void Register(const std::string& name, const std::string& password, int16_t version = 1);
  void Login(const std::string& name, const std::string& password, int16_t version = 1);

  // World messages of `number` received so far, decoded as T.
  template <class T>
  std::vector<T> Received(int32_t number) const {
    std::vector<T> found;
    for (const auto& body : Bodies(number)) {
      T message;
      if (ZBX_Read(reinterpret_cast<const uint8_t*>(body.data()), static_cast<uint32_t>(body.size()), &message)) {
        found.push_back(message);
      }
    }
    return found;
  }
  // Texts of the received chat messages (16) and system lines (module 4).
  std::vector<std::string> Lines() const;
  bool HasLine(const std::string& text) const;
  // The login result: the own ID after LOGINOK, -1 - code after LOGINFAILED, 0 while waiting.
  int32_t LoginResult() const;
  // Whether the connection has been ended by the server.
  bool Lost() const;

  nettest::Client client;
  uint32_t id = 0;  // network ID

 private:
  std::vector<std::string> Bodies(int32_t number) const;
};

// Sends a chat line as the client writes it: "name: line".
void Say(WorldClient* c, const std::string& name, const std::string& line);

// Ticks the clients until `done` holds or `timeoutMs` passes.
bool Pump(const std::vector<WorldClient*>& clients, const std::function<bool()>& done, int timeoutMs = 5000);
// Ticks the clients for `ms` milliseconds (to let anything that would arrive arrive).
void Settle(const std::vector<WorldClient*>& clients, int ms = 150);

}  // namespace worldtest
