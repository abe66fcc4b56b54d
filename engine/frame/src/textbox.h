// SIMPLE_TEXTBOX: a scrolling message list. The program appends lines; the box keeps the most
// recent ones (fewer than its line limit) and draws them from the bottom up, the newest line with
// its top edge at the box's bottom (y + height), older ones above it down to the box's top.
// Lines are not wrapped. The reader can scroll back through the held lines; while the view is not at
// the newest line, the bottom line shows a marker instead, and new lines do not move the view.
// Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"

struct OBJLIST;
class STRFMT;
struct GFXOBJ16;

class SIMPLE_TEXTBOX {
 public:
  // A box drawing into `target` within (x, y, width, height) with `style` (not owned). Logs
  // "SIMPLE_TEXTBOX: Cannot alloc MSG_LIST." (level 16) and stays unconstructed without its list.
  SIMPLE_TEXTBOX(GFXOBJ16* target, int16_t x, int16_t y, int16_t width, int16_t height, const STRFMT* style,
                 int16_t lineLimit, int16_t lineSpacing);
  SIMPLE_TEXTBOX(const SIMPLE_TEXTBOX&) = delete;
  SIMPLE_TEXTBOX& operator=(const SIMPLE_TEXTBOX&) = delete;
  // Deletes every message and the list.
  virtual ~SIMPLE_TEXTBOX();

  // Draws the messages newest first from the bottom up, clearing each line's area (cut to the
  // target) to 0 first, and clears the changed flag.
  virtual void Draw();
  // 1 after an append until the next draw, else 0.
  virtual int16_t Changed() const { return changed; }
  // Fills (box x, y, box width, height), cut to the target, with pixel value 0.
  virtual void ClearLine(GFXOBJ16* on, int16_t atX, int16_t atY, int16_t lineHeight);
  // Deletes every message.
  virtual void DeleteAll();
  // Appends a line. With `copy` the text is copied first and the copy freed with the line;
  // without it the caller's text is shown and must outlive the line. 0, or -1 (logged, the box
  // unchanged).
  virtual int16_t AppendMessage(const char* text, int16_t copy);
  // Appends a copy of `text` drawn with `lineStyle` (not owned; it must outlive the line) instead of
  // the box's style, for lines that stand out. 0, or -1 as AppendMessage.
  int16_t AppendStyled(const char* text, const STRFMT* lineStyle);
  // Removes the oldest messages while the count has reached the line limit.
  virtual void Trim();

  // Number of messages held.
  int16_t Count() const { return count; }

  // Moves the view `lines` lines towards older lines (negative: towards newer ones), kept between
  // the newest line and the oldest held one; reaching the newest line clears the new-lines mark.
  void Scroll(int16_t lines);
  // Shows the newest line again.
  void ScrollToNewest() { Scroll(static_cast<int16_t>(-scrolled)); }
  // How many of the newest lines are below the view (0: the view shows the newest line).
  int16_t Scrolled() const { return scrolled; }
  // True when lines arrived while the view was scrolled back.
  bool NewLinesBelow() const { return newLinesBelow; }
  // The marker's text on the bottom line while scrolled back (Windows-1252), or null at the newest line.
  const char* Marker() const;
  // Draws the marker with `markerStyle` (not owned; null: the box's style), so that it stands apart
  // from the lines.
  void SetMarkerStyle(const STRFMT* markerStyle) { this->markerStyle = markerStyle; }

  uint8_t constructed = 0;

 private:
  // Appends `text` (copied with `copy`) drawn with `lineStyle`; the steps of AppendMessage.
  int16_t Append(const char* text, int16_t copy, const STRFMT* lineStyle);

  GFXRECT box;
  GFXOBJ16* target;
  OBJLIST* messages = nullptr;  // owned, oldest first
  int16_t changed = 0;
  const STRFMT* style;
  const STRFMT* markerStyle = nullptr;
  int16_t lineLimit;
  int16_t count = 0;
  int16_t lineSpacing;
  int16_t scrolled = 0;
  bool newLinesBelow = false;
};
