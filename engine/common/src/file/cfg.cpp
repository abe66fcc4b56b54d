// Configuration files: sections and entries in two levels of hash tables.
#include "engine/common/src/file/cfg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/common/src/list/hashtab.h"
#include "engine/common/src/list/linereader.h"
#include "engine/platform/plat_path.h"

namespace {

constexpr uint32_t kBucketCount = 1013;
constexpr size_t kPathSize = 4096;

struct CFG_SECTION {
  char* name;  // lower case, no blanks
  HASHTAB* entries;
};

struct CFG_ENTRY {
  char* key;    // lower case, no blanks
  char* value;  // outer white space removed
};

int CompareText(const void* key, const void* other) {
  return std::strcmp(static_cast<const char*>(key), static_cast<const char*>(other));
}

const void* SectionName(const void* element) {
  return static_cast<const CFG_SECTION*>(element)->name;
}

const void* EntryKey(const void* element) {
  return static_cast<const CFG_ENTRY*>(element)->key;
}

HASHTAB* CreateTable(HASHTAB_KEYOF keyOf) {
  return HASHTAB_Funcs.create(kBucketCount, CompareText, keyOf, HASHTAB_Funcs.stringHash);
}

void FreeEntry(void* element) {
  auto* entry = static_cast<CFG_ENTRY*>(element);
  std::free(entry->key);
  std::free(entry->value);
  std::free(entry);
}

void FreeSection(void* element) {
  auto* section = static_cast<CFG_SECTION*>(element);
  HASHTAB_Funcs.destroy(section->entries, FreeEntry);
  std::free(section->name);
  std::free(section);
}

bool IsNameBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Removes blanks, tabs, carriage returns and line feeds from `text` and lower-cases the rest, in place.
void NormaliseName(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    if (IsNameBlank(*in)) continue;
    unsigned char c = static_cast<unsigned char>(*in);
    *out++ = static_cast<char>(std::isupper(c) ? std::tolower(c) : c);
  }
  *out = '\0';
}

// Skips leading white space.
char* SkipSpace(char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

// Cuts trailing white space off `text`, in place.
void TrimEnd(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
  text[length] = '\0';
}

char* CopyText(const char* text) {
  size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// The section with that (normalised) name, created when missing; null when allocation fails.
CFG_SECTION* OpenSection(CFG* config, const char* name) {
  if (auto* found = static_cast<CFG_SECTION*>(HASHTAB_Funcs.find(config->sections, name))) return found;
  auto* section = static_cast<CFG_SECTION*>(std::calloc(1, sizeof(CFG_SECTION)));
  if (!section) return nullptr;
  section->name = CopyText(name);
  section->entries = CreateTable(EntryKey);
  if (!section->name || !section->entries || !HASHTAB_Funcs.insert(config->sections, section)) {
    FreeSection(section);
    return nullptr;
  }
  return section;
}

// Adds key = value to the section; false when allocation fails.
bool AddEntry(CFG_SECTION* section, const char* key, const char* value) {
  auto* entry = static_cast<CFG_ENTRY*>(std::calloc(1, sizeof(CFG_ENTRY)));
  if (!entry) return false;
  entry->key = CopyText(key);
  entry->value = CopyText(value);
  if (!entry->key || !entry->value || !HASHTAB_Funcs.insert(section->entries, entry)) {
    FreeEntry(entry);
    return false;
  }
  return true;
}

// Reader state across the lines of one file.
struct ParseState {
  CFG* config;
  CFG_SECTION* section;  // current section; null before the first header
};

// Handles one line (modified in place); false when allocation failed and reading must stop.
bool ParseLine(ParseState* state, char* line) {
  char* text = SkipSpace(line);
  if (*text == '\0' || *text == ';') return true;
  if (*text == '[') {
    NormaliseName(text + 1);  // the leading '[' is no blank and is kept out of the name
    size_t length = std::strlen(text);
    if (text[length - 1] != ']') return true;  // not a header: the current section stays
    text[length - 1] = '\0';
    state->section = OpenSection(state->config, text + 1);
    return state->section != nullptr;
  }
  char* equals = std::strchr(text, '=');
  if (!equals || !state->section) return true;
  *equals = '\0';
  NormaliseName(text);
  char* value = SkipSpace(equals + 1);
  TrimEnd(value);
  return AddEntry(state->section, text, value);
}

}  // namespace

CFG* CFG_Create() {
  auto* config = static_cast<CFG*>(std::calloc(1, sizeof(CFG)));
  if (!config) return nullptr;
  config->sections = CreateTable(SectionName);
  if (!config->sections) {
    std::free(config);
    return nullptr;
  }
  return config;
}

int32_t CFG_Parse(CFG* config, const char* fileName) {
  if (!config || !fileName) return 0;
  char path[kPathSize];
  if (PLAT_MapPath(fileName, path, sizeof path) != 0) return 0;
  std::FILE* stream = std::fopen(path, "r");
  if (!stream) return 0;
  ParseState state{config, nullptr};
  while (char* line = LINE_Read(stream)) {
    bool keepGoing = ParseLine(&state, line);
    std::free(line);
    if (!keepGoing) break;
  }
  bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  return failed ? 0 : 1;
}

CFG* CFG_Open(const char* fileName) {
  CFG* config = CFG_Create();
  if (!config) return nullptr;
  if (!CFG_Parse(config, fileName)) {
    CFG_Close(config);
    return nullptr;
  }
  return config;
}

const char* CFG_Get(const CFG* config, const char* section, const char* key) {
  if (!config || !section || !key) return nullptr;
  char* sectionName = CopyText(section);
  char* keyName = CopyText(key);
  const char* value = nullptr;
  if (sectionName && keyName) {
    NormaliseName(sectionName);
    NormaliseName(keyName);
    auto* found = static_cast<const CFG_SECTION*>(HASHTAB_Funcs.find(config->sections, sectionName));
    auto* entry = found ? static_cast<const CFG_ENTRY*>(HASHTAB_Funcs.find(found->entries, keyName)) : nullptr;
    if (entry) value = entry->value;
  }
  std::free(sectionName);
  std::free(keyName);
  return value;
}

void CFG_Close(CFG* config) {
  if (!config) return;
  HASHTAB_Funcs.destroy(config->sections, FreeSection);
  std::free(config);
}

const CFG_FUNCS CFG_Funcs = {CFG_Create, CFG_Open, CFG_Parse, CFG_Get, CFG_Close};
