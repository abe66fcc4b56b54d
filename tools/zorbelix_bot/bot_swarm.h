// BOT_SWARM: N scripted users on one world server. It logs them in (registering when asked), lets
// them chat, walk, take and give items and answer polls at the configured rates, checks that every
// chat line reaches every swarm user on its layer, and sums up what happened. All users are ticked
// by the calling thread.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tools/zorbelix_bot/bot_options.h"
#include "tools/zorbelix_bot/bot_user.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

struct BOT_SUMMARY {
  int32_t users = 0;
  int32_t loggedIn = 0;
  int32_t refused = 0;
  int32_t unexpectedDisconnects = 0;
  int32_t garbageUsers = 0;      // users told to send damaged messages
  int32_t garbageCutOff = 0;      // of those, the ones the server disconnected
  uint64_t messagesSent = 0;
  uint64_t messagesReceived = 0;
  uint64_t chatLines = 0;
  uint64_t deliveriesExpected = 0;
  uint64_t deliveries = 0;
  double latencyP50Ms = 0;
  double latencyP99Ms = 0;
  double latencyMaxMs = 0;
  uint64_t itemsTaken = 0;
  uint64_t itemsGiven = 0;
  uint64_t itemsAccepted = 0;
  uint64_t answers = 0;
  uint64_t badMessages = 0;  // received messages the protocol readers refused

  // True when nothing was lost and no error happened.
  bool Clean() const;
  // The summary in words, several lines.
  std::string Text() const;
};

class BOT_SWARM {
 public:
  // A swarm for `options`; `layers` (may be empty) tell where users can walk.
  BOT_SWARM(const BOT_OPTIONS& options, std::vector<ZBX_LAYERDESC> layers);

  // Connects and logs every user in; false when not all got in (see the summary).
  bool Start(double timeoutSeconds = 60);
  // Acts at the configured rates for `seconds`, then lets the last messages arrive.
  void Run(double seconds);
  // What happened so far.
  BOT_SUMMARY Summary() const;
  // Ends every user's connection (take the summary before).
  void Stop();

 private:
  struct LINE {
    int64_t sentNs = 0;
    int64_t lastNs = 0;
    uint32_t expected = 0;
    uint32_t arrived = 0;
  };

  void Receive(BOT_USER* user, const uint8_t* data, uint32_t length);
  // Ticks every user until `done` holds or `seconds` pass.
  bool Pump(const std::function<bool()>& done, double seconds);
  // The actions of one user for `dtSeconds` of time.
  void Act(BOT_USER* user, double dtSeconds);
  void Chat(BOT_USER* user);
  void Walk(BOT_USER* user);
  void TakeItem(BOT_USER* user);
  void GiveItem(BOT_USER* user);
  void SendGarbage(BOT_USER* user);
  // The swarm users (not garbage senders) logged in on `layer` now.
  uint32_t Listeners(int16_t layer) const;
  const ZBX_LAYERDESC* Layer(int16_t number) const;
  bool Chance(double perMinute, double dtSeconds);

  BOT_OPTIONS options_;
  std::vector<ZBX_LAYERDESC> layers_;
  std::vector<std::unique_ptr<BOT_USER>> users_;
  std::map<int32_t, LINE> lines_;
  int32_t nextLine_ = 0;
  std::mt19937 random_{12345};
  BOT_SUMMARY counts_;
};
