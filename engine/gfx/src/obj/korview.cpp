/*
 * KORVIEW places a view rectangle on a target and keeps a source rectangle that it passes to each
 * element as its clip. It also keeps a screen origin, an optional background and one element list
 * per layer. DrawBackground copies the background, then DrawLayers walks the lists from layer 0
 * up, asking each element to draw itself. Elements are only linked into the lists, never deleted
 * by the view. VIEW_CTRL owns its views in a PTRARY and draws each one as background then layers.
 */
#include "engine/gfx/src/obj/korview.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/gfx/src/obj/gfxobj16.h"

KORVIEW::KORVIEW(GFXOBJ16* target, GFXOBJ16* background, int16_t x, int16_t y, int16_t width, int16_t height,
                 int16_t originX, int16_t originY)
    : view{x, y, width, height},
      source{0, 0, width, height},
      originX(originX),
      originY(originY),
      target(target),
      background(background) {
  // The lists must be initialised here before AddElement can append to them.
  for (OBJLIST& layer : layers) OBJLIST_Init(&layer);
}

KORVIEW::~KORVIEW() {
  // Empties every layer when the view dies, so no element remains linked into a destroyed list.
  for (OBJLIST& layer : layers) OBJLIST_Clear(&layer, 0);
}

void KORVIEW::SetViewRect(int16_t x, int16_t y, int16_t width, int16_t height) {
  view = {x, y, width, height};
  // Resizing resets the scroll: the source rectangle starts again at (0, 0) with the new size.
  source = {0, 0, width, height};
}

void KORVIEW::SetViewPosition(int16_t x, int16_t y) {
  view.x = x;
  // Only the place on the target changes. The source rectangle, and so the scroll, stays as it
  // was.
  view.y = y;
}

GFXRECT KORVIEW::GetViewRect() const { return view; }
int16_t KORVIEW::GetX() const { return view.x; }
int16_t KORVIEW::GetY() const { return view.y; }
int16_t KORVIEW::GetWidth() const { return view.width; }
int16_t KORVIEW::GetHeight() const { return view.height; }
int16_t KORVIEW::GetRight() const { return static_cast<int16_t>(view.x + view.width); }
int16_t KORVIEW::GetBottom() const { return static_cast<int16_t>(view.y + view.height); }

void KORVIEW::SetScreenOrigin(int16_t x, int16_t y) {
  originX = x;
  originY = y;
}

void KORVIEW::SetTarget(GFXOBJ16* newTarget) { target = newTarget; }

void KORVIEW::SetBackground(GFXOBJ16* newBackground) { background = newBackground; }

void KORVIEW::SetSource(int16_t x, int16_t y) {
  source.x = x;
  source.y = y;
}

int16_t KORVIEW::DrawBackground() {
  if (background == nullptr || target == nullptr) return 0;
  // A size of 0 means the background's own size. A 0 x 0 view over a 320 x 200 background copies
  // 320 x 200.
  const int16_t width = view.width != 0 ? view.width : background->width;
  const int16_t height = view.height != 0 ? view.height : background->height;
  // Clipping to the whole target keeps the copy from writing outside it.
  const GFXRECT targetArea{0, 0, target->width, target->height};
  // The background is read from (originX, originY) and written at the view's corner.
  return GFXOBJ16_DrawPart(background, originX, originY, width, height, view.x, view.y, &targetArea, target, 0);
}

int16_t KORVIEW::DrawElement(VIEW_ELEMENT* element) {
  if (target == nullptr) return -1;
  // Placement and clipping are left to the element, which gets the source rectangle and the
  // origin.
  return element->Draw(target, &source, originX, originY);
}

int16_t KORVIEW::DrawLayers() {
  int16_t result = 0;
  for (OBJLIST& layer : layers) {
    for (OBJNODE* node = layer.first; node != nullptr; node = node->next) {
      // A failing element does not stop the loop. The remaining elements still draw, and -1 is
      // returned at the end.
      if (DrawElement(static_cast<VIEW_ELEMENT*>(node)) != 0) result = -1;
    }
  }
  return result;
}

int16_t KORVIEW::AddElement(VIEW_ELEMENT* element) {
  if (element == nullptr) return -1;
  // GetLayer() indexes the array directly, so it must be 0..VIEW_LAYERS-1. RemoveElement reads the
  // same layer, so an element's layer must not change while it is in the view.
  return OBJLIST_Append(&layers[element->GetLayer()], element);
}

int16_t KORVIEW::RemoveElement(VIEW_ELEMENT* element) {
  if (element == nullptr) return -1;
  return OBJLIST_Unlink(&layers[element->GetLayer()], element);
}

VIEW_CTRL::VIEW_CTRL(GFXOBJ16* target, int16_t capacity)
    : target(target), views(BL_NEW PTRARY(capacity, PTRARY_KEPT)) {}

VIEW_CTRL::~VIEW_CTRL() {
  if (views == nullptr) return;
  // Every stored view is deleted here, because the controller owns them.
  for (int32_t i = 0; i < views->Size(); ++i) delete static_cast<KORVIEW*>(views->Get(i));
  delete views;
}

int32_t VIEW_CTRL::AddView(KORVIEW* view) { return views->Add(view); }

int16_t VIEW_CTRL::RemoveView(int32_t index) {
  auto* view = static_cast<KORVIEW*>(views->Get(index));
  if (view == nullptr) return -1;
  // The view is detached before it is deleted, so the array never holds a freed pointer.
  views->Detach(view);
  delete view;
  return 0;
}

KORVIEW* VIEW_CTRL::GetView(int32_t index) const { return static_cast<KORVIEW*>(views->Get(index)); }

int32_t VIEW_CTRL::IndexOf(const KORVIEW* view) const { return views->IndexOf(view); }

int32_t VIEW_CTRL::IsValid() const { return views != nullptr && (views->Flags() & PTRARY_VALID) != 0 ? 1 : 0; }

int16_t VIEW_CTRL::DrawView(int32_t index) {
  KORVIEW* view = GetView(index);
  if (view == nullptr) return -1;
  const int16_t background = view->DrawBackground();
  // Because of the short-circuit, a failed background skips the layers entirely.
  return background == 0 && view->DrawLayers() == 0 ? 0 : -1;
}

int16_t VIEW_CTRL::DrawAll() {
  int16_t result = 0;
  for (int32_t i = 0; i < views->Size(); ++i) {
    // Empty slots are skipped and do not count as failures.
    if (GetView(i) != nullptr && DrawView(i) != 0) result = -1;
  }
  return result;
}
