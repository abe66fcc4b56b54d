// The own figure's view: the main map's smooth scroll and the click sound.
#include "zorbelix_client/client/src/figures/playerview.h"

#include "engine/frame/src/korsnd.h"
#include "zorbelix_client/client/src/map/mainmap.h"

namespace {

// The sound effect of a click on the map.
constexpr int16_t kClickEffect = 0;

}  // namespace

void MAINMAP_VIEW::Follow(int32_t x, int32_t y) {
  if (map) map->ScrollTo(x - map->ScrollX(), y - map->ScrollY());
}

void MAINMAP_VIEW::StopScroll() {
  if (map) map->StopScroll();
}

void MAINMAP_VIEW::Click() {
  if (sound) sound->PlayEffect(kClickEffect);
}
