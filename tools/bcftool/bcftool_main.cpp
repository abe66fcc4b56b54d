// bcftool: command-line tool for BCF containers and TCF text libraries.
#include "tools/bcftool/commands.h"
#include "tools/support/tool_args.h"
#include "tools/support/tool_main.h"

namespace {

// Printed by ToolMain_Run as the tool's help text.
constexpr const char* kUsage =
    "usage: bcftool build OUT.bcf FILE...        one entry per file, in order\n"
    "       bcftool list FILE.bcf                entries with offsets and sizes\n"
    "       bcftool extract FILE.bcf INDEX OUT   write one entry to OUT\n"
    "       bcftool tcf-build IN.txt OUT.tcf     text library from a UTF-8 file, one text per line\n"
    "       bcftool tcf-dump FILE.tcf INDEX      print one text (counted from 0) in UTF-8\n"
    "       bcftool --help                       show this text\n"
    "An entry's size is the distance to the next entry or to the end of the data part.\n";

// Runs the command line's command; -1 when the command line is wrong.
int Run(int argc, char** argv) {
  // Each command is matched by both its name and its exact argument count. A known name with the
  // wrong count falls through to -1.
  const char* command = argv[1];
  // `build` needs only the output name, so `argc - 3` input files may be zero, and `argv + 3`
  // points at the first input.
  if (ToolArgs_Is(command, "build") && argc >= 3) return BcfBuild(argv[2], argc - 3, argv + 3);
  if (ToolArgs_Is(command, "list") && argc == 3) return BcfList(argv[2]);
  if (ToolArgs_Is(command, "extract") && argc == 5) return BcfExtract(argv[2], argv[3], argv[4]);
  if (ToolArgs_Is(command, "tcf-build") && argc == 4) return TcfBuild(argv[2], argv[3]);
  if (ToolArgs_Is(command, "tcf-dump") && argc == 4) return TcfDump(argv[2], argv[3]);
  // For example, `list` with an extra argument, or an unknown name, ends here.
  return -1;
}

}  // namespace

// The name, the usage text and Run go to ToolMain_Run, which handles the -1 from Run.
int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "bcftool", kUsage, &Run); }
