// SCRMENU_CHAT: the chat menu at the top left. It slides down from the top edge to one of two
// heights (169 or 300 rows) and folds up to 48 rows, where only its input bar shows. It carries the
// chat text box (drawn into the menu's 550 x 230 text picture at (20, 0)), the input line picture at
// (65, 258) of the panel and two buttons: fold and switch height.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/menus/scrmenu.h"
#include "zorbelix_client/client/src/menus/scrmenu_result.h"

class SIMPLE_TEXTBOX;

constexpr int16_t SCRMENU_CHAT_FOLDED = 48;
constexpr int16_t SCRMENU_CHAT_LOW = 169;
constexpr int16_t SCRMENU_CHAT_HIGH = 300;
constexpr int16_t SCRMENU_TEXT_WIDTH = 550, SCRMENU_TEXT_HEIGHT = 230;

class SCRMENU_CHAT : public SCRMENU {
 public:
  // The panel at (0, 0), 600 x 300, folded to 48 rows; its last height is 169.
  SCRMENU_CHAT();
  ~SCRMENU_CHAT() override;

  // Makes the 550 x 230 text picture; 0 or -1.
  int16_t MakeTextPicture();
  // The picture the chat text box draws into (create the box on it with (0, 0, 550, 230 - line height)).
  GFXOBJ16* TextPicture() { return &textPicture; }
  // The text box drawn at each draw (not owned; null: none).
  void SetTextBox(SIMPLE_TEXTBOX* box);
  // The input line picture copied opaque at (65, 258) of the panel (not owned; null: none).
  void SetInputPicture(GFXOBJ16* input) { inputPicture = input; }

  // Folds an unfolded (or unfolding) menu, else unfolds it to its last height. The view offset
  // that goes with the new height: 200 at height 300, else 0.
  int16_t ToggleFold();
  // Ignored while moving. Folded: unfolds at 169; 169 becomes 300; any other height 169. The view
  // offset of the resulting height.
  int16_t SwitchHeight();
  // 200 when the menu is (moving to) height 300, else 0.
  int16_t ViewOffset() const;
  // The screen position of the input line: x 65, y = shown rows - 42 (6 folded, 127 at 169, 258 at 300).
  static constexpr int16_t InputX() { return 65; }
  int16_t InputY() const { return static_cast<int16_t>(Shown() - 42); }

  // True when the menu is open and the screen point (x, y) lies on the shown part of its text
  // picture (where the chat lines are).
  bool OverText(int16_t x, int16_t y) const;

  // Folded (below y 48): x < 55 or x > 502 hits the buttons at (518, 0) and (543, 0) (entries 1, 2);
  // other points unfold to the last height (sound 3). Unfolded: the buttons give entries 1 and 2,
  // the input bar and its small field take the click for the input line.
  SCRMENU_RESULT Hit(int16_t x, int16_t y);
  // Also true while the text box has lines not drawn yet.
  bool NeedsRedraw() const override;

 protected:
  // Picture 1 while at most 48 rows show (at the bottom of the panel), else picture 0; then the
  // text box's picture with the colour key and the input line.
  void Compose(GFXOBJ16* canvas) override;
  bool Solid(int16_t px, int16_t py) const override;

 private:
  // The background for the current shown size and the panel row its top sits at.
  GFXOBJ16* Background(int16_t* top) const;

  int16_t lastHeight = SCRMENU_CHAT_LOW;
  SIMPLE_TEXTBOX* textBox = nullptr;
  GFXOBJ16* inputPicture = nullptr;
  GFXOBJ16 textPicture;  // owned
};
