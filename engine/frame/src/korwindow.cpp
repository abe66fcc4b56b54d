// The window family: plain and framed windows.
#include "engine/frame/src/korwindow.h"

#include <cstdlib>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"

namespace {

constexpr uint32_t kLibraryLoadFlags = 9;

// Reads a 16-bit pixel value from section "window_col"; a missing key or non-numeric text gives 0,
// and larger numbers wrap, e.g. "70000" becomes 4464.
uint16_t Colour(const CFG* config, const char* key) {
  const char* text = CFG_Get(config, "window_col", key);
  return static_cast<uint16_t>(text ? std::atoi(text) : 0);
}

}  // namespace

KOR_WINDOW::KOR_WINDOW(const GFXRECT& area, GFXOBJ16* drawTarget) : rect(area), target(drawTarget) {
  // The flag makes the first Update draw the new window.
  RequestRedraw();
}

void KOR_WINDOW::FillCut(GFXRECT area, uint16_t value) const {
  if (!target) return;
  // The area is cut against the whole target from 0,0: on a 640x480 target, x 600 with width 100
  // leaves width 40; areas cut to nothing are skipped.
  const GFXRECT whole{0, 0, target->width, target->height};
  GFXRECT_Cut(&area, &whole);
  if (area.width > 0 && area.height > 0) GFXOBJ16_Fill(target, &area, value);
}

int16_t KOR_WINDOW::Update() { return NeedsRedraw() ? Draw() : 0; }

WINDOW_PLAIN::WINDOW_PLAIN() : WINDOW_PLAIN(GFXRECT{0, 0, 0, 0}, nullptr, 0, 0) {}

WINDOW_PLAIN::WINDOW_PLAIN(const GFXRECT& area, GFXOBJ16* drawTarget, uint16_t fill, uint16_t outline)
    : KOR_WINDOW(area, drawTarget), fillColour(fill), frameColour(outline) {}

WINDOW_PLAIN::WINDOW_PLAIN(int16_t x, int16_t y, int16_t width, int16_t height, GFXOBJ16* drawTarget, uint16_t fill,
                           uint16_t outline)
    : WINDOW_PLAIN(GFXRECT{x, y, width, height}, drawTarget, fill, outline) {}

int16_t WINDOW_PLAIN::Draw() {
  // Without a target the redraw flag stays set, so every Update retries and logs again.
  if (!target) {
    LOG_Write(nullptr, LOG_WARNING, "WINDOW_PLAIN_Draw: no destination specified");
    return -1;
  }
  FillCut(rect, fillColour);
  if (rect.width > 0 && rect.height > 0) {
    // Edges are inclusive: x 10 with width 20 puts the right edge at 29. Each strip is cut on its
    // own, so an outline partly off the target still shows its visible sides.
    const int16_t right = static_cast<int16_t>(rect.x + rect.width - 1);
    const int16_t bottom = static_cast<int16_t>(rect.y + rect.height - 1);
    FillCut(GFXRECT{rect.x, rect.y, rect.width, 1}, frameColour);
    FillCut(GFXRECT{rect.x, bottom, rect.width, 1}, frameColour);
    FillCut(GFXRECT{rect.x, rect.y, 1, rect.height}, frameColour);
    FillCut(GFXRECT{right, rect.y, 1, rect.height}, frameColour);
  }
  ClearRedraw();
  return 0;
}

int16_t WINDOW_PLAIN::InitFromFile(const char* path) {
  // A null path is handled like a file that cannot be opened.
  CFG* config = path ? CFG_Open(path) : nullptr;
  if (!config) {
    LOG_Write(nullptr, LOG_ERROR, "WINDOW_PLAIN_InitFromFile: Cannot open config.");
    return -1;
  }
  WINFRAME_ReadRect(config, &rect);
  fillColour = Colour(config, "fill");
  frameColour = Colour(config, "frame");
  CFG_Close(config);
  RequestRedraw();
  return 0;
}

WINDOW_GFX::WINDOW_GFX() = default;

WINDOW_GFX::WINDOW_GFX(const GFXRECT& area, GFXOBJ16* drawTarget, const WINFRAME& pieces, FCFLIB_OSGFXOBJ* graphics)
    : WINDOW_PLAIN(area, drawTarget, 0, 0), frame(pieces), library(graphics) {
  // May set the plain fallback or change rect to fit the pieces.
  CheckPieces();
}

WINDOW_GFX::WINDOW_GFX(int16_t x, int16_t y, int16_t width, int16_t height, GFXOBJ16* drawTarget,
                       const WINFRAME& pieces, FCFLIB_OSGFXOBJ* graphics)
    : WINDOW_GFX(GFXRECT{x, y, width, height}, drawTarget, pieces, graphics) {}

WINDOW_GFX::~WINDOW_GFX() {
  // A library handed to a constructor is never owned; only one loaded by InitFromFile is.
  if (ownsLibrary) delete library;
}

void WINDOW_GFX::CheckPieces() {
  if (!WINFRAME_Complete(frame)) {
    plainFallback = 1;
    LOG_Write(nullptr, LOG_INFO, "WINDOW_GFX: using standard window colours");
    return;
  }
  plainFallback = 0;
  // Only a complete frame resizes the rectangle; the fallback keeps the configured one.
  WINFRAME_Fit(frame, &rect);
}

FCFLIB_OSGFXOBJ* WINDOW_GFX::LoadLibrary(const char* fileName) {
  auto* loaded = BL_NEW FCFLIB_OSGFXOBJ();
  if (!loaded) {
    LOG_Write(nullptr, LOG_ERROR, "WINDOW_GFX_InitFromFile: could not create lib");
    return nullptr;
  }
  // The object exists before the name is checked, so each failure path deletes it before returning
  // null.
  if (!fileName) {
    LOG_Write(nullptr, LOG_INFO, "WINDOW_GFX_InitFromFile: no lib specified");
    delete loaded;
    return nullptr;
  }
  if (loaded->Load(fileName, kLibraryLoadFlags) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "WINDOW_GFX_InitFromFile: could not load lib");
    delete loaded;
    return nullptr;
  }
  for (int32_t i = 0; i < loaded->Size(); ++i) {
    // Every loaded object gets a black colour key.
    if (GFXOBJ16* object = loaded->Object(i)) GFXOBJ16_SetBlackKey(object);
  }
  return loaded;
}

int16_t WINDOW_GFX::InitFromFile(const char* path) {
  CFG* config = path ? CFG_Open(path) : nullptr;
  if (!config) {
    LOG_Write(nullptr, LOG_ERROR, "WINDOW_GFX_InitFromFile: Cannot open config.");
    return -1;
  }
  WINFRAME_ReadRect(config, &rect);
  // A library the window already has, owned or not, is kept; ownsLibrary is set only for one
  // loaded here.
  if (!library) {
    library = LoadLibrary(CFG_Get(config, "gfx_lib", "lib"));
    ownsLibrary = library ? 1 : 0;
  }
  int16_t entries[WINSYS_PIECES];
  WINFRAME_ReadEntries(config, entries);
  // Pieces are rebuilt from the current library on every call, replacing those given to a
  // constructor.
  frame = WINFRAME_FromLibrary(library, entries);
  CFG_Close(config);
  CheckPieces();
  RequestRedraw();
  return 0;
}

int16_t WINDOW_GFX::DrawFramed() {
  if (!target) {
    LOG_Write(nullptr, LOG_WARNING, "WINDOW_GFX_Draw: no destination specified");
    return -1;
  }
  // The target check comes first, so the fallback returns -1 without logging and leaves the redraw
  // flag set.
  if (plainFallback) return -1;
  WINFRAME_Draw(frame, rect, target);
  ClearRedraw();
  return 0;
}

// Chooses the look by the flag CheckPieces last set.
int16_t WINDOW_GFX::Draw() { return plainFallback ? WINDOW_PLAIN::Draw() : DrawFramed(); }
