// fonttool's pixel size: one that does not fit 32 bits is refused, not taken as the size it wraps to.
#include <string>

#include "tests/tools/tool_run.h"

namespace {

using FonttoolSize = ToolTest;

TEST_F(FonttoolSize, SizesOutsideTheRangeAreRefusedWithoutOutput) {
  const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // 2^32 + 12 and 2^32 - 4 would wrap to 12 and -4 in 32 bits.
  for (const char* size : {"4294967308", "4294967292", "-4294967284", "3", "201"}) {
    SCOPED_TRACE(size);
    const ToolResult result = Run(FONT_TOOL, {kFont, size, Path("f.bcf"), Path("f.txt")});
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find("the pixel size must lie between 4 and 200")) << result.err;
    EXPECT_FALSE(Exists("f.bcf"));
    EXPECT_FALSE(Exists("f.txt"));
  }
}

}  // namespace
