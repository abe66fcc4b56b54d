// Error lines of packettool.
#pragma once
#include <string>

#include "tools/support/tool_env.h"

// Writes "packettool: <text>" to stderr.
inline void Fail(const std::string& text) { ToolEnv_Error(text.c_str()); }
