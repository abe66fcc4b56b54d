// Fixed-width number texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/common/src/misc/numtext.h"

namespace {

TEST(NumberText, WidthPaddingAndTruncation) {
  struct Case {
    int32_t value;
    int32_t width;
    int32_t flags;
    const char* text;
  };
  const Case cases[] = {
      {-7, 3, NUMTEXT_PAD, "007"},                     // sign dropped, zero padding
      {4321, 3, 0, "321"},                             // the last `width` digits
      {7, 3, 0, "7"},                                  // no padding without the pad flag
      {7, 3, NUMTEXT_PAD | NUMTEXT_BLANKS, "  7"},     // blank padding
      {7, 3, NUMTEXT_BLANKS, "7"},                     // blanks alone do not pad
      {0, 2, NUMTEXT_PAD, "00"},
      {0, 1, 0, "0"},
      {123, 0, NUMTEXT_PAD, ""},                       // width 0 gives an empty text
      {123, -4, NUMTEXT_PAD, ""},                      // a negative width counts as 0
      {123, 3, NUMTEXT_PAD, "123"},                    // exact width needs no padding
      {5, 15, NUMTEXT_PAD, "0000000005"},              // width limited to 10
      {INT32_MAX, 10, 0, "2147483647"},
      {INT32_MIN, 10, 0, "2147483648"},                // the most negative value has a magnitude too
      {INT32_MIN, 4, 0, "3648"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(NumberText(c.value, buffer, c.width, c.flags), buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " width " << c.width << " flags " << c.flags;
  }
}

TEST(NumberText, WritesNoMoreThanWidthPlusTerminator) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  NumberText(987654321, buffer, 4, NUMTEXT_PAD);
  EXPECT_EQ(std::string(buffer, 5), std::string("4321\0", 5));
  for (size_t i = 5; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << i;
}

}  // namespace
