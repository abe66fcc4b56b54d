// Framed windows: configuration, size correction, drawing and buttons.
#include "engine/frame/src/winsys.h"

#include <cstdlib>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/gfx/src/obj/clickit.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"

namespace {

// The configuration keys of the pieces, in WINSYS_PIECE order.
constexpr const char* kPieceKeys[WINSYS_PIECES] = {"links_oben", "rechts_oben", "links_unten",
                                                   "rechts_unten", "rand_oben", "rand_unten",
                                                   "rand_rechts", "rand_links", "fill_pattern"};

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

int16_t Number(const CFG* config, const char* section, const char* key) {
  const char* text = CFG_Get(config, section, key);
  return static_cast<int16_t>(text ? std::atoi(text) : 0);
}

// The size grown to whole tiles: at least one tile; a size that is already whole grows by one.
int16_t WholeTiles(int16_t size, int16_t tile) {
  if (size < tile) return tile;
  return static_cast<int16_t>(size + tile - size % tile);
}

// One button: its x offset from the window's left edge, its id and its state graphics.
struct ButtonPlace {
  int16_t x;
  int16_t id;
  int16_t normal, highlighted, pressed;
};

}  // namespace

WINSYS_BASE::~WINSYS_BASE() { delete clicks; }

bool WINSYS_BASE::ReadConfig(const char* configFile) {
  CFG* config = configFile ? CFG_Open(configFile) : nullptr;
  if (!config) return false;
  rect.x = Number(config, "window_pos", "x");
  rect.y = Number(config, "window_pos", "y");
  rect.width = Number(config, "window_pos", "w");
  rect.height = Number(config, "window_pos", "h");
  for (int32_t i = 0; i < WINSYS_PIECES; ++i) pieces[i] = Number(config, "gfx_entry", kPieceKeys[i]);
  CFG_Close(config);
  return true;
}

GFXOBJ16* WINSYS_BASE::Piece(WINSYS_PIECE piece) const { return library ? library->Object(pieces[piece]) : nullptr; }

bool WINSYS_BASE::FitToPieces() {
  for (int32_t i = 0; i < WINSYS_PIECES; ++i) {
    if (!Piece(static_cast<WINSYS_PIECE>(i))) return false;
  }
  const GFXOBJ16 *topLeft = Piece(WINSYS_TOP_LEFT), *topRight = Piece(WINSYS_TOP_RIGHT);
  const GFXOBJ16 *bottomLeft = Piece(WINSYS_BOTTOM_LEFT), *bottomRight = Piece(WINSYS_BOTTOM_RIGHT);
  const GFXOBJ16 *left = Piece(WINSYS_LEFT), *right = Piece(WINSYS_RIGHT), *top = Piece(WINSYS_TOP);
  const GFXOBJ16 *bottom = Piece(WINSYS_BOTTOM), *fill = Piece(WINSYS_FILL);
  if (rect.height - topLeft->height - bottomLeft->height < left->height)
    rect.height = static_cast<int16_t>(left->height + topLeft->height + bottomLeft->height);
  if (rect.height - topRight->height - bottomRight->height < right->height)
    rect.height = static_cast<int16_t>(right->height + topRight->height + bottomRight->height);
  if (rect.width - topRight->width - topLeft->width < top->width)
    rect.width = static_cast<int16_t>(top->width + topRight->width + topLeft->width);
  if (rect.width - bottomRight->width - bottomLeft->width < bottom->width)
    rect.width = static_cast<int16_t>(bottom->width + bottomRight->width + bottomLeft->width);
  rect.height = WholeTiles(rect.height, fill->height);
  rect.width = WholeTiles(rect.width, fill->width);
  return true;
}

int16_t WINSYS_BASE::Init(const char* configFile, FCFLIB_OSGFXOBJ* graphics, GFXOBJ16* drawTarget,
                          int16_t buttons) {
  if (!ReadConfig(configFile)) {
    Error("WINSYS_BASE::Init: Cannot open config.");
    return -1;
  }
  target = drawTarget;
  if (!graphics) {
    Error("WINSYS_BASE :: Init: no library specified");
    return -1;
  }
  library = graphics;
  if (!FitToPieces()) {
    Error("WINSYS_BASE::Init: Frame piece missing in library.");
    return -1;
  }
  buttonCount = buttons;
  delete clicks;
  clicks = BL_NEW CLICKITEM_CTRL();
  if (!clicks) {
    Error("WINSYS_BASE::Init: Can't create ClickIt");
    return -1;
  }
  if (CreateButtons() != 0) return -1;
  SetRedraw(WINSYS_REDRAW_ALL);
  LOG_Write(nullptr, LOG_INFO, "WINSYS_BASE::Init: OK.");
  return 0;
}

int16_t WINSYS_BASE::CreateButtons() {
  // The left and middle buttons start 25 pixels left of a quarter and of the middle of the window,
  // a single button and the right one 46 pixels left of the middle and of three quarters.
  const int16_t half = static_cast<int16_t>(rect.width >> 1), quarter = static_cast<int16_t>(rect.width >> 2);
  ButtonPlace places[3];
  int32_t count = 0;
  if (buttonCount <= 1) {
    places[count++] = {static_cast<int16_t>(half - 46), 0, 0, 1, 2};
  } else {
    places[count++] = {static_cast<int16_t>(quarter - 25), 0, 0, 1, 2};
    places[count++] = {static_cast<int16_t>(quarter * 3 - 46), static_cast<int16_t>(buttonCount == 2 ? 1 : 2), 3, 4, 5};
    if (buttonCount >= 3) places[count++] = {static_cast<int16_t>(half - 25), 1, 9, 10, 11};
  }
  const auto buttonY = static_cast<int16_t>(rect.y + rect.height - WINSYS_BUTTON_RISE);
  for (int32_t i = 0; i < count; ++i) {
    const auto buttonX = static_cast<int16_t>(rect.x + places[i].x);
    CLICKITEM_REC record{buttonX, buttonY, WINSYS_BUTTON_WIDTH, WINSYS_BUTTON_HEIGHT, buttonX, buttonY,
                         places[i].id, {places[i].normal, -1, places[i].highlighted, places[i].pressed},
                         0, CLICKITEM_TRANSPARENT};
    if (!clicks->CreateItem(library, &record)) {
      Error("clickit-inititems");
      return -1;
    }
  }
  return 0;
}

void WINSYS_BASE::Put(WINSYS_PIECE piece, int32_t x, int32_t y, uint32_t flags) {
  GFXOBJ16* object = Piece(piece);
  object->x = static_cast<int16_t>(x);
  object->y = static_cast<int16_t>(y);
  GFXOBJ16_Draw(object, target, flags);
}

int16_t WINSYS_BASE::Draw() {
  if (!library || !clicks) {
    Error("WINSYS_BASE::Draw: No GFXLib.");
    return -1;
  }
  const GFXOBJ16 *topLeft = Piece(WINSYS_TOP_LEFT), *topRight = Piece(WINSYS_TOP_RIGHT);
  const GFXOBJ16 *bottomLeft = Piece(WINSYS_BOTTOM_LEFT), *bottomRight = Piece(WINSYS_BOTTOM_RIGHT);
  const GFXOBJ16 *left = Piece(WINSYS_LEFT), *right = Piece(WINSYS_RIGHT), *top = Piece(WINSYS_TOP);
  const GFXOBJ16 *bottom = Piece(WINSYS_BOTTOM), *fill = Piece(WINSYS_FILL);
  const int32_t x = rect.x, y = rect.y, rightEdge = x + rect.width, bottomEdge = y + rect.height;
  for (int32_t row = y + fill->height; row < bottomEdge - fill->height; row += fill->height) {
    for (int32_t column = x + fill->width; column < rightEdge - fill->width; column += fill->width) {
      Put(WINSYS_FILL, column, row, 0);
    }
  }
  const uint32_t keyed = GFXOBJ16_TRANSPARENT;
  Put(WINSYS_TOP_LEFT, x, y, keyed);
  for (int32_t at = x + topLeft->width; at < rightEdge - topRight->width; at += top->width) Put(WINSYS_TOP, at, y, keyed);
  Put(WINSYS_TOP_RIGHT, rightEdge - topRight->width, y, keyed);
  for (int32_t at = y + topLeft->height; at < bottomEdge - bottomLeft->height; at += left->height) {
    Put(WINSYS_LEFT, x, at, keyed);
  }
  for (int32_t at = y + topRight->height; at < bottomEdge - bottomRight->height; at += right->height) {
    Put(WINSYS_RIGHT, rightEdge - right->width, at, keyed);
  }
  Put(WINSYS_BOTTOM_LEFT, x, bottomEdge - bottomLeft->height, keyed);
  for (int32_t at = x + bottomLeft->width; at < rightEdge - bottomRight->width; at += bottom->width) {
    Put(WINSYS_BOTTOM, at, bottomEdge - bottom->height, keyed);
  }
  Put(WINSYS_BOTTOM_RIGHT, rightEdge - bottomRight->width, bottomEdge - bottomRight->height, keyed);
  redraw &= ~static_cast<uint32_t>(WINSYS_REDRAW_FRAME);
  return 0;
}

void WINSYS_BASE::DrawAll() {
  if (Draw() == 0) clicks->DrawAll(target);
  redraw = 0;
}

void WINSYS_BASE::Update() {
  if (redraw & WINSYS_REDRAW_FRAME) {
    DrawAll();
    return;
  }
  if ((redraw & WINSYS_REDRAW_BUTTONS) && clicks) clicks->DrawChanged(target);
  redraw = 0;
}

int16_t WINSYS_BASE::Hover(int16_t x, int16_t y) {
  if (!clicks) return -1;
  int16_t result = clicks->Hover(x, y);
  if (result != lastHover) SetRedraw(WINSYS_REDRAW_BUTTONS);
  lastHover = result;
  return result;
}

CLICKITEM* WINSYS_BASE::Click(int16_t x, int16_t y) {
  CLICKITEM* button = clicks ? clicks->FindAt(x, y) : nullptr;
  if (!button) return nullptr;
  SetRedraw(WINSYS_REDRAW_BUTTONS);
  button->SetState(button->State() == CLICKITEM_PRESSED ? CLICKITEM_NORMAL : CLICKITEM_PRESSED);
  return button;
}

int16_t WINSYS_BASE::Step() {
  if (!clicks || clicks->Update() == 0) return 0;
  SetRedraw(WINSYS_REDRAW_BUTTONS);
  return 1;
}
