// The world server's answers to the operator's command lines from the control socket:
//   status              users per layer, uptime, messages per second
//   announce TEXT       a message box for everyone (TEXT in UTF-8, characters of Windows-1252 only)
//   kick NAME           disconnects the logged-in user NAME
//   shutdown [SECONDS]  stops the server after a countdown told to the players (default 60 s)
#pragma once
#include <cstdint>
#include <string>

class WORLD_CORE;

// The default countdown of "shutdown" without SECONDS.
inline constexpr int32_t CONTROL_SHUTDOWN_DEFAULT_SECONDS = 60;

// Carries out `line` on `core` at `nowMs` (the server started at `startedMs`); the answer for the
// control socket: "OK\n" and the output lines, or "ERR reason\n".
std::string CONTROL_Answer(WORLD_CORE* core, const std::string& line, int64_t nowMs, int64_t startedMs);
