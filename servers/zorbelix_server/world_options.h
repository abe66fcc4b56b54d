// The command line of zorbelix_server:
//   --config FILE [--port N] [--bind ADDR] [--db FILE]              serve the world
//   --config FILE [--db FILE] user list|add NAME|block NAME|unblock NAME|role NAME ROLE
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
  std::vector<std::string> command;   // "user" and its arguments, empty when serving
  bool help = false;
};

// Reads the arguments after the program name; false with the reason in *problem.
bool WORLD_ParseOptions(int argc, char** argv, WORLD_OPTIONS* options, std::string* problem);
