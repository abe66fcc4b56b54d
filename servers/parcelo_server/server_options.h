// The command line of parcelo_server: --config FILE [--port N] [--bind ADDR] [--dir DIR].
#pragma once
#include <cstddef>
#include <cstdint>

// Port the server listens on without --port.
constexpr uint16_t SERVER_DEFAULT_PORT = 7071;

struct SERVER_OPTIONS {
  const char* config = nullptr;     // the packet list configuration
  uint16_t port = SERVER_DEFAULT_PORT;  // 0: a free port chosen by the system
  uint8_t bind[4] = {127, 0, 0, 1};     // local address to listen on; 0.0.0.0 = every address
  const char* packetDir = nullptr;  // where the packet files are; null: the configuration's folder
  bool help = false;                // --help was asked for
};

// Reads the arguments after the program name; false when they are incomplete or unknown, with
// the reason (naming the argument) in `problem` (room for `problemSize` characters).
bool SERVER_ParseOptions(int argc, char** argv, SERVER_OPTIONS* options, char* problem, size_t problemSize);
