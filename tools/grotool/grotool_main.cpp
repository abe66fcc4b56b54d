// grotool: command-line tool for the engine's graphics: PNG pictures to ".gro" graphics and graphic
// libraries, and ".gro" graphics back to PNG.
#include "tools/grotool/commands.h"
#include "tools/support/tool_args.h"
#include "tools/support/tool_main.h"

namespace {

constexpr const char* kUsage =
    "usage: grotool togro IN.png OUT.gro [--pos X,Y] [--ref X,Y] [--16]\n"
    "       grotool topng IN.gro OUT.png\n"
    "       grotool lib OUT.bcf [--16] IN.png...\n"
    "       grotool --help\n"
    "togro   an RGB picture becomes a 16-bit 565 graphic, a palette picture an 8-bit graphic with its\n"
    "        palette (--16: 16-bit as well). Position (default 0,0) and reference point (default the\n"
    "        centre) come from the options, else from the note a topng run left in the PNG file.\n"
    "topng   writes the graphic as a PNG picture and keeps its position and reference point in a note.\n"
    "lib     writes a graphic library: a BCF container with one graphic entry per PNG file, in order.\n"
    "Black (0, 0, 0) is the transparent colour of the engine; a dark colour that would become black\n"
    "in 16 bits is kept as the darkest non-black pixel.\n";

// Runs the command line's command; -1 when the command line is wrong.
int Run(int argc, char** argv) {
  const char* command = argv[1];
  if (ToolArgs_Is(command, "topng") && argc == 4) return GroToPng(argv[2], argv[3]);
  if (ToolArgs_Is(command, "togro") && argc >= 4) {
    const char* place = nullptr;
    const char* ref = nullptr;
    bool sixteen = false;
    // Options start after IN and OUT. "--pos" and "--ref" each take the next argument as their
    // value. When either is the last argument, or any other word appears, it falls to the final
    // branch and the command line is wrong.
    for (int i = 4; i < argc; ++i) {
      if (ToolArgs_Is(argv[i], "--pos") && i + 1 < argc) {
        // A null place or ref tells GroFromPng that the option was not given.
        place = argv[++i];
      } else if (ToolArgs_Is(argv[i], "--ref") && i + 1 < argc) {
        ref = argv[++i];
      } else if (ToolArgs_Is(argv[i], "--16")) {
        sixteen = true;
      } else {
        return -1;
      }
    }
    return GroFromPng(argv[2], argv[3], place, ref, sixteen);
  }
  if (ToolArgs_Is(command, "lib") && argc >= 4) {
    // "--16" is recognised only directly after OUT; anywhere else it is taken as a file name. For
    // example, "lib out.bcf --16 a.png b.png" gives first = 4 and passes 2 names, while "lib
    // out.bcf --16" alone passes 0.
    bool sixteen = ToolArgs_Is(argv[3], "--16");
    int first = sixteen ? 4 : 3;
    return GroLibrary(argv[2], argc - first, argv + first, sixteen);
  }
  // This covers an unknown command or a known command with the wrong number of arguments.
  return -1;
}

}  // namespace

int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "grotool", kUsage, &Run); }
