// SPRITE: a graphic object with a position of its own. Graphic objects taken from libraries are
// shared by many sprites, so a sprite writes its position into the object before every draw.
// Main thread only.
#pragma once
#include <cstdint>

struct GFXOBJ16;

class SPRITE {
 public:
  SPRITE() = default;
  // A sprite at (x, y) showing `graphic` (may be null).
  SPRITE(GFXOBJ16* graphic, int16_t x, int16_t y) : graphic(graphic), x(x), y(y) {}
  virtual ~SPRITE() = default;

  // Slot 0 after the destructor: shows `object` (shared, not owned; null shows nothing).
  virtual void SetGraphic(GFXOBJ16* object);
  // Slot 1: the graphic object shown, or null.
  virtual GFXOBJ16* GetGraphic() const;

  // Moves the sprite and its graphic object to (x, y).
  void SetPosition(int16_t newX, int16_t newY);
  // Moves the sprite and its graphic object by (dx, dy).
  void MoveBy(int16_t dx, int16_t dy);
  // Draws the graphic transparently at the sprite's position onto `clip`'s surface, cut to the
  // rectangle `clip` covers (its x, y, width, height). 0, or -1 when a copy fails.
  int16_t Draw(GFXOBJ16* clip);
  // Copies the background under the sprite's old position (oldX, oldY) opaquely onto `clip`, then
  // draws the sprite at its current position. 0 or -1.
  int16_t DrawRepair(GFXOBJ16* clip, const GFXOBJ16* background, int16_t oldX, int16_t oldY);
  // Copies only the background under a sprite-sized region at (atX, atY) onto `clip`. 0 or -1.
  int16_t Erase(GFXOBJ16* clip, const GFXOBJ16* background, int16_t atX, int16_t atY);

  int16_t X() const { return x; }
  int16_t Y() const { return y; }

 protected:
  GFXOBJ16* graphic = nullptr;  // shared, not owned
  int16_t x = 0, y = 0;
};

// Copies the region (x, y, width, height) of the common coordinate space from `source` (placed at its
// own x, y) onto `target` (placed at its x, y), cut to both; `flags` are the GFXOBJ16 draw flags.
// 0 (also when nothing overlaps) or -1.
int16_t SPRITE_CopyRegion(const GFXOBJ16* source, int16_t x, int16_t y, int16_t width, int16_t height,
                          GFXOBJ16* target, uint32_t flags);
