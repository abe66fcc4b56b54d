// bcftool: command-line tool for BCF containers and TCF text libraries.
#include <cstdio>
#include <cstring>

#include "tools/bcftool/commands.h"
#include "tools/support/tool_env.h"

namespace {

constexpr const char* kUsage =
    "usage: bcftool build OUT.bcf FILE...        one entry per file, in order\n"
    "       bcftool list FILE.bcf                entries with offsets and sizes\n"
    "       bcftool extract FILE.bcf INDEX OUT   write one entry to OUT\n"
    "       bcftool tcf-build IN.txt OUT.tcf     text library from a UTF-8 file, one text per line\n"
    "       bcftool tcf-dump FILE.tcf INDEX      print one text (counted from 0) in UTF-8\n"
    "       bcftool --help                       show this text\n"
    "An entry's size is the distance to the next entry or to the end of the data part.\n";

bool Is(const char* arg, const char* command) { return std::strcmp(arg, command) == 0; }

// Runs the command line's command; -1 when the command line is wrong.
int Run(int argc, char** argv) {
  const char* command = argv[1];
  if (Is(command, "build") && argc >= 3) return BcfBuild(argv[2], argc - 3, argv + 3);
  if (Is(command, "list") && argc == 3) return BcfList(argv[2]);
  if (Is(command, "extract") && argc == 5) return BcfExtract(argv[2], argv[3], argv[4]);
  if (Is(command, "tcf-build") && argc == 4) return TcfBuild(argv[2], argv[3]);
  if (Is(command, "tcf-dump") && argc == 4) return TcfDump(argv[2], argv[3]);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (Is(argv[1], "--help") || Is(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!ToolEnv_Start("bcftool")) return 1;
  const int status = Run(argc, argv);
  std::fflush(stdout);
  ToolEnv_End();
  if (status < 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return status;
}
