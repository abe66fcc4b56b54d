// BCF containers: the entry table, raw and converting loads, refused damaged files, the builder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/common/src/pack/le32.h"
#include "engine/extended/src/fcf_bcf.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/extended/src/fcflib.h"
#include "tests/common/log/log_capture.h"
#include "tests/extended/bcf_image.h"
#include "tests/common/pack/scratch_folder.h"

namespace {

// Packs each word as 4 little-endian bytes, in order; for example, Words({8, 0x11223344, 4}) is 12
// bytes: list offset 8, one data word, then a table word 4.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  size_t at = 0;
  for (uint32_t word : words) {
    LE32_Put(bytes.data() + at, word);
    at += 4;
  }
  return bytes;
}

// Each test writes its inputs as numbered files in the scratch folder, so a test that writes
// several files, as the damaged-file cases do, never overwrites an earlier one.
class BcfTest : public testing::Test, public ScratchFolder {
 protected:
  // Writes the bytes as the next numbered file and returns its path.
  std::string Write(const std::vector<uint8_t>& bytes) {
    return ScratchFolder::Write("file" + std::to_string(files_++), bytes);
  }
  // A container of the given entries made by the builder.
  std::string WriteBuilt(const std::vector<std::string>& entries) {
    const std::string image = BcfImage(entries);
    return Write(std::vector<uint8_t>(image.begin(), image.end()));
  }
  // The number of blocks held by the engine allocator; tests compare it before and after a load or
  // Clear to show that every slot array and data block is released.
  static uint32_t BlocksHeld() {
    BL_MEMSTATS stats{};
    BL_GetMemStats(&stats);
    return stats.blocksHeld;
  }

  int files_ = 0;
};

// The first word 8 puts the entry table at byte 8, running to the end of the file: one word, so
// one entry. Its offset 4 points at 0x11223344, and the data part ends at the table, so BytesFrom
// gives 8 - 4 = 4.
TEST_F(BcfTest, TwelveByteFileHasOneEntry) {
  const std::string path = Write(Words({8, 0x11223344, 4}));
  PTRARY* list = LoadBCFObjectList(path.c_str());
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(1, list->Size());
  EXPECT_EQ(4u, FCF_ListOffset(list, 0));
  delete list;

  FCFLIB_BASE library;
  ASSERT_EQ(0, library.Load(path.c_str(), FCFLIB_LOAD_RAW));
  ASSERT_EQ(1, library.Size());
  EXPECT_EQ(0x11223344u, LE32_Get(library.Get(0)));
  EXPECT_EQ(4, library.BytesFrom(library.Get(0)));
}

// A list offset equal to the file length, 12, leaves an empty table: the two words after it are
// data that no entry names, so both load modes give an empty library.
TEST_F(BcfTest, FirstWordEqualToTheLengthMeansNoEntries) {
  const std::string path = Write(Words({12, 0xAAAAAAAA, 0xBBBBBBBB}));
  PTRARY* list = LoadBCFObjectList(path.c_str());
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0, list->Size());
  delete list;
  for (uint32_t flags : {uint32_t{FCFLIB_LOAD_RAW}, uint32_t{FCFLIB_LOAD_OWNS}}) {
    FCFLIB_BASE library;
    EXPECT_EQ(0, library.Load(path.c_str(), flags));
    EXPECT_EQ(0, library.Size());
    EXPECT_EQ(nullptr, library.Get(0));
  }
}

// The builder lays the entries after the 4-byte list offset: "first" at 4, "second entry" at 4 + 5
// = 9, and "3" at 9 + 12 = 21. Its table therefore starts at 22, so the last entry has 1 byte.
TEST_F(BcfTest, RawEntriesPointIntoTheOwnedBlock) {
  const std::string path = WriteBuilt({"first", "second entry", "3"});
  const uint32_t before = BlocksHeld();
  {
    FCFLIB_BASE library;
    ASSERT_EQ(0, library.Load(path.c_str(), FCFLIB_LOAD_RAW));
    EXPECT_TRUE(library.Flags() & FCFLIB_OWNS_DATA);
    const auto* block = static_cast<const char*>(library.Block());
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(block + 4, library.Get(0));
    EXPECT_EQ(block + 9, library.Get(1));
    EXPECT_EQ(block + 21, library.Get(2));
    EXPECT_EQ(0, std::memcmp(library.Get(1), "second entry", 12));
    EXPECT_EQ(1, library.BytesFrom(library.Get(2)));
    EXPECT_EQ(nullptr, library.Get(3));
    EXPECT_EQ(nullptr, library.Get(-1));
    EXPECT_EQ(before + 2, BlocksHeld());  // the slots and the data block
    library.Clear();
    EXPECT_EQ(before, BlocksHeld());
    EXPECT_EQ(0, library.Size());
    EXPECT_FALSE(library.Flags() & FCFLIB_OWNS_DATA);
  }
  EXPECT_EQ(before, BlocksHeld());
}

// Each case must fail in LoadBCFObjectList with its own log line, and then in both load modes. An
// entry offset must lie in the data part: at or after byte 4 and before the list offset.
TEST_F(BcfTest, DamagedFilesAreRefusedAndLeaveTheLibraryEmpty) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"shorter than a word", {8, 0}, "FCF: LoadBCFObjectList: File shorter than its list offset."},
      {"list offset 0", Words({0, 4}), "FCF: LoadBCFObjectList: Bad list offset."},
      {"list offset 3", Words({3, 4}), "FCF: LoadBCFObjectList: Bad list offset."},
      {"list offset beyond the file", Words({13, 4, 4}), "FCF: LoadBCFObjectList: Bad list offset."},
      {"entry offset inside the list word", Words({8, 1, 2}), "FCF: LoadBCFObjectList: Entry offset outside the data part."},
      {"entry offset at the table", Words({8, 1, 8}), "FCF: LoadBCFObjectList: Entry offset outside the data part."},
      {"entry offset far beyond", Words({8, 1, 4, 0xFFFFFFF0u}),
       "FCF: LoadBCFObjectList: Entry offset outside the data part."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(c.bytes);
    LogCapture capture;
    EXPECT_EQ(nullptr, LoadBCFObjectList(path.c_str()));
    ASSERT_FALSE(LogCapture::Lines().empty());
    EXPECT_EQ(c.message, LogCapture::Lines().back());
    // A valid container is loaded first, so the failing Load must also drop what the library held
    // before; size 0 and no block show that nothing is kept.
    for (uint32_t flags : {uint32_t{FCFLIB_LOAD_RAW}, uint32_t{FCFLIB_LOAD_OWNS}}) {
      FCFLIB_BASE library;
      ASSERT_EQ(0, library.Load(WriteBuilt({"keep"}).c_str(), FCFLIB_LOAD_RAW));
      EXPECT_EQ(-1, library.Load(path.c_str(), flags));
      EXPECT_EQ(0, library.Size());
      EXPECT_EQ(nullptr, library.Block());
    }
  }
}

TEST_F(BcfTest, MissingFileIsRefused) {
  LogCapture capture;
  // The console report is captured only to keep it out of the test output; the check is on the log
  // line.
  testing::internal::CaptureStdout();  // the base file layer reports on the console
  FCFLIB_BASE library;
  EXPECT_EQ(-1, library.Load(Path("missing.bcf").c_str(), FCFLIB_LOAD_RAW));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ("FCF: LoadBCFObjectList: Cannot open file.", LogCapture::Lines().back());
}

// A library whose entries are counted strings: a length byte, then the text. Entry "!" fails.
class StringLibrary : public FCFLIB_BASE {
 public:
  ~StringLibrary() override { Clear(); }
  // Each hook adds its own prefix, so a test can tell which one made an entry. With
  // FCFLIB_LOAD_FIRST, entry 0 goes through ConvertFirstEntry; Load8 uses ConvertEntry8.
  void* ConvertEntry(void* entryData) override { return Make(entryData, "16:"); }
  void* ConvertEntry8(void* entryData) override { return Make(entryData, "8:"); }
  void* ConvertFirstEntry(void* entryData) override { return Make(entryData, "first:"); }
  // Counts the released entries, so tests can check how many objects a reload or a failed load
  // freed.
  void FreeEntry(void* entry) override {
    ++freed;
    delete static_cast<std::string*>(entry);
  }
  static std::string Text(void* entry) { return *static_cast<std::string*>(entry); }
  int freed = 0;

 private:
  // Reads a length byte, then that many text bytes. It returns null when the entry's bytes up to
  // the table cannot hold both, so it never reads past the data part. A text of "!" stands for a
  // failed conversion.
  void* Make(void* entryData, const char* prefix) {
    const auto* bytes = static_cast<const uint8_t*>(entryData);
    if (BytesFrom(bytes) < 1 || BytesFrom(bytes) < 1 + bytes[0]) return nullptr;  // stays inside the data
    const std::string text(reinterpret_cast<const char*>(bytes) + 1, bytes[0]);
    if (text == "!") return nullptr;
    return new std::string(prefix + text);
  }
};

TEST_F(BcfTest, ConvertingLoadMakesObjectsAndFreesTheData) {
  const std::string path = WriteBuilt({std::string("\x03one"), std::string("\x03two"), std::string("\x05three")});
  const uint32_t before = BlocksHeld();
  {
    StringLibrary library;
    ASSERT_EQ(0, library.Load(path.c_str(), FCFLIB_LOAD_OWNS | FCFLIB_LOAD_FIRST));
    // After a converting load the library owns the objects, has freed the file's data block (Block
    // is null) and records LOAD_KEPT and LOAD_FIRST in its flags.
    EXPECT_EQ(uint32_t{PTRARY_VALID} | FCFLIB_LOAD_OWNS | FCFLIB_LOAD_KEPT | FCFLIB_LOAD_FIRST, library.Flags());
    EXPECT_EQ(nullptr, library.Block());
    EXPECT_EQ("first:one", StringLibrary::Text(library.Get(0)));
    EXPECT_EQ("16:two", StringLibrary::Text(library.Get(1)));
    EXPECT_EQ("16:three", StringLibrary::Text(library.Get(2)));

    // Reloading into the same library first frees the three objects of the earlier load, which
    // freed == 3 shows.
    ASSERT_EQ(0, library.Load8(path.c_str(), FCFLIB_LOAD_OWNS));
    EXPECT_EQ(3, library.freed);
    EXPECT_EQ("8:one", StringLibrary::Text(library.Get(0)));
    EXPECT_EQ("8:three", StringLibrary::Text(library.Get(2)));
  }
  EXPECT_EQ(before, BlocksHeld());
}

TEST_F(BcfTest, OneFailedConversionEmptiesTheLibrary) {
  StringLibrary library;
  // The second entry fails, the third still gets converted, then everything is released.
  ASSERT_EQ(-1, library.Load(WriteBuilt({"\x01" "a", "\x01!", "\x01" "c"}).c_str(), FCFLIB_LOAD_OWNS));
  // Only "a" and "c" became objects, because "!" gave null; both are freed, and the library is
  // left empty.
  EXPECT_EQ(2, library.freed);
  EXPECT_EQ(0, library.Size());
  // A length byte that reaches past the data part fails instead of reading beyond it.
  EXPECT_EQ(-1, library.Load(WriteBuilt({"\x01" "a", "\x09" "ab"}).c_str(), FCFLIB_LOAD_OWNS));
  EXPECT_EQ(0, library.Size());
}

// The base conversions return the entry data itself; the library then keeps the data block so that
// its entries stay valid, and does not try to free them one by one.
TEST_F(BcfTest, BaseConvertingLoadKeepsTheDataItsEntriesPointInto) {
  // The base hooks hand back the entry data itself, so Clear must neither free each entry nor
  // report them; the block count shows that the kept data block is still released.
  const std::string path = WriteBuilt({"alpha", "beta"});
  LogCapture capture;
  const uint32_t before = BlocksHeld();
  {
    FCFLIB_BASE library;
    ASSERT_EQ(0, library.Load(path.c_str(), FCFLIB_LOAD_OWNS));
    EXPECT_TRUE(library.Flags() & FCFLIB_OWNS_DATA);
    EXPECT_EQ(0, std::memcmp(library.Get(1), "beta", 4));
    library.Clear();
    EXPECT_TRUE(LogCapture::Lines().empty());
  }
  EXPECT_EQ(before, BlocksHeld());
}

// A null entry of size 0 refuses the whole image. Zero entries give a 4-byte image whose only
// word, 4, is the list offset, which is also the file length.
TEST(FcfBuild, RefusesEmptyAndMissingEntries) {
  LogCapture capture;
  const void* entries[] = {"x", nullptr};
  const uint32_t sizes[] = {1, 0};
  uint32_t length = 0;
  EXPECT_EQ(nullptr, FCF_BuildBCF(entries, sizes, 2, &length));
  EXPECT_EQ("FCF_BuildBCF: Empty entry.", LogCapture::Lines().back());
  void* empty = FCF_BuildBCF(nullptr, nullptr, 0, &length);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(4u, length);
  EXPECT_EQ(4u, LE32_Get(empty));
  BL_DebugFreeMem(empty);
}

TEST_F(BcfTest, SavedContainerIsTheBuiltImageAndFailuresWriteNothing) {
  LogCapture capture;
  LogCapture::Lines().reserve(4);  // log lines must not count as blocks held below
  struct Case {
    std::vector<std::vector<uint8_t>> blocks;
    std::string file;
    int16_t status;
    std::string logged;  // the last log line; empty for none
  };
  // Statuses: 0 writes the file; -1 comes from the builder refusing an empty entry; -2 comes from
  // the file layer when the folder is missing. Only status 0 leaves a file.
  const Case cases[] = {
      {{{'a', 'b', 'c'}, {'d'}}, "saved.bcf", 0, ""},
      {{{'a'}, {}}, "empty.bcf", -1, "FCF_BuildBCF: Empty entry."},
      {{{'a'}}, "no-such-folder/x.bcf", -2, "FILE_Save: BL_OpenFile failed."},
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.file);
    const uint32_t held = BlocksHeld();
    EXPECT_EQ(c.status, FCF_SaveBCFBlocks(path.c_str(), c.blocks)) << c.file;
    ASSERT_EQ(c.logged.empty(), LogCapture::Lines().empty()) << c.file;
    if (!c.logged.empty()) {
      EXPECT_EQ(c.logged, LogCapture::Lines().back());
    }
    LogCapture::Lines().clear();
    EXPECT_EQ(held, BlocksHeld()) << c.file;  // the image is freed on every path
    EXPECT_EQ(c.status == 0, Exists(c.file)) << c.file;
  }
  // The saved file must equal the builder's image for the same entries, byte for byte.
  EXPECT_EQ(Read(WriteBuilt({"abc", "d"})), Read("saved.bcf"));
}

}  // namespace
