// bcftool: building, listing and extracting BCF containers through the engine's container code.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/extended/src/fcf_bcf.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/extended/src/fcflib.h"
#include "tools/bcftool/commands.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"

namespace {

// Offset and size of every entry; the size reaches to the next higher entry or the data end.
struct EntrySpan {
  uint32_t offset;
  uint32_t size;
};

// Builds one span per entry in table order. A sorted copy of the offsets lets each entry find the
// nearest strictly greater offset, which ends its size; the highest offset runs to `dataEnd`. For
// example, offsets 0, 40, 10 with a data end of 60 give sizes 10, 20, 30.
std::vector<EntrySpan> Spans(const PTRARY& offsets, uint32_t dataEnd) {
  std::vector<uint32_t> sorted;
  for (int32_t i = 0; i < offsets.Size(); ++i) sorted.push_back(FCF_ListOffset(&offsets, i));
  std::sort(sorted.begin(), sorted.end());
  std::vector<EntrySpan> spans;
  for (int32_t i = 0; i < offsets.Size(); ++i) {
    const uint32_t offset = FCF_ListOffset(&offsets, i);
    // upper_bound skips offsets equal to this one, so two entries that share an offset both
    // measure to the next distinct offset instead of getting size 0.
    const auto next = std::upper_bound(sorted.begin(), sorted.end(), offset);
    spans.push_back({offset, (next == sorted.end() ? dataEnd : *next) - offset});
  }
  return spans;
}

// Loads the entry table of a container; null when it cannot be read (reported).
PTRARY* LoadTable(const char* container, uint32_t* dataEnd) {
  // `dataEnd` is filled by the table loader and is only meaningful when a table comes back.
  PTRARY* offsets = FCF_LoadBCFTable(container, dataEnd);
  if (!offsets) ToolEnv_Fail(std::string("cannot read the container ") + container);
  return offsets;
}

}  // namespace

int BcfBuild(const char* output, int fileCount, char** files) {
  std::vector<void*> blocks;
  std::vector<uint32_t> sizes;
  for (int i = 0; i < fileCount; ++i) {
    // Every input is checked against the output before any file is loaded, so a bad argument stops
    // the command before anything is read or written.
    if (!ToolArgs_Distinct(output, files[i])) return 1;
  }
  int status = 0;
  // The loop stops at the first failing file because `status` turns nonzero.
  for (int i = 0; i < fileCount && status == 0; ++i) {
    int32_t size = 0;
    void* block = FILE_Load(files[i], nullptr, 0, &size);
    if (!block) {
      ToolEnv_Fail(std::string("cannot read ") + files[i]);
      status = 1;
    } else if (size == 0) {
      // The block is not pushed into `blocks`, so it has to be freed here.
      BL_DebugFreeMem(block);
      ToolEnv_Fail(std::string("cannot store the empty file ") + files[i] + " as an entry");
      status = 1;
    } else {
      blocks.push_back(block);
      sizes.push_back(static_cast<uint32_t>(size));
    }
  }
  // The container is written only when every file loaded. The block and size arrays then run in
  // parallel, one element per input and in argument order. With no input files, a container with
  // zero entries is written.
  if (status == 0 && FCF_SaveBCF(output, blocks.data(), sizes.data(), static_cast<int32_t>(blocks.size())) != 0) {
    status = ToolEnv_Fail(std::string("cannot write ") + output);
  }
  // Loaded blocks are freed on every path, including after a failure part way through the inputs.
  for (void* block : blocks) BL_DebugFreeMem(block);
  return status;
}

int BcfList(const char* container) {
  uint32_t dataEnd = 0;
  PTRARY* offsets = LoadTable(container, &dataEnd);
  if (!offsets) return 1;
  std::printf("entries: %d, data part: %u bytes\n", static_cast<int>(offsets->Size()), static_cast<unsigned>(dataEnd));
  std::printf("%6s %10s %10s\n", "index", "offset", "size");
  int index = 0;
  for (const EntrySpan& span : Spans(*offsets, dataEnd)) {
    std::printf("%6d %10u %10u\n", index++, static_cast<unsigned>(span.offset), static_cast<unsigned>(span.size));
  }
  // The table is only needed to compute the spans. It is deleted once the listing is printed.
  delete offsets;
  return 0;
}

int BcfExtract(const char* container, const char* indexText, const char* output) {
  int32_t index = 0;
  // Both argument checks happen before the container is opened.
  if (!ToolArgs_ParseIndex(indexText, &index) || !ToolArgs_Distinct(output, container)) return 1;
  uint32_t dataEnd = 0;
  PTRARY* offsets = LoadTable(container, &dataEnd);
  if (!offsets) return 1;
  const std::vector<EntrySpan> spans = Spans(*offsets, dataEnd);
  // `spans` holds copies of the offsets and sizes, so the table can go before the entry is loaded.
  delete offsets;
  // Only the upper bound is checked here; the range of values the index can take comes from
  // ToolArgs_ParseIndex.
  if (index >= static_cast<int32_t>(spans.size())) {
    return ToolEnv_Fail("the container has no entry " + std::to_string(index) + " (it has " +
                        std::to_string(spans.size()) + ")");
  }
  FCFLIB_BASE library;
  // The container is loaded a second time through the library to reach the entry's bytes. The
  // table load above only supplied the offsets.
  if (library.Load(container, FCFLIB_LOAD_RAW) != 0) {
    return ToolEnv_Fail(std::string("cannot load the container ") + container);
  }
  // The number of bytes written is the span size, the distance to the next higher offset, not a
  // size stored for the entry.
  const uint32_t size = spans[static_cast<size_t>(index)].size;
  if (FILE_Save(output, library.Get(index), static_cast<int32_t>(size)) < 0) {
    return ToolEnv_Fail(std::string("cannot write ") + output);
  }
  return 0;
}
