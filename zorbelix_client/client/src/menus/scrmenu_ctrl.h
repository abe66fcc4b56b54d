// SCRMENU_CTRL: the chat client's four sliding screen menus around the map: the chat menu at the top
// left (text box and input line), the face menu at the bottom (the own figure's sixteen
// expressions), the figure menu at the right (a figure's card and the actions on it) and the on-air
// panel at the left (shown while the broadcast figure is on the layer). It slides and draws them and
// turns clicks into menu results for the client's click handling.
//
// "Open" means unfolded: the chat menu at height 169 or 300, the face menu at 118 rows, the figure
// menu at 242 columns, the on-air panel at 100 columns; folded they show 48, 60, 60 and 0.
// Main thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "zorbelix_client/client/src/menus/scrmenu_result.h"

class GLOBAL_CONTROL_BASE;
class GLOB_LOADER;
class KORFONT_BASE;
class SCRMENU;
class SCRMENU_CHAT;
class SCRMENU_FACE;
class SCRMENU_FIGUR;
class SIMPLE_TEXTBOX;
class ZORBFIGUR;

constexpr int16_t SCRMENU_INPUT_WIDTH = 400, SCRMENU_INPUT_HEIGHT = 15;
constexpr uint16_t SCRMENU_INPUT_COLOUR = 0xFFFF;

class SCRMENU_CTRL {
 public:
  // Menus drawn onto `target` (the screen picture), with libraries and sounds from `control` and
  // figure pictures from `loader` (none owned). Nothing is loaded before Init.
  SCRMENU_CTRL(GLOBAL_CONTROL_BASE* control, GFXOBJ16* target, GLOB_LOADER* loader);
  // Destroys the panels and pictures ("Zorbelix Scrmenu_ctrl: Object destroyed: OK").
  ~SCRMENU_CTRL();
  SCRMENU_CTRL(const SCRMENU_CTRL&) = delete;
  SCRMENU_CTRL& operator=(const SCRMENU_CTRL&) = delete;

  // Creates the panels in the order face, chat, input picture, figure, on-air, each loading its
  // library from the file table (entries 5, 7, 6, 8), and reads "hobbies.ini" (a missing file is
  // logged and leaves the hobby names empty). 0, or -1 with the log texts when a panel or its
  // library cannot be had.
  int16_t Init();

  // The own figure (null when it left): the face menu's expressions and the figure menu's own card.
  void SetOwnFigure(ZORBFIGUR* own);
  // The chat text box (not owned), drawn by the chat menu at (20, 0) of its panel, 550 x 230. Create it
  // on TextPicture() with the rectangle (0, 0, 550, 230 - line height): a box puts the top of its newest
  // line at its bottom edge, so the newest line then ends on the picture's last row.
  void SetTextBox(SIMPLE_TEXTBOX* box);
  // The 550 x 230 picture the chat text box draws into (null before Init).
  GFXOBJ16* TextPicture();
  // Font 0 for the figure menu's texts (not owned).
  void SetFont(KORFONT_BASE* font);

  // Once per frame: slides the moving panels ("Zorbelix SCRMENU: Folding" per chat menu step).
  void Step();
  bool Moving() const;
  bool ChatMoving() const;
  // True when a panel moved, changed or has new text since the last Draw.
  bool NeedsRedraw() const;
  // Draws the shown parts of the panels (on-air, face, chat, figure) with the colour key and clears
  // their redraw flags.
  void Draw();

  // Which panel and entry (x, y) hits; also folds and unfolds panels on their tabs, with the sounds.
  // The figure menu is asked first, then the chat, face and on-air panels (the reverse drawing order).
  SCRMENU_RESULT Hit(int16_t x, int16_t y);

  // F1 and chat entry 1: folds or unfolds the chat menu; the map view offset (200 at height 300, else 0).
  int16_t ToggleChatFold();
  // F2 and chat entry 2: switches the chat menu's height (ignored while it moves); the view offset.
  int16_t SwitchChatHeight();
  // The 400 x 15 input line picture (filled with 0xFFFF at Init), drawn by the chat menu at
  // (InputX(), InputY()) on the screen.
  GFXOBJ16* InputPicture() { return &inputPicture; }
  int16_t InputX() const;
  int16_t InputY() const;

  // The figure menu: shows `figure` (unfolding the menu with sound 5 when folded), the figure shown,
  // forgets it, takes its photo or portrait again.
  void ShowFigure(ZORBFIGUR* figure);
  ZORBFIGUR* ShownFigure() const;
  void ClearFigure();
  void RefreshFigure();
  // Unfolds / folds the figure menu (sound 5 when it moves); open = unfolded or unfolding.
  void OpenFigureMenu();
  void CloseFigureMenu();
  bool FigureMenuOpen() const;
  bool PrivateFlag() const;
  void SetPrivateFlag(bool on);

  // The on-air panel slides in / out; open = in or sliding in.
  void OpenOnAir();
  void CloseOnAir();
  bool OnAirOpen() const;

  // The part of the 800 x 600 screen that no panel covers once the panels' moves have ended: below
  // the chat menu, above the face menu, left of the figure menu and right of the on-air panel (each
  // taken across the whole screen). The whole screen before Init.
  GFXRECT MapArea() const;

  // The panels, for tests and the client's redraw of their areas (null before Init).
  SCRMENU_FACE* Face() const { return face; }
  SCRMENU_CHAT* Chat() const { return chat; }
  SCRMENU_FIGUR* Figur() const { return figur; }
  SCRMENU* OnAir() const { return onAir; }

 private:
  // Loads the panel's library from file table entry `entry`; 0 or -1 (logged by the panel).
  int16_t LoadPanel(SCRMENU* panel, int16_t entry);

  GLOBAL_CONTROL_BASE* control;
  GFXOBJ16* target;
  GLOB_LOADER* loader;
  SCRMENU_FACE* face = nullptr;
  SCRMENU_CHAT* chat = nullptr;
  SCRMENU_FIGUR* figur = nullptr;
  SCRMENU* onAir = nullptr;
  GFXOBJ16 inputPicture;
};
