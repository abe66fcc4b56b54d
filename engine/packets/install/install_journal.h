// The journal of an installation, which makes it safe against a kill or a power loss. Before the
// first file of a packet is moved into place, the journal "parcelo.stg/journal" names the target of
// every staged file (in file-list order) and the folders the placing may make; it is flushed to disk
// together with the staged files. While it exists the installation can be rolled back from what the
// staging folder holds: "oNNNNN" is the replaced file of target NNNNN, "nNNNNN" new content not yet
// placed. It is deleted only once every file is in place. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// The targets and folders of one installation.
struct JOURNAL {
  int32_t count = 0;          // targets
  const char* targets = nullptr;  // count host paths of `pathSize` bytes each
  int32_t folderCount = 0;
  const char* folders = nullptr;  // folders that did not exist, parents before children
  size_t pathSize = 0;
};

// A staged file: the new content (`kind` 'n') or the replaced file ('o') of target `index`.
void JOURNAL_StagedName(char kind, int32_t index, char* out, size_t size);
// Writes and flushes the journal (through a temporary name, so that it is complete or absent); 0 or -1.
int16_t JOURNAL_Write(const JOURNAL* journal);
// Deletes the journal and flushes the staging folder: from here on the installation is done; 0 or -1.
int16_t JOURNAL_Finish();
// Puts the installation back as the staging folder tells, newest target first: every replaced file
// back in place, every placed new file back into the staging folder, the folders made removed. 0, or
// -1 when a replaced file could not be put back (the staging folder then holds its only copy).
int16_t JOURNAL_RollBack(const JOURNAL* journal);
// Deletes every file in the staging folder and the folder.
void JOURNAL_RemoveStaging();

// What the next start found of an interrupted installation.
enum JOURNAL_RECOVERY : int16_t {
  JOURNAL_NOTHING_LEFT = 0,  // no staging folder
  JOURNAL_ROLLED_BACK = 1,   // a complete journal: the installation was put back as before the packet
  JOURNAL_CLEARED = 2,       // no journal (killed while unpacking, or after the last file was placed)
  JOURNAL_KEPT = 3,          // the rollback failed or the journal is damaged: the folder stays
};
// Recovers from a staging folder left behind by an interrupted run.
JOURNAL_RECOVERY JOURNAL_Recover();
