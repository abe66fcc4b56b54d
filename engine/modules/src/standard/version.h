// VERSION: the installed product's version header "version.hdr" (56 bytes, little-endian): product
// name, second title, version, type, patch level and language, and its text form.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t VERSION_FILE_SIZE = 56;

// Types and languages.
enum VERSION_TYPE : int16_t { VERSION_FINAL = 0, VERSION_BETA = 1, VERSION_DEMO = 2 };
enum VERSION_LANGUAGE : int16_t { VERSION_GERMAN = 0, VERSION_ENGLISH = 1, VERSION_FRENCH = 2 };

struct VERSION {
  char name[33];          // product name (32 characters at most)
  char title[17];         // second title (16 characters at most)
  int16_t version;
  int16_t type;           // VERSION_TYPE
  int16_t patchLevel;     // number of the first packet not yet installed
  int16_t language;       // VERSION_LANGUAGE
};

// Reads `fileName` whole; 0, or -1 when it cannot be loaded or is shorter than 56 bytes (the
// object is then left empty).
int16_t VERSION_Load(VERSION* version, const char* fileName);
// Fills the object from the 56 bytes of a header. 0, or -1 when `size` is below 56.
int16_t VERSION_Parse(VERSION* version, const uint8_t* data, uint32_t size);
// Writes the 56 bytes of the header of `version` into `data`; the texts are zero-filled to their
// fields (a name of 32 characters fills its field without a zero).
void VERSION_Build(const VERSION* version, uint8_t data[VERSION_FILE_SIZE]);
// The type's name ("Final", "Beta", "Demo"), "???" for another value.
const char* VERSION_TypeName(int16_t type);
// The language's name ("German", "English", "French"), "???" for another value.
const char* VERSION_LanguageName(int16_t language);
// "name - title\nVersion: %d Patchlevel: %d\nType: %s - %s\n" into `buffer` (cut to fit); the length.
size_t VERSION_Text(const VERSION* version, char* buffer, size_t size);
