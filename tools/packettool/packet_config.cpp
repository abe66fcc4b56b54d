// packettool config: the packet list configuration that the packet server reads, with one section
// per packet numbered from 000 and the packets' file names as the server finds them.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/misc/dt.h"
#include "engine/packets/install/packet_names.h"
#include "tools/packettool/commands.h"
#include "tools/packettool/packet_open.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"
#include "engine/common/src/base/tool_text.h"

namespace {

// Longest texts the packet record holds (its fields keep a terminating zero).
constexpr size_t kMaxComment = 31;
constexpr size_t kMaxDate = 15;
constexpr size_t kMaxFileName = 31;
constexpr int kMaxPackets = 1000;  // section numbers have three digits

// One packet of the list as the command line describes it.
struct PacketLine {
  std::string path;      // the packet file given
  std::string fileName;  // its name without folders: the name the server serves it under
  std::string comment;
  std::string date;
  bool available = true;
};

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Today() {
  DT now;
  now.DT_Now();
  char text[32];
  return now.DT_TextDate(text, sizeof text);
}

// Reads the command line into packet lines; false when it is malformed (no report: usage error).
bool ParseLines(int argCount, char** args, std::vector<PacketLine>* lines) {
  PacketLine next;
  bool hasComment = false;
  bool hasDate = false;
  for (int i = 0; i < argCount; ++i) {
    const std::string arg = args[i];
    if (arg == "--comment" && i + 1 < argCount) {
      next.comment = args[++i];
      hasComment = true;
    } else if (arg == "--date" && i + 1 < argCount) {
      next.date = args[++i];
      hasDate = true;
    } else if (arg == "--unavailable") {
      next.available = false;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      next.path = arg;
      next.fileName = BaseName(arg);
      if (!hasComment) next.comment = WithoutExtension(next.fileName);
      if (!hasDate) next.date = Today();
      lines->push_back(next);
      next = PacketLine();
      hasComment = hasDate = false;
    }
  }
  return !lines->empty() && !hasComment && !hasDate && next.available;
}

// Converts a text of the command line (UTF-8) to Windows-1252 in place and checks that it fits its
// field, counted in characters, and its line; false (reported) otherwise.
bool CheckText(const PacketLine& line, const char* what, std::string* text, size_t maxLength) {
  std::string converted, problem;
  if (!ToolText_ToCp1252(*text, &converted, &problem)) {
    ToolEnv_Fail(std::string("the ") + what + " of " + line.path + " cannot be written: " + problem);
    return false;
  }
  if (converted.size() > maxLength) {
    ToolEnv_Fail(std::string("the ") + what + " '" + *text + "' of " + line.path + " is longer than " +
                 std::to_string(maxLength) + " characters");
    return false;
  }
  if (converted.find_first_of("\r\n") != std::string::npos) {
    ToolEnv_Fail(std::string("the ") + what + " of " + line.path + " holds a line break");
    return false;
  }
  *text = converted;
  return true;
}

// Checks the packet lines: texts that fit (converted to Windows-1252), file names the server can tell
// apart, and every available packet readable as a packet; false (reported) otherwise.
bool CheckLines(std::vector<PacketLine>* lines) {
  if (lines->size() > static_cast<size_t>(kMaxPackets)) {
    ToolEnv_Fail("a packet list holds at most " + std::to_string(kMaxPackets) + " packets");
    return false;
  }
  std::set<std::string> names;
  for (PacketLine& line : *lines) {
    if (line.fileName.size() > kMaxFileName) {
      ToolEnv_Fail("the file name '" + line.fileName + "' of " + line.path + " is longer than " +
                   std::to_string(kMaxFileName) + " characters");
      return false;
    }
    if (!CheckText(line, "comment", &line.comment, kMaxComment) || !CheckText(line, "date", &line.date, kMaxDate)) {
      return false;
    }
    if (const char* problem = PACKETNAME_PacketFileProblem(line.fileName.c_str())) {
      ToolEnv_Fail("the packet file name '" + line.fileName + "' of " + line.path + " cannot be served: " + problem);
      return false;
    }
    if (!names.insert(line.fileName).second) {
      ToolEnv_Fail("the packet file name '" + line.fileName + "' of " + line.path + " is given twice");
      return false;
    }
    PACKET_FILE packet;
    if (line.available && !PacketOpen(&packet, line.path.c_str())) return false;
  }
  return true;
}

std::string ConfigText(const std::vector<PacketLine>& lines) {
  std::string text = "; Packet list of the packet server; packet n updates an installation at patch level n.\n";
  text += "[header]\npacket_count=" + std::to_string(lines.size()) + "\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    char section[32];
    std::snprintf(section, sizeof section, "\n[packet_%03d]\n", static_cast<int>(i));
    text += section;
    text += "comment=" + lines[i].comment + "\n";
    text += "date=" + lines[i].date + "\n";
    text += "filename=" + lines[i].fileName + "\n";
    text += std::string("available=") + (lines[i].available ? "YES" : "NO") + "\n";
  }
  return text;
}

}  // namespace

int PacketConfig(const char* output, int argCount, char** args) {
  std::vector<PacketLine> lines;
  if (!ParseLines(argCount, args, &lines)) return -1;
  for (const PacketLine& line : lines) {
    if (!ToolArgs_Distinct(output, line.path.c_str())) return 1;
  }
  if (!CheckLines(&lines)) return 1;
  const std::string text = ConfigText(lines);
  if (FILE_Save(output, text.data(), static_cast<int32_t>(text.size())) < 0) {
    return ToolEnv_Fail(std::string("cannot write ") + output);
  }
  std::printf("config %s: %d packets\n", output, static_cast<int>(lines.size()));
  return 0;
}
