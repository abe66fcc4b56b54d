// File names inside packets.
#include "engine/packets/install/packet_names.h"

#include <cctype>
#include <cstring>

namespace {

// Both separators count, so a name may mix '/' and '\'.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// True when one component between separators is exactly `component`.
bool HasComponent(const char* name, const char* component) {
  // Each run of characters between separators, or between a separator and either end, is compared
  // with `component` in full. For "a/../b" and "..", the first run "a" has length 1, and the run
  // ending at the second '/' is ".." and matches. A run such as "..." does not match, because its
  // length is 3.
  const size_t length = std::strlen(component);
  const char* start = name;
  for (const char* at = name;; ++at) {
    if (*at == '\0' || IsSeparator(*at)) {
      if (static_cast<size_t>(at - start) == length && std::strncmp(start, component, length) == 0) return true;
      if (*at == '\0') return false;
      start = at + 1;
    }
  }
}

// The last component of a name.
const char* LastComponent(const char* name) {
  // A name that ends in a separator yields the empty string after it, which PACKETNAME_Problem
  // reads as a folder name.
  const char* last = name;
  for (const char* at = name; *at; ++at) {
    if (IsSeparator(*at)) last = at + 1;
  }
  return last;
}

// True when the first component of `name` is `folder`, in any case (names are matched on the host
// without regard to case).
bool StartsInFolder(const char* name, const char* folder) {
  size_t length = 0;
  for (; folder[length]; ++length) {
    // Only the name's character is lowered, so `folder` must be given in lower case. If the name
    // is shorter than `folder`, its terminating zero differs from the folder's character and stops
    // the loop before it reads past the end.
    if (std::tolower(static_cast<unsigned char>(name[length])) != static_cast<unsigned char>(folder[length])) {
      return false;
    }
  }
  // A matching prefix is not enough: "parcelo.stgx" does not start in the staging folder, while
  // "PARCELO.STG\x" does.
  return name[length] == '\0' || IsSeparator(name[length]);
}

bool HasControlCharacter(const char* name) {
  for (const char* at = name; *at; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

const char* PACKETNAME_Problem(const char* name) {
  // The checks run in this order, and the text of the first failing rule is returned.
  if (!name || name[0] == '\0') return "the name is empty";
  if (HasControlCharacter(name)) return "the name holds a control character";
  if (IsSeparator(name[0])) return "the name is absolute";
  if (std::strchr(name, ':')) return "the name holds a drive letter or a colon";
  if (HasComponent(name, "..")) return "the name holds a \"..\" component";
  const char* last = LastComponent(name);
  if (last[0] == '\0') return "the name ends in a separator and names a folder";
  if (std::strcmp(last, ".") == 0) return "the name ends in \".\" and names a folder";
  if (StartsInFolder(name, PACKETNAME_STAGING_FOLDER) || StartsInFolder(name, PACKETNAME_DOWNLOAD_FOLDER)) {
    return "the name leads into the update client's own folder";
  }
  return nullptr;
}

const char* PACKETNAME_PacketFileProblem(const char* name) {
  const char* problem = PACKETNAME_Problem(name);
  if (problem) return problem;
  // The last component differs from the start only when the name holds a separator.
  return LastComponent(name) != name ? "the name holds a folder" : nullptr;
}
