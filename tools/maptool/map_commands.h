// The commands of maptool; each returns the exit status (0, or 1 after reporting).
#pragma once
#include <cstdint>
#include <string>

// Converts the Tiled map `tmj` into the files of layer `layer` (-1: the map's property "layer")
// inside the installation folder `folder`.
int MapConvert(const std::string& tmj, const std::string& folder, int32_t layer);
// Prints the files of layer `layer` of `folder` in words on stdout.
int MapDump(const std::string& folder, int16_t layer);
// Reports start squares from which no exit or no other square can be reached, exits into layers
// without files, and tiles without pictures; 1 when it found any.
int MapCheck(const std::string& folder, int16_t layer);
