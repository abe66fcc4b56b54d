/*
 * Holds the layer's objects in one vector sorted by depth, so every search finds the object
 * furthest back first and a hit test keeps the last match as the front one. Draw is the per-frame
 * core: it restores what the previous call saved in reverse order, deletes ended objects, then
 * saves and draws each visible object, so each frame must call it with the same target. Ended
 * objects are only deleted inside Draw through Delete, which also clears the selected and
 * own-figure pointers so they do not point at freed objects. The owner must call LeftLayer between
 * two StepMovements calls to see a jump that has just ended.
 */
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"

#include <algorithm>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbitems.h"

namespace {

// Half-open test: for r.x 10 and width 5, x from 10 to 14 hits and x 15 does not.
bool Contains(const GFXRECT& r, int32_t x, int32_t y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Taken items are still in the list but cannot be clicked.
bool Hidden(const ZORBOBJ* object) {
  return object->Kind() == ZORBOBJ_ITEM && static_cast<const ZORBITEM*>(object)->Taken();
}

}  // namespace

ZORBOBJ_CTRL::~ZORBOBJ_CTRL() {
  for (ZORBOBJ* object : objects) {
    delete object;
    LOG_Write(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: zorblist object deleted");
  }
}

// A stable sort keeps the order of addition among equal depths, so of two objects at the same
// depth the later-added one is drawn over the earlier.
void ZORBOBJ_CTRL::Sort() {
  std::stable_sort(objects.begin(), objects.end(),
                   [](const ZORBOBJ* a, const ZORBOBJ* b) { return a->Depth() < b->Depth(); });
}

void ZORBOBJ_CTRL::Add(ZORBOBJ* object) {
  if (object == nullptr) return;
  objects.push_back(object);
  Sort();
}

// Matches any kind; objects that keep the default GetID answer 0, so an ID of 0 can find one of
// them.
ZORBOBJ* ZORBOBJ_CTRL::FindByID(int32_t id) const {
  for (ZORBOBJ* object : objects) {
    if (object->GetID() == id) return object;
  }
  return nullptr;
}

ZORBITEM* ZORBOBJ_CTRL::FindItem(int32_t number) const {
  for (ZORBOBJ* object : objects) {
    if (object->Kind() == ZORBOBJ_ITEM && object->GetID() == number) return static_cast<ZORBITEM*>(object);
  }
  return nullptr;
}

ZORBSIGN* ZORBOBJ_CTRL::FindSign(int16_t id) const {
  for (ZORBOBJ* object : objects) {
    if (object->Kind() == ZORBOBJ_SIGN && object->GetID() == id) return static_cast<ZORBSIGN*>(object);
  }
  return nullptr;
}

void ZORBOBJ_CTRL::RemoveByID(int32_t id) {
  for (ZORBOBJ* object : objects) {
    // Items are skipped, since they go through RemoveItem. Every match is marked, not just the
    // first, and deletion waits for Draw so that loops over the list stay valid.
    if (object->Kind() == ZORBOBJ_ITEM || object->GetID() != id) continue;
    object->End();
    LOG_Write(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: object deleted");
  }
}

void ZORBOBJ_CTRL::RemoveItem(int32_t number) {
  // Only the first item with this number is ended.
  if (ZORBITEM* item = FindItem(number)) {
    item->End();
    item->RequestRedraw();
  }
}

int32_t ZORBOBJ_CTRL::StepAll(uint32_t now) {
  int32_t changed = 0;
  // The 0/1 results are OR-ed, so a single changed object makes the result 1.
  for (ZORBOBJ* object : objects) changed |= object->StepAnimation(now);
  return changed;
}

void ZORBOBJ_CTRL::StepMovements(uint32_t now) {
  for (ZORBOBJ* object : objects) {
    if (object->Kind() != ZORBOBJ_FIGURE) continue;
    auto* figure = static_cast<ZORBFIGUR*>(object);
    if (figure->Moving()) figure->WalkStep(now);
    if (figure->Dipping()) {
      figure->DipStep(now);
    } else if (figure->Jumping()) {
      figure->JumpStep(now);
    } else if (figure->LeftLayer()) {
      figure->ClearLeftLayer();
    }
  }
}

bool ZORBOBJ_CTRL::LeftLayer() {
  bool ownLeft = false;
  for (ZORBOBJ* object : objects) {
    // Every set flag is cleared, but only the own figure's one makes the result true; other
    // figures are only logged.
    if (object->Kind() != ZORBOBJ_FIGURE || !static_cast<ZORBFIGUR*>(object)->LeftLayer()) continue;
    static_cast<ZORBFIGUR*>(object)->ClearLeftLayer();
    if (object == ownFigure) {
      LOG_Write(nullptr, LOG_INFO, "Player Change Layer");
      ownLeft = true;
    } else {
      LOG_Write(nullptr, LOG_INFO, "Set Object on destroy");
    }
  }
  return ownLeft;
}

ZORBFIGUR* ZORBOBJ_CTRL::FindFigure(int32_t id) const {
  for (ZORBOBJ* object : objects) {
    if (object->Kind() == ZORBOBJ_FIGURE && object->GetID() == id) return static_cast<ZORBFIGUR*>(object);
  }
  return nullptr;
}

int16_t ZORBOBJ_CTRL::MoveFigure(int32_t id, int32_t px, int32_t py, int16_t destX, int16_t destY) {
  ZORBFIGUR* figure = FindFigure(id);
  if (figure == nullptr) return -1;
  // MoveTo is virtual, so for the own figure the ZORBPLAYER override, with its exit check, runs
  // here.
  figure->MoveTo(px, py, destX, destY);
  return 0;
}

int16_t ZORBOBJ_CTRL::SetFigureExpression(int32_t id, int16_t expression) {
  ZORBFIGUR* figure = FindFigure(id);
  if (figure == nullptr) return -1;
  figure->SetExpression(expression);
  figure->RequestRedraw();
  return 0;
}

int16_t ZORBOBJ_CTRL::FigureGesture(int32_t id) {
  ZORBFIGUR* figure = FindFigure(id);
  if (figure == nullptr) return -1;
  // A walking figure gets the walking gesture pose so it goes on walking while it gestures.
  figure->SetPose(figure->GetPose() == FIGUR_WALK ? FIGUR_WALK_GESTURE : FIGUR_GESTURE);
  return 0;
}

int16_t ZORBOBJ_CTRL::FigureGive(int32_t id) {
  ZORBFIGUR* figure = FindFigure(id);
  if (figure == nullptr) return -1;
  figure->StartGiving();
  return 0;
}

int16_t ZORBOBJ_CTRL::ExchangeFigurePart(int32_t id, int16_t part, int16_t number) {
  ZORBFIGUR* figure = FindFigure(id);
  return figure != nullptr ? figure->ExchangePart(part, number) : -1;
}

void ZORBOBJ_CTRL::Delete(size_t index) {
  // `index` is not checked; the caller passes a valid position. The entry is erased before the
  // object is deleted.
  ZORBOBJ* object = objects[index];
  objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
  if (object == selected) selected = nullptr;
  if (object == ownFigure) ownFigure = nullptr;
  delete object;
}

int16_t ZORBOBJ_CTRL::Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY, bool fullRedraw) {
  // Depths are protected members that subclasses may change after Add, so the order is rebuilt
  // every frame.
  Sort();
  int16_t result = 0;
  // What was drawn last time comes off again, front to back (the labels were drawn last), so every
  // saved area is clean.
  if (!fullRedraw) {
    labels.Restore(target);
    // Example: A behind B overlapping. A saved bare map and drew itself; B then saved map plus A
    // and drew. Restoring B first puts back map plus A, then A puts back bare map; the other order
    // would leave A's pixels behind.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->RestoreArea(target);
  }
  // Counting down keeps erase from shifting entries not yet visited; this runs after the restore,
  // so a deleted object's old area is already repaired.
  for (size_t i = objects.size(); i-- > 0;) {
    ZORBOBJ* object = objects[i];
    if (!object->Ended()) continue;
    LOG_Write(nullptr, LOG_INFO, "Zorbelix OBJCTRL: Object deleted.");
    Delete(i);
  }
  std::vector<const ZORBFIGUR*> labelled;  // the figures drawn, back to front
  for (ZORBOBJ* object : objects) {
    if (object->GetID() == ZORBOBJ_BROADCAST_ID) {
      object->ClearRedraw();
      continue;
    }
    if (object->OnScreen(scrollX, scrollY) == 0) {
      object->SaveArea(target, scrollX, scrollY);  // forgets the old area
      object->ClearRedraw();
      continue;
    }
    // When SaveArea fails, the short-circuit skips Draw for that object; the result becomes -1 but
    // the remaining objects are still drawn.
    if (object->SaveArea(target, scrollX, scrollY) != 0 || object->Draw(target, scrollX, scrollY) != 0) result = -1;
    // The figures are collected back to front, so their labels stack in the same order as the
    // figures.
    if (object->Kind() == ZORBOBJ_FIGURE) labelled.push_back(static_cast<const ZORBFIGUR*>(object));
  }
  if (labels.Draw(target, labelled, scrollX, scrollY) != 0) result = -1;
  return result;
}

ZORBITEM* ZORBOBJ_CTRL::TakenItem() {
  if (ownFigure == nullptr) return nullptr;
  for (ZORBOBJ* object : objects) {
    if (object->Kind() != ZORBOBJ_ITEM) continue;
    auto* item = static_cast<ZORBITEM*>(object);
    // Squares are 64 pixels: an item at x 130 and a figure at x 190 are both on square 2. A
    // refusal ends once the own figure stands on another square.
    if (item->Refused() && (item->X() / 64 != ownFigure->X() / 64 || item->Y() / 64 != ownFigure->Y() / 64)) {
      item->ClearRefusal();
    }
  }
  // A held item number other than -1 means something is held, so nothing can be picked up.
  if (ownFigure->HeldItemNumber() != -1) return nullptr;
  LOG_Write(nullptr, LOG_INFO, "NO ITEM IN INV");
  for (ZORBOBJ* object : objects) {
    if (object->Kind() != ZORBOBJ_ITEM || object->GetID() == -1) continue;
    auto* item = static_cast<ZORBITEM*>(object);
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: Item found?: %d :: %d   Player %d :: %d item_nr:%d",
               static_cast<int>(item->X() / 64), static_cast<int>(item->Y() / 64),
               static_cast<int>(ownFigure->X() / 64), static_cast<int>(ownFigure->Y() / 64),
               static_cast<int>(item->GetID()));
    if (item->X() / 64 == ownFigure->X() / 64 && item->Y() / 64 == ownFigure->Y() / 64 && !item->Taken() &&
        !item->Refused()) {
      LOG_Write(nullptr, LOG_INFO, "TAKEN");
      return item;
    }
  }
  return nullptr;
}

int32_t ZORBOBJ_CTRL::Click(int32_t screenX, int32_t screenY, int32_t scrollX, int32_t scrollY) {
  ZORBOBJ* front = nullptr;  // the last hit in depth order is the one in front
  for (ZORBOBJ* object : objects) {
    // Objects with ID 0, taken items and off-screen objects are never hit. Because the list is
    // sorted back to front, the last hit is the front object.
    if (object->GetID() == 0 || Hidden(object) || object->OnScreen(scrollX, scrollY) == 0) continue;
    if (Contains(object->ScreenRect(scrollX, scrollY), screenX, screenY)) front = object;
  }
  if (front == nullptr) return ZORBOBJ_CLICK_NOTHING;
  // A second click on the selected figure keeps the selection and reports AGAIN; a repeated click
  // on any other kind selects it again.
  if (selected != nullptr && selected->Kind() == ZORBOBJ_FIGURE && front == selected) return ZORBOBJ_CLICK_AGAIN;
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: Pre Obj:%d", static_cast<int>(front->GetID()));
  selected = front;
  return ZORBOBJ_CLICK_SELECTED;
}

int32_t ZORBOBJ_CTRL::FindFigureByName(const char* text) const {
  for (ZORBOBJ* object : objects) {
    if (object->Kind() != ZORBOBJ_FIGURE) continue;
    const char* name = static_cast<ZORBFIGUR*>(object)->Name();
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: Strcmp: %s :: %s", text, name);
    // Only strlen(text) characters are compared, so this is a prefix match; an empty `text`
    // compares nothing and matches the first figure.
    if (std::strncmp(text, name, std::strlen(text)) == 0) {
      LOG_Write(nullptr, LOG_INFO, "Found");
      return object->GetID();
    }
  }
  return 0;
}

std::vector<std::string> ZORBOBJ_CTRL::NameLines() const {
  std::vector<std::string> lines;
  std::string line;
  for (ZORBOBJ* object : objects) {
    if (object->Kind() != ZORBOBJ_FIGURE) continue;
    const std::string name = static_cast<ZORBFIGUR*>(object)->Name();
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: Name:%s", name.c_str());
    // Length if the name were appended with one blank: a line "Anna Bob" (8) plus "Carla" (5)
    // gives 14.
    const size_t joined = line.empty() ? name.size() : line.size() + 1 + name.size();
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: Length: %d Total: %d", static_cast<int>(name.size()),
               static_cast<int>(joined));
    // A name is only moved to a new line when the line already holds something, so a single name
    // longer than 68 stands alone on a line, uncut.
    if (joined > ZORBOBJ_NAMES_LINE && !line.empty()) {
      lines.push_back(line);
      line = name;
    } else {
      line = line.empty() ? name : line + " " + name;
    }
  }
  if (!line.empty()) {
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbobjctrl: Name: %s :Length: %d", line.c_str(),
               static_cast<int>(line.size()));
    lines.push_back(line);
  }
  return lines;
}
