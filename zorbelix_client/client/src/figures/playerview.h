// PLAYER_VIEW: what the own figure asks of the client while it walks: keep the view on it, stop the
// view's smooth scroll when it leaves the layer, and sound the click of a move. MAINMAP_VIEW does
// it with the main map and the sound control. Main thread only.
#pragma once
#include <cstdint>

class KORSND;
class MAINMAP;

class PLAYER_VIEW {
 public:
  virtual ~PLAYER_VIEW() = default;
  // Starts a smooth scroll that brings the layer point (x, y) into the middle of the view.
  virtual void Follow(int32_t x, int32_t y) = 0;
  // Ends a smooth scroll where it is.
  virtual void StopScroll() = 0;
  // Sounds the click of an accepted move.
  virtual void Click() = 0;
};

class MAINMAP_VIEW : public PLAYER_VIEW {
 public:
  // Scrolls `map` and plays effect 0 on `sound` (either may be null: that part does nothing).
  MAINMAP_VIEW(MAINMAP* map, KORSND* sound) : map(map), sound(sound) {}
  void Follow(int32_t x, int32_t y) override;
  void StopScroll() override;
  void Click() override;

 private:
  MAINMAP* map;   // not owned
  KORSND* sound;  // not owned
};
