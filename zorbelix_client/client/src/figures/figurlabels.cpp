/*
 * Lays out the figures' name labels, saves the screen under each one and draws them. Draw places
 * the labels with FIGUR_PlaceLabels, copies the screen under each place, then draws the label.
 * Restore pastes those copies back. Forget, which Draw runs first, drops them, so Restore must
 * come before the next Draw for the old labels to vanish.
 */
#include "zorbelix_client/client/src/figures/figurlabels.h"

#include "zorbelix_client/client/src/figures/zorbfigur.h"

namespace {

// True when the rectangles share a pixel or touch (labels keep a pixel apart).
bool Crowds(const GFXRECT& a, const GFXRECT& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

}  // namespace

std::vector<GFXRECT> FIGUR_PlaceLabels(const std::vector<GFXRECT>& wanted) {
  std::vector<GFXRECT> places(wanted);
  // Walks from the last label, the frontmost, back to the first, checking each only against the
  // labels after it. The front label never moves, and each earlier one climbs above those already
  // settled.
  for (size_t i = places.size(); i-- > 0;) {
    GFXRECT& place = places[i];
    // An empty rectangle, such as a figure without a label, neither moves nor blocks others.
    if (place.width <= 0) continue;
    for (int32_t lift = 0; lift < FIGUR_LABEL_LIFTS; ++lift) {
      bool crowded = false;
      for (size_t j = i + 1; j < places.size() && !crowded; ++j) crowded = places[j].width > 0 && Crowds(place, places[j]);
      if (!crowded) break;
      place.y = static_cast<int16_t>(place.y - place.height - 1);
    }
  }
  return places;
}

FIGUR_LABELS::~FIGUR_LABELS() { Forget(); }

void FIGUR_LABELS::Forget() {
  for (GFXOBJ16& area : kept) GFXOBJ16_Clear(&area);
  kept.clear();
  keptPlaces.clear();
}

void FIGUR_LABELS::Restore(GFXOBJ16* target) const {
  // Pastes back in reverse order of saving. Where saved areas overlap, the earliest copy, taken
  // before any label covered it, ends up on top.
  for (size_t i = kept.size(); i-- > 0;) {
    const GFXRECT& place = keptPlaces[i];
    GFXOBJ16_DrawPart(&kept[i], 0, 0, place.width, place.height, place.x, place.y, nullptr, target, 0);
  }
}

int16_t FIGUR_LABELS::Draw(GFXOBJ16* target, const std::vector<const ZORBFIGUR*>& figures, int32_t scrollX,
                           int32_t scrollY) {
  Forget();
  std::vector<GFXRECT> wanted;
  wanted.reserve(figures.size());
  for (const ZORBFIGUR* figure : figures) wanted.push_back(figure->LabelRect(scrollX, scrollY));
  places = FIGUR_PlaceLabels(wanted);
  const GFXRECT screen{0, 0, target->width, target->height};
  int16_t result = 0;
  for (size_t i = 0; i < figures.size(); ++i) {
    GFXRECT area = places[i];
    if (area.width <= 0) continue;
    // The saved copy covers only the on-screen part of the place, while the label itself is drawn
    // at its full place.
    GFXRECT_Cut(&area, &screen);
    if (area.width <= 0 || area.height <= 0) continue;
    GFXOBJ16 under;
    GFXOBJ16_Init(&under);
    // On a failed copy this label is not drawn and nothing is kept for it, but the other labels go
    // on; the result becomes -1.
    if (GFXOBJ16_Create(&under, 0, 0, area.width, area.height, 0) != 0 ||
        GFXOBJ16_DrawPart(target, area.x, area.y, area.width, area.height, 0, 0, nullptr, &under, 0) != 0) {
      GFXOBJ16_Clear(&under);
      result = -1;
      continue;
    }
    kept.push_back(under);
    keptPlaces.push_back(area);
    figures[i]->DrawLabel(target, places[i].x, places[i].y);
  }
  return result;
}
