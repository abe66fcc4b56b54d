// View elements: the drawables a KORVIEW holds in its 8 layers. VIEW_SPRITE shows one graphic object,
// VIEW_ANIM an animated sprite registered with an animation system. The draw mode picks the copy:
// grey, tint or brighten effects, else a plain part copy, transparent with its bit 0. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objnode.h"
#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/anim.h"
#include "engine/gfx/src/obj/sprite.h"

struct GFXOBJ16;
class ANIM_SYSTEM;
class FCFLIB_OSGFXOBJ;

// Draw mode bits of a view element.
enum VIEW_DRAWMODE : int16_t {
  VIEW_DRAW_TRANSPARENT = 1,
  VIEW_DRAW_TINT = 2,
  VIEW_DRAW_BRIGHT = 4,
  VIEW_DRAW_GREY = 8,
};

// Number of layers of a view; layer 0 is drawn first.
constexpr int32_t VIEW_LAYERS = 8;

class VIEW_ELEMENT : public OBJNODE {
 public:
  // An element in `layer` (cut into 0..7), drawn transparently.
  explicit VIEW_ELEMENT(int32_t layer);

  // Deletes the element.
  virtual void Destroy();
  // The layer 0..7.
  virtual int32_t GetLayer() const;
  // Shows `graphic` (shared, not owned).
  virtual void SetGraphic(GFXOBJ16* graphic) = 0;
  // The graphic object shown, or null.
  virtual GFXOBJ16* GetGraphic() = 0;
  // Moves the element (and its graphic) to (x, y) in world coordinates.
  virtual void MoveTo(int16_t x, int16_t y) = 0;
  // Moves it by (dx, dy); a move by 0, 0 writes the position into the shared graphic object.
  virtual void MoveBy(int16_t dx, int16_t dy) = 0;
  // Copies the part of the graphic inside `source` (world coordinates) onto `target` at
  // (screenX, screenY) plus the part's offset inside `source`, with the draw mode. 0 or -1.
  virtual int16_t Draw(GFXOBJ16* target, const GFXRECT* source, int16_t screenX, int16_t screenY);
  // Sets the VIEW_DRAWMODE bits.
  virtual void SetDrawMode(int16_t mode);

  int16_t DrawMode() const { return drawMode; }

 protected:
  int32_t layer;
  int16_t drawMode = VIEW_DRAW_TRANSPARENT;
};

class VIEW_SPRITE : public VIEW_ELEMENT {
 public:
  // Shows `graphic` at (x, y) in `layer`.
  VIEW_SPRITE(GFXOBJ16* graphic, int16_t x, int16_t y, int32_t layer);

  void SetGraphic(GFXOBJ16* graphic) override;
  GFXOBJ16* GetGraphic() override;
  void MoveTo(int16_t x, int16_t y) override;
  void MoveBy(int16_t dx, int16_t dy) override;

 private:
  SPRITE sprite;
};

class VIEW_ANIM : public VIEW_ELEMENT {
 public:
  // An animated sprite at (x, y) in `layer` on `system` with frames first..last of `library`; the
  // animation is left stopped (Animation() starts it).
  VIEW_ANIM(int16_t x, int16_t y, int32_t layer, ANIM_SYSTEM* system, FCFLIB_OSGFXOBJ* library, int16_t first,
            int16_t last, uint32_t animFlags, int32_t frameTime);

  void SetGraphic(GFXOBJ16* graphic) override;
  GFXOBJ16* GetGraphic() override;
  void MoveTo(int16_t x, int16_t y) override;
  void MoveBy(int16_t dx, int16_t dy) override;

  ANIM_SPRITE& Animation() { return anim; }

 private:
  ANIM_SPRITE anim;
};
