// GLOB_LOADER: the graphics libraries every figure, item and effect of the chat world draws from
// (poses, faces, shades, effect animations, items), and the body-part libraries (hair, arms, body),
// one per part and number, loaded on first use and shared by every figure wearing that number until
// the last one lets go. The highest part numbers come from "gfx\type.ini". Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "engine/common/src/list/objlist.h"

class FCFLIB_OSGFXOBJ;

// Body parts, in the order of the part lists.
enum GLOB_PART : int16_t {
  GLOB_PART_HAIR = 0,
  GLOB_PART_ARML = 1,
  GLOB_PART_ARMR = 2,
  GLOB_PART_BODY = 3,
};
constexpr int32_t GLOB_PARTS = 4;
constexpr int32_t GLOB_EFFECTS = 5;

class GLOB_LOADER {
 public:
  // Data files are looked up below `root` ("" = the working directory).
  explicit GLOB_LOADER(std::string root = "");
  // Releases the global libraries, then every part library still held (each logged).
  ~GLOB_LOADER();
  GLOB_LOADER(const GLOB_LOADER&) = delete;
  GLOB_LOADER& operator=(const GLOB_LOADER&) = delete;

  // Loads the global libraries in order (the first failure is logged and ends it; later libraries
  // stay unloaded), then reads the highest part numbers. 0, or -1 when a library cannot be loaded, the
  // configuration cannot be opened or a key is missing.
  int16_t Init();
  // The library of `part` number `number`, loaded when no figure uses it yet; its use count goes up.
  // Null for an unknown part or a library that cannot be loaded (logged).
  FCFLIB_OSGFXOBJ* GetPartLibrary(int16_t part, int16_t number);
  // One user fewer; the library is destroyed when the last one lets go. 0, or -1 when not held.
  int16_t ReleasePartLibrary(int16_t part, int16_t number);
  // Number of figures using `part` number `number` (0 when not loaded).
  int32_t PartUsers(int16_t part, int16_t number) const;

  FCFLIB_OSGFXOBJ* Stand() const { return stand; }
  FCFLIB_OSGFXOBJ* Walk() const { return walk; }
  FCFLIB_OSGFXOBJ* FaceMen() const { return faceMen; }
  FCFLIB_OSGFXOBJ* FaceWomen() const { return faceWomen; }
  FCFLIB_OSGFXOBJ* Jump() const { return jump; }
  FCFLIB_OSGFXOBJ* Shade() const { return shade; }
  // Effect library 0..4, or null.
  FCFLIB_OSGFXOBJ* Effect(int32_t kind) const;
  FCFLIB_OSGFXOBJ* Items() const { return items; }
  // The highest number of `part` from "gfx\type.ini" (0 before Init read it).
  int16_t HighestPart(int16_t part) const;

 private:
  // A library loaded from `name` (8-bit entries unless `sixteenBit`), or null after logging
  // `allocText` or `loadText`.
  FCFLIB_OSGFXOBJ* LoadLibrary(const std::string& name, bool sixteenBit, const char* allocText,
                               const char* loadText) const;
  // The path of a Windows-style data file name below the root.
  std::string PathOf(const std::string& name) const;
  int16_t LoadGlobals();
  int16_t ReadTypes();

  std::string root;
  OBJLIST parts[GLOB_PARTS];
  FCFLIB_OSGFXOBJ* stand = nullptr;
  FCFLIB_OSGFXOBJ* walk = nullptr;
  FCFLIB_OSGFXOBJ* faceMen = nullptr;
  FCFLIB_OSGFXOBJ* faceWomen = nullptr;
  FCFLIB_OSGFXOBJ* jump = nullptr;
  FCFLIB_OSGFXOBJ* shade = nullptr;
  FCFLIB_OSGFXOBJ* effects[GLOB_EFFECTS] = {};
  FCFLIB_OSGFXOBJ* items = nullptr;
  int16_t highest[GLOB_PARTS] = {};
};
