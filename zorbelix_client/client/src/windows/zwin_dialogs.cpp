// The quit, message and give request windows.
#include <cstdio>
#include <cstring>

#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/korfont.h"
#include "zorbelix_client/client/src/windows/zwin_look.h"
#include "zorbelix_client/client/src/windows/zwin_make.h"
#include "zorbelix_client/client/src/windows/zwindows.h"

namespace {

// Quit window: texts and buttons.
constexpr int16_t kQuitQuestionX = 320, kQuitQuestionY = 220, kQuitLineX = 300, kQuitLineY = 240;
constexpr int16_t kQuitButtonY = 280;
constexpr int16_t kQuitLeaveX = 246, kQuitStayX = 366;
// Message window: title, lines (y = 240 + 14 n for n = 1..8) and the close button.
constexpr int16_t kMessageTitleX = 280, kMessageTitleY = 220;
constexpr int16_t kMessageLineX = 170, kMessageLineTop = 240, kLineHeight = 14;
constexpr int16_t kMessageCloseX = 320, kMessageCloseY = 375;
// Give request window: three text lines and three buttons, centred in the window.
constexpr int16_t kGiveTextTop = 20, kGiveTextGap = 18;
constexpr int16_t kGiveButtonY = 280, kGiveButtonGap = 12;
constexpr int16_t kGiveTextMargin = 20;

// Adds the three pictures of a button kind starting at `first`.
bool Button(WINDOW_REQUESTER_BASE* window, int16_t x, int16_t y, int16_t id, int16_t first, const char* label) {
  // The three pictures are first, first + 1 and first + 2. The window's AddButton returns 0 on
  // success, so true means the button went in.
  return window->AddButton(x, y, id, first, static_cast<int16_t>(first + 1), static_cast<int16_t>(first + 2), label,
                           ZWIN_Colours().label) == 0;
}

// Writes `text` centred in the window at `y`.
void Centred(WINDOW_REQUESTER_BASE* window, int16_t y, uint16_t ink, const char* text) {
  const GFXRECT rect = window->Rect();
  // With no font, the width is 0 and the text starts at the window's middle.
  const int32_t width = window->Font() ? window->Font()->Measure(text, 0) : 0;
  // Example: rect.x 100, width 400 and text 120 pixels wide give x = 100 + 200 - 60 = 240.
  window->AddText(static_cast<int16_t>(rect.x + rect.width / 2 - width / 2), y, ink, text);
}

// "<name> will Dir einen Gegenstand geben.", the name shortened until the line fits `limit` pixels.
void GiverLine(const KORFONT_BASE* font, const char* giverName, int32_t limit, char* line, size_t size) {
  // snprintf cuts the name to 63 characters.
  char name[64];
  std::snprintf(name, sizeof name, "%s", giverName);
  // The first pass keeps the whole name, since name[length] is already its terminator; each later
  // pass drops its last character.
  for (size_t length = std::strlen(name);; --length) {
    name[length] = '\0';
    std::snprintf(line, size, "%s will Dir einen Gegenstand geben.", name);
    // The loop stops when there is no font, when the name is empty (before length could wrap below
    // 0), or when the line fits.
    if (!font || length == 0 || font->Measure(line, 0) <= limit) return;
  }
}

}  // namespace

WINDOW_REQUESTER_BASE* ZWIN_Quit(GFXOBJ16* target, const char* config) {
  // ZWIN_FAILED is handed to both ZWIN_Make and ZWIN_Finish.
  WINDOW_REQUESTER_BASE* window = ZWIN_Make(target, config, ZWIN_FAILED);
  if (!window) return nullptr;
  const ZWIN_COLOURS colours = ZWIN_Colours();
  window->AddText(kQuitQuestionX, kQuitQuestionY, colours.title, "Wo du wolle?");
  window->AddText(kQuitLineX, kQuitLineY, colours.text, "Zorbel etwa verlassen?");
  // Because of &&, button adding stops at the first failure, and filled tells ZWIN_Finish whether
  // both went in.
  const bool filled = Button(window, kQuitLeaveX, kQuitButtonY, ZWIN_QUIT_LEAVE, ZWIN_PIC_WIDE, "Verlassen") &&
                      Button(window, kQuitStayX, kQuitButtonY, ZWIN_QUIT_STAY, ZWIN_PIC_WIDE, "Bleiben");
  return ZWIN_Finish(window, filled, ZWIN_FAILED);
}

WINDOW_REQUESTER_BASE* ZWIN_Message(GFXOBJ16* target, const char* config, const ZWIN_MESSAGE& m) {
  WINDOW_REQUESTER_BASE* window = ZWIN_Make(target, config, ZWIN_MESSAGE_FAILED);
  if (!window) return nullptr;
  const ZWIN_COLOURS colours = ZWIN_Colours();
  // The buffer holds 60 characters plus the terminator. The %.* copies below read at most the
  // field's size, so a field need not be terminated, and a longer field is cut to 60.
  char text[61];
  std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof m.title), m.title);
  window->AddText(kMessageTitleX, kMessageTitleY, colours.title, text);
  for (int16_t n = 1; n <= 8; ++n) {
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof m.lines[0]), m.lines[n - 1]);
    if (text[0] != '\0') {
      window->AddText(kMessageLineX, static_cast<int16_t>(kMessageLineTop + kLineHeight * n), colours.text, text);
    }
  }
  const bool filled = Button(window, kMessageCloseX, kMessageCloseY, ZWIN_CLOSE, ZWIN_PIC_CLOSE, "OK");
  return ZWIN_Finish(window, filled, ZWIN_MESSAGE_FAILED);
}

WINDOW_REQUESTER_BASE* ZWIN_GiveRequest(GFXOBJ16* target, const char* config, const char* giverName) {
  WINDOW_REQUESTER_BASE* window = ZWIN_Make(target, config, ZWIN_FAILED);
  if (!window) return nullptr;
  const ZWIN_COLOURS colours = ZWIN_Colours();
  const GFXRECT rect = window->Rect();
  char first[120];
  if (giverName) {
    // The giver line may use the window's width less a margin of 20 on each side.
    GiverLine(window->Font(), giverName, rect.width - 2 * kGiveTextMargin, first, sizeof first);
  } else {
    std::snprintf(first, sizeof first, "Jemand will Dir einen Gegenstand geben.");
  }
  const auto top = static_cast<int16_t>(rect.y + kGiveTextTop);
  Centred(window, top, colours.title, first);
  Centred(window, static_cast<int16_t>(top + kGiveTextGap), colours.text, "Willst Du Deinen Gegenstand mit Ihm");
  Centred(window, static_cast<int16_t>(top + 2 * kGiveTextGap), colours.text,
          "tauschen, oder soll Deiner gel\xF6scht werden?");
  // Three buttons of the wide kind, side by side around the window's middle.
  const int16_t width = window->Library()->Object(ZWIN_PIC_WIDE) ? window->Library()->Object(ZWIN_PIC_WIDE)->width : 0;
  // Example: width 100 and gap 12 make a row of 324 pixels, so left is the middle minus 162 and
  // each step is 112.
  const auto left = static_cast<int16_t>(rect.x + rect.width / 2 - (3 * width + 2 * kGiveButtonGap) / 2);
  const auto step = static_cast<int16_t>(width + kGiveButtonGap);
  // From left to right the buttons are swap, delete and refuse; && stops at the first one that
  // fails.
  const bool filled =
      Button(window, left, kGiveButtonY, ZWIN_GIVE_SWAP, ZWIN_PIC_WIDE, "Tauschen") &&
      Button(window, static_cast<int16_t>(left + step), kGiveButtonY, ZWIN_GIVE_DELETE, ZWIN_PIC_WIDE, "L\xF6schen") &&
      Button(window, static_cast<int16_t>(left + 2 * step), kGiveButtonY, ZWIN_GIVE_REFUSE, ZWIN_PIC_WIDE, "Ablehnen");
  return ZWIN_Finish(window, filled, ZWIN_FAILED);
}
