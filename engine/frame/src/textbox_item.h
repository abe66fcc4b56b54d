// The message items of a text box: an abstract item with a height and a drawing operation, and
// TXTONLY_TEXTBOX, an item showing one line of text with the box's style.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objnode.h"

class KORTXT;
class STRFMT;
struct GFXOBJ16;

class TEXTBOX_ITEM : public OBJNODE {
 public:
  // Height of the item in pixels.
  virtual int32_t Height() const = 0;
  // Draws the item with its top-left corner at (x, y); the base draws nothing.
  virtual void Draw(GFXOBJ16* target, int16_t x, int16_t y) {}

  uint8_t constructed = 0;  // 1 when the item is ready to be shown
};

class TXTONLY_TEXTBOX : public TEXTBOX_ITEM {
 public:
  // Shows `text` with `style`; with `ownsText` the item frees the text (a memory-manager block)
  // when it is deleted. Logs "TXTONLY_TEXTBOX: Cannot alloc KORTXT." (level 16) and stays
  // unconstructed when the text object cannot be made.
  TXTONLY_TEXTBOX(char* text, const STRFMT* style, int16_t ownsText);
  ~TXTONLY_TEXTBOX() override;

  // The style's font height (0 without font).
  int32_t Height() const override;
  // Draws the text at (x, y) in the style's ink and background, spacing 0.
  void Draw(GFXOBJ16* target, int16_t x, int16_t y) override;

 private:
  KORTXT* line = nullptr;  // owned, attached to `text`
  const STRFMT* style;
  char* text;
  int16_t ownsText;
};
