#include "engine/gfx/src/txt/korfont_fit.h"

#include "engine/gfx/src/txt/korfont.h"

namespace {

// The pixels a text takes when drawn with `spacing` (no spacing after its last glyph).
int32_t Extent(const KORFONT_BASE& font, const std::string& text, int16_t spacing) {
  return text.empty() ? 0 : font.Measure(text.c_str(), spacing) - spacing;
}

}  // namespace

KORFONT_FIT KORFONT_Fit(const KORFONT_BASE& font, const char* text, int32_t width) {
  if (text == nullptr || *text == '\0' || width <= 0) return {};
  const std::string whole(text);
  for (const int16_t spacing : {int16_t{0}, KORFONT_CONDENSED}) {
    const int32_t extent = Extent(font, whole, spacing);
    if (extent <= width) return {whole, spacing, extent};
  }
  // Cut: as many characters as fit in front of the ellipsis; a blank before it goes, so that the
  // ellipsis does not read as a word of its own.
  for (size_t keep = whole.size() - 1; keep-- > 0;) {
    std::string cut = whole.substr(0, keep + 1);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    cut += KORFONT_ELLIPSIS;
    const int32_t extent = Extent(font, cut, KORFONT_CONDENSED);
    if (extent <= width) return {cut, KORFONT_CONDENSED, extent};
  }
  const std::string ellipsis(1, KORFONT_ELLIPSIS);
  const int32_t extent = Extent(font, ellipsis, KORFONT_CONDENSED);
  return extent <= width ? KORFONT_FIT{ellipsis, KORFONT_CONDENSED, extent} : KORFONT_FIT{};
}

int32_t KORFONT_DrawFitted(KORFONT_BASE& font, GFXOBJ16* target, int16_t x, int16_t y, uint16_t ink, const char* text,
                           int32_t width) {
  const KORFONT_FIT fit = KORFONT_Fit(font, text, width);
  if (fit.text.empty()) return 0;
  return font.DrawStringColoured(target, x, y, ink, 0, fit.text.c_str(), fit.spacing);
}
