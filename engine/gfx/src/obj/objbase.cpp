/*
 * OBJ_BASE keeps a world position with the one before the last move, a borrowed graphic, flag
 * words and an optional owned view element. Every move saves the old position, sets OBJ_CHANGED
 * and moves the element with it, narrowed to int16. VIEW_CreateObject only creates a VIEW_SPRITE.
 * DeleteViewElement destroys the element, while RemoveFromView and the destructor first unlink it
 * from the view so no list keeps a freed pointer.
 */
#include "engine/gfx/src/obj/objbase.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/obj/korview.h"
#include "engine/gfx/src/obj/viewelem.h"

namespace {

// Keeps the low 16 bits, so 40000 becomes -25536 rather than being clamped.
int16_t Narrow(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

OBJ_BASE::OBJ_BASE(int16_t layer, KORVIEW* view) : layer(layer), view(view) {}

OBJ_BASE::~OBJ_BASE() {
  if (element != nullptr) {
    // The element is unlinked before it is destroyed, so the view's list never points at freed
    // memory.
    if (view != nullptr) view->RemoveElement(element);
    element->Destroy();
  }
}

// The object is deleted through its virtual destructor, so it must have been created with new.
void OBJ_BASE::Destroy() { delete this; }

// A previous element is neither destroyed nor unlinked here.
void OBJ_BASE::SetViewElement(VIEW_ELEMENT* newElement) { element = newElement; }

VIEW_ELEMENT* OBJ_BASE::GetViewElement() const { return element; }

int16_t OBJ_BASE::VIEW_CreateObject(int16_t offsetX, int16_t offsetY) {
  if (graphic == nullptr) {
    LOG_Write(nullptr, LOG_WARNING, "OBJ_BASE::VIEW_CreateObject: No gfxobj for sprite, leaving.");
    return -1;
  }
  // The sprite is only created, not added to the view, and any previous element pointer is
  // overwritten.
  VIEW_ELEMENT* sprite = BL_NEW VIEW_SPRITE(graphic, Narrow(x - offsetX), Narrow(y - offsetY), layer);
  if (sprite == nullptr) {
    LOG_Write(nullptr, LOG_WARNING, "OBJ_BASE::VIEW_CreateObject: Cannot init sprite, leaving.");
    return -1;
  }
  element = sprite;
  state |= OBJ_HAS_ELEMENT;
  return 0;
}

void OBJ_BASE::DeleteViewElement() {
  // This does not unlink the element from the view. Call it directly only when the element is not
  // in one; RemoveFromView unlinks first.
  if (element != nullptr) element->Destroy();
  element = nullptr;
  state &= ~(OBJ_SHOWN | OBJ_HAS_ELEMENT);
}

void OBJ_BASE::RemoveFromView() {
  if (element != nullptr) {
    if (view != nullptr) view->RemoveElement(element);
    DeleteViewElement();
  }
  // The flags are cleared even when there is no element.
  state &= ~(OBJ_SHOWN | OBJ_PARKED);
}

void OBJ_BASE::SetView(KORVIEW* newView) { view = newView; }
KORVIEW* OBJ_BASE::GetView() const { return view; }
void OBJ_BASE::SetLayer(int16_t newLayer) { layer = newLayer; }
int16_t OBJ_BASE::GetLayer() const { return layer; }

void OBJ_BASE::RefreshElement() { MoveElementBy(0, 0); }

void OBJ_BASE::MoveElementTo(int16_t ex, int16_t ey) {
  if (element != nullptr) element->MoveTo(ex, ey);
}

void OBJ_BASE::MoveElementBy(int16_t dx, int16_t dy) {
  if (element != nullptr) element->MoveBy(dx, dy);
}

void OBJ_BASE::SetUserFlags(uint32_t bits) { userFlags = bits; }
uint32_t OBJ_BASE::GetUserFlags() const { return userFlags; }
void OBJ_BASE::AddUserFlags(uint32_t bits) { userFlags |= bits; }
void OBJ_BASE::RemoveUserFlags(uint32_t bits) { userFlags &= ~bits; }
void OBJ_BASE::SetGraphic(GFXOBJ16* object) { graphic = object; }
GFXOBJ16* OBJ_BASE::GetGraphic() const { return graphic; }

void OBJ_BASE::ApplyGraphic() {
  if (element == nullptr) return;
  element->SetGraphic(graphic);
  // After the graphic changes, a zero move makes the element refresh its position.
  RefreshElement();
}

void OBJ_BASE::SetMarker() { state |= OBJ_MARKER; }
void OBJ_BASE::ClearMarker() { state &= ~OBJ_MARKER; }
int32_t OBJ_BASE::TestMarker() const { return (state & OBJ_MARKER) != 0 ? 1 : 0; }
int32_t OBJ_BASE::GetX() const { return x; }
void OBJ_BASE::SetX(int32_t value) { x = value; }
int32_t OBJ_BASE::GetY() const { return y; }
void OBJ_BASE::SetY(int32_t value) { y = value; }
int32_t OBJ_BASE::Width() const { return GetGraphic() != nullptr ? GetGraphic()->width : 0; }
int32_t OBJ_BASE::Height() const { return GetGraphic() != nullptr ? GetGraphic()->height : 0; }

void OBJ_BASE::MoveTo(int32_t newX, int32_t newY) { MoveTo(newX, newY, 0, 0); }

void OBJ_BASE::MoveTo(int32_t newX, int32_t newY, int16_t offsetX, int16_t offsetY) {
  // Each move overwrites the saved position, so MoveBack goes back one step only, and calling it
  // twice returns to the later position.
  prevX = x;
  prevY = y;
  x = newX;
  y = newY;
  MarkChanged();
  // The element gets the world position minus the offset: x 500 with offsetX 200 puts it at 300.
  MoveElementTo(Narrow(x - offsetX), Narrow(y - offsetY));
}

void OBJ_BASE::MoveBack(int16_t offsetX, int16_t offsetY) { MoveTo(prevX, prevY, offsetX, offsetY); }

void OBJ_BASE::MoveBy(int32_t dx, int32_t dy) {
  prevX = x;
  prevY = y;
  x += dx;
  y += dy;
  MarkChanged();
  // The move is relative, so the element shifts by the same delta whatever offset it was placed
  // with.
  MoveElementBy(Narrow(dx), Narrow(dy));
}

// Integer division: width 15 moves left by 7.
void OBJ_BASE::Centre() { MoveBy(-Width() / 2, -Height() / 2); }

GFXRECT OBJ_BASE::SizeRect() const { return {0, 0, Narrow(Width()), Narrow(Height())}; }

void OBJ_BASE::RequestDeletion() { state |= OBJ_DELETE; }
int32_t OBJ_BASE::DeletionRequested() const { return (state & OBJ_DELETE) != 0 ? 1 : 0; }
// The base never reports a change or asks for deletion.
int32_t OBJ_BASE::Update() { return 0; }
void OBJ_BASE::SetValue(int32_t newValue) { value = newValue; }
int32_t OBJ_BASE::GetValue() const { return value; }
void OBJ_BASE::MarkChanged() { state |= OBJ_CHANGED; }
void OBJ_BASE::WantFrameHook() { state |= OBJ_FRAME_HOOK; }

GFXRECT OBJ_BASE::WorldRect() const { return {Narrow(x), Narrow(y), Narrow(Width()), Narrow(Height())}; }
