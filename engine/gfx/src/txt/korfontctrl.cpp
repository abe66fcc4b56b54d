// The font list.
#include "engine/gfx/src/txt/korfontctrl.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {
// The description name is copied into a buffer of this size before the font loads it.
constexpr size_t kNameBuffer = 250;
}  // namespace

KORFONTCTRL_BASE::KORFONTCTRL_BASE(int32_t size) {
  if (size > 0) fonts = static_cast<KORFONT_BASE**>(BL_GETMEM(sizeof(KORFONT_BASE*) * static_cast<size_t>(size)));
  if (!fonts) {
    LOG_Write(nullptr, LOG_ERROR, "KORFONTCTRL_BASE: Cannot alloc font_list.");
    return;
  }
  capacity = size;
  constructed = 1;
}

KORFONTCTRL_BASE::~KORFONTCTRL_BASE() {
  for (int32_t i = 0; i < count; ++i) delete fonts[i];
  if (fonts) BL_DebugFreeMem(fonts);
}

int16_t KORFONTCTRL_BASE::AddFont(KORFONT_BASE* font) {
  if (!font) return -1;
  if (count >= capacity) {
    delete font;
    return -1;
  }
  fonts[count++] = font;
  return 0;
}

KORFONT_BASE* KORFONTCTRL_BASE::GetFont(int32_t index) const {
  return index >= 0 && index < count ? fonts[index] : nullptr;
}

int16_t KORFONTCTRL_BASE::LoadFonts(const KORFONT_TABLE* table, KORFONT_FILENAME names, void* context) {
  if (!table || !names) return -1;
  int16_t result = 0;
  for (int16_t i = 0; i < table->count; ++i) {
    // Names may share one buffer of the resolver: the description's is copied before the next look-up.
    const char* description = names(table->pairs[2 * i + 1], context);
    char descriptionName[kNameBuffer] = {};
    if (description) std::strncpy(descriptionName, description, kNameBuffer - 1);
    const char* library = names(table->pairs[2 * i], context);
    KORFONT_BASE* font = BL_NEW KORFONT_BASE();
    bool loaded = font && font->constructed && library && description && font->Load(library, descriptionName) == 0;
    if (!loaded) {
      delete font;
      result = -1;
      continue;
    }
    if (AddFont(font) != 0) result = -1;
  }
  return result;
}
