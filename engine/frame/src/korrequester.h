// WINDOW_REQUESTER_BASE: a framed window (WINDOW_GFX) that holds texts, graphics, value bars and
// buttons, for the chat client's dialogs. The owner fills it with the Add operations, feeds it
// pointer movement (Hover) and clicks (Click, which answers the id of the pressed button) and draws
// it. Buttons are click items whose state graphics come from the window's library.
//
// Draw order: window, graphics, texts, buttons with their centred labels, bars. Texts are cut to
// 199 characters; every list holds at most REQUESTER_CAPACITY records. Main thread only.
#pragma once
#include <cstdint>

#include "engine/frame/src/korwindow.h"

class CLICKITEM_CTRL;
class KORFONT_BASE;

// Longest text or label kept, in characters.
constexpr int32_t REQUESTER_TEXT_MAX = 199;
// Records per list.
constexpr int32_t REQUESTER_CAPACITY = 50;

// Bar orientations; other values draw nothing.
enum REQUESTER_BAR : int16_t {
  REQUESTER_BAR_VERTICAL = 0,    // grows upwards from y
  REQUESTER_BAR_HORIZONTAL = 1,  // grows rightwards from x
};

// Sets the font that requesters made afterwards write with (font 0 of the program's fonts; not
// owned). The program sets it once after loading its fonts; without one requesters write no text.
void WINDOW_REQUESTER_SetFont(KORFONT_BASE* font);

class WINDOW_REQUESTER_BASE : public WINDOW_GFX {
 public:
  // An empty requester drawing on `target`, writing with the font of WINDOW_REQUESTER_SetFont.
  // Makes its lists and button group; when they cannot be made logs "WINDOW_REQUESTER_BASE:
  // unable to create objectlists" (level 16) and every Add refuses (-1).
  explicit WINDOW_REQUESTER_BASE(GFXOBJ16* target);
  // Frees the records and the button group.
  ~WINDOW_REQUESTER_BASE() override;

  // Window, graphics, texts, buttons with labels, bars; clears the redraw flags. 0, or -1 when the
  // window could not be drawn (nothing else is drawn then).
  int16_t Draw() override;

  // Writes `text` (cut to 199 characters) at (x, y) in `ink`. 0 or -1.
  int16_t AddText(int16_t x, int16_t y, uint16_t ink, const char* text);
  // Draws `object` (not owned) at (x, y), transparent. 0, or -1 for a missing object.
  int16_t AddGFX(int16_t x, int16_t y, const GFXOBJ16* object);
  // A bar of width x height at (x, y) filled by value / maximum (no fill for a maximum of 0 or
  // less; at most the whole bar), with the value written on it in `numberColour`. 0 or -1.
  int16_t AddBar(int16_t x, int16_t y, int16_t width, int16_t height, int16_t orientation, int16_t value,
                 int16_t maximum, uint16_t barColour, uint16_t numberColour);
  // A button at (x, y) answering `id`, sized by its state-0 graphic `normalPicture`; the library
  // entries show it normal, highlighted and pressed; `label` (cut to 199 characters, may be null)
  // is written centred on it. 0, or -1 when a picture is missing from the library (logged).
  int16_t AddButton(int16_t x, int16_t y, int16_t id, int16_t normalPicture, int16_t highlightedPicture,
                    int16_t pressedPicture, const char* label, uint32_t labelColour);

  // Releases every pressed button; the button under (x, y) is pressed and its id returned, or -1
  // when there is none. Asks for a redraw when a button changed.
  int16_t Click(int16_t x, int16_t y);
  // Clears the highlights and highlights the button under (x, y); asks for a redraw when the
  // answer differs from the last one.
  void Hover(int16_t x, int16_t y);
  // Once per frame: the button group's update (releasing a pressed button shortly after the
  // pointer left it); asks for a redraw when it changed something. 1 after a change, else 0.
  int16_t Step();

  KORFONT_BASE* Font() const { return font; }
  // Number of buttons.
  int32_t ButtonCount() const { return buttons.count; }
  // The rectangle of button `index` in the order added (all 0 outside).
  GFXRECT ButtonRect(int32_t index) const;

 private:
  struct TEXT_RECORD;
  struct GRAPHIC_RECORD;
  struct BAR_RECORD;
  struct BUTTON_RECORD;
  // A fixed-capacity list of owned records.
  template <typename Record>
  struct RECORD_LIST {
    Record** items = nullptr;
    int32_t count = 0;
    bool Make();
    bool Full() const { return !items || count >= REQUESTER_CAPACITY; }
    void Free();
  };

  // Writes `text` at (x, y) in `ink` on no background.
  void Write(int16_t x, int16_t y, uint16_t ink, const char* text);
  void DrawBar(const BAR_RECORD& bar);
  void DrawButtonLabel(const BUTTON_RECORD& button);

  RECORD_LIST<TEXT_RECORD> texts;
  RECORD_LIST<BAR_RECORD> bars;
  RECORD_LIST<GRAPHIC_RECORD> graphics;
  RECORD_LIST<BUTTON_RECORD> buttons;
  CLICKITEM_CTRL* group = nullptr;  // owned
  int16_t lastHover = -1;  // nothing under the pointer yet
  KORFONT_BASE* font;
  bool usable = false;
};
