// Cutting tiles out of tile set pictures and writing them as bitmaps.
#include "tools/maptool/tile_pictures.h"

#include <cstdio>

#include "engine/common/src/pack/le32.h"
#include "engine/platform/plat_png.h"

namespace {

// Side of one map cell in pixels. Cut rounds every picture up to whole multiples of this.
constexpr int32_t kCell = 32;
// Bitmap colour for transparent pixels, written both for padding and for keyed pixels.
constexpr uint8_t kMagenta[3] = {255, 0, 255};

// Reads "#rrggbb" (or "#aarrggbb") into rgb; false for anything else or empty.
bool ColourOf(const std::string& text, uint8_t rgb[3]) {
  // a receives the alpha of the "#aarrggbb" form, which is read and then ignored.
  unsigned a = 0, r = 0, g = 0, b = 0;
  // The exact length picks the form. For example, "#ff8000" gives 255, 128, 0, and "#80ff8000"
  // gives the same colour.
  if (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) {
  } else if (text.size() == 9 && std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &a, &r, &g, &b) == 4) {
  } else {
    // Empty or unrecognised text gives no key. Cut then turns only pure black into magenta.
    return false;
  }
  rgb[0] = static_cast<uint8_t>(r);
  rgb[1] = static_cast<uint8_t>(g);
  rgb[2] = static_cast<uint8_t>(b);
  return true;
}

// Moves an opaque colour off the transparent key: the tile manager takes magenta as transparent
// once the colour is cut to 16 bits (red and blue at 248 and above, green below 4 in the 565
// layout and below 8 in the 555 layout). Green 8 keeps the colour close in both layouts.
void AvoidKey(uint8_t rgb[3]) {
  // For example, (250, 3, 252) becomes (250, 8, 252), while (250, 9, 252) is left as it is.
  if (rgb[0] >= 248 && rgb[1] < 8 && rgb[2] >= 248) rgb[1] = 8;
}

}  // namespace

// Wraps the PNG image so that the header does not need the platform PNG type.
struct TilePictures::Sheet {
  PLAT_PngImage png{};
};

// Each cached sheet owns its PNG buffers and is freed once here. Copying is deleted, so no second
// owner exists.
TilePictures::~TilePictures() {
  for (auto& [path, sheet] : sheets_) {
    PLAT_PngFree(&sheet->png);
    delete sheet;
  }
}

// Sheets are cached by path, so a tile sheet is decoded once for all of its tiles. A failed read
// is not cached, so every later Cut of that path reads it again and reports again.
const TilePictures::Sheet* TilePictures::Load(const std::string& path, std::string* error) {
  auto found = sheets_.find(path);
  if (found != sheets_.end()) return found->second;
  auto* sheet = new Sheet;
  char reason[256] = "";
  if (PLAT_PngRead(path.c_str(), &sheet->png, reason, sizeof reason) != 0) {
    *error = path + ": " + reason;
    delete sheet;
    return nullptr;
  }
  sheets_[path] = sheet;
  return sheet;
}

bool TilePictures::Cut(const TILED_TILE& tile, const std::string& transparentColour, TILE_PICTURE* picture,
                       std::string* error) {
  const Sheet* sheet = Load(tile.image, error);
  if (!sheet) return false;
  const PLAT_PngImage& png = sheet->png;
  // The rectangle is checked against the sheet before any pixel is read, because the loop below
  // indexes the sheet without bounds checks.
  if (tile.x < 0 || tile.y < 0 || tile.width <= 0 || tile.height <= 0 || tile.x + tile.width > png.width ||
      tile.y + tile.height > png.height) {
    *error = tile.image + ": the tile at " + std::to_string(tile.x) + "," + std::to_string(tile.y) + " (" +
             std::to_string(tile.width) + " x " + std::to_string(tile.height) + ") lies outside the picture";
    return false;
  }
  uint8_t key[3] = {0, 0, 0};
  const bool hasKey = ColourOf(transparentColour, key);
  // Rounds each side up to whole cells. For example, a 48 x 40 tile becomes a 64 x 64 picture.
  picture->width = (tile.width + kCell - 1) / kCell * kCell;
  picture->height = (tile.height + kCell - 1) / kCell * kCell;
  picture->rgb.assign(static_cast<size_t>(picture->width) * picture->height * 3, 0);
  // Any padding is magenta, so a padded picture is marked transparent even when all of the tile's
  // own pixels are opaque.
  picture->hasTransparent = picture->width != tile.width || picture->height != tile.height;
  // The whole picture starts as magenta, so padding that the loop never writes stays transparent.
  for (size_t i = 0; i < picture->rgb.size(); i += 3) std::copy(kMagenta, kMagenta + 3, &picture->rgb[i]);
  // The tile sits at the bottom left, with the padding above it. For example, a 40-high tile in a
  // 64-high picture starts at row 24.
  const int32_t top = picture->height - tile.height;
  for (int32_t y = 0; y < tile.height; ++y) {
    for (int32_t x = 0; x < tile.width; ++x) {
      const size_t from = static_cast<size_t>(tile.y + y) * png.width + tile.x + x;
      uint8_t rgb[3];
      // A palette image stores one index per pixel into a palette of RGB triples. Any other kind
      // is read as three bytes per pixel.
      if (png.kind == PLAT_PNG_PALETTE) {
        std::copy(&png.palette[3 * png.pixels[from]], &png.palette[3 * png.pixels[from]] + 3, rgb);
      } else {
        std::copy(&png.pixels[3 * from], &png.pixels[3 * from] + 3, rgb);
      }
      // Pure black counts as transparent whether or not the tile set names a transparent colour.
      const bool black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
      const bool keyed = hasKey && rgb[0] == key[0] && rgb[1] == key[1] && rgb[2] == key[2];
      uint8_t* to = &picture->rgb[(static_cast<size_t>(top + y) * picture->width + x) * 3];
      if (black || keyed) {
        std::copy(kMagenta, kMagenta + 3, to);
        picture->hasTransparent = true;
      } else {
        // Only opaque pixels are moved off the key, so keyed pixels keep exact magenta.
        AvoidKey(rgb);
        std::copy(rgb, rgb + 3, to);
      }
    }
  }
  return true;
}

std::vector<uint8_t> TILE_PictureBmp(const TILE_PICTURE& picture) {
  constexpr size_t kHeaders = 54;
  // Rows are padded to 4 bytes. Picture widths are multiples of 32, so this always equals width x
  // 3; for example, 32 pixels give 96 bytes.
  const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> file(kHeaders + stride * picture.height, 0);
  file[0] = 'B';
  file[1] = 'M';
  // The header puts the file size at offset 2 and the pixel offset at 10, then a 40-byte info
  // header with the width, height, one plane at 26 and 24 bits at 28. The zero fields mean
  // uncompressed.
  LE32_Put(&file[2], static_cast<uint32_t>(file.size()));
  LE32_Put(&file[10], kHeaders);
  LE32_Put(&file[14], 40);
  LE32_Put(&file[18], static_cast<uint32_t>(picture.width));
  LE32_Put(&file[22], static_cast<uint32_t>(picture.height));
  file[26] = 1;
  file[28] = 24;
  for (int32_t y = 0; y < picture.height; ++y) {
    // A positive height makes the BMP bottom-up, so picture row y goes to file row height-1-y.
    uint8_t* row = &file[kHeaders + static_cast<size_t>(picture.height - 1 - y) * stride];
    const uint8_t* from = &picture.rgb[static_cast<size_t>(y) * picture.width * 3];
    for (int32_t x = 0; x < picture.width; ++x) {
      // BMP stores pixels as blue, green, red, so the bytes are swapped from the picture's RGB.
      row[3 * x] = from[3 * x + 2];
      row[3 * x + 1] = from[3 * x + 1];
      row[3 * x + 2] = from[3 * x];
    }
  }
  return file;
}
