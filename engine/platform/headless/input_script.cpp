// Parsing of the headless input script.
#include "engine/platform/headless/input_script.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/plat_charset.h"
#include "engine/platform/plat_messages.h"

namespace {

// Pairs a key word of the script with its virtual-key code; several words can share one code.
struct KeyName {
  const char* word;
  uint32_t code;
};

// SCRIPT_KeyCode searches this table only after numbers, single characters and f1..f12 have
// failed. The comparison ignores case, so "Ctrl" and "control" both give VK_CONTROL.
constexpr KeyName kKeyNames[] = {
    {"back", VK_BACK},     {"backspace", VK_BACK}, {"tab", VK_TAB},       {"return", VK_RETURN},
    {"enter", VK_RETURN},  {"shift", VK_SHIFT},    {"control", VK_CONTROL}, {"ctrl", VK_CONTROL},
    {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},     {"space", VK_SPACE},   {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT}, {"end", VK_END},        {"home", VK_HOME},     {"left", VK_LEFT},
    {"up", VK_UP},         {"right", VK_RIGHT},    {"down", VK_DOWN},     {"insert", VK_INSERT},
    {"delete", VK_DELETE},
};

// Reads a whole decimal number in range; false otherwise.
bool ReadNumber(const char* word, long low, long high, int32_t* value) {
  if (!word || !*word) return false;
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(word, &end, 10);
  // A word such as "12x" leaves `end` on 'x' and is refused. Overflow beyond long sets errno and
  // is refused too. A sign passes strtol, so "-3" reaches the range check.
  if (errno != 0 || *end != '\0' || number < low || number > high) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

// Splits off the next blank-separated word of `rest` into `word`; false when there is none.
bool NextWord(const char** rest, std::string* word) {
  const char* p = *rest;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  while (*p && *p != ' ' && *p != '\t') ++p;
  word->assign(start, static_cast<size_t>(p - start));
  *rest = p;
  return !word->empty();
}

// An empty remainder counts as blank.
bool OnlyBlanks(const char* p) {
  for (; *p; ++p) {
    if (*p != ' ' && *p != '\t') return false;
  }
  return true;
}

// Parses one line without its comment; a blank line gives no step. Null on success, else the reason.
const char* ParseLine(const char* line, SCRIPT_Step* step, bool* isStep) {
  std::string command, first, second, third;
  const char* rest = line;
  *isStep = NextWord(&rest, &command);
  // A blank line, or one that held only a comment, has no command: there is no step and no error.
  if (!*isStep) return nullptr;
  *step = SCRIPT_Step{};
  const char* name = command.c_str();
  if (strcasecmp(name, "wait") == 0 || strcasecmp(name, "frames") == 0) {
    step->kind = strcasecmp(name, "wait") == 0 ? SCRIPT_WAIT : SCRIPT_FRAMES;
    // 3600000 is the upper limit for both wait and frames.
    if (!NextWord(&rest, &first) || !ReadNumber(first.c_str(), 0, 3600000, &step->a)) return "expects a number";
  } else if (strcasecmp(name, "key") == 0 || strcasecmp(name, "keydown") == 0 || strcasecmp(name, "keyup") == 0) {
    step->kind = strcasecmp(name, "key") == 0 ? SCRIPT_KEY : strcasecmp(name, "keydown") == 0 ? SCRIPT_KEYDOWN : SCRIPT_KEYUP;
    // The key code is stored as part of the test; -1 from SCRIPT_KeyCode marks an unknown word.
    if (!NextWord(&rest, &first) || (step->a = SCRIPT_KeyCode(first.c_str())) < 0) return "expects a key code or key name";
  } else if (strcasecmp(name, "char") == 0) {
    step->kind = SCRIPT_CHAR;
    // Only one blank after "char" is skipped. "char  hi" therefore types " hi", and trailing
    // blanks stay part of the text.
    if (*rest == ' ' || *rest == '\t') ++rest;
    if (!*rest) return "expects text";
    // Windows-1252 never takes more bytes than UTF-8, so this buffer holds the whole text.
    std::string converted(std::strlen(rest) + 1, '\0');
    size_t length = PLAT_Utf8ToCp1252(rest, converted.data(), converted.size());
    // `text` has 256 bytes, so 255 converted characters plus the NUL fit; 256 or more are refused.
    if (length >= sizeof step->text) return "text longer than 255 characters";
    std::memcpy(step->text, converted.data(), length + 1);
    // Returns before the trailing-text check, since the whole rest of the line is the text.
    return nullptr;
  } else if (strcasecmp(name, "move") == 0 || strcasecmp(name, "click") == 0) {
    step->kind = strcasecmp(name, "move") == 0 ? SCRIPT_MOVE : SCRIPT_CLICK;
    if (!NextWord(&rest, &first) || !NextWord(&rest, &second) || !ReadNumber(first.c_str(), 0, 32767, &step->a) ||
        !ReadNumber(second.c_str(), 0, 32767, &step->b)) {
      return "expects X and Y (0..32767)";
    }
    // The button word is optional. "left" changes nothing, because `right` is already 0.
    if (step->kind == SCRIPT_CLICK && NextWord(&rest, &third)) {
      if (strcasecmp(third.c_str(), "right") == 0) {
        step->right = 1;
      } else if (strcasecmp(third.c_str(), "left") != 0) {
        return "the button is left or right";
      }
    }
  } else if (strcasecmp(name, "wheel") == 0) {
    step->kind = SCRIPT_WHEEL;
    if (!NextWord(&rest, &first) || !NextWord(&rest, &second) || !NextWord(&rest, &third) ||
        !ReadNumber(first.c_str(), 0, 32767, &step->a) || !ReadNumber(second.c_str(), 0, 32767, &step->b) ||
        !ReadNumber(third.c_str(), -100, 100, &step->right) || step->right == 0) {
      return "expects X and Y (0..32767) and the notches (-100..100, not 0)";
    }
  } else if (strcasecmp(name, "shot") == 0) {
    step->kind = SCRIPT_SHOT;
    if (NextWord(&rest, &first)) {
      if (first.size() >= sizeof step->text) return "file name longer than 255 characters";
      std::memcpy(step->text, first.c_str(), first.size() + 1);
    }
  } else if (strcasecmp(name, "close") == 0) {
    step->kind = SCRIPT_CLOSE;
  } else {
    return "unknown command";
  }
  // For example, "close now" fails here.
  return OnlyBlanks(rest) ? nullptr : "unexpected text after the command";
}

}  // namespace

int32_t SCRIPT_KeyCode(const char* word) {
  if (!word || !*word) return -1;
  int32_t number = 0;
  // "7" gives '7' (55), the digit key. "65" gives code 65, and "07" gives code 7. "0" is outside
  // 1..254, so it falls through to the next test and becomes '0'.
  if (ReadNumber(word, 1, 254, &number)) {
    // A single digit is the digit key; longer numbers are key codes.
    return std::strlen(word) == 1 ? '0' + number : number;
  }
  if (std::strlen(word) == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
    // A letter is upper-cased: "a" gives 'A' (65).
    return std::toupper(static_cast<unsigned char>(word[0]));
  }
  // "f5" gives VK_F1 + 4. "f13" and "f0" fail the range, then miss the name table, so they give
  // -1.
  if ((word[0] == 'f' || word[0] == 'F') && ReadNumber(word + 1, 1, 12, &number)) {
    return static_cast<int32_t>(VK_F1) + number - 1;
  }
  for (const KeyName& key : kKeyNames) {
    if (strcasecmp(word, key.word) == 0) return static_cast<int32_t>(key.code);
  }
  return -1;
}

int SCRIPT_Parse(const char* text, SCRIPT_Steps* steps, char* error, size_t errorSize) {
  // The list is cleared on entry and again on error, so a failed parse never leaves part of a
  // script.
  steps->clear();
  int32_t lineNumber = 0;
  // Null text parses as empty: no steps, result 0.
  for (const char* p = text ? text : ""; *p;) {
    const char* end = p + std::strcspn(p, "\n");
    std::string line(p, static_cast<size_t>(end - p));
    // A last line without a newline is still read.
    p = *end ? end + 1 : end;
    ++lineNumber;
    // This strips the carriage return of CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t hash = line.find('#');
    // In a char command '#' is text; elsewhere it starts a comment.
    std::string head;
    const char* probe = line.c_str();
    // The first word is taken from the line before any comment is cut. That way a char line keeps
    // its '#', and the error message can name the command.
    NextWord(&probe, &head);
    if (hash != std::string::npos && strcasecmp(head.c_str(), "char") != 0) line.resize(hash);
    SCRIPT_Step step{};
    bool isStep = false;
    if (const char* reason = ParseLine(line.c_str(), &step, &isStep)) {
      std::snprintf(error, errorSize, "line %d: %s: %s", lineNumber, head.c_str(), reason);
      steps->clear();
      return -1;
    }
    if (!isStep) continue;
    // Line numbers count every line, blank and comment lines included.
    step.line = lineNumber;
    steps->push_back(step);
  }
  return 0;
}

int SCRIPT_Load(const char* path, SCRIPT_Steps* steps, char* error, size_t errorSize) {
  // A null path is reported as "(none)".
  FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    std::snprintf(error, errorSize, "%s: cannot open the input script", path ? path : "(none)");
    return -1;
  }
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  std::fclose(file);
  char reason[256];
  if (SCRIPT_Parse(text.c_str(), steps, reason, sizeof reason) != 0) {
    // The file name is put before the "line N: ..." text of SCRIPT_Parse.
    std::snprintf(error, errorSize, "%s: %s", path, reason);
    return -1;
  }
  return 0;
}
