// Reading the bot's script.
#include "tools/zorbelix_bot/bot_script.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/common/src/base/tool_text.h"

namespace {

// The time limit in seconds that expect and expect-figure use when their line gives no number of
// seconds.
constexpr double kExpectSeconds = 10;
constexpr size_t kTextLimit = 100;  // a chat line leaves room for the speaker's name

struct COMMAND_NAME {
  const char* word;
  BOT_COMMAND command;
};
// A command word must equal one of these words exactly, so case counts; a word that matches none
// is reported as an unknown command.
constexpr COMMAND_NAME kCommands[] = {
    {"wait", BOT_WAIT}, {"say", BOT_SAY},       {"tell", BOT_TELL},     {"walk", BOT_WALK},
    {"take", BOT_TAKE}, {"give", BOT_GIVE},     {"expect", BOT_EXPECT}, {"expect-figure", BOT_EXPECT_FIGURE},
    {"quit", BOT_QUIT},
};

// Strips blanks, tabs and carriage returns at both ends, which also removes the carriage return
// that Windows line ends leave behind getline in a file read in binary; a line of blanks only
// becomes empty.
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Splits off the first word of `rest`.
std::string TakeWord(std::string* rest) {
  // The word ends at the first blank or tab and the rest is trimmed, so "3   4" gives "3" and
  // leaves "4"; with no blank the whole of `rest` is the word and `rest` becomes empty.
  const size_t end = rest->find_first_of(" \t");
  std::string word = rest->substr(0, end);
  *rest = end == std::string::npos ? "" : Trim(rest->substr(end));
  return word;
}

// True only when all of `text` is one number between `low` and `high` inclusive; an empty text,
// trailing characters or a value out of range fail, and from_chars also refuses leading blanks or
// a plus sign.
template <class T>
bool Number(const std::string& text, T low, T high, T* value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *value);
  return !text.empty() && r.ec == std::errc() && r.ptr == end && *value >= low && *value <= high;
}

// An optional trailing number of seconds after the text of expect commands.
void SplitSeconds(std::string* text, double* seconds) {
  *seconds = kExpectSeconds;
  // Only the last word can be the seconds, and only when it is a number from 0.1 to 3600: "hello
  // there 2.5" gives "hello there" and 2.5 s, while "hello 5000" keeps 5000 in the text and waits
  // 10 s.
  const size_t blank = text->find_last_of(" \t");
  if (blank == std::string::npos) return;
  double value = 0;
  if (Number<double>(text->substr(blank + 1), 0.1, 3600, &value)) {
    *seconds = value;
    *text = Trim(text->substr(0, blank));
  }
}

// Reads the arguments of `step` from `rest`; an empty string when they are fine, else the reason.
std::string ReadArguments(std::string rest, BOT_STEP* step) {
  switch (step->command) {
    case BOT_WAIT: {
      int32_t ms = 0;
      // Milliseconds are stored as seconds, so "wait 1500" gives 1.5.
      if (!Number<int32_t>(rest, 0, 3600000, &ms)) return "wait needs milliseconds";
      step->seconds = ms / 1000.0;
      return "";
    }
    case BOT_WALK:
      if (!Number<int32_t>(TakeWord(&rest), 0, 4095, &step->x) || !Number<int32_t>(rest, 0, 4095, &step->y))
        return "walk needs two square numbers";
      return "";
    case BOT_TELL:
    case BOT_GIVE:
    case BOT_EXPECT_FIGURE:
      // tell keeps the words after the name as its text, expect-figure may have seconds there, and
      // give must have nothing after the name.
      step->figure = TakeWord(&rest);
      if (step->figure.empty()) return "a figure name is missing";
      if (step->command == BOT_GIVE && !rest.empty()) return "give takes only a figure name";
      if (step->command == BOT_EXPECT_FIGURE) {
        step->seconds = kExpectSeconds;
        if (!rest.empty() && !Number<double>(rest, 0.1, 3600, &step->seconds)) return "expect-figure takes a name and seconds";
        rest.clear();
      }
      if (step->command == BOT_TELL) step->text = rest;
      break;
    case BOT_EXPECT:
      SplitSeconds(&rest, &step->seconds);
      step->text = rest;
      break;
    case BOT_SAY:
      step->text = rest;
      break;
    case BOT_TAKE:
    case BOT_QUIT:
      return rest.empty() ? "" : "takes no arguments";
  }
  // Checked after the switch, so it covers the trimmed text and, for expect, the text that is left
  // once the seconds are split off.
  if ((step->command == BOT_SAY || step->command == BOT_TELL || step->command == BOT_EXPECT) && step->text.empty())
    return "a text is missing";
  std::string problem;
  // Converts both strings to Windows-1252 and returns the converter's reason when a character
  // cannot be converted; the length limit is checked afterwards, so it counts converted bytes.
  for (std::string* text : {&step->text, &step->figure}) {
    std::string converted;
    if (!ToolText_ToCp1252(*text, &converted, &problem)) return problem;
    *text = converted;
  }
  if (step->text.size() > kTextLimit) return "the text is longer than 100 characters";
  return "";
}

}  // namespace

// `number` counts every line, blank and comment lines too, so messages name the line in the file;
// on the first bad line it stops and `steps` keeps the steps read before it.
bool BOT_ParseScript(const std::string& text, std::vector<BOT_STEP>* steps, std::string* problem) {
  steps->clear();
  std::istringstream in(text);
  int32_t number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string rest = Trim(raw);
    if (rest.empty() || rest[0] == '#') continue;
    const std::string word = TakeWord(&rest);
    BOT_STEP step;
    step.line = number;
    bool known = false;
    for (const COMMAND_NAME& command : kCommands) {
      if (word == command.word) {
        step.command = command.command;
        known = true;
      }
    }
    const std::string reason = known ? ReadArguments(rest, &step) : "unknown command '" + word + "'";
    if (!reason.empty()) {
      *problem = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    steps->push_back(step);
  }
  return true;
}

bool BOT_LoadScript(const std::string& path, std::vector<BOT_STEP>* steps, std::string* problem) {
  // Opened in binary so carriage returns reach the parser unchanged and Trim removes them there.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *problem = "cannot read the script " + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!BOT_ParseScript(text.str(), steps, problem)) {
    *problem = path + ", " + *problem;
    return false;
  }
  return true;
}
