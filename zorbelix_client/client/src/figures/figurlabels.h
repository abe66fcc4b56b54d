// FIGUR_LABELS: the name labels of the figures on the screen, drawn over every object. A label
// stands centred above its figure's head; where it would cover a label already placed (figures on
// one square, or side by side with long names) it moves up a row at a time, the figure in front
// keeping its own place, so every name stays readable. The screen under the labels is kept so that
// it can be put back before the next draw. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/gfxobj16.h"

class ZORBFIGUR;

// The most rows a label moves up.
inline constexpr int32_t FIGUR_LABEL_LIFTS = 4;

// Places the labels `wanted` (screen rectangles at their own places, back to front): from the front
// one back, each moves up by its height + 1 until it overlaps no label placed before it, at most
// FIGUR_LABEL_LIFTS times. The places, in the order given.
std::vector<GFXRECT> FIGUR_PlaceLabels(const std::vector<GFXRECT>& wanted);

class FIGUR_LABELS {
 public:
  FIGUR_LABELS() = default;
  // Frees the kept screen areas.
  ~FIGUR_LABELS();
  FIGUR_LABELS(const FIGUR_LABELS&) = delete;
  FIGUR_LABELS& operator=(const FIGUR_LABELS&) = delete;

  // Puts back the screen under the labels drawn last, front to back.
  void Restore(GFXOBJ16* target) const;
  // Places the labels of `figures` (back to front) for the view at (scrollX, scrollY), keeps the
  // screen under them and draws them. 0, or -1 when a copy failed.
  int16_t Draw(GFXOBJ16* target, const std::vector<const ZORBFIGUR*>& figures, int32_t scrollX, int32_t scrollY);
  // Forgets the kept areas (after the screen was drawn anew).
  void Forget();
  // Where the labels were drawn last.
  const std::vector<GFXRECT>& Places() const { return places; }

 private:
  std::vector<GFXRECT> places;
  std::vector<GFXOBJ16> kept;  // the screen under each place, cut to the target
  std::vector<GFXRECT> keptPlaces;
};
