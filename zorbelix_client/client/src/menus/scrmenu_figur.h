// SCRMENU_FIGUR: the figure menu at the right edge. Folded, only its tab peeks in; unfolded, it shows
// a figure's card: photo (or a portrait of its face and hair), name, home town, attribute B, the
// five stats as markers on scales of ten points, the four hobby names, and the actions on the
// figure (own figure: stats, hobbies, look, use, discard, quit; another figure: private chat, give,
// use).
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/menus/hobbylist.h"
#include "zorbelix_client/client/src/menus/scrmenu.h"
#include "zorbelix_client/client/src/menus/scrmenu_result.h"

class GLOB_LOADER;
class KORFONT_BASE;
class ZORBFIGUR;

constexpr int16_t SCRMENU_PORTRAIT_WIDTH = 70, SCRMENU_PORTRAIT_HEIGHT = 90;

class SCRMENU_FIGUR : public SCRMENU {
 public:
  // The panel at (800, 0), 242 x 529, sliding in from the right; 60 columns shown folded, 242
  // unfolded. Item pictures and faces come from `loader` (not owned).
  explicit SCRMENU_FIGUR(GLOB_LOADER* loader);
  ~SCRMENU_FIGUR() override;

  // Reads the hobby names from `fileName`; false after logging "Zorbelix Scrmenu_figur: could not
  // open 'hobbies.ini'" (level 16) and "Zorbelix Scrmenu_figur: Hobbylist not ready!".
  bool ReadHobbies(const char* fileName);
  const HOBBY_LIST& Hobbies() const { return hobbies; }
  // The font of the texts (not owned; null: no texts).
  void SetFont(KORFONT_BASE* newFont);
  // The user's own figure (null when it left: a shown own figure and the private flag are cleared).
  void SetOwnFigure(ZORBFIGUR* figure);

  // Shows `figure` (not owned; clear it before the figure is destroyed): unfolds the menu first when
  // it is folded (sound 5), loads its photo "gfx\%d.gro" or makes its portrait, and redraws.
  void ShowFigure(ZORBFIGUR* figure);
  ZORBFIGUR* ShownFigure() const { return shownFigure; }
  // Forgets the shown figure (its photo too) and redraws.
  void ClearFigure();
  // Takes the shown figure's photo or portrait again and redraws.
  void Refresh();
  bool PrivateFlag() const { return privateFlag; }
  void SetPrivateFlag(bool on);
  // Unfolds / folds with sound 5 unless already there.
  void Unfold();
  void Fold();

  // Folded: x > 730 with 360 < y < 450 unfolds (sound 5). Unfolded: the tab (560, 360, 70 x 90)
  // folds (sound 5); then the entries of the shown figure's actions (see SCRMENU_FIGUR_ACTION).
  // Clicks elsewhere on the panel are taken without an entry; off the panel SCRMENU_MISSED.
  SCRMENU_RESULT Hit(int16_t x, int16_t y);

 protected:
  // Background 0 for the own figure (or none), 1 for others; the card of the shown figure.
  void Compose(GFXOBJ16* canvas) override;
  bool Solid(int16_t px, int16_t py) const override;

 private:
  bool ShowingOwn() const { return shownFigure == nullptr || shownFigure == own; }
  GFXOBJ16* Background() const { return LibraryPicture(ShowingOwn() ? 0 : 1); }
  // The entries while the own figure is shown (logged).
  SCRMENU_RESULT HitOwn(int16_t x, int16_t y) const;
  // The entries while another figure is shown.
  SCRMENU_RESULT HitOther(int16_t x, int16_t y) const;
  // Loads the photo of the shown figure, or else draws its portrait.
  void TakePicture();
  // Draws the shown figure's face (front view, its expression) and hair into the portrait.
  void MakePortrait();
  // Writes `text` fitted into `width` pixels (condensed, or cut with an ellipsis) at (x, y) of
  // `canvas`.
  void Write(GFXOBJ16* canvas, int16_t x, int16_t y, const char* text, int16_t width) const;
  void ComposeOwn(GFXOBJ16* canvas) const;
  void ComposeOther(GFXOBJ16* canvas) const;

  GLOB_LOADER* loader;
  KORFONT_BASE* font = nullptr;
  ZORBFIGUR* own = nullptr;
  ZORBFIGUR* shownFigure = nullptr;
  bool privateFlag = false;
  GFXOBJ16 photo;     // owned: the photo file, or the portrait
  HOBBY_LIST hobbies;
};
