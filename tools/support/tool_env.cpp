// Tool environment: memory manager, default log and base error messages routed to stderr.
#include "tools/support/tool_env.h"

#include <cstdio>

#include "engine/base/src/blerror.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"

namespace {

// The prefix of every stderr line. It stays "tool" until ToolEnv_Start sets the tool's name.
const char* g_name = "tool";
// Null when LOG_Create failed. ToolEnv_End closes it and clears it.
LOG* g_log = nullptr;

int16_t LogToStderr(const char* text) {
  ToolEnv_Error(text);
  return 0;
}

void BaseErrorToStderr(const char* text) { ToolEnv_Error(text); }

}  // namespace

bool ToolEnv_Start(const char* name) {
  g_name = name;
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  // When this fails nothing else is set up, and ToolMain_Run returns without calling ToolEnv_End.
  if (BL_Start(0) != 0) {
    ToolEnv_Error("cannot start the memory manager");
    return false;
  }
  BLERR_SetCallback(&BaseErrorToStderr);
  BLERR_SetOutputs(4);
  LOG_NoFiles();
  g_log = LOG_Create(LOG_FLAG_NOPREFIX, LOG_OUT_CALLBACK, nullptr);
  // If the log cannot be created the tool still runs, just without a default log.
  if (g_log) {
    LOG_SetCallback(g_log, &LogToStderr);
    LOG_SetDefault(g_log);
  }
  return true;
}

void ToolEnv_End() {
  if (g_log) LOG_Close(g_log);
  g_log = nullptr;
  BLERR_SetOutputs(1);
  BLERR_SetCallback(nullptr);
  BL_End();
}

void ToolEnv_Error(const char* text) { std::fprintf(stderr, "%s: %s\n", g_name, text); }

int ToolEnv_Fail(const std::string& reason) {
  ToolEnv_Error(reason.c_str());
  return 1;
}
