// Fitting texts into fields with the chat client's font: whole, condensed, or cut with an ellipsis,
// and never wider than the field.
#include "engine/gfx/src/txt/korfont_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/src/txt/korfont.h"
#include "tests/gfx/gfx_support.h"

namespace {

class FitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string font = std::string(DEMO_FOLDER) + "/zorbelix/font/font_12z";
    ASSERT_EQ(font0.Load((font + ".bcf").c_str(), (font + ".txt").c_str()), 0);
  }
  // The pixels `text` takes drawn with `spacing`.
  int32_t Width(const std::string& text, int16_t spacing) const {
    return font0.Measure(text.c_str(), spacing) - spacing;
  }
  CollectedLog log;
  KORFONT_BASE font0;
};

TEST_F(FitTest, TextsFitWholeCondensedOrCutWithAnEllipsis) {
  const std::string name = "mod1Anna_1";
  const int32_t whole = Width(name, 0), condensed = Width(name, KORFONT_CONDENSED);
  ASSERT_LT(condensed, whole);
  const struct {
    int32_t width;
    std::string text;
    int16_t spacing;
  } cases[] = {{whole, name, 0}, {whole - 1, name, KORFONT_CONDENSED}, {condensed, name, KORFONT_CONDENSED}};
  for (const auto& c : cases) {
    const KORFONT_FIT fit = KORFONT_Fit(font0, name.c_str(), c.width);
    EXPECT_EQ(fit.text, c.text) << c.width;
    EXPECT_EQ(fit.spacing, c.spacing) << c.width;
    EXPECT_EQ(fit.width, Width(fit.text, fit.spacing));
    EXPECT_LE(fit.width, c.width);
  }
  // One pixel short of the condensed text: the longest start that fits with the ellipsis.
  const KORFONT_FIT cut = KORFONT_Fit(font0, name.c_str(), condensed - 1);
  ASSERT_FALSE(cut.text.empty());
  EXPECT_EQ(cut.text.back(), KORFONT_ELLIPSIS);
  EXPECT_EQ(name.compare(0, cut.text.size() - 1, cut.text, 0, cut.text.size() - 1), 0) << cut.text;
  EXPECT_LE(cut.width, condensed - 1);
  const std::string longer = cut.text.substr(0, cut.text.size() - 1) + name[cut.text.size() - 1] + KORFONT_ELLIPSIS;
  EXPECT_GT(Width(longer, KORFONT_CONDENSED), condensed - 1) << "no further character would fit";
}

TEST_F(FitTest, AnEllipsisDoesNotFollowABlankAndTinyFieldsGetNothing) {
  const std::string town = "Bad Oeynhausen";
  // Cut so that only "Bad " would fit before the ellipsis: the blank goes.
  const int32_t width = Width("Bad " + std::string(1, KORFONT_ELLIPSIS), KORFONT_CONDENSED);
  const KORFONT_FIT fit = KORFONT_Fit(font0, town.c_str(), width);
  EXPECT_EQ(fit.text, "Bad" + std::string(1, KORFONT_ELLIPSIS));
  EXPECT_TRUE(KORFONT_Fit(font0, town.c_str(), 2).text.empty());
  EXPECT_TRUE(KORFONT_Fit(font0, "", 100).text.empty());
  EXPECT_TRUE(KORFONT_Fit(font0, nullptr, 100).text.empty());
}

}  // namespace
