// The tile engine's planes: set-up from the definitions file, map files, and the cell queries.
#include "engine/tileengine/src/tileengine.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/tileengine/src/tiledefs.h"
#include "engine/tileengine/src/tilemanager.h"

namespace {

// The size rounded down to a multiple of 4 and held inside 0..TILEMAP_MAX_SIDE.
int32_t CreatedSide(int32_t size) {
  // Negative sizes give 0, and the limit is applied before rounding; e.g. 130 becomes 128 and 3
  // becomes 0.
  if (size < 0) return 0;
  if (size > TILEMAP_MAX_SIDE) size = TILEMAP_MAX_SIDE;
  return size / 4 * 4;
}

}  // namespace

TileEngine::TileEngine(const char* definitions, int32_t width, int32_t height, int32_t viewWidth, int32_t viewHeight,
                       int16_t x0, int16_t y0, GFXOBJ16* target, TILECLOCK* clock)
    : x0_(x0), y0_(y0), viewWidth_(viewWidth), viewHeight_(viewHeight), target_(target) {
  LOG_Write(nullptr, LOG_INFO, "TileEngine: initializing.");
  SetUpPlanes(CreatedSide(width), CreatedSide(height));
  // SetUpPlanes leaves the present and visible flags alone, so this loop sets them for the fresh
  // empty planes.
  for (TILE_PLANE& plane : planes_) {
    plane.present = true;
    plane.visible = true;
  }
  // The manager must exist before Load, which hands it the tile set and pictures and resolves map
  // cells against its tile count.
  manager_ = BL_NEW TileManager(clock);
  if (definitions) Load(definitions);
}

TileEngine::~TileEngine() { delete manager_; }

void TileEngine::SetUpPlanes(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  // Rebuilds every plane's size and fills it with default cells (tile -1, unresolved). The
  // present, visible, editorView and reserved fields keep their old values for the caller to set.
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    TILE_PLANE& plane = planes_[p];
    plane.scale = p == 0 ? 0.5 : 1.0;
    plane.width = TILEMAP_PlaneSide(p, width);
    plane.height = TILEMAP_PlaneSide(p, height);
    plane.cells.assign(static_cast<size_t>(plane.width) * plane.height, TILE_CELL{});
  }
}

void TileEngine::Load(const char* definitions) {
  int32_t size = 0;
  auto* text = static_cast<char*>(FILE_Load(definitions, nullptr, 0, &size));
  // A missing or unreadable file returns here and leaves the planes the constructor built.
  if (!text) return;
  const std::vector<TILEDEFS_ENTRY> entries = TILEDEFS_Parse(text, static_cast<size_t>(size));
  // The entries hold their own copies of keys and values, so the loaded text can be freed right
  // after parsing.
  BL_DebugFreeMem(text);
  // The tile set is loaded before the map so that ResolveCells in LoadMap checks tile numbers
  // against the new tile count.
  if (const TILEDEFS_ENTRY* tileSet = TILEDEFS_Find(entries, TILEDEFS_TILESET)) {
    manager_->LoadTileSet(tileSet->value.c_str());
  }
  const TILEDEFS_ENTRY* folder = TILEDEFS_Find(entries, TILEDEFS_SURFACEPATH);
  const TILEDEFS_ENTRY* setFile = TILEDEFS_Find(entries, TILEDEFS_SURFACESET);
  const TILEDEFS_ENTRY* library = TILEDEFS_Find(entries, TILEDEFS_SURFACEBCF);
  // A folder plus set file takes precedence; the library is used only when either of the two is
  // missing.
  if (folder && setFile) {
    manager_->LoadSurfaces(folder->value.c_str(), setFile->value.c_str());
  } else if (library) {
    manager_->LoadSurfacesFromLibrary(library->value.c_str());
  }
  if (const TILEDEFS_ENTRY* map = TILEDEFS_Find(entries, TILEDEFS_MAPFILE)) LoadMap(map->value.c_str());
}

bool TileEngine::LoadMap(const char* fileName) {
  int32_t size = 0;
  auto* bytes = static_cast<uint8_t*>(FILE_Load(fileName, nullptr, 0, &size));
  if (!bytes) return false;
  TILEMAP_FILE map;
  std::string error;
  const bool parsed = TILEMAP_Parse(bytes, static_cast<size_t>(size), &map, &error);
  BL_DebugFreeMem(bytes);
  // Nothing of the engine is touched before this point, so a failed parse keeps the old planes,
  // map size and file name.
  if (!parsed) {
    LOG_Printf(nullptr, LOG_ERROR, "TileEngine::LoadMap: %s: %s.", fileName, error.c_str());
    return false;
  }
  mapFile_ = fileName;
  SetUpPlanes(map.width, map.height);
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    TILE_PLANE& plane = planes_[p];
    const TILEMAP_PLANEREC& record = map.planes[p];
    // The file decides which planes exist; the constructor's all-present setting does not survive
    // a loaded map.
    plane.present = record.hasCells;
    plane.visible = record.hasCells;
    plane.editorView = false;
    plane.reserved = record.reserved;
    if (!record.hasCells) {
      // A plane without cells keeps its width and height but has no cells, so Cell returns null
      // and Draw skips it.
      plane.cells.clear();
      continue;
    }
    for (size_t i = 0; i < plane.cells.size(); ++i) {
      const TILEMAP_CELLREC& cell = record.cells[i];
      plane.cells[i].tile = static_cast<int16_t>(cell.tile);
      plane.cells[i].sourceX = cell.sourceX;
      plane.cells[i].sourceY = cell.sourceY;
      plane.cells[i].value = cell.value;
    }
  }
  // The scroll position is reset because the old one may lie beyond the new map's edges.
  scrollCellX_ = scrollCellY_ = scrollRestX_ = scrollRestY_ = 0;
  ResolveCells();
  return true;
}

void TileEngine::ResolveCells() {
  for (TILE_PLANE& plane : planes_) {
    for (TILE_CELL& cell : plane.cells) {
      // A number outside 0..TileCount()-1 resolves to -1. For example, with 10 tiles, tile 12
      // stays 12 in `tile` but draws as empty and blocks walking on the ground plane.
      cell.resolved = cell.tile >= 0 && cell.tile < manager_->TileCount() ? cell.tile : -1;
    }
  }
}

TILEMAP_FILE TileEngine::MapRecord() const {
  TILEMAP_FILE map;
  map.width = width_;
  map.height = height_;
  for (int p = 0; p < TILEMAP_PLANES; ++p) {
    const TILE_PLANE& plane = planes_[p];
    TILEMAP_PLANEREC& record = map.planes[p];
    // A plane that is not present or has no cells is written without cells and keeps only its
    // reserved field.
    record.hasCells = plane.present && !plane.cells.empty();
    record.reserved = plane.reserved;
    if (!record.hasCells) continue;
    record.cells.reserve(plane.cells.size());
    for (const TILE_CELL& cell : plane.cells) {
      // Cells whose tile number the current tile set lacks are saved as TILEMAP_EMPTY, so such
      // numbers do not survive a save.
      const uint16_t tile = cell.resolved < 0 ? TILEMAP_EMPTY : static_cast<uint16_t>(cell.tile);
      record.cells.push_back(TILEMAP_CELLREC{tile, cell.sourceX, cell.sourceY, cell.value});
    }
  }
  return map;
}

bool TileEngine::SaveMap(const char* fileName) const {
  const std::vector<uint8_t> bytes = TILEMAP_Format(MapRecord());
  if (FILE_Save(fileName, bytes.data(), static_cast<int32_t>(bytes.size())) < 0) {
    LOG_Printf(nullptr, LOG_ERROR, "TileEngine::SaveMap: cannot write %s.", fileName);
    return false;
  }
  return true;
}

bool TileEngine::Animate() { return manager_->Animate(); }

TILE_CELL* TileEngine::Cell(int32_t plane, int32_t column, int32_t row) {
  return const_cast<TILE_CELL*>(static_cast<const TileEngine*>(this)->Cell(plane, column, row));
}

const TILE_CELL* TileEngine::Cell(int32_t plane, int32_t column, int32_t row) const {
  if (plane < 0 || plane >= TILEMAP_PLANES) return nullptr;
  const TILE_PLANE& p = planes_[plane];
  if (p.cells.empty() || column < 0 || row < 0 || column >= p.width || row >= p.height) return nullptr;
  return &p.cells[static_cast<size_t>(row) * p.width + column];
}

bool TileEngine::Blocked(int32_t column, int32_t row) const {
  // Bounds come from the ground plane, whose width and height stay set even when it has no cells.
  if (column < 0 || row < 0 || column >= planes_[1].width || row >= planes_[1].height) return true;
  if (planes_[1].present) {
    const TILE_CELL* ground = Cell(1, column, row);
    const TILE_DEF* tile = ground ? manager_->Tile(ground->resolved) : nullptr;
    // On the ground, a cell blocks when the manager gives no definition for it, when it is
    // occupied, or when its tile blocks.
    if (!tile || ground->occupancy != 0 || tile->blocks) return true;
  }
  if (planes_[2].present) {
    const TILE_CELL* front = Cell(2, column, row);
    const TILE_DEF* tile = front ? manager_->Tile(front->resolved) : nullptr;
    // An empty front cell does not block; only a front tile that blocks does.
    if (tile && tile->blocks) return true;
  }
  return false;
}

uint16_t TileEngine::CellValue(int32_t plane, int32_t column, int32_t row) const {
  const TILE_CELL* cell = Cell(plane, column, row);
  return cell ? cell->value : 0;
}

int16_t TileEngine::TileNumber(int32_t plane, int32_t column, int32_t row) const {
  const TILE_CELL* cell = Cell(plane, column, row);
  return cell ? cell->tile : -1;
}

void TileEngine::ShowPlane(int32_t plane, bool on) {
  if (plane >= 0 && plane < TILEMAP_PLANES) planes_[plane].visible = on;
}

void TileEngine::EditorView(int32_t plane, bool on) {
  if (plane >= 0 && plane < TILEMAP_PLANES) planes_[plane].editorView = on;
}
