// A small font written by the tests: glyph pictures given as text rows ('#' = ink), a glyph library
// built from them and a description naming the character of each entry.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/src/txt/korfont.h"
#include "tests/gfx/gfx_support.h"

// The stored ink of glyphs: the darkest non-black colour in 565.
constexpr uint16_t kStoredInk = 0x0821;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800;

// Glyph pictures and Canvas::Picture results: one text row per pixel row.
using GlyphRows = std::vector<std::string>;

// Writes a glyph library of the given pictures (entry i = glyphs[i]) to `bcf`; false on failure.
bool WriteGlyphLibrary(const std::string& bcf, const std::vector<GlyphRows>& glyphs);

// The test font: entry 0 the error glyph (3 wide, all ink), 1 'A' (5 wide), 2 'B' (2 wide),
// 3 ' ' (2 wide, blank), 4 'B' again (3 wide, listed later so it wins); line height 4.
class TestFont : public ::testing::Test {
 protected:
  void SetUp() override;
  // Writes the description text to a file and returns its path.
  std::string Description(const std::string& text) const;
  // The standard description of the test font.
  static std::string StandardDescription();
  // Loads the test font into `font`; asserts success.
  void LoadInto(KORFONT_BASE* font) const;

  CollectedLog log;
  ScratchFolder folder;
  std::string library;
};
