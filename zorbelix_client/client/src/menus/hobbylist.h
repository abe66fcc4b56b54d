// HOBBY_LIST: the names of the hobbies, read from a text file with one name per line (line n names
// hobby value n; line ends removed, at most 199 characters kept per name).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t HOBBY_NAME_LENGTH = 199;

class HOBBY_LIST {
 public:
  // Reads `fileName` (Windows-style); false when it cannot be opened (nothing logged, the list empty).
  bool Read(const char* fileName);
  // The name of hobby `value`, or "" outside the list.
  const char* Name(int32_t value) const;
  bool Ready() const { return ready; }
  int32_t Count() const { return static_cast<int32_t>(names.size()); }

 private:
  std::vector<std::string> names;
  bool ready = false;
};
