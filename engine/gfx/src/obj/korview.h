// KORVIEW: a rectangle of the target that shows a region of the world (the source rectangle) over an
// optional background, with view elements in 8 layers; VIEW_CTRL: the program's list of views, drawn
// in index order. Main thread only.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objlist.h"
#include "engine/gfx/src/gfx/gfxrect.h"
#include "engine/gfx/src/obj/viewelem.h"

struct GFXOBJ16;
class PTRARY;

class KORVIEW {
 public:
  // A view of width x height at (x, y) on `target`, over `background` (may be null), whose source
  // rectangle starts at (0, 0) and is drawn from (originX, originY).
  KORVIEW(GFXOBJ16* target, GFXOBJ16* background, int16_t x, int16_t y, int16_t width, int16_t height,
          int16_t originX, int16_t originY);
  // Unlinks the elements still in its layers; they stay with their owners.
  virtual ~KORVIEW();
  KORVIEW(const KORVIEW&) = delete;
  KORVIEW& operator=(const KORVIEW&) = delete;

  // Sets the view rectangle and resets the source rectangle to (0, 0, width, height).
  virtual void SetViewRect(int16_t x, int16_t y, int16_t width, int16_t height);
  // Moves the view rectangle to (x, y).
  virtual void SetViewPosition(int16_t x, int16_t y);
  // The view rectangle.
  virtual GFXRECT GetViewRect() const;
  virtual int16_t GetX() const;
  virtual int16_t GetY() const;
  virtual int16_t GetWidth() const;
  virtual int16_t GetHeight() const;
  // x + width.
  virtual int16_t GetRight() const;
  // y + height.
  virtual int16_t GetBottom() const;
  // Sets where the source rectangle is drawn and the background read from.
  virtual void SetScreenOrigin(int16_t x, int16_t y);
  // Sets the graphic object drawn on.
  virtual void SetTarget(GFXOBJ16* newTarget);
  // Sets the background (null = none).
  virtual void SetBackground(GFXOBJ16* newBackground);
  // Copies the background from the screen origin (view size, or the background's where it is 0)
  // opaquely to the view's place. 0 or -1; 0 without a background.
  virtual int16_t DrawBackground();
  // Draws layers 0 to 7, each in list order. 0, or -1 when a copy failed.
  virtual int16_t DrawLayers();
  // Draws one element clipped to the source rectangle. 0 or -1.
  virtual int16_t DrawElement(VIEW_ELEMENT* element);
  // Adds the element to the end of the layer it reports. 0 or -1.
  virtual int16_t AddElement(VIEW_ELEMENT* element);
  // Takes the element out of its layer (not deleted). 0, or -1 when it is not in this view.
  virtual int16_t RemoveElement(VIEW_ELEMENT* element);

  // Moves the source rectangle's top-left corner (scrolls the view).
  void SetSource(int16_t x, int16_t y);
  GFXRECT Source() const { return source; }
  // The elements of one layer (0..7).
  const OBJLIST& Layer(int32_t index) const { return layers[index]; }
  int32_t IsValid() const { return valid; }

 private:
  GFXRECT view;
  GFXRECT source;
  int16_t originX, originY;
  GFXOBJ16* target;
  GFXOBJ16* background;
  OBJLIST layers[VIEW_LAYERS];
  int32_t valid = 1;
};

class VIEW_CTRL {
 public:
  // Room for `capacity` views drawing on `target`.
  VIEW_CTRL(GFXOBJ16* target, int16_t capacity);
  // Deletes its views.
  virtual ~VIEW_CTRL();
  VIEW_CTRL(const VIEW_CTRL&) = delete;
  VIEW_CTRL& operator=(const VIEW_CTRL&) = delete;

  // Takes ownership of `view`; its index, or -1 (full or null; the view is then not taken).
  int32_t AddView(KORVIEW* view);
  // Deletes the view at `index`; 0 or -1.
  int16_t RemoveView(int32_t index);
  // The view at `index`, or null.
  KORVIEW* GetView(int32_t index) const;
  // The index of `view`, or -1.
  int32_t IndexOf(const KORVIEW* view) const;
  // 1 when the view list could be made, else 0.
  int32_t IsValid() const;
  // Background, then all layers of the view at `index`; 0 or -1.
  int16_t DrawView(int32_t index);
  // Every view in index order; 0, or -1 when one failed.
  int16_t DrawAll();

  GFXOBJ16* Target() const { return target; }

 private:
  GFXOBJ16* target;
  PTRARY* views;
};
