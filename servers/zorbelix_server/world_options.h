// The command line of zorbelix_server:
//   --config FILE [--port N] [--bind ADDR] [--db FILE]              serve the world
//   --config FILE [--db FILE] user list|add NAME|password NAME|delete NAME|block NAME|unblock NAME|
//                                  role NAME ROLE
//   --config FILE [--db FILE] status|announce TEXT|kick NAME|shutdown [SECONDS]   a running server
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WORLD_OPTIONS {
  std::string config;                 // world.ini
  bool havePort = false;              // --port given: overrides world.ini
  uint16_t port = 0;
  bool haveBind = false;
  uint8_t bind[4] = {127, 0, 0, 1};
  std::string database;               // --db: overrides world.ini
  std::vector<std::string> command;   // "user" and its arguments, or a command for the running
                                      // server and its arguments; empty when serving
  bool help = false;
};

// Reads the arguments after the program name; false with the reason in *problem.
bool WORLD_ParseOptions(int argc, char** argv, WORLD_OPTIONS* options, std::string* problem);
// True for the words that start a command for a running server: status, announce, kick, shutdown.
bool WORLD_IsControlVerb(const std::string& word);
// Reads a shutdown delay of 0 to 3600 seconds; false for anything else.
bool WORLD_ParseSeconds(const std::string& text, int32_t* seconds);
