// maptool: layers of the chat world from maps saved by the Tiled editor as JSON, and the written
// layer files in words and checked.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/common/src/base/log.h"
#include "tools/maptool/map_commands.h"
#include "tools/support/tool_args.h"
#include "tools/support/tool_main.h"

namespace {

constexpr const char* kUsage =
    "usage: maptool convert MAP.tmj FOLDER [--layer N]\n"
    "       maptool dump FOLDER N\n"
    "       maptool check FOLDER N\n"
    "       maptool COMMAND --help\n"
    "       maptool --help\n"
    "convert  writes layer N of the installation folder FOLDER from a Tiled map (JSON, orthogonal,\n"
    "         32 x 32 cells, CSV layer data): layer/N.nfo, layer/N.til, layer/N.set with the bitmaps in\n"
    "         layer/N/, layer/N.map and the world server's description layer/N.wld.\n"
    "dump     prints the files of layer N in words.\n"
    "check    reports start squares that reach no exit, exits into layers without files and tiles\n"
    "         without pictures; exit status 1 when it found any.\n";

constexpr const char* kConvertHelp =
    "usage: maptool convert MAP.tmj FOLDER [--layer N]\n"
    "Writes layer N (--layer, else the map's property \"layer\") into FOLDER/layer/.\n"
    "Tile layers: the layer's property \"plane\" (back, ground, front or 0..2), else its name, picks the\n"
    "  plane. The back plane has half the map's cells each way: its tiles must lie in its top-left part.\n"
    "Tile properties: \"blocks\" (bool) blocks walking; \"transparent\" (bool; default: the picture has\n"
    "  transparent pixels) draws with the colour key; \"value\" (0..65535) is the cell value of every cell\n"
    "  the tile covers; \"pause\" (ms) before each animation cycle; \"randompause\" (bool). Tiled's tile\n"
    "  animation gives the frames and the frame time (the first frame's duration).\n"
    "Pictures: PNG tile sheets or one picture a tile. Transparent pixels, pure black and the tile set's\n"
    "  transparent colour become the bitmaps' magenta (transparent). A tile larger than 32 x 32 covers\n"
    "  the cells above and right of its cell, as the editor shows it.\n"
    "World description: a 64 x 64 square (2 x 2 cells) is blocked when any of its cells is blocked; a\n"
    "  blocked square whose top-left ground cell has a value is an exit to that layer.\n"
    "Objects (type or class): \"start\" a start square; \"sign\" with properties \"id\" (0..32767) and\n"
    "  \"text\" (one or four lines, at most 59 characters each); \"spawn\" with property \"item\" (0..63).\n"
    "  An object's square is the one under its point or under the centre of its rectangle; a sign keeps\n"
    "  the object's pixel position. Start and spawn squares must be walkable.\n";

constexpr const char* kDumpHelp =
    "usage: maptool dump FOLDER N\n"
    "Prints layer N of FOLDER in words: the tile definitions, the pictures, the planes with their cell\n"
    "values, and the world server's description with its walkable squares ('.'), blocked squares ('#')\n"
    "and exits ('E').\n";

constexpr const char* kCheckHelp =
    "usage: maptool check FOLDER N\n"
    "Reports start squares from which no other square or no exit can be reached, exits that lead to a\n"
    "layer without a definitions file in FOLDER, tiles whose pictures do not exist and cells whose tiles\n"
    "do not exist. One line a problem, then \"layer N: K problems\"; exit status 1 when K > 0.\n";

// Reads a layer number 0..32767; false when it is not one.
bool LayerNumber(const char* text, int32_t* layer) {
  // value is copied into *layer only when parsing succeeds, so a refused text leaves the caller's
  // layer as it was.
  int32_t value = 0;
  // The cap of 32767 keeps the number inside int16_t, so the casts for dump and check cannot wrap.
  // For example, "40000" is refused here.
  if (!ToolArgs_ParseIndex(text, &value) || value > 32767) return false;
  *layer = value;
  return true;
}

// Writes the command's help text to stdout and returns 0, so asking for help counts as success.
int Help(const char* text) {
  std::fputs(text, stdout);
  return 0;
}

int Run(int argc, char** argv) {
  // Routine progress lines of the engine (level 4 and below) would only clutter stderr.
  if (LOG* log = LOG_GetDefault()) log->levelMask &= ~static_cast<uint32_t>(LOG_DEBUG | LOG_MESSAGE | LOG_INFO);
  // Every branch below compares the command by name. argc counts the program name, so "maptool
  // dump F 3" has argc 4.
  const char* command = argv[1];
  // Help is taken only as the third and last argument, as in "maptool convert --help". With more
  // arguments the line falls through to the command checks below.
  if (argc == 3 && ToolArgs_Is(argv[2], "--help")) {
    if (ToolArgs_Is(command, "convert")) return Help(kConvertHelp);
    if (ToolArgs_Is(command, "dump")) return Help(kDumpHelp);
    if (ToolArgs_Is(command, "check")) return Help(kCheckHelp);
    // An unknown command followed by --help gets the same -1 as any other malformed command line.
    return -1;
  }
  // -1 is the marker MapConvert takes as "use the map's property layer". It reaches MapConvert
  // unchanged when --layer is absent.
  int32_t layer = -1;
  // A convert line has 4 arguments without --layer and 6 with "--layer N". A count of 5 falls
  // through to the final -1.
  if (ToolArgs_Is(command, "convert") && (argc == 4 || argc == 6)) {
    // --layer must be exactly the fourth argument after the program name, and its value must pass
    // LayerNumber. Any other spelling or order is refused.
    if (argc == 6 && (!ToolArgs_Is(argv[4], "--layer") || !LayerNumber(argv[5], &layer))) return -1;
    return MapConvert(argv[2], argv[3], layer);
  }
  // Dump and check need exactly one layer number after the folder. A number that LayerNumber
  // refuses falls through to -1.
  if (ToolArgs_Is(command, "dump") && argc == 4 && LayerNumber(argv[3], &layer)) {
    // The cast cannot change the value, because LayerNumber allows at most 32767.
    return MapDump(argv[2], static_cast<int16_t>(layer));
  }
  if (ToolArgs_Is(command, "check") && argc == 4 && LayerNumber(argv[3], &layer)) {
    return MapCheck(argv[2], static_cast<int16_t>(layer));
  }
  // Any other command or argument count ends here.
  return -1;
}

}  // namespace

// main hands the program name, the general usage text and Run to ToolMain_Run. The per-command
// help texts are printed by Run itself.
int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "maptool", kUsage, &Run); }
