// TileManager: the tile definitions of a layer with their animation state, and the pictures
// (surfaces) that the tiles show. Surface 0 is the "Joker", an empty 32 x 32 surface; surfaces 1..N
// come from bitmaps named by a surface set file or from a graphics library. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tileengine/src/tileset_file.h"

struct GFXOBJ16;
class FCFLIB_OSGFXOBJ;
class TILECLOCK;

constexpr int32_t TILE_SIZE = 32;

class TileManager {
 public:
  // An empty manager with the Joker; `clock` (not owned) gives animation times and random pauses.
  explicit TileManager(TILECLOCK* clock);
  ~TileManager();
  TileManager(const TileManager&) = delete;
  TileManager& operator=(const TileManager&) = delete;

  // Replaces the definitions with the tile set file `fileName` and starts their animation; false
  // when the file cannot be read or is damaged (logged at 16; the definitions read before the damage
  // stay).
  bool LoadTileSet(const char* fileName);
  // Replaces surfaces 1..N with the bitmaps that the surface set file `setFile` names inside
  // `folder`: black becomes 1 and magenta of the display's pixel layout becomes 0, the transparent
  // value. False (logged at 16, only the Joker left) when a file cannot be read or is damaged.
  bool LoadSurfaces(const char* folder, const char* setFile);
  // Replaces surfaces 1..N with the pictures of the graphics library `fileName` (8-bit entries);
  // false (logged at 16, only the Joker left) when it cannot be loaded or is empty.
  bool LoadSurfacesFromLibrary(const char* fileName);

  // Advances the animations whose time has come; true when any frame changed.
  bool Animate();

  // Number of tile definitions.
  int32_t TileCount() const { return static_cast<int32_t>(tiles_.size()); }
  // Definition `index`, or null outside 0..TileCount()-1.
  const TILE_DEF* Tile(int32_t index) const;
  // The surface of the current frame of tile `index`, or null when the tile or its surface number
  // is outside the tables.
  const GFXOBJ16* CurrentSurface(int32_t index) const;
  // The current frame of tile `index` (0 outside the table).
  int32_t CurrentFrame(int32_t index) const;
  // Number of surfaces including the Joker.
  int32_t SurfaceCount() const { return static_cast<int32_t>(surfaces_.size()); }
  // Surface `index` (0 = the Joker), or null outside the table.
  const GFXOBJ16* Surface(int32_t index) const;
  // The name of surface `index` ("Joker", a file name or "noname"), or null outside the table.
  const char* SurfaceName(int32_t index) const;

 private:
  struct Animation {
    uint16_t frame = 0;
    uint32_t nextChange = 0;
    uint32_t start = 0;
  };
  uint32_t PauseOf(const TILE_DEF& tile) const;
  void RestartAnimations();
  void DropPictures();
  bool AddBitmap(const std::string& path, const std::string& name);

  TILECLOCK* clock_;
  std::vector<TILE_DEF> tiles_;
  std::vector<Animation> animations_;
  std::vector<GFXOBJ16*> surfaces_;   // [0] the Joker
  std::vector<std::string> names_;
  std::vector<bool> owned_;           // surfaces released by the manager
  FCFLIB_OSGFXOBJ* library_ = nullptr;
};
