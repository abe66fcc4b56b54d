// Tile definitions, their animation on the clock, and the pictures they show.
#include "engine/tileengine/src/tilemanager.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/tileengine/src/bmp_read.h"
#include "engine/tileengine/src/surfaceset_file.h"
#include "engine/tileengine/src/tileclock.h"

namespace {

// Library load flags for the layer's pictures: owned converted entries kept in the array.
constexpr uint32_t kLibraryFlags = FCFLIB_LOAD_OWNS | FCFLIB_LOAD_KEPT;

// True when the clock time `now` has reached `time` (modulo 2^32).
bool Reached(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }

// A whole file through the engine's file helper; empty (logged) when it cannot be read.
std::vector<uint8_t> LoadWhole(const char* path) {
  int32_t size = 0;
  // FILE_Load reports the byte count through `size`; a null block means the file could not be
  // read.
  auto* block = static_cast<uint8_t*>(FILE_Load(path, nullptr, 0, &size));
  // Unreadable files and empty files both come back as an empty vector, and every caller treats
  // that as failure.
  if (!block) return {};
  // The bytes are copied out so the engine block can be released at once and the result owns its
  // memory.
  std::vector<uint8_t> bytes(block, block + size);
  BL_DebugFreeMem(block);
  return bytes;
}

// One RGB pixel in the display's layout; black becomes 1 (opaque) and magenta 0 (transparent).
uint16_t LayerPixel(uint8_t r, uint8_t g, uint8_t b) {
  // 555 keeps five bits per channel with red at bit 10, 565 gives green six bits with red at bit
  // 11; for example (255, 0, 255) packs to 0x7C1F in 555 and (31 << 11) | 31 = 0xF81F in 565,
  // exactly the magenta tested next.
  uint16_t pixel = GFX_PixelMode == GFX_PIXELMODE_555
                       ? static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                       : static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  const uint16_t magenta = GFX_PixelMode == GFX_PIXELMODE_555 ? 0x7C1F : 0xF81F;
  // Any colour whose kept bits are all zero, such as (7, 7, 7) in 555, packs to 0 and is moved to
  // 1, so that 0 stays reserved for the transparent magenta.
  if (pixel == 0) return 1;
  return pixel == magenta ? 0 : pixel;
}

// A new surface holding the picture, or null (logged).
GFXOBJ16* SurfaceOf(const BMP_PICTURE& picture) {
  auto* obj = BL_NEW GFXOBJ16;
  if (!obj) return nullptr;
  GFXOBJ16_Init(obj);
  // The picture's width and height are narrowed to int16_t for the surface; if creating or locking
  // fails, the half-built surface is cleared and deleted rather than returned.
  if (GFXOBJ16_Create(obj, 0, 0, static_cast<int16_t>(picture.width), static_cast<int16_t>(picture.height), 0) != 0 ||
      GFXOBJ16_Lock(obj) != 0) {
    GFXOBJ16_Clear(obj);
    delete obj;
    return nullptr;
  }
  const uint8_t* rgb = picture.rgb.data();
  // The source is packed RGB, three bytes per pixel with no row padding, so `rgb` simply advances
  // through it, while destination rows step by `pitch` bytes, which may exceed width * 2.
  for (int32_t y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(obj->pixels) + y * obj->pitch);
    for (int32_t x = 0; x < picture.width; ++x, rgb += 3) row[x] = LayerPixel(rgb[0], rgb[1], rgb[2]);
  }
  // The surface is unlocked before it is returned, so callers receive it unlocked.
  GFXOBJ16_Unlock(obj);
  return obj;
}

}  // namespace

// The Joker is pushed even when BL_NEW yields null, so index 0 always exists and surfaces_, names_
// and owned_ start at equal length.
TileManager::TileManager(TILECLOCK* clock) : clock_(clock) {
  auto* joker = BL_NEW GFXOBJ16;
  if (joker) {
    GFXOBJ16_Init(joker);
    GFXOBJ16_Create(joker, 0, 0, TILE_SIZE, TILE_SIZE, 0);
  }
  surfaces_.push_back(joker);
  names_.emplace_back("Joker");
  owned_.push_back(true);
}

TileManager::~TileManager() {
  // DropPictures releases entries from 1 upwards, so the Joker at index 0 is freed separately
  // here.
  DropPictures();
  if (surfaces_[0]) {
    GFXOBJ16_Clear(surfaces_[0]);
    delete surfaces_[0];
  }
}

bool TileManager::LoadTileSet(const char* fileName) {
  // TILESET_Parse appends, so old definitions are cleared first; after a damaged file the tiles
  // read before the damage remain.
  tiles_.clear();
  std::vector<uint8_t> bytes = LoadWhole(fileName);
  const bool complete = !bytes.empty() && TILESET_Parse(bytes.data(), bytes.size(), &tiles_);
  if (!complete) LOG_Printf(nullptr, LOG_ERROR, "TileManager::LoadTileSet: %s is damaged or missing.", fileName);
  // This runs on failure too, keeping animations_ exactly as long as tiles_, which Animate and
  // CurrentFrame index in step.
  RestartAnimations();
  return complete;
}

bool TileManager::LoadSurfaces(const char* folder, const char* setFile) {
  // Old pictures go first, so the set file's first name becomes surface 1, its second surface 2,
  // and so on.
  DropPictures();
  std::vector<uint8_t> bytes = LoadWhole(setFile);
  std::vector<std::string> names;
  if (bytes.empty() || !SURFACESET_Parse(bytes.data(), bytes.size(), &names)) {
    LOG_Printf(nullptr, LOG_ERROR, "TileManager::LoadSurfaces: %s is damaged or missing.", setFile);
    return false;
  }
  for (const std::string& name : names) {
    if (!AddBitmap(std::string(folder) + "\\" + name, name)) {
      // A single bad bitmap discards all the ones already added, leaving only the Joker.
      DropPictures();
      return false;
    }
  }
  return true;
}

bool TileManager::AddBitmap(const std::string& path, const std::string& name) {
  std::vector<uint8_t> bytes = LoadWhole(path.c_str());
  BMP_PICTURE picture;
  std::string error;
  if (bytes.empty() || !BMP_Decode(bytes.data(), bytes.size(), &picture, &error)) {
    LOG_Printf(nullptr, LOG_ERROR, "TileManager::LoadSurfaces: %s: %s", path.c_str(),
               bytes.empty() ? "cannot be read" : error.c_str());
    return false;
  }
  GFXOBJ16* surface = SurfaceOf(picture);
  if (!surface) return false;
  // The surface, its name and its owned flag are pushed together so the three vectors stay the
  // same length.
  surfaces_.push_back(surface);
  names_.push_back(name);
  owned_.push_back(true);
  return true;
}

bool TileManager::LoadSurfacesFromLibrary(const char* fileName) {
  DropPictures();
  // The library keeps its converted entries, so they are marked not owned below; DropPictures
  // frees them by deleting library_ rather than each surface.
  library_ = BL_NEW FCFLIB_OSGFXOBJ;
  // A load returning non-zero and a library with no entries are both treated as failure.
  if (!library_ || library_->Load8(fileName, kLibraryFlags) != 0 || library_->Size() == 0) {
    LOG_Printf(nullptr, LOG_ERROR, "TileManager::LoadSurfacesFromLibrary: %s cannot be loaded or is empty.", fileName);
    DropPictures();
    return false;
  }
  for (int32_t i = 0; i < library_->Size(); ++i) {
    surfaces_.push_back(library_->Object(i));
    names_.emplace_back("noname");
    owned_.push_back(false);
  }
  return true;
}

void TileManager::DropPictures() {
  for (size_t i = 1; i < surfaces_.size(); ++i) {
    if (owned_[i] && surfaces_[i]) {
      GFXOBJ16_Clear(surfaces_[i]);
      delete surfaces_[i];
    }
  }
  // Only the Joker slot survives in each of the three parallel vectors.
  surfaces_.resize(1);
  names_.resize(1);
  owned_.resize(1);
  delete library_;
  // Resetting to null makes a repeated DropPictures, including the one in the destructor, delete
  // nothing twice.
  library_ = nullptr;
}

uint32_t TileManager::PauseOf(const TILE_DEF& tile) const {
  // With a random pause, Random() modulo pause gives 0..pause-1, for example 0..499 for 500; a
  // zero pause skips the modulo, which would divide by zero.
  if (tile.randomPause && tile.pause > 0) return static_cast<uint32_t>(clock_->Random()) % tile.pause;
  return tile.pause;
}

void TileManager::RestartAnimations() {
  const uint32_t now = clock_->Now();
  animations_.assign(tiles_.size(), Animation{});
  for (size_t i = 0; i < tiles_.size(); ++i) {
    // nextChange is set to now so the first frame advance happens as soon as the start pause ends.
    animations_[i].nextChange = now;
    animations_[i].start = now + PauseOf(tiles_[i]);
  }
}

bool TileManager::Animate() {
  const uint32_t now = clock_->Now();
  bool changed = false;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const TILE_DEF& tile = tiles_[i];
    Animation& state = animations_[i];
    // Tiles with zero or one frame never animate, and both times are tested through Reached, so
    // this still works when the clock wraps past 2^32. Trace for 3 frames, frameTime 100, pause
    // 500, restart at 0: frame 1 at 500, frame 2 at 600, and at 700 the index wraps to 0 with
    // start = 1200.
    if (tile.frames.size() <= 1 || !Reached(now, state.start) || !Reached(now, state.nextChange)) continue;
    changed = true;
    ++state.frame;
    state.nextChange = now + tile.frameTime;
    if (state.frame >= tile.frames.size()) {
      state.frame = 0;
      // After a wrap, frame 0 is shown during the pause, and nextChange = now lets frame 1 follow
      // as soon as the new start is reached.
      state.nextChange = now;
      state.start = now + PauseOf(tile);
    }
  }
  return changed;
}

const TILE_DEF* TileManager::Tile(int32_t index) const {
  return index >= 0 && index < TileCount() ? &tiles_[index] : nullptr;
}

int32_t TileManager::CurrentFrame(int32_t index) const {
  // animations_ matches tiles_ in length, so the index already checked against TileCount is also
  // valid here.
  return index >= 0 && index < TileCount() ? animations_[index].frame : 0;
}

const GFXOBJ16* TileManager::CurrentSurface(int32_t index) const {
  const TILE_DEF* tile = Tile(index);
  if (!tile || tile->frames.empty()) return nullptr;
  // The frame's surface number is checked by Surface, so a frame naming a surface beyond the
  // loaded ones yields null.
  return Surface(tile->frames[animations_[index].frame]);
}

const GFXOBJ16* TileManager::Surface(int32_t index) const {
  return index >= 0 && index < SurfaceCount() ? surfaces_[index] : nullptr;
}

const char* TileManager::SurfaceName(int32_t index) const {
  // The pointer stays valid only until names_ is shrunk by the next load or DropPictures.
  return index >= 0 && index < SurfaceCount() ? names_[index].c_str() : nullptr;
}
