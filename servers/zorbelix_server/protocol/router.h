// ROUTER: the one place that addresses users. Every world message, system line and disconnect of
// the server goes through it, so that users on another server process could later be reached by
// changing this class alone.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "servers/zorbelix_server/protocol/outbox.h"
#include "servers/zorbelix_server/world/session.h"

class ROUTER {
 public:
  // Routes through `outbox` to the users of `sessions` (neither owned).
  ROUTER(WORLD_OUTBOX* outbox, const std::map<uint32_t, SESSION>* sessions) : outbox_(outbox), sessions_(sessions) {}

  // Sends a built world message (its number read from its header) to one user.
  void ToUser(uint32_t id, const std::vector<uint8_t>& message);
  // Sends it to every logged-in user on `layer` except `except` (0: nobody excepted), sharing one
  // copy. A non-zero `coalesceKey` lets a newer message with the same key replace this one while it
  // still waits for a receiver that cannot keep up (a figure's moves: only the newest counts).
  void ToLayer(int16_t layer, const std::vector<uint8_t>& message, uint32_t except = 0, uint32_t coalesceKey = 0);
  // Sends it to every logged-in user on `layer` for whom `wanted` holds, sharing one copy.
  void ToLayer(int16_t layer, const std::vector<uint8_t>& message, const std::function<bool(const SESSION&)>& wanted);
  // Sends it to every logged-in user.
  void ToAll(const std::vector<uint8_t>& message);
  // A system line (chat packet, Windows-1252) to one user.
  void SystemLine(uint32_t id, const std::string& text);
  // A system line to every logged-in user on `layer`.
  void SystemLineToLayer(int16_t layer, const std::string& text);
  // Ends a user's connection.
  void Disconnect(uint32_t id);

 private:
  // Sends a built world message to every user of `receivers`.
  void ToMany(const std::vector<uint32_t>& receivers, const std::vector<uint8_t>& message, uint32_t coalesceKey);

  WORLD_OUTBOX* outbox_;
  const std::map<uint32_t, SESSION>* sessions_;
  std::vector<uint32_t> receivers_;  // reused by every fan-out
};
