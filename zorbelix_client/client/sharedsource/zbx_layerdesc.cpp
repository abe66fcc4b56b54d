// Reading and writing the world server's layer description text.
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/platform/plat_charset.h"

namespace {

// The size limit applied while ZBX_ReadLayerDesc reads a file: 4 × 2^20 bytes.
constexpr size_t kMaxFileBytes = 4u << 20;
// The upper bound for sign x and y, kZbxLayerMaxSquares times 64.
constexpr int32_t kMaxPixel = kZbxLayerMaxSquares * 64;

// Splits one line into fields: blanks separate, a field in double quotes may hold blanks and the
// escapes \" and \\. False (with *error) for an unterminated quote or an unknown escape.
bool SplitFields(const std::string& line, std::vector<std::string>* fields, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    // Carriage returns count as blanks. std::getline strips only '\n', so lines with CRLF endings
    // still split cleanly.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string field;
    // An unquoted field runs to the next blank and keeps any quote inside it as text, so a"b is
    // one field.
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') field += line[i++];
      fields->push_back(field);
      continue;
    }
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\') {
        if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
          *error = "unknown escape in a quoted text";
          return false;
        }
        field += line[i++];
        continue;
      }
      field += c;
    }
    if (!closed) {
      *error = "a quoted text is not closed";
      return false;
    }
    // "" gives an empty field. Text right after a closing quote starts a new field, so "ab"cd
    // gives ab and cd.
    fields->push_back(field);
  }
  return true;
}

// Reads a whole decimal number within [low, high] from `field`.
bool Number(const std::string& field, int32_t low, int32_t high, int32_t* value) {
  // Anything over 11 characters is refused before parsing, which covers a sign and ten digits.
  // from_chars refuses a leading '+' and blanks, while leading zeros pass: "007" reads as 7.
  if (field.empty() || field.size() > 11) return false;
  long long parsed = 0;
  const char* end = field.data() + field.size();
  const std::from_chars_result r = std::from_chars(field.data(), end, parsed);
  // The end-pointer test refuses trailing text such as "12x".
  if (r.ec != std::errc() || r.ptr != end || parsed < low || parsed > high) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

class Parser {
 public:
  explicit Parser(ZBX_LAYERDESC* desc) : desc_(desc) {}

  // Takes one line's fields; false with *error.
  bool Take(const std::vector<std::string>& f, std::string* error) {
    // f holds at least one field: lines of only blanks are skipped, and any other line yields a
    // field or an error.
    const std::string& kind = f[0];
    if (!haveLayer_ && kind != "layer") return Fail(error, "the first record must be 'layer N'");
    if (kind == "layer") return Layer(f, error);
    if (kind == "size") return Size(f, error);
    // Records other than layer and size must wait for the size, because rows and squares are
    // checked against width and height.
    if (!haveSize_) return Fail(error, "'size W H' must come before '" + kind + "'");
    if (kind == "row") return Row(f, error);
    if (kind == "exit") return Exit(f, error);
    if (kind == "start") return Start(f, error);
    if (kind == "sign") return Sign(f, error);
    if (kind == "spawn") return Spawn(f, error);
    return Fail(error, "unknown record '" + kind + "'");
  }

  // Checks what only the whole file can show; false with *error.
  bool Finish(std::string* error) const {
    if (!haveLayer_) return Fail(error, "no 'layer' record");
    if (!haveSize_) return Fail(error, "no 'size' record");
    // Row already refuses extra rows, so this catches too few.
    if (rows_ != desc_->height) return Fail(error, "expected " + std::to_string(desc_->height) + " rows, found " + std::to_string(rows_));
    for (const ZBX_SQUARE& s : desc_->starts) {
      // Walkability is checked only here, because starts, spawns and exits may come before the
      // rows that describe their squares.
      if (!desc_->Walkable(s.x, s.y)) return Fail(error, "start square " + Where(s) + " is blocked");
    }
    for (const ZBX_ITEMSPAWN& s : desc_->spawns) {
      if (!desc_->Walkable(s.square.x, s.square.y)) return Fail(error, "spawn square " + Where(s.square) + " is blocked");
    }
    for (const ZBX_LAYEREXIT& e : desc_->exits) {
      if (desc_->Walkable(e.square.x, e.square.y)) return Fail(error, "exit square " + Where(e.square) + " is walkable");
    }
    return true;
  }

 private:
  static bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
  }
  static std::string Where(const ZBX_SQUARE& s) { return "(" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")"; }

  bool Count(const std::vector<std::string>& f, size_t n, std::string* error) const {
    if (f.size() == n) return true;
    // The message counts values without the kind: 'start' takes 2 values.
    return Fail(error, "'" + f[0] + "' takes " + std::to_string(n - 1) + " values");
  }

  // Reads square fields f[i], f[i + 1] inside the layer.
  bool Square(const std::vector<std::string>& f, size_t i, ZBX_SQUARE* s, std::string* error) const {
    // With width 10, x "9" passes and "10" is refused.
    if (!Number(f[i], 0, desc_->width - 1, &s->x) || !Number(f[i + 1], 0, desc_->height - 1, &s->y)) {
      return Fail(error, "square (" + f[i] + ", " + f[i + 1] + ") lies outside the layer of " + std::to_string(desc_->width) +
                             " by " + std::to_string(desc_->height));
    }
    return true;
  }

  bool Layer(const std::vector<std::string>& f, std::string* error) {
    if (haveLayer_) return Fail(error, "a second 'layer' record");
    int32_t n = 0;
    if (!Count(f, 2, error)) return false;
    // Limited to 0..32767 so the number fits the int16_t field.
    if (!Number(f[1], 0, 32767, &n)) return Fail(error, "layer number '" + f[1] + "' is not 0..32767");
    desc_->layer = static_cast<int16_t>(n);
    haveLayer_ = true;
    return true;
  }

  bool Size(const std::vector<std::string>& f, std::string* error) {
    if (haveSize_) return Fail(error, "a second 'size' record");
    if (!Count(f, 3, error)) return false;
    if (!Number(f[1], 1, kZbxLayerMaxSquares, &desc_->width) || !Number(f[2], 1, kZbxLayerMaxSquares, &desc_->height)) {
      return Fail(error, "size must be 1..1024 squares each way");
    }
    // Every square starts blocked. Square (x, y) is stored at y × width + x.
    desc_->walkable.assign(static_cast<size_t>(desc_->width) * desc_->height, 0);
    haveSize_ = true;
    return true;
  }

  bool Row(const std::vector<std::string>& f, std::string* error) {
    if (!Count(f, 2, error)) return false;
    if (rows_ >= desc_->height) return Fail(error, "more rows than the size's " + std::to_string(desc_->height));
    const std::string& cells = f[1];
    if (static_cast<int32_t>(cells.size()) != desc_->width) {
      return Fail(error, "row has " + std::to_string(cells.size()) + " squares, the size says " + std::to_string(desc_->width));
    }
    for (int32_t x = 0; x < desc_->width; ++x) {
      if (cells[x] != '.' && cells[x] != '#') return Fail(error, "row square " + std::to_string(x) + " is neither '.' nor '#'");
      // Only '.' marks a square walkable.
      desc_->walkable[static_cast<size_t>(rows_) * desc_->width + x] = cells[x] == '.';
    }
    ++rows_;
    return true;
  }

  bool Exit(const std::vector<std::string>& f, std::string* error) {
    ZBX_LAYEREXIT e;
    int32_t target = 0;
    if (!Count(f, 4, error) || !Square(f, 1, &e.square, error)) return false;
    if (!Number(f[3], 0, 32767, &target)) return Fail(error, "exit target '" + f[3] + "' is not a layer number");
    e.target = static_cast<int16_t>(target);
    desc_->exits.push_back(e);
    return true;
  }

  bool Start(const std::vector<std::string>& f, std::string* error) {
    ZBX_SQUARE s;
    if (!Count(f, 3, error) || !Square(f, 1, &s, error)) return false;
    desc_->starts.push_back(s);
    return true;
  }

  bool Sign(const std::vector<std::string>& f, std::string* error) {
    // Five fields are kind, ID, x, y and one line; eight carry four lines.
    if (f.size() != 5 && f.size() != 8) return Fail(error, "'sign' takes an ID, a position and one or four lines");
    ZBX_LAYERSIGN sign;
    int32_t id = 0;
    if (!Number(f[1], 0, 32767, &id)) return Fail(error, "sign ID '" + f[1] + "' is not 0..32767");
    if (!Number(f[2], 0, kMaxPixel, &sign.x) || !Number(f[3], 0, kMaxPixel, &sign.y)) return Fail(error, "sign position out of range");
    sign.id = static_cast<int16_t>(id);
    for (size_t i = 4; i < f.size(); ++i) {
      char line[4 * (kZbxSignLineMax + 1)];
      const size_t length = PLAT_Utf8ToCp1252(f[i].c_str(), line, sizeof line);
      // The limit applies to the converted Windows-1252 length, not the UTF-8 byte count, so
      // accented letters count once.
      if (length > kZbxSignLineMax) return Fail(error, "sign line longer than " + std::to_string(kZbxSignLineMax) + " characters");
      sign.lines.emplace_back(line, length);
    }
    desc_->signs.push_back(sign);
    return true;
  }

  bool Spawn(const std::vector<std::string>& f, std::string* error) {
    ZBX_ITEMSPAWN s;
    int32_t type = 0;
    if (!Count(f, 4, error) || !Square(f, 1, &s.square, error)) return false;
    // Limited to the 64 item types, 0..63.
    if (!Number(f[3], 0, 63, &type)) return Fail(error, "item type '" + f[3] + "' is not 0..63");
    s.type = static_cast<int16_t>(type);
    desc_->spawns.push_back(s);
    return true;
  }

  ZBX_LAYERDESC* desc_;
  bool haveLayer_ = false;
  bool haveSize_ = false;
  int32_t rows_ = 0;
};

// A sign line quoted for the file: UTF-8 with " and \ escaped.
std::string Quote(const std::string& cp1252) {
  char utf8[4 * (kZbxSignLineMax + 1) + 4];
  PLAT_Cp1252ToUtf8(cp1252.c_str(), utf8, sizeof utf8);
  std::string out = "\"";
  for (const char* p = utf8; *p; ++p) {
    // These are the two escapes SplitFields accepts, so a quoted line reads back unchanged.
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  return out + "\"";
}

}  // namespace

bool ZBX_LAYERDESC::Walkable(int32_t x, int32_t y) const {
  // Squares outside the grid count as blocked, so callers such as BOT_WalkTargets need no bounds
  // test of their own.
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  return walkable[static_cast<size_t>(y) * width + x] != 0;
}

const ZBX_LAYEREXIT* ZBX_LAYERDESC::ExitAt(int32_t x, int32_t y) const {
  for (const ZBX_LAYEREXIT& e : exits) {
    // When exits share a square, the first one listed is returned.
    if (e.square.x == x && e.square.y == y) return &e;
  }
  return nullptr;
}

bool ZBX_ParseLayerDesc(const std::string& text, ZBX_LAYERDESC* desc, std::string* error) {
  *desc = ZBX_LAYERDESC();
  Parser parser(desc);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    // A line whose first non-blank character is '#' is a comment. Row data starts with "row", so
    // its '#' squares are not mistaken for one.
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> fields;
    std::string what;
    if (!SplitFields(line, &fields, &what) || !parser.Take(fields, &what)) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  std::string what;
  // Errors found by Finish carry no line number, since they concern the whole file.
  if (!parser.Finish(&what)) {
    *error = what;
    return false;
  }
  return true;
}

bool ZBX_ReadLayerDesc(const char* path, ZBX_LAYERDESC* desc, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = std::string("cannot open ") + path;
    return false;
  }
  std::string text;
  char chunk[65536];
  // The last, partial chunk makes read fail, but gcount is still above zero, so it is appended.
  // The limit stops reading before any parsing.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
      *error = std::string(path) + ": larger than 4 MiB";
      return false;
    }
  }
  if (!ZBX_ParseLayerDesc(text, desc, error)) {
    *error = std::string(path) + ": " + *error;
    return false;
  }
  return true;
}

bool ZBX_FormatLayerDesc(const ZBX_LAYERDESC& desc, std::string* text, std::string* error) {
  // The flag count is checked as well, so Walkable never indexes past the vector.
  if (desc.width < 1 || desc.height < 1 || desc.width > kZbxLayerMaxSquares || desc.height > kZbxLayerMaxSquares ||
      desc.walkable.size() != static_cast<size_t>(desc.width) * desc.height) {
    *error = "layer size must be 1..1024 squares each way with one walkable flag a square";
    return false;
  }
  std::ostringstream out;
  // This heading line is a comment and is skipped when the text is parsed again.
  out << "# World server description of layer " << desc.layer << "\n";
  out << "layer " << desc.layer << "\nsize " << desc.width << ' ' << desc.height << "\n";
  for (int32_t y = 0; y < desc.height; ++y) {
    out << "row ";
    for (int32_t x = 0; x < desc.width; ++x) out << (desc.Walkable(x, y) ? '.' : '#');
    out << '\n';
  }
  for (const ZBX_LAYEREXIT& e : desc.exits) out << "exit " << e.square.x << ' ' << e.square.y << ' ' << e.target << '\n';
  for (const ZBX_SQUARE& s : desc.starts) out << "start " << s.x << ' ' << s.y << '\n';
  for (const ZBX_LAYERSIGN& s : desc.signs) {
    // The same one-or-four rule that Sign applies when reading.
    if (s.lines.size() != 1 && s.lines.size() != 4) {
      *error = "sign " + std::to_string(s.id) + " needs one or four lines";
      return false;
    }
    out << "sign " << s.id << ' ' << s.x << ' ' << s.y;
    for (const std::string& line : s.lines) {
      if (line.size() > kZbxSignLineMax) {
        *error = "sign " + std::to_string(s.id) + " has a line longer than 59 characters";
        return false;
      }
      out << ' ' << Quote(line);
    }
    out << '\n';
  }
  for (const ZBX_ITEMSPAWN& s : desc.spawns) out << "spawn " << s.square.x << ' ' << s.square.y << ' ' << s.type << '\n';
  // The text must read back as the same description; this also checks starts, spawns and exits.
  ZBX_LAYERDESC check;
  // Parsing the output checks the rows, ranges, starts, spawns and exits again. On failure, *error
  // holds the parser's message and *text is left untouched.
  if (!ZBX_ParseLayerDesc(out.str(), &check, error)) return false;
  *text = out.str();
  return true;
}
