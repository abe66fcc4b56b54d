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
#include "tools/zorbelix_bot/bot_script.h"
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
  int32_t scriptFailures = 0;    // users whose script failed (an expect that timed out, an unknown figure)
  int32_t scriptsUnfinished = 0; // users whose script had not ended when the time was up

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
  // Every user follows `steps` from now on instead of acting at the rates; the run prints what the
  // users hear (chat lines, figures coming and going) on standard output.
  void SetScript(std::vector<BOT_STEP> steps);
  // Acts at the configured rates for `seconds`, then lets the last messages arrive. With a script:
  // follows it until every user is through, for at most `seconds`.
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

  // Where one user stands in the script.
  struct SCRIPT_POSITION {
    size_t next = 0;
    bool started = false;    // the current step has begun (waits and expects)
    int64_t untilNs = 0;     // end of the current wait or expect
    size_t heardFrom = 0;    // expects look at the chat lines heard from here on
    bool done = false;
  };

  void Receive(BOT_USER* user, const uint8_t* data, uint32_t length);
  void RunScript(double seconds);
  // Advances `user` through its script as far as it can go now.
  void StepScript(BOT_USER* user, SCRIPT_POSITION* position);
  // Carries out the step; false while it waits (wait, expect), true when it is over.
  bool Perform(BOT_USER* user, SCRIPT_POSITION* position, const BOT_STEP& step);
  // Ends `user`'s script with a failure printed for `step`.
  void FailScript(BOT_USER* user, SCRIPT_POSITION* position, const BOT_STEP& step, const std::string& why);
  // Sends a chat line; `partner` 0 for a public one. The whole line as sent ("NAME: TEXT").
  std::string SendChat(BOT_USER* user, const std::string& text, uint32_t partner);
  // Counts the chat line `line` just sent, which each of `listeners` must receive.
  void CountLine(const std::string& line, const std::vector<BOT_USER*>& listeners);
  // The users a line `user` tells `partner` reaches: the speaker and the partner when it is one of the run's.
  std::vector<BOT_USER*> PrivateListeners(BOT_USER* user, uint32_t partner);
  // Ticks every user until every counted line has arrived, for at most the drain time.
  void Drain();
  // Sends a move to square (x, y).
  void SendMove(BOT_USER* user, int32_t x, int32_t y);
  // Prints a line of the transcript (scripted runs only); `text` is Windows-1252.
  void Transcript(const BOT_USER* user, const std::string& text) const;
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
  std::vector<BOT_USER*> Listeners(int16_t layer) const;
  // The ID of the figure named `name` on `user`'s layer; 0 when it is not there.
  uint32_t FigureByName(const BOT_USER* user, const std::string& name) const;
  const ZBX_LAYERDESC* Layer(int16_t number) const;
  bool Chance(double perMinute, double dtSeconds);

  BOT_OPTIONS options_;
  std::vector<ZBX_LAYERDESC> layers_;
  std::vector<std::unique_ptr<BOT_USER>> users_;
  std::vector<BOT_STEP> script_;
  std::vector<SCRIPT_POSITION> positions_;
  std::map<int32_t, LINE> lines_;
  std::map<std::string, std::vector<int32_t>> linesByText_;  // the numbers of the lines sent with each text
  int32_t nextLine_ = 0;
  std::mt19937 random_{12345};
  BOT_SUMMARY counts_;
};
