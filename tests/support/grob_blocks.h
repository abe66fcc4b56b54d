// Graphic blocks (GROB) built from pixel tables, for tests that write graphics or graphic libraries.
#pragma once
#include <cstdint>
#include <vector>

// A 16-bit block of the given rows of 565 pixels, at (x, y) with reference point (refX, refY);
// no palette.
std::vector<uint8_t> Block16(const std::vector<std::vector<uint16_t>>& rows, int16_t x, int16_t y, int16_t refX,
                             int16_t refY);
// An 8-bit block of the given index rows and palette (r, g, b triples), at (0, 0) with reference
// point (1, 2).
std::vector<uint8_t> Block8(const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& palette);
