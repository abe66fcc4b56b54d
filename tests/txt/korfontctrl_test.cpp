// The font list: fonts loaded from a table of file-name indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/korfontctrl.h"
#include "tests/txt/font_fixture.h"

namespace {

// The file-name table of the test: index -> path ("" = none).
const char* NameOf(int16_t index, void* context) {
  // The context is the name vector that the test passes to LoadFonts.
  auto* names = static_cast<std::vector<std::string>*>(context);
  // A negative index, an index past the end, or an empty name all give null, the same as a name
  // that does not exist.
  if (index < 0 || index >= static_cast<int16_t>(names->size()) || (*names)[index].empty()) return nullptr;
  return (*names)[index].c_str();
}

// The same table through one shared buffer, as the file control hands out its paths.
const char* SharedNameOf(int16_t index, void* context) {
  // Every call overwrites the same static buffer, so a pointer from one call shows the next name
  // after a second call; the shared-buffer test checks that both names still reach the font.
  static std::string buffer;
  const char* name = NameOf(index, context);
  if (!name) return nullptr;
  buffer = name;
  return buffer.c_str();
}

using FontCtrlTest = TestFont;

TEST_F(FontCtrlTest, FontsThatLoadAreAddedInTableOrder) {
  std::vector<std::string> names{"", library, Description(StandardDescription()), folder.File("missing.bcf")};
  // Four (library, description) index pairs. The second names the missing library, and the fourth
  // names index 0, whose empty name gives null.
  const int16_t pairs[] = {1, 2, 3, 2, 1, 2, 0, 2};
  KORFONT_TABLE table{4, pairs};
  KORFONTCTRL_BASE control(4);
  ASSERT_EQ(control.constructed, 1);
  // LoadFonts returns -1 when any pair fails, yet the fonts that do load are still kept, in table
  // order, in slots 0 and 1.
  EXPECT_EQ(control.LoadFonts(&table, NameOf, &names), -1);  // the second and fourth fail
  ASSERT_NE(control.GetFont(0), nullptr);
  ASSERT_NE(control.GetFont(1), nullptr);
  // The same files loaded twice give two separate font objects.
  EXPECT_NE(control.GetFont(0), control.GetFont(1));
  EXPECT_EQ(control.GetFont(1)->CharWidth('A'), 5);
  EXPECT_EQ(control.GetFont(2), nullptr);
  // A negative slot and an unfilled slot both give null.
  EXPECT_EQ(control.GetFont(-1), nullptr);
}

TEST_F(FontCtrlTest, NamesFromOneSharedBufferStillReachTheFont) {
  std::vector<std::string> names{library, Description(StandardDescription())};
  const int16_t pairs[] = {0, 1};
  KORFONT_TABLE table{1, pairs};
  KORFONTCTRL_BASE control(1);
  EXPECT_EQ(control.LoadFonts(&table, SharedNameOf, &names), 0);
  ASSERT_NE(control.GetFont(0), nullptr);
  EXPECT_EQ(control.GetFont(0)->CharWidth('A'), 5);
}

TEST_F(FontCtrlTest, AFullListRefusesFurtherFonts) {
  std::vector<std::string> names{library, Description(StandardDescription())};
  // Two valid pairs but room for one font: the second is refused, so the call returns -1 while the
  // first font stays in slot 0.
  const int16_t pairs[] = {0, 1, 0, 1};
  KORFONT_TABLE table{2, pairs};
  KORFONTCTRL_BASE control(1);
  EXPECT_EQ(control.LoadFonts(&table, NameOf, &names), -1);
  EXPECT_NE(control.GetFont(0), nullptr);
  EXPECT_EQ(control.GetFont(1), nullptr);
}

TEST_F(FontCtrlTest, ANonPositiveCapacityLeavesTheControlUnconstructed) {
  // A capacity of 0 leaves constructed at 0 and logs the allocation message; GetFont then gives
  // null.
  KORFONTCTRL_BASE control(0);
  EXPECT_EQ(control.constructed, 0);
  EXPECT_TRUE(CollectedLog::Has("KORFONTCTRL_BASE: Cannot alloc font_list."));
  EXPECT_EQ(control.GetFont(0), nullptr);
}

}  // namespace
