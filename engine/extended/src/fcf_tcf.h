// TCF text container files: plain text divided into tokens. A token starts with '#' and a 4-character
// tag and runs up to the next '#' or the end of the text; inside it, the text between the first '('
// and the next ')' is its name part and the text between the first '{' and the next '}' its value.
#pragma once
#include <cstdint>

// Token capacity when none is given, and the one text containers use.
constexpr int32_t FCF_DEFAULT_TOKEN_CAPACITY = 2048;
constexpr int32_t FCF_TEXT_TOKEN_CAPACITY = 4096;
// The text tag "TEXT" read as a big-endian number.
constexpr uint32_t FCF_TAG_TEXT = 0x54455854u;

// One token; the pointers point into the text that was read.
struct FCF_TOKEN {
  const char* content;     // token content, after '#' and the tag
  uint32_t hashOffset;     // offset of the '#' in the text that remained when the token was read
  uint32_t contentLength;  // bytes of content (up to the next '#' or the end)
  uint32_t tag;            // the tag's 4 characters, big-endian
  const char* name;        // name part (after '('), or the content start when missing
  uint32_t nameLength;     // 0 when missing
  const char* value;       // value part (after '{'), or the content start when missing
  uint32_t valueLength;    // 0 when missing
};

// The records of one read, in text order.
struct FCF_TOKENLIST {
  int32_t count;
  int32_t capacity;
  FCF_TOKEN* tokens;  // capacity records
};

// Reads the tokens of `length` bytes of text into a new list of at most `capacity` records. Never
// reads past the text. Null when the list cannot be allocated or the text holds more tokens than
// the capacity (logged at 16).
FCF_TOKENLIST* FCF_ReadTokens(const char* text, uint32_t length, int32_t capacity = FCF_DEFAULT_TOKEN_CAPACITY);

// Frees a list made by FCF_ReadTokens (null is ignored).
void FCF_FreeTokens(FCF_TOKENLIST* list);
