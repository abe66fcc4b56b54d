// BOT_USER: one scripted user of the world: its own client kernel (no graphics), what it knows of
// its layer (the users and items on it) and what it holds. Received messages go to the swarm.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/net/src/netapi.h"
#include "engine/net/src/netflow.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

class BOT_USER;

// Called for every application message a user receives.
using BOT_RECEIVER = std::function<void(BOT_USER* user, const uint8_t* data, uint32_t length)>;

class BOT_USER : public NETAPI_BASE {
 public:
  BOT_USER(std::string name, BOT_RECEIVER receiver);
  ~BOT_USER() override;
  BOT_USER(const BOT_USER&) = delete;
  BOT_USER& operator=(const BOT_USER&) = delete;

  // Starts the kernel and asks the server at host:port for a log-on; false when that fails.
  bool RequestLogon(const uint8_t* host, uint16_t port);
  // One pass of the kernel: dispatches what arrived. True when more is waiting.
  bool Tick();
  // Sends a built world message (or any record with `module` and `id`) to the server.
  void SendRecord(const std::vector<uint8_t>& record, int16_t module, int16_t id);
  // Ends the connection at once, without logging off.
  void Drop();

  void CLI_LogonAccepted(uint32_t id) override { netId = id; }
  void CLI_ConnectionLost(uint32_t) override { lost = true; }
  void CLI_ConnectionClosed(uint32_t) override { lost = true; }
  void CLI_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override;

  const std::string name;
  uint32_t netId = 0;
  bool loggedIn = false;
  int32_t refusal = -1;        // login refusal code, -1 none
  bool lost = false;
  bool quit = false;           // the script ended the connection
  bool garbage = false;        // sends damaged messages
  int16_t layer = -1;
  int32_t squareX = 0;
  int32_t squareY = 0;
  ZBX_SQUARE home;             // the square where the user entered its layer
  int32_t heldItem = -1;       // type
  std::set<uint32_t> others;   // other figures on the layer
  std::map<uint32_t, std::string> names;  // names of the figures on the layer (Windows-1252)
  std::vector<std::string> heard;          // chat lines received, in order (scripted runs)
  uint64_t linesDue = 0;                   // chat lines of the run this user should receive
  uint64_t linesHeard = 0;                 // of those, the ones that arrived
  std::map<int32_t, int16_t> items;  // item number -> type, on the layer
  uint64_t sent = 0;
  uint64_t received = 0;

 private:
  class Flow;
  BOT_RECEIVER receiver_;
  Flow* flow_;
};
