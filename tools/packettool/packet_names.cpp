// File names inside packets.
#include "tools/packettool/packet_names.h"

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// True when one of the components between separators is "..".
bool HasParentComponent(const char* name) {
  const char* start = name;
  for (const char* at = name;; ++at) {
    if (*at == '\0' || IsSeparator(*at)) {
      // Each component ends at a separator or the terminator, and only a component of exactly two
      // dots counts, so "a\..\b" is caught at its second backslash while "a/..b" passes.
      if (at - start == 2 && start[0] == '.' && start[1] == '.') return true;
      if (*at == '\0') return false;
      start = at + 1;
    }
  }
}

}  // namespace

const char* PacketName_Problem(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0) return "the name is empty";
  if (IsSeparator(name[0])) return "the name is absolute";
  if (std::strchr(name, ':')) return "the name holds a drive letter or a colon";
  if (HasParentComponent(name)) return "the name holds a \"..\" component";
  // The checks run in order and the first problem found is returned, so "../" reports its ".."
  // component rather than the trailing separator.
  if (IsSeparator(name[length - 1])) return "the name ends in a separator and names a folder";
  return nullptr;
}
