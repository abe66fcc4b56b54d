// The installation journal: writing it, rolling back from it, and the recovery at the next start.
#include "engine/packets/install/install_journal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/platform/plat_dir.h"
#include "engine/platform/plat_file.h"
#include "engine/platform/plat_fsinfo.h"
#include "engine/packets/install/packet_names.h"

namespace {

constexpr const char* kJournal = "parcelo.stg/journal";
constexpr const char* kJournalNew = "parcelo.stg/journal.new";
constexpr const char* kHead = "parcelo installation journal 1";
constexpr const char* kEnd = "end";
constexpr size_t kNameSize = 64;

bool Exists(const char* path) { return PLAT_PathKindOf(path) != PLAT_PATH_MISSING; }

// The folder part of a path ("." without one).
std::string FolderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string(".");
}

// Moves a file and flushes both folders, so that the move is on disk before the next one.
int16_t Move(const char* from, const char* to) {
  if (PLAT_FileRename(from, to) != 0) return -1;
  PLAT_PathSync(FolderOf(from).c_str());
  const std::string folder = FolderOf(to);
  if (folder != FolderOf(from)) PLAT_PathSync(folder.c_str());
  return 0;
}

// A journal read back: its targets and folders, each a host path.
struct ReadJournal {
  std::vector<std::string> targets;
  std::vector<std::string> folders;
};

// Reads the journal; false when it is missing, incomplete or damaged.
bool Read(ReadJournal* out) {
  int32_t size = 0;
  auto* data = static_cast<char*>(FILE_Load(kJournal, nullptr, 0, &size));
  if (!data) return false;
  const std::string text(data, static_cast<size_t>(size));
  BL_DebugFreeMem(data);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // every line, the last one too, ends with '\n'
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kHead || lines.back() != kEnd) return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("file ", 0) == 0 && line.size() > 5) {
      out->targets.push_back(line.substr(5));
    } else if (line.rfind("folder ", 0) == 0 && line.size() > 7) {
      out->folders.push_back(line.substr(7));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void JOURNAL_StagedName(char kind, int32_t index, char* out, size_t size) {
  std::snprintf(out, size, "%s/%c%05d", PACKETNAME_STAGING_FOLDER, kind, static_cast<int>(index));
}

int16_t JOURNAL_Write(const JOURNAL* journal) {
  std::string text = std::string(kHead) + "\n";
  for (int32_t i = 0; i < journal->count; ++i) {
    text += "file " + std::string(journal->targets + static_cast<size_t>(i) * journal->pathSize) + "\n";
  }
  for (int32_t i = 0; i < journal->folderCount; ++i) {
    text += "folder " + std::string(journal->folders + static_cast<size_t>(i) * journal->pathSize) + "\n";
  }
  text += std::string(kEnd) + "\n";
  if (FILE_Save(kJournalNew, text.data(), static_cast<int32_t>(text.size())) != static_cast<int32_t>(text.size()) ||
      PLAT_PathSync(kJournalNew) != 0 || PLAT_FileRename(kJournalNew, kJournal) != 0) {
    return -1;
  }
  return PLAT_PathSync(PACKETNAME_STAGING_FOLDER) == 0 ? 0 : -1;
}

int16_t JOURNAL_Finish() {
  if (PLAT_FileDelete(kJournal) != 0) return -1;
  return PLAT_PathSync(PACKETNAME_STAGING_FOLDER) == 0 ? 0 : -1;
}

int16_t JOURNAL_RollBack(const JOURNAL* journal) {
  int16_t result = 0;
  char staged[kNameSize];
  for (int32_t i = journal->count - 1; i >= 0; --i) {
    const char* target = journal->targets + static_cast<size_t>(i) * journal->pathSize;
    JOURNAL_StagedName('o', i, staged, sizeof staged);
    if (Exists(staged)) {
      // The replaced file goes back over whatever stands in its place.
      if (Move(staged, target) != 0) result = -1;
      continue;
    }
    JOURNAL_StagedName('n', i, staged, sizeof staged);
    // Neither old nor new content staged: the new file was placed where there was none.
    if (!Exists(staged) && PLAT_PathKindOf(target) == PLAT_PATH_FILE) Move(target, staged);
  }
  for (int32_t i = journal->folderCount - 1; i >= 0; --i) {
    PLAT_DirRemove(journal->folders + static_cast<size_t>(i) * journal->pathSize);
  }
  return result;
}

void JOURNAL_RemoveStaging() {
  char pattern[kNameSize];
  std::snprintf(pattern, sizeof pattern, "%s/*", PACKETNAME_STAGING_FOLDER);
  PLAT_DirEntry entry{};
  PLAT_DirSearch* search = PLAT_DirFindFirst(pattern, &entry);
  for (bool more = search != nullptr; more; more = PLAT_DirFindNext(search, &entry) == 0) {
    char path[kNameSize + sizeof entry.name];
    std::snprintf(path, sizeof path, "%s/%s", PACKETNAME_STAGING_FOLDER, entry.name);
    if (!(entry.attributes & PLAT_ATTR_DIRECTORY)) PLAT_FileDelete(path);
  }
  if (search) PLAT_DirFindClose(search);
  PLAT_DirRemove(PACKETNAME_STAGING_FOLDER);
}

JOURNAL_RECOVERY JOURNAL_Recover() {
  const PLAT_PathKind kind = PLAT_PathKindOf(PACKETNAME_STAGING_FOLDER);
  if (kind == PLAT_PATH_MISSING) return JOURNAL_NOTHING_LEFT;
  if (kind != PLAT_PATH_FOLDER) return JOURNAL_KEPT;
  if (!Exists(kJournal)) {
    // Nothing was moved yet, or everything is in place: the staged files are of no use.
    JOURNAL_RemoveStaging();
    return Exists(PACKETNAME_STAGING_FOLDER) ? JOURNAL_KEPT : JOURNAL_CLEARED;
  }
  ReadJournal read;
  if (!Read(&read)) return JOURNAL_KEPT;
  size_t pathSize = 1;
  for (const std::string& path : read.targets) pathSize = path.size() + 1 > pathSize ? path.size() + 1 : pathSize;
  for (const std::string& path : read.folders) pathSize = path.size() + 1 > pathSize ? path.size() + 1 : pathSize;
  std::vector<char> targets(read.targets.size() * pathSize + 1, '\0');
  std::vector<char> folders(read.folders.size() * pathSize + 1, '\0');
  for (size_t i = 0; i < read.targets.size(); ++i) std::memcpy(&targets[i * pathSize], read.targets[i].c_str(), read.targets[i].size());
  for (size_t i = 0; i < read.folders.size(); ++i) std::memcpy(&folders[i * pathSize], read.folders[i].c_str(), read.folders[i].size());
  const JOURNAL journal{static_cast<int32_t>(read.targets.size()), targets.data(),
                        static_cast<int32_t>(read.folders.size()), folders.data(), pathSize};
  if (JOURNAL_RollBack(&journal) != 0) return JOURNAL_KEPT;
  // Every target is as before the packet: the journal goes last.
  if (JOURNAL_Finish() != 0) return JOURNAL_KEPT;
  JOURNAL_RemoveStaging();
  return JOURNAL_ROLLED_BACK;
}
