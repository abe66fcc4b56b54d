// ZORBOBJ_CTRL: every object standing on the current layer (figures, items, signs, effects), sorted
// by depth so that objects further down cover those above. It steps their animations, draws them with
// a save-and-restore scheme for the screen under each object, finds the object under a click, tells
// when the own figure stands on an item, and deletes ended objects at the next draw. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "zorbelix_client/client/src/figures/figurlabels.h"
#include "zorbelix_client/client/src/figures/zorbobj.h"

class ZORBFIGUR;
class ZORBITEM;
class ZORBSIGN;

// Results of a click.
enum ZORBOBJ_CLICK : int32_t { ZORBOBJ_CLICK_NOTHING = 0, ZORBOBJ_CLICK_SELECTED = 1, ZORBOBJ_CLICK_AGAIN = 2 };

// Longest line of the names list.
constexpr size_t ZORBOBJ_NAMES_LINE = 68;

class ZORBOBJ_CTRL {
 public:
  ZORBOBJ_CTRL() = default;
  // Deletes every object (each logged).
  ~ZORBOBJ_CTRL();
  ZORBOBJ_CTRL(const ZORBOBJ_CTRL&) = delete;
  ZORBOBJ_CTRL& operator=(const ZORBOBJ_CTRL&) = delete;

  // Takes ownership of `object` and sorts the list by depth.
  void Add(ZORBOBJ* object);
  // The own figure (not owned separately; it is also in the list), or null.
  void SetOwnFigure(ZORBFIGUR* figure) { ownFigure = figure; }
  ZORBOBJ* Selected() const { return selected; }
  void ClearSelection() { selected = nullptr; }

  // The first object with `id`, or null.
  ZORBOBJ* FindByID(int32_t id) const;
  // The item with `number`, or null.
  ZORBITEM* FindItem(int32_t number) const;
  // The sign with `id`, or null.
  ZORBSIGN* FindSign(int16_t id) const;
  // Marks every figure, sign or effect with `id` as ended; they go at the next draw.
  void RemoveByID(int32_t id);
  // Marks the item as ended and asks for a redraw.
  void RemoveItem(int32_t number);

  // The animation step of every object at world time `now`; 1 when something changed.
  int32_t StepAll(uint32_t now);
  // Walk, dip and jump steps of every figure; a figure that dips or jumps does nothing else this
  // frame, and a left-layer flag still set from an earlier frame is cleared.
  void StepMovements(uint32_t now);
  // True when the own figure has left the layer; clears every left-layer flag (each logged).
  bool LeftLayer();
  // The figure with `id`, or null.
  ZORBFIGUR* FindFigure(int32_t id) const;
  // The world messages about one figure: walk, expression, gesture, giving, body part. -1 when no
  // figure has the ID (nothing happens).
  int16_t MoveFigure(int32_t id, int32_t px, int32_t py, int16_t destX, int16_t destY);
  int16_t SetFigureExpression(int32_t id, int16_t expression);
  int16_t FigureGesture(int32_t id);
  int16_t FigureGive(int32_t id);
  int16_t ExchangeFigurePart(int32_t id, int16_t part, int16_t number);
  // Sorts, restores the screen under every object and label drawn last time (front to back), deletes
  // ended objects, then saves the area under and draws every object on screen except the broadcast
  // figure, and over them the drawn figures' name labels (see FIGUR_LABELS).
  // `fullRedraw` after the map was drawn anew: nothing old is restored. 0, or -1 when a copy failed.
  int16_t Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY, bool fullRedraw);
  // The item the own figure stands on while it holds nothing and the item is not taken, or null. A
  // refused item counts only after the own figure stood on another square (its refusal then ends).
  ZORBITEM* TakenItem();
  // Picks the front object under the screen point; see ZORBOBJ_CLICK.
  int32_t Click(int32_t screenX, int32_t screenY, int32_t scrollX, int32_t scrollY);
  // The ID of the first figure whose name begins with `text` (case-sensitive), 0 when none.
  int32_t FindFigureByName(const char* text) const;
  // The names of all figures, one blank apart, in lines of at most 68 characters.
  std::vector<std::string> NameLines() const;

  const std::vector<ZORBOBJ*>& Objects() const { return objects; }
  // Where the name labels were drawn last (screen rectangles, back to front).
  const std::vector<GFXRECT>& LabelPlaces() const { return labels.Places(); }

 private:
  // Takes the object out of the list and deletes it; forgets it as selection or own figure.
  void Delete(size_t index);
  void Sort();

  std::vector<ZORBOBJ*> objects;  // owned, sorted by depth
  FIGUR_LABELS labels;
  ZORBFIGUR* ownFigure = nullptr;
  ZORBOBJ* selected = nullptr;
};
