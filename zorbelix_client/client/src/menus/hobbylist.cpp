/*
 * Loads the hobby names by splitting the whole file in memory at line feeds and dropping carriage
 * returns. Each line is cut to HOBBY_NAME_LENGTH characters. Name maps a value back to its line.
 */
#include "zorbelix_client/client/src/menus/hobbylist.h"

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"

bool HOBBY_LIST::Read(const char* fileName) {
  names.clear();
  ready = false;
  if (ExistFile(fileName) == 0) return false;
  int32_t size = 0;
  auto* text = static_cast<char*>(FILE_Load(fileName, nullptr, 0, &size));
  if (text == nullptr) return false;
  std::string line;
  for (int32_t i = 0; i < size; ++i) {
    if (text[i] == '\n') {
      // Every line feed adds an entry, so a blank line still holds its place as an empty name.
      names.push_back(line.substr(0, HOBBY_NAME_LENGTH));
      line.clear();
    } else if (text[i] != '\r') {
      line += text[i];
    }
  }
  // A last line without a line feed still counts.
  if (!line.empty()) names.push_back(line.substr(0, HOBBY_NAME_LENGTH));
  BL_DebugFreeMem(text);
  ready = true;
  return true;
}

const char* HOBBY_LIST::Name(int32_t value) const {
  return value >= 0 && value < Count() ? names[static_cast<size_t>(value)].c_str() : "";
}
