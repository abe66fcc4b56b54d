// File list: building from files and text libraries, the record layout, bounded reading, printing.
#include "engine/packets/filelist/fliste.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/pack/le32.h"
#include "tests/common/log/log_capture.h"
#include "tests/common/pack/scratch_folder.h"

namespace {

// File-list names are relative to the working directory, so each test works inside its scratch folder.
class FListeTest : public testing::Test, public ScratchFolder {
 protected:
  // Remembers the working directory so TearDown can return to it, then switches into the scratch
  // folder.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(Path(""));
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  // Copies the record MakeRecord builds and frees the buffer with BL_DebugFreeMem, so tests
  // compare plain byte vectors.
  static std::vector<uint8_t> Record(const FListe& list) {
    uint32_t length = 0;
    void* record = list.MakeRecord(&length);
    EXPECT_NE(nullptr, record);
    const auto* bytes = static_cast<const uint8_t*>(record);
    std::vector<uint8_t> copy(bytes, bytes + length);
    BL_DebugFreeMem(record);
    return copy;
  }
  // Writes a file of the scratch folder and returns its name, relative to the working directory.
  const char* File(const char* name, const std::string& content) {
    Write(name, content);
    return name;
  }
  std::filesystem::path previous_;
  // Print writes to a FILE; the output goes to a temporary file, read back from its start into a
  // string.
  static std::string Printed(const FListe& list) {
    std::FILE* out = std::tmpfile();
    list.Print(out);
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) text.push_back(static_cast<char>(c));
    std::fclose(out);
    return text;
  }
};

TEST_F(FListeTest, RecordLayoutOfFilesWithSizeAndChecksum) {
  FListe list;
  ASSERT_EQ(0, list.AddFile(File("abc", "abc")));
  ASSERT_EQ(0, list.AddFile(File("empty", "")));
  EXPECT_EQ(2, list.Count());
  const std::vector<uint8_t> record = Record(list);
  // A 12-byte head and one 80-byte entry per file: 12 + 2 * 80 = 172 bytes.
  ASSERT_EQ(12u + 2 * 80, record.size());
  // The head holds the count, 2, followed by two zero words.
  EXPECT_EQ(2u, LE32_Get(&record[0]));
  EXPECT_EQ(0u, LE32_Get(&record[4]));
  EXPECT_EQ(0u, LE32_Get(&record[8]));
  const uint8_t* first = &record[12];
  EXPECT_STREQ("abc", reinterpret_cast<const char*>(first));
  EXPECT_EQ(std::vector<uint8_t>(61, 0), std::vector<uint8_t>(first + 3, first + 64));  // zero padded
  // Each entry: a 64-byte name, the size at 64, the size again at 68, a checksum at 72 and a zero
  // word at 76.
  EXPECT_EQ(3u, LE32_Get(first + 64));
  EXPECT_EQ(3u, LE32_Get(first + 68));
  EXPECT_EQ(0xCA6598D0u, LE32_Get(first + 72));
  EXPECT_EQ(0u, LE32_Get(first + 76));
  // The second entry's size, 80 + 64 bytes in, is 0 for the empty file.
  EXPECT_EQ(0u, LE32_Get(first + 80 + 64));
}

TEST_F(FListeTest, WriteReadAndFlatCopy) {
  FListe list;
  ASSERT_EQ(0, list.AddFile(File("one", "first file")));
  ASSERT_EQ(0, list.AddFile(File("two", "second")));
  ASSERT_EQ(0, list.WriteFile(Path("list.fl").c_str()));
  // The written file holds exactly the bytes of the record.
  EXPECT_EQ(Record(list), ReadBytes("list.fl"));

  FListe back;
  ASSERT_EQ(0, back.ReadFile(Path("list.fl").c_str()));
  EXPECT_EQ(Record(list), Record(back));
  FLISTE_FLAT* flat = back.MakeFlat();
  ASSERT_NE(nullptr, flat);
  ASSERT_EQ(2, flat->count);
  EXPECT_STREQ("two", flat->entries[1].name);
  EXPECT_EQ(6, flat->entries[1].size);
  EXPECT_EQ(6, flat->entries[1].sizeAgain);
  FLISTE_FreeFlat(flat);
}

TEST_F(FListeTest, FillingClearsTheListFirst) {
  FListe source;
  ASSERT_EQ(0, source.AddFile(File("one", "1")));
  const std::vector<uint8_t> record = Record(source);
  FListe list;
  ASSERT_EQ(0, list.AddFile(File("two", "2")));
  ASSERT_EQ(0, list.AddFile(File("three", "3")));
  // Filling replaces the two entries already there; the list ends up equal to the one-entry
  // source.
  ASSERT_EQ(0, list.FillFromRecord(record.data(), static_cast<uint32_t>(record.size())));
  EXPECT_EQ(record, Record(list));
  // Bytes after the last entry (the rest of a packet's data part) are not read.
  std::vector<uint8_t> longer = record;
  longer.resize(record.size() + 50, 0xEE);
  ASSERT_EQ(0, list.FillFromRecord(longer.data(), static_cast<uint32_t>(longer.size())));
  // 50 extra bytes after the last entry change nothing: the count says one entry and only that one
  // is read.
  EXPECT_EQ(1, list.Count());
}

TEST_F(FListeTest, DamagedRecordsAreRefused) {
  FListe source;
  ASSERT_EQ(0, source.AddFile(File("one", "1")));
  ASSERT_EQ(0, source.AddFile(File("two", "2")));
  const std::vector<uint8_t> good = Record(source);
  auto withCount = [&](uint32_t count) {
    std::vector<uint8_t> record = good;
    LE32_Put(record.data(), count);
    return record;
  };
  std::vector<uint8_t> unterminated = good;
  // Fills all 64 name bytes of the second entry with 'x', leaving no zero to end the name.
  std::memset(&unterminated[12 + 80], 'x', 64);
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    const char* message;
  };
  // Eleven bytes are one short of the 12-byte head; a count of 3 needs 12 + 3 * 80 = 252 bytes but
  // there are 172; cutting the last byte leaves 171 for two entries.
  const Case cases[] = {
      {"shorter than the head", std::vector<uint8_t>(good.begin(), good.begin() + 11),
       "FListe::FillFromRecord: Record shorter than its head."},
      {"count beyond the entries", withCount(3), "FListe::FillFromRecord: Count runs past the data."},
      {"negative count", withCount(0xFFFFFFFFu), "FListe::FillFromRecord: Count runs past the data."},
      {"huge count", withCount(0x7FFFFFFFu), "FListe::FillFromRecord: Count runs past the data."},
      {"last entry cut", std::vector<uint8_t>(good.begin(), good.end() - 1),
       "FListe::FillFromRecord: Count runs past the data."},
      {"name without its zero", unterminated, "FListe::Append: File name not terminated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture capture;
    FListe list;
    // Each case starts from a filled list, so a count of 0 afterwards shows that a refused record
    // empties the list rather than keeping the old entries.
    ASSERT_EQ(0, list.FillFromRecord(good.data(), static_cast<uint32_t>(good.size())));
    EXPECT_EQ(-1, list.FillFromRecord(c.record.data(), static_cast<uint32_t>(c.record.size())));
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(c.message, LogCapture::Lines().back());
  }
}

TEST_F(FListeTest, NamesLongerThan63CharactersAreRefused) {
  LogCapture capture;
  FListe list;
  const std::string fits(63, 'a');
  const std::string tooLong(64, 'b');
  Write(fits, "x");
  Write(tooLong, "x");
  EXPECT_EQ(0, list.AddFile(fits.c_str()));
  // 63 characters fit with their terminating zero in the 64-byte name field; 64 do not.
  EXPECT_EQ(-1, list.AddFile(tooLong.c_str()));
  EXPECT_EQ("FListe::AddFile: File name too long.", LogCapture::Lines().back());
  EXPECT_EQ(1, list.Count());
}

TEST_F(FListeTest, BuildFromTextLibrarySkipsTheFirstText) {
  Write("a.dat", "alpha");
  Write("b.dat", "bravo!");
  Write("files.txt", "#TEXT(0){Packet 1}\r\n#TEXT(1){a.dat}\r\n#NOTE{ignored}\r\n#TEXT(2){b.dat}\r\n");
  FListe list;
  // The first text, TEXT(0), is skipped and the #NOTE entry is not a text, so two files are
  // listed.
  ASSERT_EQ(0, list.BuildFromTextLibrary("files.txt"));
  FLISTE_FLAT* flat = list.MakeFlat();
  ASSERT_EQ(2, flat->count);
  EXPECT_STREQ("a.dat", flat->entries[0].name);
  EXPECT_EQ(5, flat->entries[0].size);
  EXPECT_EQ(6, flat->entries[1].size);
  FLISTE_FreeFlat(flat);

  LogCapture capture;
  testing::internal::CaptureStdout();  // the base file layer reports the missing file on the console
  Write("bad.txt", "#TEXT{x}#TEXT{a.dat}#TEXT{none}");
  // {x} is skipped and a.dat loads, but the missing file "none" fails the whole build and leaves
  // the list empty.
  EXPECT_EQ(-1, list.BuildFromTextLibrary("bad.txt"));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, list.Count());
  EXPECT_EQ("FListe::AddFile: Cannot load file.", LogCapture::Lines().back());
}

TEST_F(FListeTest, PrintFormat) {
  FLISTE_ENTRY entry{};
  std::strcpy(entry.name, "gfx\\a.bcf");
  entry.size = entry.sizeAgain = 1234;
  entry.crc = 0xCA6598D0u;  // printed as a signed number
  FListe list;
  ASSERT_EQ(0, list.Append(entry));
  std::strcpy(entry.name, "a_rather_long_name.txt");
  entry.size = entry.sizeAgain = 7;
  entry.crc = 99;
  ASSERT_EQ(0, list.Append(entry));
  // Short names are padded after the closing quote, a long one gets a single space; size and crc
  // are right-aligned in ten columns.
  EXPECT_EQ("\nMax: 2"
            "\n#01: 'gfx\\a.bcf',    size:      1234, crc:-899311408"
            "\n#02: 'a_rather_long_name.txt', size:         7, crc:        99"
            "\n\n",
            Printed(list));
  // An empty list prints only its head line, Max: 0.
  EXPECT_EQ("\nMax: 0\n\n", Printed(FListe()));
}

}  // namespace
