// The text box's scrollback: limits of the view, the marker, and new lines while scrolled back.
#include <gtest/gtest.h>

#include <string>

#include "engine/frame/src/textbox.h"

namespace {

// A box without a drawing target holding lines "0" to "n-1"; it keeps fewer lines than `limit`.
struct FilledBox {
  FilledBox(int n, int16_t limit) : box(nullptr, 0, 0, 100, 100, nullptr, limit, 2) {
    EXPECT_EQ(box.constructed, 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(box.AppendMessage(std::to_string(i).c_str(), 1), 0);
  }
  SIMPLE_TEXTBOX box;
};

TEST(TextBoxScrollback, TheViewStaysBetweenTheNewestAndTheOldestHeldLine) {
  const struct {
    int lines;
    int16_t scroll;
    int16_t expected;
  } cases[] = {
      {10, 3, 3}, {10, 9, 9}, {10, 50, 9}, {10, -4, 0}, {1, 5, 0}, {0, 5, 0},
  };
  for (const auto& c : cases) {
    FilledBox f(c.lines, 501);
    f.box.Scroll(c.scroll);
    EXPECT_EQ(f.box.Scrolled(), c.expected) << c.lines << " lines, scrolled by " << c.scroll;
    EXPECT_EQ(f.box.Marker() != nullptr, c.expected > 0);
  }
}

TEST(TextBoxScrollback, ANewLineDoesNotMoveAReaderWhoScrolledBackAndTheMarkerSaysSo) {
  FilledBox f(20, 501);
  f.box.Scroll(5);
  const std::string before = f.box.Marker();
  EXPECT_EQ(before.find("neue Zeilen"), std::string::npos);
  f.box.AppendMessage("20", 1);
  f.box.AppendMessage("21", 1);
  EXPECT_EQ(f.box.Scrolled(), 7);  // the same lines stay in view
  EXPECT_TRUE(f.box.NewLinesBelow());
  EXPECT_NE(std::string(f.box.Marker()).find("neue Zeilen"), std::string::npos);
  // Scrolling forward to the newest line ends the marker; the end key does it at once.
  f.box.Scroll(-7);
  EXPECT_EQ(f.box.Marker(), nullptr);
  EXPECT_FALSE(f.box.NewLinesBelow());
  f.box.Scroll(4);
  f.box.AppendMessage("22", 1);
  f.box.ScrollToNewest();
  EXPECT_EQ(f.box.Scrolled(), 0);
  EXPECT_FALSE(f.box.NewLinesBelow());
  // At the newest line, new lines simply follow.
  f.box.AppendMessage("23", 1);
  EXPECT_EQ(f.box.Scrolled(), 0);
  EXPECT_EQ(f.box.Marker(), nullptr);
}

TEST(TextBoxScrollback, TheBoxKeepsItsLastLinesAndAViewOnTheOldestFollowsTheTrim) {
  FilledBox f(600, 501);
  EXPECT_EQ(f.box.Count(), 500);
  f.box.Scroll(499);  // the oldest held line
  EXPECT_EQ(f.box.Scrolled(), 499);
  f.box.AppendMessage("600", 1);  // the oldest line goes; the view cannot point past the held ones
  EXPECT_EQ(f.box.Count(), 500);
  EXPECT_EQ(f.box.Scrolled(), 499);
  f.box.DeleteAll();
  EXPECT_EQ(f.box.Scrolled(), 0);
  EXPECT_EQ(f.box.Marker(), nullptr);
}

}  // namespace
