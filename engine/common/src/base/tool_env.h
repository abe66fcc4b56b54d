// Environment of a command-line program (the tools and the servers): the memory manager runs (plain
// mode) and every engine error message (log and base error messages) is written to stderr, so
// stdout carries only the program's own output.
#pragma once
#include <string>

// Starts the environment for the program `name` (used as the prefix of error lines); false when the
// memory manager cannot start (reported).
bool ToolEnv_Start(const char* name);

// Closes the log and releases the memory manager.
void ToolEnv_End();

// Writes "<name>: <text>" and a line end to stderr.
void ToolEnv_Error(const char* text);

// Reports why a command failed (as ToolEnv_Error) and returns 1, the exit status of a failed command.
int ToolEnv_Fail(const std::string& reason);
