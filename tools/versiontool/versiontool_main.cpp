// versiontool: command-line tool for the version header "version.hdr" (56 bytes: product name,
// second title, version, type, patch level, language).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/common/src/file/filehelp.h"
#include "engine/modules/src/standard/version.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"
#include "engine/common/src/base/tool_text.h"
#include "tools/support/tool_main.h"

namespace {

constexpr const char* kUsage =
    "usage: versiontool write OUT NAME TITLE VERSION TYPE PATCHLEVEL LANGUAGE\n"
    "       versiontool print FILE\n"
    "       versiontool --help\n"
    "NAME has at most 32 characters, TITLE at most 16; TYPE is final, beta or demo; LANGUAGE is\n"
    "german, english or french. PATCHLEVEL is the number of the first packet not yet installed.\n";

// Parses a number of -32768..32767; false when it is not one.
bool ParseShort(const char* text, int16_t* value) {
  // errno is not checked. An overflowing number comes back as LONG_MIN or LONG_MAX, and the range
  // test below rejects it.
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < INT16_MIN || number > INT16_MAX) return false;
  *value = static_cast<int16_t>(number);
  return true;
}

// Compares whole words without regard to case. A prefix fails, because both ends must be reached
// together: "fin" against "final" ends with *a == 0 but *b == 'a'.
bool SameWord(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

// The index of `word` among the names VERSION_TypeName or VERSION_LanguageName give (without regard
// to case), or -1.
int16_t IndexOf(const char* word, const char* (*nameOf)(int16_t)) {
  // Only indexes 0, 1 and 2 are asked for, matching the three types and three languages in the
  // usage text.
  for (int16_t i = 0; i < 3; ++i) {
    if (SameWord(word, nameOf(i))) return i;
  }
  return -1;
}

// args[0] is OUT, args[1..6] are NAME, TITLE, VERSION, TYPE, PATCHLEVEL and LANGUAGE.
int Write(char** args) {
  VERSION version{};
  std::string name, title, problem;
  // The texts are converted to CP1252 first, so the length limits below count CP1252 bytes rather
  // than UTF-8 bytes.
  if (!ToolText_ToCp1252(args[1], &name, &problem) || !ToolText_ToCp1252(args[2], &title, &problem)) {
    return ToolEnv_Fail("cannot write the name or title: " + problem);
  }
  // The lengths are checked before the strcpy calls copy the texts into the header fields.
  if (name.size() > 32 || title.size() > 16) {
    return ToolEnv_Fail("the name has at most 32 characters, the title at most 16");
  }
  std::strcpy(version.name, name.c_str());
  std::strcpy(version.title, title.c_str());
  version.type = IndexOf(args[4], VERSION_TypeName);
  version.language = IndexOf(args[6], VERSION_LanguageName);
  // A bad number, type or language returns -1, which gives the usage text and status 2. Name and
  // title problems are reported and give 1.
  if (!ParseShort(args[3], &version.version) || !ParseShort(args[5], &version.patchLevel) || version.type < 0 ||
      version.language < 0) {
    return -1;
  }
  uint8_t header[VERSION_FILE_SIZE];
  VERSION_Build(&version, header);
  // FILE_Save gives the number of bytes written, so a short write also counts as failure.
  if (FILE_Save(args[0], header, VERSION_FILE_SIZE) != VERSION_FILE_SIZE) {
    return ToolEnv_Fail(std::string("cannot write ") + args[0]);
  }
  return 0;
}

int Print(const char* file) {
  VERSION version;
  if (VERSION_Load(&version, file) != 0) return ToolEnv_Fail(std::string("cannot read the version header ") + file);
  char text[200];
  VERSION_Text(&version, text, sizeof text);
  // The header text is CP1252, so it is converted back to UTF-8 for the terminal.
  std::fputs(ToolText_ToUtf8(text).c_str(), stdout);
  return 0;
}

// Runs the command; -1 when the command line is wrong.
int Run(int argc, char** argv) {
  // Nine arguments: the program, "write" and the seven values.
  if (argc == 9 && ToolArgs_Is(argv[1], "write")) return Write(argv + 2);
  if (argc == 3 && ToolArgs_Is(argv[1], "print")) return Print(argv[2]);
  return -1;
}

}  // namespace

int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "versiontool", kUsage, Run); }
