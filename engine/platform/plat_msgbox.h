// The message box: a question with fixed buttons, answered by the user (sdl backend, a real dialog)
// or from ENGINE_MSGBOX (headless backend).
#pragma once
#include <cstdint>

struct PLAT_Window;

// Button sets.
enum PLAT_MsgBoxType : uint32_t {
  MB_OK = 0,
  MB_OKCANCEL = 1,
  MB_ABORTRETRYIGNORE = 2,
  MB_YESNOCANCEL = 3,
  MB_YESNO = 4,
  MB_RETRYCANCEL = 5,
};

// Answers.
enum PLAT_MsgBoxAnswer : int32_t {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

// Shows `text` with `caption` (both Windows-1252) and the buttons of `type`; blocks until answered
// and returns the answer. The headless backend takes the answers of ENGINE_MSGBOX (a comma-separated
// list such as "retry,cancel", used in order, the last one repeating) and notes each box on stderr;
// an answer that the box does not offer, or none at all, counts as its escape answer. The video
// backend is started for the box when no window exists yet.
int32_t PLAT_MessageBox(PLAT_Window* window, const char* text, const char* caption, uint32_t type);
// The answer that closing a box of `type` without a button gives (IDCANCEL, IDNO, IDABORT or IDOK).
int32_t PLAT_MessageBoxEscapeAnswer(uint32_t type);
// Parses an answer word ("ok", "cancel", "abort", "retry", "ignore", "yes", "no"; any case) into
// an answer that `type` offers; 0 when the word is unknown or not offered.
int32_t PLAT_MessageBoxParseAnswer(const char* word, uint32_t type);
