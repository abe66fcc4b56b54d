// The click group.
#include "engine/gfx/src/obj/clickit.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/os/timing.h"

CLICKITEM_CTRL::CLICKITEM_CTRL(CLICKIT_CLOCK clockSource) : clock(clockSource ? clockSource : TIMING_Ticks) {
  OBJLIST_Init(&items);
  // Both timers start at construction with the same period.
  releaseTimer.StartAt(clock(), CLICKIT_PERIOD_MS);
  repeatTimer.StartAt(clock(), CLICKIT_PERIOD_MS);
}

CLICKITEM_CTRL::~CLICKITEM_CTRL() { CLICKITEM_CTRL::DeleteAll(); }

void CLICKITEM_CTRL::DeleteAll() { OBJLIST_Clear(&items, 1); }

int16_t CLICKITEM_CTRL::AddItem(CLICKITEM* item) { return OBJLIST_Append(&items, item); }

CLICKITEM* CLICKITEM_CTRL::CreateItem(FCFLIB_OSGFXOBJ* library, const CLICKITEM_REC* record) {
  auto* item = BL_NEW CLICKITEM();
  if (!item) return nullptr;
  // An item that fails to initialise or to be appended is deleted here, so the caller never gets a
  // half-made item.
  if (item->InitFromRecord(library, record) != 0 || AddItem(item) != 0) {
    delete item;
    return nullptr;
  }
  return item;
}

int16_t CLICKITEM_CTRL::CreateItems(FCFLIB_OSGFXOBJ* library, const CLICKITEM_TABLEHEAD* head) {
  // The records start right after the header. The loop stops at the first failure, and items made
  // before it stay in the list.
  const auto* records = reinterpret_cast<const CLICKITEM_REC*>(head + 1);
  for (int16_t i = 0; i < head->count; ++i) {
    if (!CreateItem(library, &records[i])) return -1;
  }
  return 0;
}

int16_t CLICKITEM_CTRL::DrawAll(GFXOBJ16* target) {
  int16_t result = 0;
  for (OBJNODE* node = items.first; node; node = node->next) {
    // Drawing goes on after a failure, and any failure makes the result -1.
    if (static_cast<CLICKITEM*>(node)->Draw(target) != 0) result = -1;
  }
  return result;
}

int16_t CLICKITEM_CTRL::DrawChanged(GFXOBJ16* target) {
  int16_t result = 0;
  for (OBJNODE* node = items.first; node; node = node->next) {
    auto* item = static_cast<CLICKITEM*>(node);
    if (item->Changed() && item->Draw(target) != 0) result = -1;
  }
  return result;
}

CLICKITEM* CLICKITEM_CTRL::FindAt(int16_t x, int16_t y) {
  // The position is stored even on a miss, so Update can hover there again. The first hit in list
  // order wins and restarts the release timer.
  lastX = x;
  lastY = y;
  for (OBJNODE* node = items.first; node; node = node->next) {
    auto* item = static_cast<CLICKITEM*>(node);
    if (!item->HitTest(x, y)) continue;
    releaseTimer.StartAt(clock(), CLICKIT_PERIOD_MS);
    releasePending = 1;
    return item;
  }
  return nullptr;
}

void CLICKITEM_CTRL::SetAllStates(int16_t state) {
  for (OBJNODE* node = items.first; node; node = node->next) static_cast<CLICKITEM*>(node)->SetState(state);
}

void CLICKITEM_CTRL::ReleasePressed() {
  for (OBJNODE* node = items.first; node; node = node->next) {
    auto* item = static_cast<CLICKITEM*>(node);
    if (item->State() == CLICKITEM_PRESSED) item->SetState(CLICKITEM_NORMAL);
  }
}

void CLICKITEM_CTRL::ClearHighlights() {
  for (OBJNODE* node = items.first; node; node = node->next) {
    auto* item = static_cast<CLICKITEM*>(node);
    if (item->State() == CLICKITEM_HIGHLIGHTED) item->SetState(CLICKITEM_NORMAL);
  }
}

int16_t CLICKITEM_CTRL::Hover(int16_t x, int16_t y) {
  // A disabled item under the pointer keeps the others as they are, so it is looked for too.
  CLICKITEM* covering = nullptr;
  for (OBJNODE* node = items.first; node && !covering; node = node->next) {
    if (static_cast<CLICKITEM*>(node)->Covers(x, y)) covering = static_cast<CLICKITEM*>(node);
  }
  // A disabled item on top changes no states and no timers.
  if (covering && (covering->Flags() & CLICKITEM_DISABLED)) {
    lastX = x;
    lastY = y;
    return -1;
  }
  CLICKITEM* item = FindAt(x, y);
  if (!item) {
    ClearHighlights();
    return -1;
  }
  // Hover answers -1 for no item or a pressed one, 0 for an item already highlighted, and 1 for a
  // new highlight. Only one item is highlighted at a time.
  if (item->State() == CLICKITEM_PRESSED) return -1;
  if (item->State() == CLICKITEM_HIGHLIGHTED) return 0;
  ClearHighlights();
  item->SetState(CLICKITEM_HIGHLIGHTED);
  return 1;
}

int16_t CLICKITEM_CTRL::Update() {
  int16_t result = 0;
  const uint32_t now = clock();
  // Pressed items are released one period after the last hit, because FindAt restarts this timer
  // on every hit.
  if (releasePending && releaseTimer.ExpiredAt(now)) {
    ReleasePressed();
    releasePending = 0;
    result = 1;
  }
  if (repeatTimer.ExpiredAt(now)) {
    // Hovering again at the last position keeps the highlight right under a still pointer. Any
    // nonzero answer, -1 included, makes Update return 1.
    if (Hover(lastX, lastY) != 0) result = 1;
    repeatTimer.StartAt(now, CLICKIT_PERIOD_MS);
  }
  return result;
}

CLICKITEM* CLICKITEM_CTRL::GetItem(int32_t index) {
  int32_t i = 0;
  // A negative or too-large index walks off the end and gives null.
  for (OBJNODE* node = items.first; node; node = node->next, ++i) {
    if (i == index) return static_cast<CLICKITEM*>(node);
  }
  return nullptr;
}
