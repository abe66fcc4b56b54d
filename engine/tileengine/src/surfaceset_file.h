// Surface set file of a map layer: the names of the bitmaps that become surfaces 1..N, read from the
// folder that the definitions file names. Layout: count N (32-bit little-endian), then N names, each
// ended by a zero byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the names from `size` bytes into *names. False (names unchanged) when the count is
// negative or missing, a name has no end within the data, or a name is empty.
bool SURFACESET_Parse(const uint8_t* data, size_t size, std::vector<std::string>* names);
// The file bytes of `names` (names must not hold zero bytes).
std::vector<uint8_t> SURFACESET_Format(const std::vector<std::string>& names);
