// The common main program of the format tools: help, usage errors and the tool environment around
// the tool's own command.
#pragma once

// Runs a tool's command line (argv[0] the program, argv[1] on the arguments) inside the tool
// environment; the exit status (0 done, 1 failed after reporting), or -1 when the command line is
// wrong.
using TOOL_COMMAND = int (*)(int argc, char** argv);

// The whole program: a lone "--help" or "-h" prints `usage` on stdout and gives 0; no arguments, or
// a command line that `command` refuses, print `usage` on stderr and give 2. Otherwise `command`
// runs between ToolEnv_Start(name) and ToolEnv_End (stdout flushed first) and its status is the
// exit status; 1 when the environment cannot start, or when stdout could not take what was written
// there ("<name>: cannot write the output").
int ToolMain_Run(int argc, char** argv, const char* name, const char* usage, TOOL_COMMAND command);
