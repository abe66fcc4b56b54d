// PNG pictures to GROB blocks and back.
#include "tools/grotool/gro_convert.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/grob.h"
#include "engine/platform/plat_display.h"

namespace {

// Channel masks of 5-6-5 pixels: red in the top five bits, green in the middle six, blue in the
// low five.
constexpr PLAT_PixelFormat kStored565{0xF800, 0x07E0, 0x001F};

// Stores a 16-bit value low byte first, the order GRO_ToPicture reads back.
void Put16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> GRO_FromPicture(const PLAT_PngImage& picture, const GRO_PLACE& place, bool sixteen,
                                     std::string* error) {
  // An 8-bit palette block is made only from a palette PNG without `sixteen`. Everything else
  // becomes 16-bit 5-6-5.
  bool palette = picture.kind == PLAT_PNG_PALETTE && !sixteen;
  int32_t bytesPerPixel = palette ? 1 : 2;
  // 8-bit rows are padded to an even length, as the engine's own 8-bit blocks are.
  int32_t pitch = palette ? (picture.width + 1) / 2 * 2 : picture.width * 2;
  // The sizes are checked before they are narrowed into the header's 16-bit fields. A width of
  // 32767 in 16-bit mode fails here because its pitch is 65534.
  if (picture.width > INT16_MAX || picture.height > INT16_MAX || pitch > INT16_MAX) {
    *error = "the picture is larger than a graphic can be (rows of at most 32767 bytes)";
    return {};
  }
  // At most 32767 by 32767, which fits in 32 bits.
  uint32_t pixelBytes = static_cast<uint32_t>(pitch) * static_cast<uint32_t>(picture.height);
  // The palette follows the pixels, three bytes per entry.
  uint32_t paletteBytes = palette ? static_cast<uint32_t>(picture.paletteCount) * 3 : 0;
  // Zero-filling leaves the padding byte of odd-width 8-bit rows as 0.
  std::vector<uint8_t> block(GROB_HEADER_SIZE + pixelBytes + paletteBytes, 0);
  GROB_HEADER header{};
  header.pixelOffset = GROB_HEADER_SIZE;
  header.format = GROB_FORMAT;
  header.bytesPerPixel = static_cast<uint8_t>(bytesPerPixel);
  header.x = place.x;
  header.y = place.y;
  header.width = static_cast<int16_t>(picture.width);
  header.height = static_cast<int16_t>(picture.height);
  header.pitch = static_cast<int16_t>(pitch);
  header.paletteOffset = GROB_HEADER_SIZE + pixelBytes;
  header.paletteCount = static_cast<int16_t>(palette ? picture.paletteCount : 0);
  // Without a reference point it defaults to the centre, rounded down: width 7 gives 3.
  header.refX = place.hasRef ? place.refX : static_cast<int16_t>(picture.width / 2);
  header.refY = place.hasRef ? place.refY : static_cast<int16_t>(picture.height / 2);
  GROB_Write(block.data(), &header);
  for (int32_t y = 0; y < picture.height; ++y) {
    uint8_t* row = block.data() + GROB_HEADER_SIZE + static_cast<size_t>(y) * pitch;
    for (int32_t x = 0; x < picture.width; ++x) {
      // Source pixels have no row padding: one index byte per pixel for a palette PNG, three RGB
      // bytes otherwise.
      size_t at = static_cast<size_t>(y) * picture.width + x;
      if (palette) {
        row[x] = picture.pixels[at];
        continue;
      }
      // A palette PNG converted to 16-bit looks its colour up through its palette.
      const uint8_t* rgb = picture.kind == PLAT_PNG_PALETTE ? &picture.palette[picture.pixels[at] * 3]
                                                            : &picture.pixels[at * 3];
      Put16(row + x * 2, GFX_PaletteTo565(rgb[0], rgb[1], rgb[2]));
    }
  }
  // The palette is copied as stored in the picture, three bytes per entry, to the offset in the
  // header.
  if (palette) std::memcpy(block.data() + header.paletteOffset, picture.palette, paletteBytes);
  return block;
}

int GRO_ToPicture(const uint8_t* block, uint32_t size, PLAT_PngImage* picture, GRO_PLACE* place, std::string* error) {
  GROB_HEADER header{};
  const char* reason = nullptr;
  // GROB_Read checks the block against `size` and fills the header, which the loops below rely on.
  if (GROB_Read(block, size, &header, &reason) != 0) {
    *error = std::string("damaged graphic: ") + reason;
    return -1;
  }
  // Only one byte per pixel is read as a palette block; any other depth is read as 16-bit.
  bool palette = header.bytesPerPixel == 1;
  if (PLAT_PngAlloc(picture, header.width, header.height, palette ? PLAT_PNG_PALETTE : PLAT_PNG_RGB) != 0) {
    *error = "out of memory";
    return -1;
  }
  for (int32_t y = 0; y < header.height; ++y) {
    // GROB_Row finds each row through the header, so pitch padding is skipped.
    const uint8_t* row = GROB_Row(block, &header, y);
    for (int32_t x = 0; x < header.width; ++x) {
      size_t at = static_cast<size_t>(y) * header.width + x;
      if (palette) {
        // Indexes past the palette show as its first entry, which a PNG palette must have.
        picture->pixels[at] = row[x] < header.paletteCount ? row[x] : 0;
      } else {
        // The two stored bytes are joined low byte first and expanded to RGB with the 5-6-5 masks.
        PLAT_PixelToRgb(static_cast<uint16_t>(row[x * 2] | row[x * 2 + 1] << 8), kStored565, &picture->pixels[at * 3]);
      }
    }
  }
  if (palette) {
    picture->paletteCount = header.paletteCount;
    std::memcpy(picture->palette, block + header.paletteOffset, static_cast<size_t>(header.paletteCount) * 3);
  }
  *place = GRO_PLACE{header.x, header.y, header.refX, header.refY, true};
  return 0;
}

std::string GRO_PlaceNote(const GRO_PLACE& place) {
  char note[64];
  // The format matches what GRO_ReadPlaceNote parses. Four 16-bit values always fit in 64 bytes.
  std::snprintf(note, sizeof note, "pos=%d,%d ref=%d,%d", place.x, place.y, place.refX, place.refY);
  return note;
}

void GRO_ReadPlaceNote(const char* note, GRO_PLACE* place) {
  int x = 0, y = 0;
  // Each part is searched for anywhere in the note, on its own. A missing or malformed part leaves
  // those fields as they were.
  if (const char* pos = std::strstr(note, "pos="); pos && std::sscanf(pos, "pos=%d,%d", &x, &y) == 2) {
    place->x = static_cast<int16_t>(x);
    place->y = static_cast<int16_t>(y);
  }
  if (const char* ref = std::strstr(note, "ref="); ref && std::sscanf(ref, "ref=%d,%d", &x, &y) == 2) {
    place->refX = static_cast<int16_t>(x);
    place->refY = static_cast<int16_t>(y);
    // Only a readable "ref=" part marks the reference point as given.
    place->hasRef = true;
  }
}
