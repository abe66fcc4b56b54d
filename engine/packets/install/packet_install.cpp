// Installing a packet: open and read its file list, check every target name, unpack and check
// every file into the staging folder, then move the files into place (or everything back).
#include "engine/packets/install/packet_install.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/misc/crc.h"
#include "engine/common/src/pack/korpack.h"
#include "engine/common/src/pack/le32.h"
#include "engine/extended/src/fcflib.h"
#include "engine/platform/plat_dir.h"
#include "engine/platform/plat_file.h"
#include "engine/platform/plat_fsinfo.h"
#include "engine/platform/plat_path.h"
#include "engine/packets/install/install_journal.h"
#include "engine/packets/install/packet_names.h"

namespace {

constexpr size_t kPathSize = 1024;
// Folders a target may need created: one per component of a 63-character name at most.
constexpr int32_t kMaxNewFolders = static_cast<int32_t>(FLISTE_NAME_SIZE) / 2;

// The test hook that stops an installation as a kill would (null: none), and the steps counted.
bool (*g_stepHook)(int32_t step) = nullptr;

// True when the resolved path `real` is the folder `folder` or lies below it.
bool IsWithin(const char* real, const char* folder) {
  const size_t length = std::strlen(folder);
  if (std::strncmp(real, folder, length) != 0) return false;
  return real[length] == '\0' || real[length] == '/' || (length > 0 && folder[length - 1] == '/');
}

// One installation run over one packet.
class Installation {
 public:
  explicit Installation(PKTINST_REPORT* report) : report_(report) {
    report_->fault = PKTINST_DONE;
    report_->name[0] = '\0';
  }
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  PKTINST_FAULT Run(const char* packetFile);

 private:
  PKTINST_FAULT Open(const char* packetFile);
  PKTINST_FAULT MakeStaging();
  PKTINST_FAULT CheckTarget(int32_t index);
  PKTINST_FAULT Stage(int32_t index);
  PKTINST_FAULT Place(int32_t index);
  // Flushes the staged files, plans the folders the placing may make and writes the journal.
  PKTINST_FAULT WriteJournal();
  // Commits a finished (or rolled back) installation and removes the staging folder.
  void Close();
  // Counts a step that changes the disk; true (the run stops, as if killed) when the hook says so.
  bool Stop();
  // Records the fault and the file concerned (none for a negative index).
  PKTINST_FAULT Fail(PKTINST_FAULT fault, int32_t index);

  char* Target(int32_t index) { return targets_ + static_cast<size_t>(index) * kPathSize; }
  const FLISTE_ENTRY& Entry(int32_t index) const { return flat_->entries[index]; }

  PKTINST_REPORT* report_;
  FCFLIB_BASE* library_ = nullptr;
  FListe* list_ = nullptr;
  FLISTE_FLAT* flat_ = nullptr;
  char* targets_ = nullptr;       // host path of every file
  char* newFolders_ = nullptr;    // folders the placing may make, parents first
  int32_t newFolderCount_ = 0;
  int32_t newFolderCapacity_ = 0;
  JOURNAL journal_{};
  int32_t steps_ = 0;
  bool staging_ = false;          // the staging folder was made by this run
  bool journaled_ = false;        // the journal was written
  bool keepStaging_ = false;      // a replaced file could not be put back: the folder holds its only copy
  bool stopped_ = false;          // stopped by the test hook: everything stays as it is
  char rootReal_[kPathSize] = {};
  char stagingReal_[kPathSize] = {};
  char downloadReal_[kPathSize] = {};  // "" when there is no download folder
};

Installation::~Installation() {
  for (void* block : {static_cast<void*>(newFolders_), static_cast<void*>(targets_)}) {
    if (block) BL_DebugFreeMem(block);
  }
  FLISTE_FreeFlat(flat_);
  delete list_;
  delete library_;
}

bool Installation::Stop() {
  if (!stopped_ && g_stepHook && g_stepHook(++steps_)) stopped_ = true;
  return stopped_;
}

PKTINST_FAULT Installation::Fail(PKTINST_FAULT fault, int32_t index) {
  report_->fault = fault;
  if (index >= 0) std::snprintf(report_->name, sizeof report_->name, "%s", Entry(index).name);
  return fault;
}

PKTINST_FAULT Installation::Open(const char* packetFile) {
  library_ = BL_NEW FCFLIB_BASE();
  list_ = BL_NEW FListe();
  if (!library_ || !list_) return Fail(PKTINST_NO_MEMORY, -1);
  if (library_->Load(packetFile, FCFLIB_LOAD_RAW) != 0) return Fail(PKTINST_NOT_LOADED, -1);
  const void* record = library_->Get(0);
  const int64_t available = record ? library_->BytesFrom(record) : -1;
  if (available < 0 || available > UINT32_MAX ||
      list_->FillFromRecord(record, static_cast<uint32_t>(available)) != 0) {
    return Fail(PKTINST_BAD_LIST, -1);
  }
  flat_ = list_->MakeFlat();
  const size_t count = flat_ ? static_cast<size_t>(flat_->count) : 0;
  if (!flat_) return Fail(PKTINST_NO_MEMORY, -1);
  newFolderCapacity_ = static_cast<int32_t>(count) * kMaxNewFolders;
  targets_ = static_cast<char*>(BL_GETMEM(count * kPathSize + 1));
  newFolders_ = static_cast<char*>(BL_GETMEM(static_cast<size_t>(newFolderCapacity_) * kPathSize + 1));
  if (!targets_ || !newFolders_) return Fail(PKTINST_NO_MEMORY, -1);
  journal_ = JOURNAL{static_cast<int32_t>(count), targets_, 0, newFolders_, kPathSize};
  return PKTINST_DONE;
}

PKTINST_FAULT Installation::MakeStaging() {
  if (PLAT_RealPath(".", rootReal_, sizeof rootReal_) != 0) return Fail(PKTINST_NOT_STAGED, -1);
  if (PLAT_RealPath(PKTINST_STAGING_FOLDER, stagingReal_, sizeof stagingReal_) == 0) {
    return Fail(PKTINST_STAGING_LEFT, -1);
  }
  if (Stop()) return PKTINST_STOPPED;
  if (PLAT_DirMake(PKTINST_STAGING_FOLDER) != 0) return Fail(PKTINST_NOT_STAGED, -1);
  staging_ = true;
  if (PLAT_RealPath(PKTINST_STAGING_FOLDER, stagingReal_, sizeof stagingReal_) != 0) {
    return Fail(PKTINST_NOT_STAGED, -1);
  }
  if (PLAT_RealPath(PACKETNAME_DOWNLOAD_FOLDER, downloadReal_, sizeof downloadReal_) != 0) downloadReal_[0] = '\0';
  return PKTINST_DONE;
}

PKTINST_FAULT Installation::CheckTarget(int32_t index) {
  const char* name = Entry(index).name;
  char* target = Target(index);
  if (PACKETNAME_Problem(name) || PLAT_MapPath(name, target, kPathSize) != 0) return Fail(PKTINST_BAD_NAME, index);
  // The deepest folder on the way that exists already, followed through any links, must lie inside
  // the installation and outside the staging and download folders; what is missing below it is made
  // as folders.
  char folder[kPathSize] = ".";
  for (const char* slash = std::strchr(target, '/'); slash; slash = std::strchr(slash + 1, '/')) {
    char candidate[kPathSize];
    std::snprintf(candidate, sizeof candidate, "%.*s", static_cast<int>(slash - target), target);
    if (PLAT_PathKindOf(candidate) == PLAT_PATH_MISSING) break;
    std::memcpy(folder, candidate, sizeof folder);
  }
  char real[kPathSize];
  const bool inside = PLAT_RealPath(folder, real, sizeof real) == 0 && PLAT_PathKindOf(real) == PLAT_PATH_FOLDER &&
                      IsWithin(real, rootReal_) && !IsWithin(real, stagingReal_) &&
                      !(downloadReal_[0] && IsWithin(real, downloadReal_));
  const PLAT_PathKind kind = PLAT_PathKindOf(target);
  if (!inside || kind == PLAT_PATH_FOLDER || kind == PLAT_PATH_OTHER) return Fail(PKTINST_BAD_NAME, index);
  return PKTINST_DONE;
}

PKTINST_FAULT Installation::Stage(int32_t index) {
  const FLISTE_ENTRY& entry = Entry(index);
  const void* block = library_->Get(index + 1);
  const int64_t available = block ? library_->BytesFrom(block) : -1;
  if (available < KORPACK_HEADER_SIZE || available > UINT32_MAX) return Fail(PKTINST_NOT_UNPACKED, index);
  // The header's length is compared first, so a damaged one cannot ask for a huge buffer.
  const uint32_t announced = LE32_Get(static_cast<const uint8_t*>(block) + KORPACK_OFS_UNPACKED_LENGTH);
  if (entry.size < 0 || announced != static_cast<uint32_t>(entry.size)) return Fail(PKTINST_MISMATCH, index);
  uint32_t length = 0;
  void* data = KORPACK_Unpack(block, static_cast<uint32_t>(available), nullptr, 0, &length);
  if (!data) return Fail(PKTINST_NOT_UNPACKED, index);
  PKTINST_FAULT fault = PKTINST_DONE;
  char staged[kPathSize];
  JOURNAL_StagedName('n', index, staged, sizeof staged);
  if (length != static_cast<uint32_t>(entry.size) || CRC32_Block(data, length) != entry.crc) {
    fault = Fail(PKTINST_MISMATCH, index);
  } else if (Stop()) {
    fault = PKTINST_STOPPED;
  } else if (FILE_Save(staged, data, static_cast<int32_t>(length)) != static_cast<int32_t>(length)) {
    fault = Fail(PKTINST_NOT_STAGED, index);
  }
  BL_DebugFreeMem(data);
  return fault;
}

PKTINST_FAULT Installation::WriteJournal() {
  char staged[kPathSize];
  for (int32_t i = 0; i < flat_->count; ++i) {
    JOURNAL_StagedName('n', i, staged, sizeof staged);
    if (PLAT_PathSync(staged) != 0) return Fail(PKTINST_NOT_STAGED, i);
  }
  // Every folder on the way to a target that is missing now may be made while placing.
  for (int32_t i = 0; i < flat_->count; ++i) {
    char* target = Target(i);
    for (char* slash = std::strchr(target, '/'); slash; slash = std::strchr(slash + 1, '/')) {
      *slash = '\0';
      bool planned = PLAT_PathKindOf(target) != PLAT_PATH_MISSING;
      for (int32_t f = 0; !planned && f < newFolderCount_; ++f) {
        planned = std::strcmp(newFolders_ + static_cast<size_t>(f) * kPathSize, target) == 0;
      }
      if (!planned && newFolderCount_ < newFolderCapacity_) {
        std::memcpy(newFolders_ + static_cast<size_t>(newFolderCount_++) * kPathSize, target, kPathSize);
      }
      *slash = '/';
    }
  }
  journal_.folderCount = newFolderCount_;
  if (Stop()) return PKTINST_STOPPED;
  if (JOURNAL_Write(&journal_) != 0) return Fail(PKTINST_NOT_STAGED, -1);
  journaled_ = true;
  return PKTINST_DONE;
}

PKTINST_FAULT Installation::Place(int32_t index) {
  char* target = Target(index);
  // Files placed before may stand where this one needs a folder, or the other way round.
  for (char* slash = std::strchr(target, '/'); slash; slash = std::strchr(slash + 1, '/')) {
    *slash = '\0';
    const PLAT_PathKind kind = PLAT_PathKindOf(target);
    bool ready = kind == PLAT_PATH_FOLDER || kind == PLAT_PATH_LINK;
    if (kind == PLAT_PATH_MISSING) {
      if (Stop()) return PKTINST_STOPPED;
      ready = PLAT_DirMake(target) == 0;
    }
    *slash = '/';
    if (!ready) return Fail(PKTINST_NOT_PLACED, index);
  }
  const PLAT_PathKind kind = PLAT_PathKindOf(target);
  if (kind == PLAT_PATH_FOLDER || kind == PLAT_PATH_OTHER) return Fail(PKTINST_NOT_PLACED, index);
  char staged[kPathSize];
  // Each move is flushed before the next, so that a power loss cannot keep a later move without an
  // earlier one.
  if (kind != PLAT_PATH_MISSING) {
    JOURNAL_StagedName('o', index, staged, sizeof staged);
    if (Stop()) return PKTINST_STOPPED;
    if (PLAT_FileRename(target, staged) != 0) return Fail(PKTINST_NOT_PLACED, index);
    PLAT_PathSync(PKTINST_STAGING_FOLDER);
  }
  JOURNAL_StagedName('n', index, staged, sizeof staged);
  if (Stop()) return PKTINST_STOPPED;
  if (PLAT_FileRename(staged, target) != 0) return Fail(PKTINST_NOT_PLACED, index);
  const char* slash = std::strrchr(target, '/');
  const std::string folder = slash ? std::string(target, static_cast<size_t>(slash - target)) : std::string(".");
  PLAT_PathSync(folder.c_str());
  PLAT_PathSync(PKTINST_STAGING_FOLDER);
  return PKTINST_DONE;
}

void Installation::Close() {
  if (stopped_ || !staging_ || keepStaging_) return;
  // The journal goes first: from then on the targets are as the run left them.
  if (journaled_) {
    if (Stop()) return;
    JOURNAL_Finish();
  }
  if (Stop()) return;
  JOURNAL_RemoveStaging();
}

PKTINST_FAULT Installation::Run(const char* packetFile) {
  PKTINST_FAULT fault = Open(packetFile);
  if (fault == PKTINST_DONE) fault = MakeStaging();
  for (int32_t i = 0; fault == PKTINST_DONE && i < flat_->count; ++i) fault = CheckTarget(i);
  for (int32_t i = 0; fault == PKTINST_DONE && i < flat_->count; ++i) fault = Stage(i);
  if (fault == PKTINST_DONE) fault = WriteJournal();
  for (int32_t i = 0; fault == PKTINST_DONE && i < flat_->count; ++i) fault = Place(i);
  // Should a replaced file not go back, the staging folder and its journal stay: they hold the only
  // copy, and the next start tries again.
  if (fault != PKTINST_DONE && !stopped_ && journaled_ && JOURNAL_RollBack(&journal_) != 0) keepStaging_ = true;
  Close();
  return stopped_ ? PKTINST_STOPPED : fault;
}

}  // namespace

void PKTINST_SetStepHook(bool (*hook)(int32_t step)) { g_stepHook = hook; }

PKTINST_FAULT PKTINST_Install(const char* packetFile, PKTINST_REPORT* report) {
  Installation installation(report);
  return installation.Run(packetFile);
}
