// grotool's commands on files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_write.h"
#include "tools/grotool/commands.h"
#include "tools/grotool/gro_convert.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"

namespace {

// Reads "X,Y" (each -32768..32767); false when it is not that.
bool ReadPair(const char* text, int16_t* x, int16_t* y) {
  // The trailing %c makes sscanf return 3 when anything follows the second number, which is then
  // refused. "3,4" gives 2; "3,4x" and "3,4 " give 3. The range is checked in int before
  // narrowing.
  int a = 0, b = 0;
  char end = 0;
  if (std::sscanf(text, "%d,%d%c", &a, &b, &end) != 2 || a < INT16_MIN || a > INT16_MAX || b < INT16_MIN ||
      b > INT16_MAX) {
    return false;
  }
  *x = static_cast<int16_t>(a);
  *y = static_cast<int16_t>(b);
  return true;
}

// Reads a PNG file and builds its block; empty after reporting a failure.
std::vector<uint8_t> BlockOf(const char* png, const char* place, const char* ref, bool sixteen) {
  PLAT_PngImage picture{};
  char reason[256] = "";
  if (PLAT_PngRead(png, &picture, reason, sizeof reason) != 0) {
    ToolEnv_Fail(std::string(png) + ": " + reason);
    return {};
  }
  GRO_PLACE where{};
  // The PNG's note is read first, so a given --pos or --ref overrides it. With no note, the zeroed
  // `where` gives position 0,0 and no reference point.
  GRO_ReadPlaceNote(picture.note, &where);
  std::vector<uint8_t> block;
  std::string error;
  if (place && !ReadPair(place, &where.x, &where.y)) {
    ToolEnv_Fail(std::string("--pos expects X,Y, not ") + place);
  } else if (ref && !ReadPair(ref, &where.refX, &where.refY)) {
    ToolEnv_Fail(std::string("--ref expects X,Y, not ") + ref);
  } else {
    where.hasRef = where.hasRef || ref;
    // An empty block is how GRO_FromPicture signals failure, and `error` then says why.
    block = GRO_FromPicture(picture, where, sixteen, &error);
    if (block.empty()) ToolEnv_Fail(std::string(png) + ": " + error);
  }
  // The picture is freed after every successful read, whichever branch ran.
  PLAT_PngFree(&picture);
  return block;
}

}  // namespace

int GroFromPng(const char* png, const char* gro, const char* place, const char* ref, bool sixteen) {
  if (!ToolArgs_Distinct(gro, png)) return 1;
  std::vector<uint8_t> block = BlockOf(png, place, ref, sixteen);
  // BlockOf has already reported the failure.
  if (block.empty()) return 1;
  if (FILE_Save(gro, block.data(), static_cast<int32_t>(block.size())) < 0) {
    return ToolEnv_Fail(std::string("cannot write ") + gro);
  }
  return 0;
}

int GroToPng(const char* gro, const char* png) {
  if (!ToolArgs_Distinct(png, gro)) return 1;
  int32_t size = 0;
  auto* block = static_cast<uint8_t*>(FILE_Load(gro, nullptr, 0, &size));
  if (!block) return ToolEnv_Fail(std::string("cannot read ") + gro);
  PLAT_PngImage picture{};
  GRO_PLACE place{};
  std::string error;
  int status = 0;
  if (GRO_ToPicture(block, static_cast<uint32_t>(size), &picture, &place, &error) != 0) {
    status = ToolEnv_Fail(std::string(gro) + ": " + error);
  } else {
    // The position and reference point go into the PNG's note so that GroFromPng can restore them.
    // snprintf cuts the text to the note's size.
    std::snprintf(picture.note, sizeof picture.note, "%s", GRO_PlaceNote(place).c_str());
    char reason[256] = "";
    if (PLAT_PngWrite(png, &picture, reason, sizeof reason) != 0) {
      status = ToolEnv_Fail(std::string(png) + ": " + reason);
    }
  }
  PLAT_PngFree(&picture);
  BL_DebugFreeMem(block);
  return status;
}

int GroLibrary(const char* bcf, int count, char** pngs, bool sixteen) {
  // A library with no entries is refused.
  if (count < 1) return ToolEnv_Fail("a library needs at least one PNG file");
  for (int i = 0; i < count; ++i) {
    if (!ToolArgs_Distinct(bcf, pngs[i])) return 1;
  }
  std::vector<std::vector<uint8_t>> blocks;
  for (int i = 0; i < count; ++i) {
    // No --pos or --ref is passed, so each entry takes its place from its own PNG's note or the
    // defaults. The first PNG that fails stops the build before anything is written.
    blocks.push_back(BlockOf(pngs[i], nullptr, nullptr, sixteen));
    if (blocks.back().empty()) return 1;
  }
  // -1 and -2 are the only failures reported here; any other result counts as success.
  const int16_t saved = FCF_SaveBCFBlocks(bcf, blocks);
  if (saved == -1) return ToolEnv_Fail("cannot build the library");
  if (saved == -2) return ToolEnv_Fail(std::string("cannot write ") + bcf);
  return 0;
}
