// Writing a rendered font as the engine reads it: a graphic library with one 16-bit entry per glyph
// (ink in the darkest non-black colour on transparent black) and its description file.
#pragma once
#include <string>

#include "tools/fonttool/font_raster.h"

// Writes the library `bcf` (entry 0 the error glyph, then the glyphs in code order) and the
// description `description` (entry 0 shows code 127, which has no character). False with `error` set.
bool FONT_Write(const FONT_RASTER& raster, const char* bcf, const char* description, const std::string& origin,
                std::string* error);
