// fonttool: turns a TrueType or OpenType font at one pixel size into the engine's bitmap font, a
// glyph library and its description file, for the Windows-1252 characters 32..255.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/fonttool/cp1252.h"
#include "tools/fonttool/font_output.h"
#include "tools/fonttool/font_raster.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"
#include "tools/support/tool_main.h"

namespace {

constexpr const char* kUsage =
    "usage: fonttool FONT.ttf PIXELS OUT.bcf OUT.txt\n"
    "       fonttool --help\n"
    "Renders the Windows-1252 characters 32..255 of a TrueType or OpenType font at PIXELS pixels per\n"
    "em in two colours and writes the engine's bitmap font: OUT.bcf, a graphic library with one\n"
    "16-bit graphic per glyph (entry 0 an outlined box shown for characters without a glyph), and\n"
    "OUT.txt, the font description with the line height and the character of every entry.\n";

// The base name of a path, for the description's comment line.
std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Warns on stderr when the font lacks characters of Windows-1252 (32..255 without DEL): they show the
// error glyph.
void WarnOfMissingGlyphs(const FONT_RASTER& raster) {
  constexpr int kDel = 127;
  std::vector<bool> present(256, false);
  for (const FONT_GLYPH& glyph : raster.glyphs) present[glyph.code] = true;
  int characters = 0;
  std::string missing;
  int missingCount = 0;
  for (int code = 32; code <= 255; ++code) {
    if (code == kDel || CP1252_ToUnicode(static_cast<uint8_t>(code)) == 0) continue;
    ++characters;
    if (present[code]) continue;
    if (++missingCount <= 8) missing += " " + std::to_string(code);
  }
  if (missingCount == 0) return;
  ToolEnv_Error(("warning: the font has no glyph for " + std::to_string(missingCount) + " of the " +
                 std::to_string(characters) + " Windows-1252 characters (codes" + missing +
                 (missingCount > 8 ? " ..." : "") + "); they show the error glyph")
                    .c_str());
}

int Build(const char* font, const char* pixelText, const char* bcf, const char* description) {
  char* end = nullptr;
  long pixels = std::strtol(pixelText, &end, 10);
  if (end == pixelText || *end != '\0') return ToolEnv_Fail(std::string("not a pixel size: ") + pixelText);
  if (!ToolArgs_Distinct(bcf, font) || !ToolArgs_Distinct(description, font) || !ToolArgs_Distinct(description, bcf)) {
    return 1;
  }
  // A size past 32 bits is out of range as it stands, not the size it would wrap to.
  const int32_t size = pixels < 0 || pixels > INT32_MAX ? -1 : static_cast<int32_t>(pixels);
  FONT_RASTER raster;
  std::string error;
  if (!FONT_Rasterise(font, size, &raster, &error) ||
      !FONT_Write(raster, bcf, description, BaseName(font) + " at " + std::to_string(pixels) + " pixels", &error)) {
    return ToolEnv_Fail(error);
  }
  std::printf("%s: %zu glyphs and the error glyph, line height %d\n", bcf, raster.glyphs.size(), raster.height);
  WarnOfMissingGlyphs(raster);
  return 0;
}

// Runs the command line FONT PIXELS BCF DESCRIPTION; -1 when it is not that.
int Run(int argc, char** argv) { return argc == 5 ? Build(argv[1], argv[2], argv[3], argv[4]) : -1; }

}  // namespace

int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "fonttool", kUsage, &Run); }
