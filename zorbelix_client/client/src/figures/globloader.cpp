/*
 * Loads and owns the shared figure libraries and a pool of body-part libraries counted by users.
 * Init loads the fixed libraries in a set order, then reads the highest part numbers from the type
 * configuration. Figures then borrow part libraries with GetPartLibrary and hand them back with
 * ReleasePartLibrary; the pool keeps one entry per part and number, each with a user count. The
 * destructor frees everything still held.
 */
#include "zorbelix_client/client/src/figures/globloader.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"

namespace {

// Passed unchanged to every library load.
constexpr uint32_t kLoadFlags = 9;
// Indexed by GLOB_PART: the folder word in a part library's path, and its key in the type_data
// section.
const char* const kPartWords[GLOB_PARTS] = {"hair", "arml", "armr", "body"};
const char* const kMaxKeys[GLOB_PARTS] = {"hair_max", "arml_max", "armr_max", "body_max"};

// One loaded body-part library and the number of figures using it.
class PART_ENTRY : public OBJNODE {
 public:
  // Starts with one user, since an entry is created only for the figure that first asks for it.
  PART_ENTRY(int16_t number, FCFLIB_OSGFXOBJ* library) : number(number), library(library) {}
  // Deleting an entry destroys its library, so a part library is freed by unlinking and deleting
  // its entry.
  ~PART_ENTRY() override { delete library; }
  // The key is read as an int16_t part number; nonzero means a match.
  int32_t Matches(const void* key) const override { return number == *static_cast<const int16_t*>(key); }

  int16_t number;
  FCFLIB_OSGFXOBJ* library;  // owned
  int32_t users = 1;
};

// Linear search that returns the first entry with the number; GetPartLibrary adds a number only
// when no entry has it yet.
PART_ENTRY* FindEntry(const OBJLIST& list, int16_t number) {
  for (OBJNODE* node = list.first; node != nullptr; node = node->next) {
    if (node->Matches(&number) != 0) return static_cast<PART_ENTRY*>(node);
  }
  return nullptr;
}

bool ValidPart(int16_t part) { return part >= 0 && part < GLOB_PARTS; }

}  // namespace

GLOB_LOADER::GLOB_LOADER(std::string root) : root(std::move(root)) {
  for (OBJLIST& list : parts) OBJLIST_Init(&list);
}

GLOB_LOADER::~GLOB_LOADER() {
  // Deleting a library that was never loaded does nothing, since delete of a null pointer is a
  // no-op, so this also holds after a partly failed Init.
  delete stand;
  delete walk;
  delete faceMen;
  delete faceWomen;
  delete jump;
  delete shade;
  for (int32_t i = 0; i < GLOB_EFFECTS; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "gfx\\anim\\%02d.bcf", static_cast<int>(i));
    LOG_Printf(nullptr, LOG_INFO, "Anim_lib: %s", name);
    delete effects[i];
  }
  delete items;
  // Part libraries still held are destroyed whatever their user count.
  for (OBJLIST& list : parts) {
    while (list.first != nullptr) {
      OBJNODE* entry = list.first;
      OBJLIST_Unlink(&list, entry);
      delete entry;
      LOG_Write(nullptr, LOG_INFO, "LIBLIST OBJECT DELETED");
    }
  }
  LOG_Write(nullptr, LOG_INFO, "Zorbelix GLOBALLOADER: Object destroyed: OK");
}

// Example: root "data" and "gfx\Stand.bcf" give "data\gfx\Stand.bcf"; an empty root leaves the
// name unchanged.
std::string GLOB_LOADER::PathOf(const std::string& name) const { return root.empty() ? name : root + "\\" + name; }

FCFLIB_OSGFXOBJ* GLOB_LOADER::LoadLibrary(const std::string& name, bool sixteenBit, const char* allocText,
                                          const char* loadText) const {
  auto* library = BL_NEW FCFLIB_OSGFXOBJ;
  if (library == nullptr) {
    LOG_Write(nullptr, LOG_ERROR, allocText);
    return nullptr;
  }
  const std::string path = PathOf(name);
  // A nonzero result is a failed load, after which the half-built library is deleted.
  const int16_t loaded = sixteenBit ? library->Load(path.c_str(), kLoadFlags) : library->Load8(path.c_str(), kLoadFlags);
  if (loaded != 0) {
    LOG_Write(nullptr, LOG_ERROR, loadText);
    delete library;
    return nullptr;
  }
  return library;
}

int16_t GLOB_LOADER::Init() {
  // A failed library load skips reading the types, so the highest part numbers stay 0.
  if (LoadGlobals() != 0) return -1;
  return ReadTypes();
}

int16_t GLOB_LOADER::LoadGlobals() {
  // Each failure ends the sequence; libraries loaded before it stay held until the destructor
  // frees them.
  stand = LoadLibrary("gfx\\Stand.bcf", false, "ZORBELIX GlobalLoader: Cannot alloc stand library.",
                      "ZORBELIX GlobalLoader: Cannot load stand library.");
  if (stand == nullptr) return -1;
  walk = LoadLibrary("gfx\\Walk.bcf", false, "ZORBELIX GlobalLoader: Cannot alloc walk library.",
                     "ZORBELIX GlobalLoader: Cannot load walk library.");
  if (walk == nullptr) return -1;
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX: try to load face library...");
  faceMen = LoadLibrary("gfx\\Mnface.bcf", false, "ZORBELIX GlobalLoader: Cannot alloc face library.",
                        "ZORBELIX GlobalLoader: Cannot load face library.");
  if (faceMen == nullptr) return -1;
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX GlobalLoader: face library loader.");
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX: try to load face library...");
  faceWomen = LoadLibrary("gfx\\Fnface.bcf", false, "ZORBELIX GlobalLoader: Cannot alloc facew library.",
                          "ZORBELIX GlobalLoader: Cannot load facew library.");
  if (faceWomen == nullptr) return -1;
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX GlobalLoader: facew library loader.");
  jump = LoadLibrary("gfx\\Jump.bcf", false, "ZORBELIX GlobalLoader: Cannot alloc jump library.",
                     "ZORBELIX GlobalLoader: Cannot load jump library.");
  if (jump == nullptr) return -1;
  // The only library loaded with 16-bit entries.
  shade = LoadLibrary("gfx\\shades.bcf", true, "ZORBELIX GlobalLoader: Cannot alloc shade library.",
                      "ZORBELIX GlobalLoader: Cannot load shade library.");
  if (shade == nullptr) return -1;
  for (int32_t i = 0; i < GLOB_EFFECTS; ++i) {
    char name[32];
    // Effect libraries come from numbered files: kind 3 is "gfx\anim\03.bcf".
    std::snprintf(name, sizeof name, "gfx\\anim\\%02d.bcf", static_cast<int>(i));
    effects[i] = LoadLibrary(name, false, "ZORBELIX GlobalLoader: Cannot alloc anim library.",
                             "ZORBELIX GlobalLoader: Cannot load anim library.");
    if (effects[i] == nullptr) return -1;
    LOG_Write(nullptr, LOG_INFO, "ZORBELIX GlobalLoader: Load anim library.");
  }
  items = LoadLibrary("gfx//items.bcf", false, "ZORBELIX GlobalLoader: Cannot alloc item library.",
                      "ZORBELIX GlobalLoader: Cannot load item library.");
  if (items == nullptr) return -1;
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX GlobalLoader: Load item library.");
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX GlobalLoader: Global librarys loaded.");
  return 0;
}

int16_t GLOB_LOADER::ReadTypes() {
  CFG* config = CFG_Open(PathOf("gfx\\type.ini").c_str());
  if (config == nullptr) {
    LOG_Write(nullptr, LOG_ERROR, "ZORBELIX GlobalLoader: Cannot open gfx\\type.ini.");
    return -1;
  }
  int16_t result = 0;
  // A missing key is logged and skipped rather than ending the loop, so each missing key shows in
  // the log and its highest number keeps its previous value.
  for (int32_t part = 0; part < GLOB_PARTS; ++part) {
    const char* value = CFG_Get(config, "type_data", kMaxKeys[part]);
    if (value == nullptr) {
      LOG_Printf(nullptr, LOG_ERROR, "ZORBELIX GlobalLoader: gfx\\type.ini has no %s.", kMaxKeys[part]);
      result = -1;
      continue;
    }
    // atoi gives 0 for text that does not start with a number.
    highest[part] = static_cast<int16_t>(std::atoi(value));
  }
  // Closed on every path after a successful open, also when keys were missing.
  CFG_Close(config);
  return result;
}

FCFLIB_OSGFXOBJ* GLOB_LOADER::GetPartLibrary(int16_t part, int16_t number) {
  if (!ValidPart(part)) return nullptr;
  // A library that is already loaded is shared: only its count goes up.
  if (PART_ENTRY* entry = FindEntry(parts[part], number)) {
    ++entry->users;
    return entry->library;
  }
  char name[64];
  // Example: left arm number 7 is read from "gfx\typen\arml\7.bcf".
  std::snprintf(name, sizeof name, "gfx\\typen\\%s\\%d.bcf", kPartWords[part], static_cast<int>(number));
  FCFLIB_OSGFXOBJ* library =
      LoadLibrary(name, false, "ZORBELIX: Cannot alloc type library.", "ZORBELIX: Cannot load type library.");
  // Nothing is listed after a failed load, so a later call tries the file again.
  if (library == nullptr) return nullptr;
  LOG_Write(nullptr, LOG_INFO, "ZORBELIX: Type library loaded.");
  auto* entry = BL_NEW PART_ENTRY(number, library);
  OBJLIST_Append(&parts[part], entry);
  return library;
}

int16_t GLOB_LOADER::ReleasePartLibrary(int16_t part, int16_t number) {
  if (!ValidPart(part)) return -1;
  PART_ENTRY* entry = FindEntry(parts[part], number);
  if (entry == nullptr) return -1;
  // Other figures still use it, so the library stays loaded.
  if (--entry->users > 0) return 0;
  // The last user is gone: deleting the entry destroys its library, and a later GetPartLibrary
  // loads the file again.
  OBJLIST_Unlink(&parts[part], entry);
  delete entry;
  LOG_Write(nullptr, LOG_INFO, "GFXLIBLIST OBJECT DELETED");
  return 0;
}

int32_t GLOB_LOADER::PartUsers(int16_t part, int16_t number) const {
  if (!ValidPart(part)) return 0;
  const PART_ENTRY* entry = FindEntry(parts[part], number);
  // No entry means the library is not loaded, reported as 0 users.
  return entry != nullptr ? entry->users : 0;
}

FCFLIB_OSGFXOBJ* GLOB_LOADER::Effect(int32_t kind) const {
  return kind >= 0 && kind < GLOB_EFFECTS ? effects[kind] : nullptr;
}

int16_t GLOB_LOADER::HighestPart(int16_t part) const { return ValidPart(part) ? highest[part] : 0; }
