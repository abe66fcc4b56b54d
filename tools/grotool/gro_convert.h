// Conversion between PNG pictures and GROB blocks (".gro" files and graphic-library entries).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/plat_png.h"

// Position and reference point of a graphic.
struct GRO_PLACE {
  int16_t x = 0, y = 0;
  int16_t refX = 0, refY = 0;
  bool hasRef = false;  // false: the reference point becomes (width / 2, height / 2)
};

// Builds a block from a picture: an RGB picture as 16-bit 565 pixels (a colour that is not black
// but would come out 0 becomes 0x0821), a palette picture as 8-bit indexes with its palette. With
// `sixteen` a palette picture is converted to 565 too. Empty, with `error` set, when the picture is
// larger than the format holds.
std::vector<uint8_t> GRO_FromPicture(const PLAT_PngImage& picture, const GRO_PLACE& place, bool sixteen,
                                     std::string* error);
// Builds a picture from a block of `size` bytes: 16-bit pixels as RGB (channel bits repeated
// downwards), 8-bit blocks as a palette picture. Fills `place` from the header. -1 with `error`
// set for a damaged block.
int GRO_ToPicture(const uint8_t* block, uint32_t size, PLAT_PngImage* picture, GRO_PLACE* place, std::string* error);
// The note text that carries a place in a PNG file: "pos=X,Y ref=X,Y".
std::string GRO_PlaceNote(const GRO_PLACE& place);
// Reads "pos=X,Y" and "ref=X,Y" from a note into `place`; parts that are missing stay unchanged.
void GRO_ReadPlaceNote(const char* note, GRO_PLACE* place);
