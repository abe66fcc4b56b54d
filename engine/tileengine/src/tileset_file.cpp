// Reading and writing the tile set file.
#include "engine/tileengine/src/tileset_file.h"

#include "engine/common/src/pack/le32.h"
#include "engine/common/src/snd/le16.h"

bool TILESET_Parse(const uint8_t* data, size_t size, std::vector<TILE_DEF>* tiles) {
  // Only the count at offset 4 is read; the other eight header bytes are ignored.
  if (size < TILESET_HEADER_SIZE) return false;
  const auto count = static_cast<int32_t>(LE32_Get(data + 4));
  // A negative count is refused, while 0 yields no tiles and success.
  if (count < 0) return false;
  size_t at = TILESET_HEADER_SIZE;
  for (int32_t i = 0; i < count; ++i) {
    // `at` stays at or below `size`, so the remaining length never wraps.
    if (size - at < TILESET_DEF_SIZE) return false;
    const uint8_t* def = data + at;
    TILE_DEF tile;
    tile.transparent = def[0];
    tile.pause = LE16_Get(def + 2);
    tile.randomPause = def[4];
    tile.frameTime = LE16_Get(def + 6);
    const uint16_t frames = LE16_Get(def + 10);
    tile.blocks = def[16];
    tile.flag17 = def[17];
    tile.flag18 = def[18];
    at += TILESET_DEF_SIZE;
    // Each frame takes two bytes, and dividing rather than multiplying keeps up to 65535 frames
    // from overflowing the check.
    if ((size - at) / 2 < frames) return false;
    tile.frames.resize(frames);
    for (uint16_t f = 0; f < frames; ++f) tile.frames[f] = LE16_Get(data + at + 2 * f);
    at += 2u * frames;
    // Tiles are appended without clearing, so on failure the caller keeps every record read before
    // the damage.
    tiles->push_back(std::move(tile));
  }
  return true;
}

std::vector<uint8_t> TILESET_Format(const std::vector<TILE_DEF>& tiles) {
  std::vector<uint8_t> bytes(TILESET_HEADER_SIZE, 0);
  // The first four and last four header bytes stay zero.
  LE32_Put(bytes.data() + 4, static_cast<uint32_t>(tiles.size()));
  for (const TILE_DEF& tile : tiles) {
    uint8_t def[TILESET_DEF_SIZE] = {};
    def[0] = tile.transparent;
    LE16_Put(def + 2, tile.pause);
    def[4] = tile.randomPause;
    LE16_Put(def + 6, tile.frameTime);
    LE16_Put(def + 10, static_cast<uint16_t>(tile.frames.size()));
    def[16] = tile.blocks;
    def[17] = tile.flag17;
    def[18] = tile.flag18;
    bytes.insert(bytes.end(), def, def + TILESET_DEF_SIZE);
    for (uint16_t frame : tile.frames) {
      bytes.push_back(static_cast<uint8_t>(frame));
      bytes.push_back(static_cast<uint8_t>(frame >> 8));
    }
  }
  return bytes;
}
