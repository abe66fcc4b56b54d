// Making a requester window from its configuration file, shared by the chat client's windows.
#pragma once
#include <cstdint>

class WINDOW_REQUESTER_BASE;
struct GFXOBJ16;

// Failure texts of the windows.
constexpr const char* ZWIN_FAILED = "ZorbelixClient: Window couldn't init";
constexpr const char* ZWIN_MESSAGE_FAILED = "couldn't init";

// A requester on `target` from `config`, or null (logs `failure` at level 16) when the file cannot
// be read or the window library is missing.
WINDOW_REQUESTER_BASE* ZWIN_Make(GFXOBJ16* target, const char* config, const char* failure);
// Deletes `window` and logs `failure` (level 16) when `filled` is false (a button could not be
// made, so the window could not be answered); `window` otherwise.
WINDOW_REQUESTER_BASE* ZWIN_Finish(WINDOW_REQUESTER_BASE* window, bool filled, const char* failure);
