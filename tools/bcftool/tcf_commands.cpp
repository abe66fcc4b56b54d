// bcftool: TCF text libraries, written in Windows-1252 from UTF-8 lines and read back.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_tcf.h"
#include "engine/extended/src/fcf_write.h"
#include "tools/bcftool/commands.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"
#include "engine/common/src/base/tool_text.h"

namespace {

// Converts one UTF-8 line to Windows-1252; false (reported with the line number) for a character
// without a Windows-1252 form, a malformed sequence, or a '#' or '}' that a token cannot hold.
bool ToCp1252(const std::string& line, int lineNumber, std::string* out) {
  // The same "line N: " prefix starts both kinds of failure message.
  const std::string where = "line " + std::to_string(lineNumber) + ": ";
  std::string problem;
  if (!ToolText_ToCp1252(line, out, &problem)) {
    ToolEnv_Fail(where + problem);
    return false;
  }
  // The search runs on the converted bytes. '#' and '}' are single bytes with the same value in
  // UTF-8 and Windows-1252, so this finds them wherever they were in the line.
  const size_t token = out->find_first_of("#}");
  if (token != std::string::npos) {
    // The message quotes the offending character itself.
    ToolEnv_Fail(where + "a text cannot hold '" + (*out)[token] + "'");
    return false;
  }
  return true;
}

// The lines of a text file without their line ends; a last line end adds no empty line.
bool ReadLines(const char* path, std::vector<std::string>* lines) {
  // Binary mode keeps any '\r' in the data, so both LF and CRLF files are handled by the strip
  // below on every platform.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string line;
  // An empty line between other lines is kept and becomes an empty text. Only a trailing line end
  // adds nothing.
  while (std::getline(file, line)) {
    // Only one '\r' right before the line end is removed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return true;
}

}  // namespace

int TcfBuild(const char* input, const char* output) {
  if (!ToolArgs_Distinct(output, input)) return 1;
  std::vector<std::string> lines;
  if (!ReadLines(input, &lines)) {
    return ToolEnv_Fail(std::string("cannot read ") + input);
  }
  std::string library;
  // Line i becomes the token with id i, so token ids count from 0 in line order. The first bad
  // line stops the build before the output is written.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text;
    if (!ToCp1252(lines[i], static_cast<int>(i + 1), &text)) return 1;
    // The buffer has room for the converted text plus 32 bytes for the token's framing. A negative
    // length means the token could not be written into it.
    std::vector<char> token(text.size() + 32);
    const int32_t length = FCF_WriteTextToken(token.data(), static_cast<uint32_t>(token.size()), static_cast<int32_t>(i),
                                              text.data(), static_cast<uint32_t>(text.size()));
    if (length < 0) {
      return ToolEnv_Fail("line " + std::to_string(i + 1) + ": cannot write the text token");
    }
    // Tokens are joined with nothing between them. An input with no lines gives an empty library
    // file.
    library.append(token.data(), static_cast<size_t>(length));
  }
  if (FILE_Save(output, library.data(), static_cast<int32_t>(library.size())) < 0) {
    return ToolEnv_Fail(std::string("cannot write ") + output);
  }
  return 0;
}

int TcfDump(const char* path, const char* indexText) {
  int32_t index = 0;
  if (!ToolArgs_ParseIndex(indexText, &index)) return 1;
  int32_t size = 0;
  auto* text = static_cast<char*>(FILE_Load(path, nullptr, 0, &size));
  if (!text) {
    return ToolEnv_Fail(std::string("cannot read ") + path);
  }
  FCF_TOKENLIST* tokens = FCF_ReadTokens(text, static_cast<uint32_t>(size), FCF_TEXT_TOKEN_CAPACITY);
  const FCF_TOKEN* found = nullptr;
  int32_t textCount = 0;
  // Only TEXT tokens are counted; other tags are skipped, and the token ids are not used. Counting
  // goes on past the match so the failure message can give the total. For example, tags TEXT,
  // other, TEXT with index 1 select the third token. The loop does not run when no token list came
  // back.
  for (int32_t i = 0; tokens && i < tokens->count; ++i) {
    if (tokens->tokens[i].tag != FCF_TAG_TEXT) continue;
    if (textCount++ == index) found = &tokens->tokens[i];
  }
  int status = 0;
  if (!tokens) {
    ToolEnv_Fail(std::string("cannot read the tokens of ") + path);
    status = 1;
  } else if (!found) {
    ToolEnv_Fail("the library has no text " + std::to_string(index) + " (it has " + std::to_string(textCount) + ")");
    status = 1;
  } else {
    // The token value is given by pointer and length, so the string is built with the explicit
    // length.
    const std::string value(found->value, found->valueLength);
    std::printf("%s\n", ToolText_ToUtf8(value).c_str());
  }
  // The token list and the file buffer are released on all three outcomes. This comes after
  // `value` was copied and printed.
  FCF_FreeTokens(tokens);
  BL_DebugFreeMem(text);
  return status;
}
