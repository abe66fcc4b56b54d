// packettool: command-line tool for update packets.
#include <string>

#include "engine/common/src/file/dirhelp.h"
#include "tools/packettool/commands.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"
#include "tools/support/tool_main.h"

namespace {

// Reads a packettool command line and hands it to the packet command it names. main passes the
// arguments to ToolMain_Run, which handles --help, an empty command line and the tool environment,
// then calls Run. Run first takes an optional leading "-C DIR" pair and changes into DIR, so every
// relative name the command opens is found under DIR. RunCommand then picks a Packet* function by
// the command word and its exact argument count. Any -1 goes back to ToolMain_Run, which prints
// kUsage and exits with status 2.
constexpr const char* kUsage =
    "usage: packettool [-C DIR] COMMAND ...\n"
    "  build [--key KEYFILE] OUT FILE...\n"
    "                             packet: entry 0 the file list, entries 1..n the files packed with KORPACK;\n"
    "                             with --key signed by that secret key (as sign)\n"
    "  build-list [--key KEYFILE] OUT LIST.tcf\n"
    "                             the same for the files a text library names (its first text is a title)\n"
    "  print PACKET               the packet's file list and its signature state\n"
    "  keygen KEYFILE             a new Ed25519 key pair: the secret key into the new file KEYFILE, which\n"
    "                             only its owner may read; the public key is printed for parcelo.ini\n"
    "  public-key KEYFILE         print the public key of the secret key in KEYFILE again\n"
    "  sign PACKET --key KEYFILE  sign the packet in place: one entry after the files holds the signature\n"
    "                             over the file list and every packed file (the packet must carry a\n"
    "                             version.hdr); a signature it had is replaced\n"
    "  verify PACKET PUBLIC_KEY...\n"
    "                             check the packet's signature against one or two public keys (base64)\n"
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

// Takes "--key KEYFILE" from the front of the arguments after the command; the key file or null.
const char* TakeKey(int* argc, char*** argv) {
  // Needs at least the command, "--key" and a key file name. "build --key" alone is not taken
  // here, and the build checks below then refuse it.
  if (*argc < 3 || !ToolArgs_Is((*argv)[1], "--key")) return nullptr;
  // After the shift by two, argv[0] is the key file and argv[1] is OUT. For "build --key k out.pak
  // a b", argc goes from 6 to 4, with the files in argv[2..3].
  const char* keyFile = (*argv)[2];
  *argc -= 2;
  *argv += 2;
  return keyFile;
}

// Runs the command (argv[0] is the command); -1 when the command line is wrong.
int RunCommand(int argc, char** argv) {
  // The command word is saved before TakeKey, because TakeKey moves argv past it.
  const char* command = argv[0];
  if (ToolArgs_Is(command, "build") || ToolArgs_Is(command, "build-list")) {
    const char* keyFile = TakeKey(&argc, &argv);
    // OUT plus at least one file. The key file may be null when no --key was given.
    if (ToolArgs_Is(command, "build") && argc >= 3) return PacketBuild(argv[1], argc - 2, argv + 2, keyFile);
    if (ToolArgs_Is(command, "build-list") && argc == 3) return PacketBuildFromList(argv[1], argv[2], keyFile);
    return -1;
  }
  if (ToolArgs_Is(command, "print") && argc == 2) return PacketPrint(argv[1]);
  if (ToolArgs_Is(command, "keygen") && argc == 2) return PacketKeygen(argv[1]);
  if (ToolArgs_Is(command, "public-key") && argc == 2) return PacketPublicKey(argv[1]);
  // Only this exact order is accepted: PACKET, then --key, then KEYFILE.
  if (ToolArgs_Is(command, "sign") && argc == 4 && ToolArgs_Is(argv[2], "--key")) return PacketSign(argv[1], argv[3]);
  // At least one key. How many keys are allowed is left to PacketVerify.
  if (ToolArgs_Is(command, "verify") && argc >= 3) return PacketVerify(argv[1], argc - 2, argv + 2);
  // OUT, then the options and packets in the order given, which PacketConfig takes apart itself.
  if (ToolArgs_Is(command, "config") && argc >= 3) return PacketConfig(argv[1], argc - 2, argv + 2);
  if (ToolArgs_Is(command, "unpack") && argc == 3) return PacketUnpack(argv[1], argv[2]);
  return -1;
}

// Runs the command line: -C DIR changes to DIR before the command; -1 when the command line is wrong.
int Run(int argc, char** argv) {
  // Here argv[0] is the program name. Without "-C" the command starts at argv[1].
  if (argc < 3 || !ToolArgs_Is(argv[1], "-C")) return RunCommand(argc - 1, argv + 1);
  // "-C DIR" with no command after it.
  if (argc == 3) return -1;
  // The folder change comes before the command, and a failure is reported with status 1 rather
  // than shown as a usage error.
  if (DIR_ChangeDir(argv[2]) != 0) return ToolEnv_Fail(std::string("cannot change to the folder ") + argv[2]);
  return RunCommand(argc - 3, argv + 3);
}

}  // namespace

int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "packettool", kUsage, &Run); }
