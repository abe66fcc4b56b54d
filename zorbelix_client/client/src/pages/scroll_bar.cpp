// The look page's scroll bars.
#include "zorbelix_client/client/src/pages/scroll_bar.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/src/bfile.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/common/src/file/dirhelp.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"

namespace {

constexpr uint32_t kLibraryFlags = 9;
constexpr int16_t kArrowSize = 20;
constexpr int16_t kBack = 0, kForward = 1;

// The number of files matching "*.bcf" in `folder`.
int32_t CountLibraries(const std::string& folder) {
  // When DIR_Read gives nothing, files is 0, so files - reserve is at most 0 and Reachable refuses
  // every position.
  PTRARY* found = DIR_Read((folder + "\\*.bcf").c_str());
  if (!found) return 0;
  const int32_t count = found->Used();
  found->Destroy();  // frees the entries and the array
  return count;
}

}  // namespace

bool SCROLLBAR_ReadReserve(const char* path, int32_t* reserve) {
  CFG* config = CFG_Open(path);
  if (!config) return false;
  const char* value = CFG_Get(config, "data", "a");
  *reserve = value ? std::atoi(value) : 0;
  CFG_Close(config);
  return true;
}

SCROLL_BAR::SCROLL_BAR(SCROLL_BAR_PLACE where) : place(where) { GFXOBJ16_Init(&canvas); }

SCROLL_BAR::~SCROLL_BAR() {
  for (GFXOBJ16& picture : pictures) GFXOBJ16_Clear(&picture);
  GFXOBJ16_Clear(&canvas);
}

int16_t SCROLL_BAR::Load(const char* folder, int16_t picture, int32_t reserveCount) {
  reserve = reserveCount;
  // files counts every "*.bcf", while pictures holds only the unbroken run from "0.bcf". For
  // example, 0, 1 and 3.bcf give files 3 but only 2 kept pictures.
  files = CountLibraries(folder);
  // Loading stops at the first missing number, so a gap ends it.
  for (int32_t number = 0;; ++number) {
    const std::string path = std::string(folder) + "\\" + std::to_string(number) + ".bcf";
    if (!ExistFile(path.c_str())) break;
    FCFLIB_OSGFXOBJ library;
    // A library that fails to load ends Load with -1; pictures kept so far stay in the vector for
    // the destructor to clear.
    if (library.Load8(path.c_str(), kLibraryFlags) != 0) return -1;
    const GFXOBJ16* source = library.Object(picture);
    // The library is local to this pass, so the picture is copied into a GFXOBJ16 owned by
    // pictures and cleared in the destructor.
    GFXOBJ16 copy;
    GFXOBJ16_Init(&copy);
    if (!source || GFXOBJ16_Copy(&copy, source) != 0) return -1;
    pictures.push_back(copy);
  }
  return 0;
}

int16_t SCROLL_BAR::CreateArrows(FCFLIB_OSGFXOBJ* menu) {
  const struct {
    int16_t x, id, first;
  } arrowsAt[] = {{place.backX, kBack, 27}, {place.forwardX, kForward, 30}};
  for (const auto& a : arrowsAt) {
    CLICKITEM_REC record{};
    record.x = record.gfxX = a.x;
    record.y = record.gfxY = place.arrowY;
    record.width = record.height = kArrowSize;
    record.id = a.id;
    record.gfx[CLICKITEM_NORMAL] = a.first;
    record.gfx[CLICKITEM_STATE1] = -1;
    record.gfx[CLICKITEM_PRESSED] = static_cast<int16_t>(a.first + 1);
    record.gfx[CLICKITEM_HIGHLIGHTED] = static_cast<int16_t>(a.first + 2);
    record.flags = CLICKITEM_HITRECT | CLICKITEM_TRANSPARENT;
    if (!arrows.CreateItem(menu, &record)) {
      LOG_Write(nullptr, LOG_ERROR, "SCROLL_BAR_Init: couldn't create CLICKITEM_CTRL");
      return -1;
    }
  }
  return 0;
}

bool SCROLL_BAR::Reachable(int32_t value) const {
  // Example: with files 10, reserve 3 and 8 kept pictures, positions 0 to 6 are reachable; with
  // only 5 kept, positions 0 to 4.
  return value >= 0 && value < files - reserve && value < KeptCount();
}

void SCROLL_BAR::Forward() {
  if (Reachable(position + 1)) ++position;
}

void SCROLL_BAR::Back() {
  // Position is only ever set to a reachable value, and every smaller non-negative value is
  // reachable too, so Back needs only the lower bound.
  if (position - 1 >= 0) --position;
}

void SCROLL_BAR::SetPosition(int16_t value) {
  // An unreachable value is ignored and the position stays where it was, which is 0 before any
  // move.
  if (Reachable(value)) position = value;
}

bool SCROLL_BAR::Press(int16_t x, int16_t y) {
  CLICKITEM* arrow = arrows.FindAt(x, y);
  if (!arrow) return false;
  arrow->SetState(CLICKITEM_PRESSED);
  // Any arrow whose id is not kForward counts as back.
  if (arrow->Id() == kForward) {
    Forward();
  } else {
    Back();
  }
  return true;
}

void SCROLL_BAR::Hover(int16_t x, int16_t y) { arrows.Hover(x, y); }

bool SCROLL_BAR::Update() { return arrows.Update() != 0; }

const GFXOBJ16* SCROLL_BAR::Current() const {
  // With no kept pictures, position 0 is not below KeptCount, so Current is null and Draw shows an
  // empty picture.
  return position < KeptCount() ? &pictures[position] : nullptr;
}

int16_t SCROLL_BAR::Draw(GFXOBJ16* target) {
  arrows.DrawAll(target);
  // The canvas is made at the first draw, at place.x and place.y; later frames see its surface and
  // reuse it.
  if (!canvas.surface && GFXOBJ16_Create(&canvas, place.x, place.y, kScrollPictureWidth, kScrollPictureHeight, 0) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "WM_SCROLLBAR: DrawItems: couldn't create draw-bitmap");
    return -1;
  }
  // The canvas is cleared every frame, so the previous library's picture does not remain under the
  // new one.
  GFXOBJ16_FillAll(&canvas, 0);
  if (const GFXOBJ16* part = Current()) GFXOBJ16_Draw(part, &canvas, GFXOBJ16_TRANSPARENT);
  return GFXOBJ16_Draw(&canvas, target, GFXOBJ16_TRANSPARENT);
}
