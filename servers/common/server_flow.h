// SERVER_FLOW: the message loop of the project's servers on the network kernel: a program's
// server defaults with the port and local address the command line asks for, and the network logs
// on standard error. SERVER_Serve ticks it until a stop signal arrives.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/src/netflow.h"

class SERVER_FLOW : public NETFLOW {
 public:
  // A loop of the server column of `defaults` without main-thread object, listening on `port`
  // (0: a free port) at the local address `bind` (4 bytes, a.b.c.d) once started. Large freed
  // blocks go back to the system from now on (see PLAT_ReturnLargeBlocks).
  SERVER_FLOW(const NETFLOW_DEFAULTS* defaults, uint16_t port, const uint8_t* bind);

  void GetServerDefaults(NETFLOW_SETTINGS* settings) override;

 private:
  uint16_t port_;
  uint8_t bind_[4];
};

// Ticks `flow` until a stop is requested (SIGINT, SIGTERM), dispatching every envelope that waits;
// `eachPass` (when set) runs on the same thread once per pass and ends the serving by returning false.
void SERVER_Serve(NETFLOW* flow, const std::function<bool()>& eachPass = {});
// Reads a port number 0..65535; false for anything else.
bool SERVER_ParsePort(const char* text, uint16_t* port);
// Reads a dotted IPv4 address a.b.c.d into 4 bytes; false for anything else.
bool SERVER_ParseAddress(const char* text, uint8_t* address);
// The address (4 bytes) as a.b.c.d.
std::string SERVER_FormatAddress(const uint8_t* address);
// Binds `port` at `address` for a moment, so that a server can say why it cannot listen before its
// network driver starts: true when it could (always for port 0), else false with the reason in
// words in *reason (the port in use, a port that needs privileges, an address not of this machine).
bool SERVER_PortUsable(uint16_t port, const uint8_t* address, std::string* reason);
