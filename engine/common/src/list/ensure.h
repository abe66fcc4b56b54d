// Consistency checks of the generic tool kit (pointer sets, hash tables, line reader).
// A failed check is reported to a replaceable hook; the default hook does nothing, so a failed check
// only takes the caller's own failure path.
#pragma once

// Receives the text of a failed check: "libtools ENSURE: `<condition>', <file> - line <n>".
typedef void (*ENSURE_HOOK)(const char* text);

// Installs the hook for failed checks (null restores the default, which does nothing); returns the
// previous hook (null when it was the default).
ENSURE_HOOK ENSURE_SetHook(ENSURE_HOOK hook);
// Returns `ok`; when it is false, formats the report and passes it to the hook.
bool ENSURE_Check(bool ok, const char* condition, const char* file, int line);

// Evaluates a condition once, reports it when it fails and yields its truth value.
#define ENSURE(condition) ENSURE_Check(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
