// sampletool: command-line tool for sample entries and sound libraries.
#include "tools/sampletool/commands.h"
#include "tools/support/tool_args.h"
#include "tools/support/tool_main.h"

namespace {

// Reads a sampletool command line and hands it to one Sample* command. main passes the arguments
// through ToolMain_Run, which handles help, an empty command line and the tool environment before
// calling Run. Run matches the command word together with its exact argument count. A -1 means the
// line was refused, and it becomes the usage text on stderr with exit status 2.
constexpr const char* kUsage =
    "usage: sampletool entry IN.wav OUT                one PCM WAV file to a sample entry file\n"
    "       sampletool library OUT.bcf IN.wav...       sound library, one entry per WAV file, in order\n"
    "       sampletool list FILE.bcf                   formats, lengths and durations of the entries\n"
    "       sampletool extract FILE.bcf INDEX OUT.wav  one entry (counted from 0) back to a WAV file\n"
    "       sampletool towav SAMPLE OUT.wav            a sample entry file back to a WAV file\n"
    "       sampletool --help                          show this text\n"
    "WAV files must hold uncompressed PCM: 8 or 16 bits, mono or stereo, 1 to 65535 samples per second.\n";

// Runs the command line's command; -1 when the command line is wrong.
int Run(int argc, char** argv) {
  // argv[1] always exists here, because ToolMain_Run returns before calling Run when argc < 2.
  const char* command = argv[1];
  if (ToolArgs_Is(command, "entry") && argc == 4) return SampleEntry(argv[2], argv[3]);
  // OUT plus at least one WAV file. The files are passed on in command-line order.
  if (ToolArgs_Is(command, "library") && argc >= 4) return SampleLibrary(argv[2], argc - 3, argv + 3);
  if (ToolArgs_Is(command, "list") && argc == 3) return SampleList(argv[2]);
  if (ToolArgs_Is(command, "extract") && argc == 5) return SampleExtract(argv[2], argv[3], argv[4]);
  if (ToolArgs_Is(command, "towav") && argc == 4) return SampleToWav(argv[2], argv[3]);
  return -1;
}

}  // namespace

int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "sampletool", kUsage, &Run); }
