// The operator's side of the control socket: "zorbelix_server --config world.ini status" and the
// other commands for a running server send their command line and print the answer.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Sends `command` (the verb and its words) to the server listening at the control socket `path`
// and writes the answer's output lines to `out`; 0, or 1 with the reason on stderr (no server
// there, no answer within 10 s, the server's refusal).
int CONTROL_Send(const std::string& path, const std::vector<std::string>& command, std::FILE* out);
