// The message box behind plat_msgbox.h: texts go to the active backend in UTF-8.
#include "engine/platform/plat_msgbox.h"

#include <strings.h>

#include "engine/platform/plat_charset.h"
#include "engine/platform/plat_window.h"
#include "engine/platform/video/backend.h"

namespace {

struct AnswerName {
  const char* word;
  int32_t answer;
};

// Answer words, matched without regard to case by PLAT_MessageBoxParseAnswer.
constexpr AnswerName kAnswers[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                                   {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};

// Whether a box of this MB_ type has a button that gives this answer; unknown types offer none.
bool Offers(uint32_t type, int32_t answer) {
  switch (type) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    default: return false;
  }
}

}  // namespace

// The answer when the box is closed without a button. MB_YESNO has no Cancel, so it gives No.
// Every type not listed, including MB_YESNOCANCEL, MB_RETRYCANCEL and unknown types, gives
// IDCANCEL.
int32_t PLAT_MessageBoxEscapeAnswer(uint32_t type) {
  switch (type) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
  }
}

// Gives 0 for null, for an unknown word, or for an answer the type does not offer: "yes" with
// MB_OKCANCEL gives 0.
int32_t PLAT_MessageBoxParseAnswer(const char* word, uint32_t type) {
  if (!word) return 0;
  for (const AnswerName& name : kAnswers) {
    if (strcasecmp(word, name.word) == 0) return Offers(type, name.answer) ? name.answer : 0;
  }
  return 0;
}

// The window argument is ignored. Texts go from CP1252 to UTF-8 in fixed stack buffers. With no
// backend started, the headless one answers.
int32_t PLAT_MessageBox(PLAT_Window*, const char* text, const char* caption, uint32_t type) {
  char textUtf8[2048];
  char captionUtf8[512];
  PLAT_Cp1252ToUtf8(text ? text : "", textUtf8, sizeof textUtf8);
  PLAT_Cp1252ToUtf8(caption ? caption : "", captionUtf8, sizeof captionUtf8);
  // A box may come before the window (the media question at start-up): start the backend for it.
  PLAT_VideoStart();
  const VIDEO_Backend* backend = VIDEO_ActiveBackend();
  if (!backend) backend = &VIDEO_HeadlessBackend;
  return backend->messageBox(textUtf8, captionUtf8, type);
}
