// The command line of zorbelix_bot.
#pragma once
#include <cstdint>
#include <string>

// Actions per user and minute.
struct BOT_RATES {
  double chat = 6;
  double move = 12;
  double item = 2;   // tries to take an item lying on the layer
  double give = 1;   // gives a held item to another user on the layer
};

struct BOT_OPTIONS {
  uint8_t host[4] = {127, 0, 0, 1};
  uint16_t port = 7072;
  int32_t users = 1;
  bool registerUsers = false;
  std::string prefix = "bot";       // user names: prefix + number
  std::string password = "bot-pw";
  std::string world;                // world.ini whose layers tell where bots can walk
  int32_t roam = 0;                 // walks keep within this many squares of where a user entered; 0: anywhere
  BOT_RATES rates;
  double durationSeconds = 10;
  int32_t garbageUsers = 0;         // users that send damaged messages (for defence tests)
  std::string script;               // every user follows this script instead of acting at the rates
  int32_t version = 1;
  bool help = false;
};

// Reads the arguments after the program name; false with the reason in *problem.
bool BOT_ParseOptions(int argc, char** argv, BOT_OPTIONS* options, std::string* problem);
