// The download folder of the update client.
#include "parcelo_client/client/src/download_folder.h"

#include <cstdio>

#include "engine/platform/plat_dir.h"
#include "engine/platform/plat_file.h"
#include "engine/platform/plat_fsinfo.h"
#include "engine/packets/install/packet_names.h"

namespace {

// Size of the search pattern and of each file path; a file whose full path does not fit makes
// DOWNLOADS_Path fail and counts as a file that stays.
constexpr size_t kPathSize = 512;

// Deletes every plain file in the folder; 0, or -1 when one stays.
int16_t DeleteFiles() {
  char pattern[kPathSize];
  std::snprintf(pattern, sizeof pattern, "%s/*", PACKETNAME_DOWNLOAD_FOLDER);
  PLAT_DirEntry entry{};
  PLAT_DirSearch* search = PLAT_DirFindFirst(pattern, &entry);
  int16_t result = 0;
  // The first entry comes from PLAT_DirFindFirst, and PLAT_DirFindNext is called only for the ones
  // after it; a null search skips the loop and leaves the result at 0.
  for (bool more = search != nullptr; more; more = PLAT_DirFindNext(search, &entry) == 0) {
    // Subfolders are left in place; only plain files are deleted.
    if (entry.attributes & PLAT_ATTR_DIRECTORY) continue;
    char path[kPathSize];
    // A failure marks the result -1, but the loop goes on, so the other files are still deleted.
    if (DOWNLOADS_Path(entry.name, path, sizeof path) != 0 || PLAT_FileDelete(path) != 0) result = -1;
  }
  if (search) PLAT_DirFindClose(search);
  return result;
}

}  // namespace

int16_t DOWNLOADS_Prepare() {
  switch (PLAT_PathKindOf(PACKETNAME_DOWNLOAD_FOLDER)) {
    case PLAT_PATH_MISSING:
      // A missing folder only needs to be made; there is nothing to empty.
      return PLAT_DirMake(PACKETNAME_DOWNLOAD_FOLDER) == 0 ? 0 : -1;
    case PLAT_PATH_FOLDER:
      return DeleteFiles();
    // Any other kind of path, such as a plain file with the folder's name, gives -1 and is left
    // untouched.
    default:
      return -1;
  }
}

int16_t DOWNLOADS_Path(const char* name, char* out, size_t size) {
  const int written = std::snprintf(out, size, "%s/%s", PACKETNAME_DOWNLOAD_FOLDER, name);
  // snprintf returns the length it would have written, so a value equal to or above `size` means
  // the path was cut. For example, a 10-character folder, '/' and a 5-character name make 16
  // characters; with size 16 there is no room for the terminator, and the result is -1.
  return written >= 0 && static_cast<size_t>(written) < size ? 0 : -1;
}

void DOWNLOADS_Remove() {
  // When the path is missing or is not a folder, nothing is touched.
  if (PLAT_PathKindOf(PACKETNAME_DOWNLOAD_FOLDER) != PLAT_PATH_FOLDER) return;
  DeleteFiles();
  PLAT_DirRemove(PACKETNAME_DOWNLOAD_FOLDER);
}
