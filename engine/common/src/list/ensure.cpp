// Failed-check reporting of the generic tool kit.
#include "engine/common/src/list/ensure.h"

#include <atomic>
#include <cstdio>

namespace {

// Atomic, so a hook installed from one thread is read whole by checks on others; exchange hands
// back the hook it replaces.
std::atomic<ENSURE_HOOK> g_hook{nullptr};

}  // namespace

ENSURE_HOOK ENSURE_SetHook(ENSURE_HOOK hook) {
  return g_hook.exchange(hook);
}

bool ENSURE_Check(bool ok, const char* condition, const char* file, int line) {
  if (ok) return true;
  ENSURE_HOOK hook = g_hook.load();
  if (hook) {
    char text[512];
    // snprintf cuts a longer report to 511 characters plus the terminator.
    std::snprintf(text, sizeof text, "libtools ENSURE: `%s', %s - line %d", condition, file, line);
    hook(text);
  }
  return false;
}
