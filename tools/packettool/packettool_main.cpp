// packettool: command-line tool for update packets.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/common/src/file/dirhelp.h"
#include "tools/packettool/commands.h"
#include "tools/support/tool_env.h"

namespace {

constexpr const char* kUsage =
    "usage: packettool [-C DIR] COMMAND ...\n"
    "  build OUT FILE...          packet: entry 0 the file list, entries 1..n the files packed with KORPACK\n"
    "  build-list OUT LIST.tcf    the same for the files a text library names (its first text is a title)\n"
    "  print PACKET               the packet's file list\n"
    "  config OUT [OPTIONS] PACKET...\n"
    "                             the packet server's packet list for these packets, numbered from 0;\n"
    "                             options before a packet apply to it: --comment TEXT (default: its\n"
    "                             name), --date TEXT (default: today), --unavailable\n"
    "  unpack PACKET DIR          restore the files under DIR, each checked against its size and CRC-32;\n"
    "                             nothing is written unless every file checks out\n"
    "  --help                     show this text\n"
    "-C DIR works in DIR first. File names in a packet are relative to the folder the update client runs\n"
    "in: absolute names, drive letters and \"..\" are refused. The packet list names each packet by its\n"
    "file name without folders; the packet server finds the packets under these names.\n";

bool Is(const char* arg, const char* command) { return std::strcmp(arg, command) == 0; }

// Runs the command line's command (argv[0] is the command); -1 when the command line is wrong.
int Run(int argc, char** argv) {
  const char* command = argv[0];
  if (Is(command, "build") && argc >= 3) return PacketBuild(argv[1], argc - 2, argv + 2);
  if (Is(command, "build-list") && argc == 3) return PacketBuildFromList(argv[1], argv[2]);
  if (Is(command, "print") && argc == 2) return PacketPrint(argv[1]);
  if (Is(command, "config") && argc >= 3) return PacketConfig(argv[1], argc - 2, argv + 2);
  if (Is(command, "unpack") && argc == 3) return PacketUnpack(argv[1], argv[2]);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (Is(argv[1], "--help") || Is(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool changeDir = argc >= 3 && Is(argv[1], "-C");
  const int first = changeDir ? 3 : 1;
  if (argc <= first) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!ToolEnv_Start("packettool")) return 1;
  int status = 1;
  if (changeDir && DIR_ChangeDir(argv[2]) != 0) {
    ToolEnv_Error((std::string("cannot change to the folder ") + argv[2]).c_str());
  } else {
    status = Run(argc - first, argv + first);
  }
  std::fflush(stdout);
  ToolEnv_End();
  if (status < 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return status;
}
