// The pages' logic without a window: the look page's scroll bars, the hobby controls, the login and
// person info lines and the registration path.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/platform/plat_messages.h"
#include "zorbelix_client/client/src/pages/hobby_chooser.h"
#include "zorbelix_client/client/src/pages/page_forms.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"
#include "zorbelix_client/client/src/pages/registration_flow.h"
#include "zorbelix_client/client/src/pages/scroll_bar.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder removed after the test.
class Scratch {
 public:
  // The steady clock's count names the folder, so scratch folders made one after another get
  // different paths.
  Scratch() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / ("pages-" + std::to_string(stamp));
    fs::create_directories(path_);
  }
  // The whole tree is removed, along with any subfolder a test made.
  ~Scratch() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Binary mode writes "\r\n" as given, so the readers see Windows line ends.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name), std::ios::binary) << text; }

 private:
  fs::path path_;
};

// ------------------------------------------------------------------ scroll bars
// A part folder with the demo hair libraries numbered 0 to 4 and 6 (six files, a gap at 5).
class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path demo = fs::path(DEMO_FOLDER) / "zorbelix" / "gfx" / "typen" / "hair";
    fs::create_directories(scratch.File("hair"));
    for (int number : {0, 1, 2, 3, 4, 6}) {
      // Only 0 to 4 and 6 are copied, which leaves the gap at 5.
      fs::copy_file(demo / (std::to_string(number) + ".bcf"), scratch.File("hair/" + std::to_string(number) + ".bcf"));
    }
  }
  // The positions the forward arrow reaches from 0 with reserve `a`.
  std::vector<int16_t> Reached(int32_t a) {
    SCROLL_BAR bar({90, 167, 161, 203, 130});
    // The 2 picks the picture each library must hold; `a` is the reserve.
    EXPECT_EQ(bar.Load(scratch.File("hair").c_str(), 2, a), 0);
    EXPECT_EQ(bar.FileCount(), 6);
    // Six files are counted but five are kept; the positions below run over the kept ones.
    EXPECT_EQ(bar.KeptCount(), 5);
    std::vector<int16_t> positions{bar.Position()};
    // Eight steps are more than the positions available, so the list ends where Forward stops
    // moving.
    for (int i = 0; i < 8; ++i) {
      bar.Forward();
      if (bar.Position() != positions.back()) positions.push_back(bar.Position());
    }
    return positions;
  }
  Scratch scratch;
};

TEST_F(ScrollBarTest, ReserveOneLetsEveryKeptLibraryBeChosen) {
  // The last reachable position is KeptCount minus the reserve: 5 - 1 = 4.
  EXPECT_EQ(Reached(1), (std::vector<int16_t>{0, 1, 2, 3, 4}));
}

TEST_F(ScrollBarTest, ReserveTwoStopsBeforeTheLastKeptLibrary) {
  // With a reserve of 2 the stop is 5 - 2 = 3.
  EXPECT_EQ(Reached(2), (std::vector<int16_t>{0, 1, 2, 3}));
}

TEST_F(ScrollBarTest, BackStopsAtZeroAndAnUnreachablePreviousPositionIsIgnored) {
  SCROLL_BAR bar({90, 167, 161, 203, 130});
  ASSERT_EQ(bar.Load(scratch.File("hair").c_str(), 2, 2), 0);
  bar.Back();
  EXPECT_EQ(bar.Position(), 0);
  bar.SetPosition(4);  // beyond N - A
  EXPECT_EQ(bar.Position(), 0);
  // 3 is the highest allowed position, 5 - 2, so it is taken.
  bar.SetPosition(3);
  EXPECT_EQ(bar.Position(), 3);
  bar.Back();
  EXPECT_EQ(bar.Position(), 2);
  ASSERT_NE(bar.Current(), nullptr);
}

TEST_F(ScrollBarTest, ALibraryWithoutTheKeptPictureFailsTheLoad) {
  SCROLL_BAR bar({90, 167, 161, 203, 130});
  EXPECT_EQ(bar.Load(scratch.File("hair").c_str(), 40, 1), -1);  // hair libraries hold 4 pictures
}

TEST(ScrollBarReserve, ReadFromTheDataSectionAndMissingFileFails) {
  Scratch scratch;
  // The reserve comes from key `a` in section [data].
  scratch.Write("data.bin", "[data]\r\na=2\r\n");
  int32_t reserve = -1;
  EXPECT_TRUE(SCROLLBAR_ReadReserve(scratch.File("data.bin").c_str(), &reserve));
  EXPECT_EQ(reserve, 2);
  EXPECT_FALSE(SCROLLBAR_ReadReserve(scratch.File("missing.bin").c_str(), &reserve));
}

// ------------------------------------------------------------------ hobby controls
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  // The names are "Hobby 0", "Hobby 1" and so on, so an entry's number can be read back from its
  // name.
  for (int i = 0; i < count; ++i) names.push_back("Hobby " + std::to_string(i));
  return names;
}

// The middle of list row `row` and of item box `box`.
constexpr int16_t kLineHeight = 15;
// The middle of a row is kListY + row * 15 + 7. A press there lies well inside the row, away from
// its edges.
int16_t RowY(int row) { return static_cast<int16_t>(HOBBY_LAYOUT::kListY + row * kLineHeight + kLineHeight / 2); }
int16_t BoxY(int box) { return static_cast<int16_t>(HOBBY_LAYOUT::kBoxY[box] + HOBBY_LAYOUT::kBoxHeight / 2); }
// These points lie 50 pixels into the list and 100 pixels into a box, clear of both left edges.
constexpr int16_t kListMidX = HOBBY_LAYOUT::kListX + 50, kBoxMidX = HOBBY_LAYOUT::kBoxX + 100;

TEST(HobbyChooser, ListScrollsWithinTheEntries) {
  HOBBY_CHOOSER chooser(Names(20), kLineHeight, nullptr);
  // 158 / 15 is 10.53, which the integer division cuts to 10 rows.
  EXPECT_EQ(chooser.Rows(), (160 - 2) / kLineHeight);  // 10 rows
  chooser.ScrollUp();
  EXPECT_EQ(chooser.First(), 0);
  for (int i = 0; i < 30; ++i) chooser.ScrollDown();
  EXPECT_EQ(chooser.First(), 10);  // first + rows reaches the 20 entries and stops there
  chooser.ScrollUp();
  EXPECT_EQ(chooser.First(), 9);
  HOBBY_CHOOSER shortList(Names(4), kLineHeight, nullptr);
  // Four entries fit in the ten rows, so there is nothing to scroll.
  shortList.ScrollDown();
  EXPECT_EQ(shortList.First(), 0);
}

TEST(HobbyChooser, PressesSelectABoxAndPutTheRowsEntryIntoIt) {
  HOBBY_CHOOSER chooser(Names(20), kLineHeight, nullptr);
  // A new chooser puts entries 0 to 3 in boxes 0 to 3 and selects box 0.
  EXPECT_EQ(std::vector<int16_t>(chooser.Boxes(), chooser.Boxes() + 4), (std::vector<int16_t>{0, 1, 2, 3}));
  EXPECT_EQ(chooser.Selected(), 0);
  // With first 0, row 7 is entry 7, and it goes into the selected box 0.
  EXPECT_TRUE(chooser.Press(kListMidX, RowY(7)));
  EXPECT_EQ(chooser.Box(0), 7);
  EXPECT_TRUE(chooser.Press(kBoxMidX, BoxY(2)));
  EXPECT_EQ(chooser.Selected(), 2);
  chooser.ScrollDown();
  chooser.ScrollDown();
  EXPECT_TRUE(chooser.Press(kListMidX, RowY(0)));
  // Box 2 already held entry 2, and it may take its own entry again.
  EXPECT_EQ(chooser.Box(2), 2);  // first shown entry 2
  // The edges are outside: a press exactly on a box's left edge selects nothing.
  EXPECT_FALSE(chooser.Press(HOBBY_LAYOUT::kBoxX, BoxY(3)));
  EXPECT_EQ(chooser.Selected(), 2);
}

TEST(HobbyChooser, AHobbyStandsInOneBoxOnly) {
  HOBBY_CHOOSER chooser(Names(20), kLineHeight, nullptr);  // boxes 0, 1, 2, 3
  // Box 0 is selected: entry 2, which box 2 holds, is refused; entry 0 (its own) and 7 are taken.
  EXPECT_FALSE(chooser.Press(kListMidX, RowY(2)));
  EXPECT_EQ(std::vector<int16_t>(chooser.Boxes(), chooser.Boxes() + 4), (std::vector<int16_t>{0, 1, 2, 3}));
  EXPECT_TRUE(chooser.Press(kListMidX, RowY(7)));
  EXPECT_EQ(chooser.Box(0), 7);
  // Entry 0 is free again once box 0 gave it up.
  EXPECT_TRUE(chooser.Press(kBoxMidX, BoxY(3)));
  EXPECT_TRUE(chooser.Press(kListMidX, RowY(0)));
  EXPECT_EQ(std::vector<int16_t>(chooser.Boxes(), chooser.Boxes() + 4), (std::vector<int16_t>{7, 1, 2, 0}));
}

// The down arrow takes presses inside its whole 151 x 140 area from (444, 362) (its edges are
// outside, as for every button), which covers nothing else.
TEST(HobbyChooser, TheDownArrowTakesItsWholeArea) {
  const struct {
    int16_t x, y;
    int first;  // after the press
  } presses[] = {{445, 363, 1}, {594, 501, 1}, {500, 450, 1}, {595, 450, 0}, {500, 502, 0}, {444, 400, 0}};
  FCFLIB_OSGFXOBJ menu;
  ASSERT_EQ(menu.Load((fs::path(DEMO_FOLDER) / "zorbelix" / "gfx" / "zorbmenu.bcf").c_str(), 9), 0);
  for (const auto& p : presses) {
    // Each press gets a fresh chooser, so `First` starts at 0 and a press that scrolls shows as 1.
    HOBBY_CHOOSER chooser(Names(20), kLineHeight, nullptr);
    ASSERT_EQ(chooser.CreateArrows(&menu), 0);
    chooser.Press(p.x, p.y);
    EXPECT_EQ(chooser.First(), p.first) << p.x << "," << p.y;
  }
}

TEST(HobbyChooser, RowsWithoutAnEntryAreIgnored) {
  HOBBY_CHOOSER chooser(Names(3), kLineHeight, nullptr);
  // With 3 entries, row 5 holds none.
  EXPECT_FALSE(chooser.Press(kListMidX, RowY(5)));
  EXPECT_EQ(chooser.Box(0), 0);
  HOBBY_CHOOSER empty({}, kLineHeight, nullptr);  // "hobbies.ini" missing
  EXPECT_FALSE(empty.Press(kListMidX, RowY(0)));
  // With no names, the name of the entry box 1 holds by default is empty.
  EXPECT_STREQ(empty.Name(empty.Box(1)), "");
}

TEST(HobbyChooser, APreviousRecordFillsTheBoxes) {
  const int16_t previous[4] = {11, 5, 19, 0};
  HOBBY_CHOOSER chooser(Names(20), kLineHeight, previous);
  // The four values go into the boxes unchanged and in the same order.
  EXPECT_EQ(std::vector<int16_t>(chooser.Boxes(), chooser.Boxes() + 4), (std::vector<int16_t>{11, 5, 19, 0}));
  EXPECT_STREQ(chooser.Name(chooser.Box(0)), "Hobby 11");
}

TEST(HobbyNames, LinesWithoutLineEndsAndLongLinesCut) {
  Scratch scratch;
  // The last line has no line end but is still read. The 250-character line is cut to 199, and
  // "\r\n" does not end up in any name.
  scratch.Write("hobbies.ini", "Lesen\r\nSchwimmen\r\n" + std::string(250, 'x') + "\r\nSegeln");
  std::vector<std::string> names;
  ASSERT_TRUE(HOBBY_ReadNames(scratch.File("hobbies.ini").c_str(), &names));
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Lesen");
  EXPECT_EQ(names[2], std::string(199, 'x'));
  EXPECT_EQ(names[3], "Segeln");
  // A missing file returns false.
  EXPECT_FALSE(HOBBY_ReadNames(scratch.File("none.ini").c_str(), &names));
}

// ------------------------------------------------------------------ login lines
void Type(PAGE_LINES& lines, const char* text) {
  // Each character goes through Char as if it were typed.
  for (const char* p = text; *p; ++p) lines.Char(*p);
}

TEST(LoginForm, KeysMoveTheFocusAndEditTheActiveLine) {
  CONNECT_ENTRIES initial;
  std::strcpy(initial.server, "zorbel.de");
  std::strcpy(initial.login, "anna");
  LOGIN_FORM form(initial);
  PAGE_LINES& lines = form.Lines();
  // The focus starts on the server line, and only the active line shows the cursor.
  EXPECT_EQ(lines.Active(), LOGIN_SERVER);
  EXPECT_TRUE(lines.Line(LOGIN_SERVER).CursorVisible());
  EXPECT_FALSE(lines.Key(VK_UP));  // not before the first line
  EXPECT_TRUE(lines.Key(VK_DOWN));
  EXPECT_EQ(lines.Active(), LOGIN_NAME);
  EXPECT_FALSE(lines.Line(LOGIN_SERVER).CursorVisible());
  EXPECT_TRUE(lines.Line(LOGIN_NAME).CursorVisible());
  // Backspace turns "anna" into "ann". The blank is then dropped, giving "annxy".
  lines.Key(VK_BACK);
  Type(lines, "x y");  // the blank is refused
  EXPECT_STREQ(lines.Line(LOGIN_NAME).Text(), "annxy");
  lines.Key(VK_DOWN);
  EXPECT_FALSE(lines.Key(VK_DOWN));  // not beyond the third line
  Type(lines, "geheim_1");
  // Eight characters give eight '*'. The '<' is shown while the line has the focus and goes when
  // the focus leaves it.
  EXPECT_EQ(lines.Line(LOGIN_PASSWORD).DisplayText(), "********<");
  lines.Key(VK_UP);
  lines.Key(VK_UP);
  // Delete leaves the server line empty.
  lines.Key(VK_DELETE);
  EXPECT_STREQ(lines.Line(LOGIN_SERVER).Text(), "");
  EXPECT_EQ(lines.Line(LOGIN_PASSWORD).DisplayText(), "********");
}

TEST(LoginForm, APressActivatesTheLineUnderIt) {
  LOGIN_FORM form{CONNECT_ENTRIES{}};
  EXPECT_TRUE(form.Lines().Press(400, 390));  // password line at y 384, 18 high
  EXPECT_EQ(form.Lines().Active(), LOGIN_PASSWORD);
  // y 250 lies on no line, so the focus stays where it was.
  EXPECT_FALSE(form.Lines().Press(400, 250));
  EXPECT_EQ(form.Lines().Active(), LOGIN_PASSWORD);
}

TEST(LoginForm, NameTakesSixteenCharactersAndServerItsOwnSet) {
  LOGIN_FORM form{CONNECT_ENTRIES{}};
  PAGE_LINES& lines = form.Lines();
  Type(lines, "127.0.0.1:7072\\a/b");  // ':' is not in the server's set
  // The ':' is dropped, while the digits, dots, '\\' and '/' are kept.
  EXPECT_STREQ(lines.Line(LOGIN_SERVER).Text(), "127.0.0.17072\\a/b");
  lines.Key(VK_DOWN);
  Type(lines, "abcdefghijklmnopqrstuvwxyz");
  // The 26 letters are cut to the first 16.
  EXPECT_STREQ(lines.Line(LOGIN_NAME).Text(), "abcdefghijklmnop");
}

TEST(LoginForm, ConnectSetKeepsNameAndServerAndZerosThePassword) {
  Scratch scratch;
  CONNECT_ENTRIES initial;
  std::strcpy(initial.password, "alt");  // an older file's password pre-fills the line
  LOGIN_FORM form(initial);
  EXPECT_STREQ(form.Lines().Line(LOGIN_PASSWORD).Text(), "alt");
  PAGE_LINES& lines = form.Lines();
  // With nothing given for it, the server line starts empty and holds just what was typed.
  Type(lines, "demo.zorbel");
  lines.Key(VK_DOWN);
  Type(lines, "Bernd_7");
  lines.Key(VK_DOWN);
  // The typing is added after the pre-filled "alt".
  Type(lines, "Pw9");
  const std::string path = scratch.File("connect.set");
  CONNECT_ENTRIES typed = form.Entries();
  ASSERT_TRUE(CONNECT_WriteSet(path.c_str(), typed));
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The file is 131 bytes: the login from byte 0, a 33-byte password field from byte 33 written as
  // zeros, and the server from byte 66.
  ASSERT_EQ(bytes.size(), 131u);
  EXPECT_EQ(std::string(bytes.c_str()), "Bernd_7");
  EXPECT_EQ(bytes.substr(33, 33), std::string(33, '\0'));
  EXPECT_EQ(std::string(bytes.c_str() + 66), "demo.zorbel");
  const CONNECT_ENTRIES entries = form.Entries();
  EXPECT_STREQ(entries.password, "altPw9");  // kept in memory for the visit
  EXPECT_STREQ(entries.login, "Bernd_7");
}

// ------------------------------------------------------------------ person info lines
TEST(PersonForm, MailTakesTheAtSignButNoBlankAndTownTakesUmlauts) {
  Scratch scratch;
  PERSON_FORM form(nullptr, scratch.File("zorbel.ini").c_str());  // missing: empty lines
  PAGE_LINES& lines = form.Lines();
  Type(lines, "K\xF6ln-M\xFClheim Stra\xDF" "e 2");
  // The digit 2 is not taken.
  EXPECT_STREQ(lines.Line(PERSON_TOWN).Text(), "K\xF6ln-M\xFClheim Stra\xDF" "e ") << "a town takes blanks and hyphens";
  lines.Line(PERSON_TOWN).Clear();
  Type(lines, "St. Ingbert/Frankfurt (Oder), Montr\xE9" "al'\t");
  // The comma is dropped, and the line stops at 32 characters, which ends in "Mon".
  EXPECT_STREQ(lines.Line(PERSON_TOWN).Text(), "St. Ingbert/Frankfurt (Oder) Mon") << "32 characters at the most";
  lines.Line(PERSON_TOWN).Clear();
  Type(lines, "Frankfurt (Oder), Montr\xE9" "al'\t");
  // The comma and the tab are dropped, while 'é' and the apostrophe are kept.
  EXPECT_STREQ(lines.Line(PERSON_TOWN).Text(), "Frankfurt (Oder) Montr\xE9" "al'");
  lines.Key(VK_DOWN);
  Type(lines, "anna b@zorbel.de");
  // The blank is dropped from the mail address.
  EXPECT_STREQ(lines.Line(PERSON_MAIL).Text(), "annab@zorbel.de");
  char record[kPersonRecordSize];
  form.Record(record, PAGE_CONTINUE);
  EXPECT_STREQ(record + kPersonTownOffset, "Frankfurt (Oder) Montr\xE9" "al'");
  EXPECT_STREQ(record + kPersonMailOffset, "annab@zorbel.de");
  int16_t result = -1;
  // The result is copied out with memcpy because its offset in the char record need not be aligned
  // for int16_t.
  std::memcpy(&result, record + kPersonResultOffset, sizeof result);
  EXPECT_EQ(result, PAGE_CONTINUE);
}

TEST(PersonForm, FirstEntriesFromZorbelIniOrFromThePreviousRecord) {
  Scratch scratch;
  // The first entries come from city and email in [personal_data].
  scratch.Write("zorbel.ini", "[personal_data]\r\ncity=Kiel\r\nemail=kiel@zorbel.de\r\n");
  PERSON_FORM fromIni(nullptr, scratch.File("zorbel.ini").c_str());
  EXPECT_STREQ(fromIni.Lines().Line(PERSON_TOWN).Text(), "Kiel");
  EXPECT_STREQ(fromIni.Lines().Line(PERSON_MAIL).Text(), "kiel@zorbel.de");
  char previous[kPersonRecordSize] = {};
  std::strcpy(previous, "Ulm");
  std::strcpy(previous + kPersonMailOffset, "u@l.m");
  // A previous record wins over zorbel.ini. Its town is written at the record's start.
  PERSON_FORM fromRecord(previous, scratch.File("zorbel.ini").c_str());
  EXPECT_STREQ(fromRecord.Lines().Line(PERSON_TOWN).Text(), "Ulm");
  EXPECT_STREQ(fromRecord.Lines().Line(PERSON_MAIL).Text(), "u@l.m");
}

// ------------------------------------------------------------------ registration path
// Pages that answer from a script and remember what they were given.
class ScriptedPages : public PAGE_SEQUENCE {
 public:
  // Each page shown takes the next scripted answer in order.
  explicit ScriptedPages(std::vector<int16_t> script) : answers(std::move(script)) {}
  int16_t Look(int16_t* look, const int16_t* previous) override {
    shown.push_back("look");
    look[LOOK_HAIR] = 3;
    look[LOOK_SEX] = LOOK_WOMAN;
    return Next();
  }
  int16_t Hobbies(int16_t* hobbies, const int16_t* previous) override {
    shown.push_back(previous ? "hobbies again" : "hobbies");
    // `previous` is set only when the page comes again. Its elements 1 to 4 are kept for checking.
    if (previous) hobbiesGivenBack.assign(previous + 1, previous + 5);
    if (!previous) {
      // Element 0 is 0 and elements 1 to 4 are the chosen entries, so hobbies[3] is 30.
      const int16_t chosen[5] = {0, 12, 4, 30, 7};
      std::memcpy(hobbies, chosen, sizeof chosen);
    }
    return Next();
  }
  int16_t Person(char* person, const char* previous) override {
    shown.push_back("person");
    std::strcpy(person, "Kiel");
    return Next();
  }
  int16_t Login(CONNECT_ENTRIES* entries, const VISIT_NOTICE* notice) override {
    shown.push_back(notice ? std::string("login: ") + notice->lines[0] : "login");
    // "neu" is appended to whatever login the page was given, so the count of "neu" shows how many
    // login pages saw the same entries.
    std::strcat(entries->login, "neu");
    return Next();
  }
  std::vector<std::string> shown;
  std::vector<int16_t> hobbiesGivenBack;

 private:
  int16_t Next() { return answers[step++]; }
  std::vector<int16_t> answers;
  size_t step = 0;
};

TEST(RegistrationFlow, BackFromThePersonPageShowsTheEarlierHobbies) {
  // The answers go to look, hobbies, person (back), hobbies again, person and login.
  ScriptedPages pages({PAGE_CONTINUE, PAGE_CONTINUE, PAGE_BACK, PAGE_CONTINUE, PAGE_CONTINUE, PAGE_CONTINUE});
  VISIT_REQUEST request;
  // The null notice means no refusal is shown.
  EXPECT_EQ(REGISTRATION_Run(&pages, &request, nullptr), REGISTRATION_DONE);
  EXPECT_EQ(pages.shown, (std::vector<std::string>{"look", "hobbies", "person", "hobbies again", "person", "login"}));
  EXPECT_EQ(pages.hobbiesGivenBack, (std::vector<int16_t>{12, 4, 30, 7}));
  EXPECT_TRUE(request.firstLogin);
  EXPECT_EQ(request.registration.hobbies[3], 30);
  EXPECT_EQ(request.registration.look[LOOK_SEX], LOOK_WOMAN);
  EXPECT_STREQ(request.registration.person, "Kiel");
  EXPECT_STREQ(request.login.login, "neu");
}

TEST(RegistrationFlow, BackFromTheLookPageReturnsToTheStartAndFailuresEndThePath) {
  ScriptedPages back({PAGE_BACK});
  VISIT_REQUEST request;
  EXPECT_EQ(REGISTRATION_Run(&back, &request, nullptr), REGISTRATION_BACK);
  EXPECT_FALSE(request.firstLogin);
  // The look page continues and the hobby page fails. Its failure value is returned unchanged and
  // firstLogin stays false.
  ScriptedPages failing({PAGE_CONTINUE, kPageFailed});
  EXPECT_EQ(REGISTRATION_Run(&failing, &request, nullptr), kPageFailed);
  EXPECT_FALSE(request.firstLogin);
}

// A refused login of a finished path: the path starts at the login page with the refusal shown, the
// entries as typed before, and every earlier page gets its record back; the refusal is shown once.
TEST(RegistrationFlow, ARefusedLoginStartsAgainAtTheLoginPageWithEveryChoiceKept) {
  ScriptedPages first({PAGE_CONTINUE, PAGE_CONTINUE, PAGE_CONTINUE, PAGE_CONTINUE});
  VISIT_REQUEST request;
  // The first run leaves "neu" as the login and 12, 4, 30, 7 as the hobbies.
  ASSERT_EQ(REGISTRATION_Run(&first, &request, nullptr), REGISTRATION_DONE);
  const VISIT_NOTICE refusal = VISIT_MakeNotice("Login nicht m\xF6glich!", {"Username schon vorhanden!"});
  // The answers go to login (back), person (back), hobbies again, person and login.
  ScriptedPages again({PAGE_BACK, PAGE_BACK, PAGE_CONTINUE, PAGE_CONTINUE, PAGE_CONTINUE});
  EXPECT_EQ(REGISTRATION_Run(&again, &request, &refusal), REGISTRATION_DONE);
  EXPECT_EQ(again.shown, (std::vector<std::string>{"login: Username schon vorhanden!", "person", "hobbies again",
                                                   "person", "login"}));
  EXPECT_EQ(again.hobbiesGivenBack, (std::vector<int16_t>{12, 4, 30, 7}));
  // One "neu" comes from the first run and two from the two login pages of this run.
  EXPECT_STREQ(request.login.login, "neuneuneu") << "the login page got the entries typed before";
  EXPECT_TRUE(request.firstLogin);
}

}  // namespace
