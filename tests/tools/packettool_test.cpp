// packettool: files to a packet and back byte for byte, the packet's layout and printed file list,
// the packet list configuration as the configuration reader sees it, and refused names and damaged
// packets that write nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/src/file/cfg.h"
#include "engine/common/src/misc/crc.h"
#include "engine/common/src/pack/le32.h"
#include "tests/common/pack/sample_data.h"
#include "tests/tools/bcf_image.h"
#include "tests/tools/tool_run.h"

namespace {

// Offsets in the file-list record (entry 0 of a packet).
constexpr size_t kHead = 12;
// Each file record after the 12-byte head is 80 bytes; the head's first word holds the file count.
constexpr size_t kEntry = 80;
// The name fills the first 64 bytes of a record together with its terminating zero, so a
// 64-character name leaves no room for the zero; the size follows at 64.
constexpr size_t kSize = 64;
constexpr size_t kSizeAgain = 68;
// CRC-32 of the unpacked content, as Crc below computes it.
constexpr size_t kCrc = 72;

std::string Sample(SampleKind kind, size_t length, uint32_t seed) {
  const std::vector<uint8_t> bytes = MakeSample(kind, length, seed);
  return std::string(bytes.begin(), bytes.end());
}

// CRC32_Block over the whole content, the value the file list is expected to store.
uint32_t Crc(const std::string& content) { return CRC32_Block(content.data(), static_cast<uint32_t>(content.size())); }

// True for a date such as "16-DEC-2024".
bool IsDayMonthYear(const std::string& text) {
  // True when the `count` characters from `at` are all digits: find_first_not_of returns the first
  // other position or npos, and only then do both lie at or past at + count.
  const auto digits = [&](size_t at, size_t count) {
    return text.find_first_not_of("0123456789", at) >= at + count;
  };
  const auto upper = [&](size_t at, size_t count) {
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", at) >= at + count;
  };
  // For "16-DEC-2024": digits at 0..1, dashes at 2 and 6, three capitals at 3..5 and four digits
  // at 7..10; the size check first fixes the text to 11 characters.
  return text.size() == 11 && digits(0, 2) && text[2] == '-' && upper(3, 3) && text[6] == '-' && digits(7, 4);
}

// A file of an installation: its name in the packet and its content.
struct SourceFile {
  std::string name;
  std::string content;
};

class PacketTool : public ToolTest {
 protected:
  // Writes the files below the folder `root` (a backslash in a name stands for a folder).
  void WriteFiles(const std::string& root, const std::vector<SourceFile>& files) const {
    for (const SourceFile& file : files) {
      std::string relative = root + "/" + file.name;
      // Backslashes become slashes so "gfx\pic.gro" is written to src/gfx/pic.gro, and its parent
      // folders are made first.
      for (char& c : relative) c = c == '\\' ? '/' : c;
      std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
      Write(relative, file.content);
    }
  }

  // A valid two-file packet "p.bcf" built from "src": its bytes.
  std::string TwoFilePacket() const {
    // The second file is 2000 bytes, the size the damage tests below quote.
    WriteFiles("src", {{"first.txt", Sample(SampleKind::kText, 3000, 1)},
                       {"second.bin", Sample(SampleKind::kBinary, 2000, 2)}});
    const ToolResult build = Run(PACKET_TOOL, {"-C", Path("src"), "build", Path("p.bcf"), "first.txt", "second.bin"});
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(0, build.status) << build.err;
    return Read("p.bcf");
  }
};

TEST_F(PacketTool, FilesToPacketToFilesByteForByte) {
  // Names with forward and back slashes, nested folders and an empty file.
  const std::vector<SourceFile> files = {
      {"readme.txt", Sample(SampleKind::kText, 20000, 1)},
      {"gfx/tiles.bcf", Sample(SampleKind::kRandom, 5000, 2)},
      {"gfx\\pic.gro", Sample(SampleKind::kImage16, 30000, 3)},
      {"data/empty.dat", ""},
      {"snd/deep/fx.bcf", Sample(SampleKind::kBinary, 7000, 4)},
  };
  WriteFiles("src", files);
  // Names are given as stored in the packet, backslash included, relative to src.
  const ToolResult build = Run(PACKET_TOOL, {"-C", Path("src"), "build", Path("p.bcf"), "readme.txt", "gfx/tiles.bcf",
                                             "gfx\\pic.gro", "data/empty.dat", "snd/deep/fx.bcf"});
  ASSERT_EQ(0, build.status) << build.err;
  const std::string packet = Read("p.bcf");
  EXPECT_EQ("packet " + Path("p.bcf") + ": 5 files, " + std::to_string(packet.size()) + " bytes\n", build.out);

  // Entry 0 the file list, entries 1..n the files packed with KORPACK, in order.
  const std::vector<std::string> entries = BcfEntries(packet);
  // One file-list entry plus one entry per file.
  ASSERT_EQ(files.size() + 1, entries.size());
  const std::string& list = entries[0];
  // 12 + 80 × 5 = 412 bytes.
  ASSERT_EQ(kHead + kEntry * files.size(), list.size());
  EXPECT_EQ(files.size(), LE32_Get(list.data()));
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    const char* entry = list.data() + kHead + kEntry * i;
    EXPECT_EQ(files[i].name, std::string(entry));
    EXPECT_EQ(files[i].content.size(), LE32_Get(entry + kSize));
    EXPECT_EQ(files[i].content.size(), LE32_Get(entry + kSizeAgain));
    EXPECT_EQ(Crc(files[i].content), LE32_Get(entry + kCrc));
    // Every file entry starts with the 8 bytes "KORPACK" and a zero, and its word at 20 holds the
    // unpacked size, as in the korpack tool tests.
    EXPECT_EQ(0, entries[i + 1].compare(0, 8, std::string("KORPACK\0", 8)));
    EXPECT_EQ(files[i].content.size(), LE32_Get(entries[i + 1].data() + 20));
  }
  // entries[3] is the 30000-byte image, file 2.
  EXPECT_LT(entries[3].size(), files[2].content.size() / 2);  // the image data is really packed

  const ToolResult unpack = Run(PACKET_TOOL, {"unpack", Path("p.bcf"), Path("out")});
  ASSERT_EQ(0, unpack.status) << unpack.err;
  for (const SourceFile& file : files) {
    // The restored tree uses slashes too, so the backslash name lands in out/gfx.
    std::string relative = "out/" + file.name;
    for (char& c : relative) c = c == '\\' ? '/' : c;
    EXPECT_TRUE(Exists(relative)) << relative;
    EXPECT_EQ(file.content, Read(relative)) << relative;
  }
  // The console text keeps the name as stored, with its backslash.
  EXPECT_NE(std::string::npos, unpack.out.find("restored gfx\\pic.gro (30000 bytes)\n"));
  EXPECT_NE(std::string::npos, unpack.out.find("5 files restored under " + Path("out") + "\n"));
}

TEST_F(PacketTool, PrintsTheFileListInTheConsoleFormat) {
  WriteFiles("src", {{"abc.txt", "abc"}, {"a_much_longer_name.dat", ""}});
  const ToolResult build =
      Run(PACKET_TOOL, {"-C", Path("src"), "build", Path("p.bcf"), "abc.txt", "a_much_longer_name.dat"});
  ASSERT_EQ(0, build.status) << build.err;
  const ToolResult print = Run(PACKET_TOOL, {"print", Path("p.bcf")});
  // 0xCA6598D0 is 3395655888; read as a signed 32-bit number that is 3395655888 - 4294967296 =
  // -899311408, and the empty file's CRC is 0.
  ASSERT_EQ(0, print.status) << print.err;
  // CRC-32 of "abc" is 0xCA6598D0, printed as a signed number.
  EXPECT_EQ("\nMax: 2"
            "\n#01: 'abc.txt',      size:         3, crc:-899311408"
            "\n#02: 'a_much_longer_name.dat', size:         0, crc:         0"
            "\n\n"
            "signature: none\n",
            print.out);
}

TEST_F(PacketTool, ListFileGivesTheSamePacket) {
  WriteFiles("src", {{"a.txt", "first file"}, {"gfx/b.bin", Sample(SampleKind::kBinary, 900, 5)}});
  // Text 0 is the list's title and texts 1 and up name the files, so build-list must give the same
  // bytes as build with those two names.
  Write("src/files.tcf", "#TEXT(0){Update 1}\r\n#TEXT(1){a.txt}\r\n#TEXT(2){gfx\\b.bin}\r\n");
  ASSERT_EQ(0, Run(PACKET_TOOL, {"-C", Path("src"), "build", Path("direct.bcf"), "a.txt", "gfx\\b.bin"}).status);
  const ToolResult fromList = Run(PACKET_TOOL, {"-C", Path("src"), "build-list", Path("listed.bcf"), "files.tcf"});
  ASSERT_EQ(0, fromList.status) << fromList.err;
  EXPECT_EQ(Read("direct.bcf"), Read("listed.bcf"));
}

TEST_F(PacketTool, BuildRefusesNamesItCannotInstall) {
  WriteFiles("src", {{"a.txt", "a"}, {"gfx/b.txt", "b"}});
  Write("outside.txt", "o");
  Write("src/bad.tcf", "#TEXT(0){title}\r\n#TEXT(1){a.txt}\r\n#TEXT(2){../outside.txt}\r\n");
  // 64 characters leave no room for the terminating zero in the 64-byte name field.
  const std::string longName(64, 'n');
  Write("src/" + longName, "x");
  const std::string src = Path("src");
  const std::string out = Path("p.bcf");
  const struct {
    const char* what;
    std::initializer_list<std::string> args;
    const char* message;
  } cases[] = {
      {"absolute", {"-C", src, "build", out, Path("src/a.txt")}, "the name is absolute"},
      {"parent folder", {"-C", src, "build", out, "../outside.txt"}, "the name holds a \"..\" component"},
      {"parent inside", {"-C", src, "build", out, "gfx/../a.txt"}, "the name holds a \"..\" component"},
      {"backslash parent", {"-C", src, "build", out, "gfx\\..\\a.txt"}, "the name holds a \"..\" component"},
      {"drive letter", {"-C", src, "build", out, "C:a.txt"}, "the name holds a drive letter or a colon"},
      {"folder", {"-C", src, "build", out, "gfx/"}, "the name ends in a separator and names a folder"},
      {"staging folder", {"-C", src, "build", out, "parcelo.stg/a.txt"}, "leads into the update client's own folder"},
      {"download folder", {"-C", src, "build", out, "Parcelo.DL\\a.txt"}, "leads into the update client's own folder"},
      {"twice", {"-C", src, "build", out, "a.txt", "gfx/b.txt", "a.txt"}, "the file 'a.txt' is named twice"},
      {"missing", {"-C", src, "build", out, "a.txt", "missing.txt"}, "cannot add missing.txt to the file list"},
      {"64 characters", {"-C", src, "build", out, longName}, "FListe::AddFile: File name too long."},
      {"list naming a parent", {"-C", src, "build-list", out, "bad.tcf"}, "the name holds a \"..\" component"},
      {"missing list", {"-C", src, "build-list", out, "none.tcf"}, "cannot build the file list from none.tcf"},
      {"missing folder", {"-C", Path("nowhere"), "build", out, "a.txt"}, "cannot change to the folder"},
  };
  // Each case starts from an existing p.bcf holding "kept", which a refused build must leave
  // untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("p.bcf", "kept");
    const ToolResult result = Run(PACKET_TOOL, c.args);
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
    EXPECT_EQ("kept", Read("p.bcf"));
  }
}

// Replaces the name of file `index` in a packet's file list (entry 0), keeping everything else.
std::string WithName(const std::string& packet, size_t index, const std::string& name) {
  // Clears all 64 bytes of the name field before writing the new name, so a shorter name keeps its
  // zero and the empty name leaves the field all zero.
  std::vector<std::string> entries = BcfEntries(packet);
  std::string& list = entries[0];
  list.replace(kHead + kEntry * index, kSize, std::string(kSize, '\0'));
  list.replace(kHead + kEntry * index, name.size(), name);
  return BcfJoin(entries);
}

TEST_F(PacketTool, UnpackRefusesNamesLeadingOutside) {
  const std::string packet = TwoFilePacket();
  // The rebuild must match the original, so each refusal below comes from the changed name alone.
  ASSERT_EQ(packet, BcfJoin(BcfEntries(packet)));  // the helpers rebuild the very same container
  const char* names[] = {"../evil.txt", "inner/../../evil.txt", "..\\evil.txt", "/evil.txt", "\\evil.txt",
                         "C:\\evil.txt", "c:evil.txt", "..", "", "folder/"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // File 1 is second.bin; the first file, first.txt, keeps its harmless name.
    Write("bad.bcf", WithName(packet, 1, name));
    // Names are refused before any folder is made, so out, the target's parent, must not exist
    // afterwards.
    const ToolResult result = Run(PACKET_TOOL, {"unpack", Path("bad.bcf"), Path("out/inner")});
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(std::string("refusing to restore '") + name + "'")) << result.err;
    EXPECT_FALSE(Exists("out"));  // not even the first, harmless file
    EXPECT_FALSE(Exists("evil.txt"));
  }
}

TEST_F(PacketTool, UnpackRefusesDamagedPackets) {
  const std::string packet = TwoFilePacket();
  const std::vector<std::string> entries = BcfEntries(packet);
  const std::string& list = entries[0];
  std::string badCrc = list;
  // Flips the lowest bit of the CRC of file 1, second.bin.
  LE32_Put(badCrc.data() + kHead + kEntry + kCrc, LE32_Get(list.data() + kHead + kEntry + kCrc) ^ 1);
  std::string badSize = list;
  // Claims 1999 bytes for the 2000-byte second.bin.
  LE32_Put(badSize.data() + kHead + kEntry + kSize, 1999);
  std::string hugeCount = list;
  // A count of 0x7FFFFFFF records, far more than the list's 12 + 80 × 2 = 172 bytes hold.
  LE32_Put(hugeCount.data(), 0x7FFFFFFF);
  std::string unterminated = list;
  // Fills the first name's 64 bytes with 'n', leaving it without a terminating zero.
  unterminated.replace(kHead, kSize, std::string(kSize, 'n'));
  std::string corruptStream = entries[2];
  // Drops the last 5 bytes of second.bin's packed entry.
  corruptStream.resize(corruptStream.size() - 5);
  std::string longerStream = entries[2];
  // Raises the stream length at 16 by 100 so it reaches past the entry.
  LE32_Put(longerStream.data() + 16, LE32_Get(entries[2].data() + 16) + 100);

  const struct {
    const char* what;
    std::string packet;
    const char* message;
  } cases[] = {
      {"checksum differs", BcfJoin({badCrc, entries[1], entries[2]}), "second.bin has the CRC-32 0x"},
      {"size differs", BcfJoin({badSize, entries[1], entries[2]}),
       "second.bin unpacks to 2000 bytes but the file list says 1999"},
      {"file entry missing", BcfJoin({list, entries[1]}),
       "holds 1 entries after its file list, which names 2 files"},
      {"extra entry", BcfJoin({list, entries[1], entries[2], entries[2]}),
       "holds 3 entries after its file list, which names 2 files"},
      {"count beyond the data", BcfJoin({hugeCount, entries[1], entries[2]}), "holds no readable file list"},
      {"name without its zero", BcfJoin({unterminated, entries[1], entries[2]}), "holds no readable file list"},
      {"stream cut short", BcfJoin({list, entries[1], corruptStream}), "cannot unpack second.bin"},
      {"stream longer than the packet", BcfJoin({list, entries[1], longerStream}), "KORPACK_Unpack: Stream length"},
      {"entry table cut short", packet.substr(0, packet.size() - 2),
       "holds 1 entries after its file list, which names 2 files"},
      {"data part cut short", packet.substr(0, 50), "cannot load the packet"},
      {"not a container", "KORPACK", "cannot load the packet"},
  };
  // A missing or extra file entry is counted against the list's file count; cutting 2 bytes off
  // the table leaves a partial last word that, as the message shows, is not counted, and 50 bytes
  // end the data before the table the first word points at.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad.bcf", c.packet);
    const ToolResult unpack = Run(PACKET_TOOL, {"unpack", Path("bad.bcf"), Path("out")});
    EXPECT_EQ(1, unpack.status);
    EXPECT_NE(std::string::npos, unpack.err.find(c.message)) << unpack.err;
    // A refused packet restores no file, not even into a new out folder.
    EXPECT_FALSE(Exists("out"));
  }
  // The packet itself was fine.
  EXPECT_EQ(0, Run(PACKET_TOOL, {"unpack", Path("p.bcf"), Path("out")}).status);
  // second.bin comes back byte for byte from the intact packet.
  EXPECT_EQ(Read("src/second.bin"), Read("out/second.bin"));
}

TEST_F(PacketTool, ConfigForThePacketServer) {
  TwoFilePacket();
  std::filesystem::create_directories(Path("server"));
  std::filesystem::rename(Path("p.bcf"), Path("server/update_000.bcf"));
  // Two copies of one packet serve as update_000 and update_001.
  std::filesystem::copy_file(Path("server/update_000.bcf"), Path("server/update_001.bcf"));
  // --comment and --date apply to the packet named after them; --unavailable marks a name that is
  // not loaded, so gone.bcf need not exist.
  const ToolResult config =
      Run(PACKET_TOOL, {"config", Path("server/packets.ini"), "--comment", "Neue Figuren", "--date", "01.02.2024",
                        Path("server/update_000.bcf"), "--date", "03.04.2024", Path("server/update_001.bcf"),
                        "--unavailable", "--comment", "Zur\xC3\xBC" "ckgezogen", "--date", "05.06.2024", "gone.bcf"});
  ASSERT_EQ(0, config.status) << config.err;
  EXPECT_EQ("config " + Path("server/packets.ini") + ": 3 packets\n", config.out);
  // Sections are numbered in argument order from 000, only the base file name is stored, a packet
  // without --comment gets its name without .bcf, and the comment is stored in Windows-1252, ü as
  // FC.
  EXPECT_EQ("; Packet list of the packet server; packet n updates an installation at patch level n.\n"
            "[header]\npacket_count=3\n"
            "\n[packet_000]\ncomment=Neue Figuren\ndate=01.02.2024\nfilename=update_000.bcf\navailable=YES\n"
            "\n[packet_001]\ncomment=update_001\ndate=03.04.2024\nfilename=update_001.bcf\navailable=YES\n"
            "\n[packet_002]\ncomment=Zur\xFC" "ckgezogen\ndate=05.06.2024\nfilename=gone.bcf\navailable=NO\n",
            Read("server/packets.ini"));

  // Read back as the packet server reads it.
  CFG* read = CFG_Open(Path("server/packets.ini").c_str());
  ASSERT_NE(nullptr, read);
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } values[] = {{"header", "packet_count", "3"},           {"packet_000", "filename", "update_000.bcf"},
                {"packet_000", "comment", "Neue Figuren"}, {"packet_001", "date", "03.04.2024"},
                {"packet_002", "available", "NO"},         {"packet_002", "filename", "gone.bcf"}};
  for (const auto& v : values) {
    // Each value must be found under its section and key as exactly the string written.
    const char* value = CFG_Get(read, v.section, v.key);
    ASSERT_NE(nullptr, value) << v.section << "/" << v.key;
    EXPECT_STREQ(v.value, value);
  }
  CFG_Close(read);

  // Without options: the comment is the packet's name and the date today's.
  ASSERT_EQ(0, Run(PACKET_TOOL, {"config", Path("one.ini"), Path("server/update_000.bcf")}).status);
  const std::string one = Read("one.ini");
  const size_t date = one.find("comment=update_000\ndate=");
  ASSERT_NE(std::string::npos, date) << one;
  // "comment=update_000\ndate=" is 8 + 10 + 1 + 5 = 24 characters, so the date starts at date + 24
  // and is followed by a newline after its 11 characters.
  EXPECT_TRUE(IsDayMonthYear(one.substr(date + 24, 11))) << one;
  EXPECT_EQ('\n', one[date + 24 + 11]);
}

TEST_F(PacketTool, ConfigRefusesWhatTheServerCannotUse) {
  TwoFilePacket();
  std::filesystem::create_directories(Path("other"));
  std::filesystem::copy_file(Path("p.bcf"), Path("other/p.bcf"));
  // 29 + 4 = 33 characters, more than the 31 a file name may have.
  const std::string longName = std::string(29, 'l') + ".bcf";
  std::filesystem::copy_file(Path("p.bcf"), Path(longName));
  // The first 100 bytes of a valid packet, too short to load.
  Write("damaged.bcf", Read("p.bcf").substr(0, 100));
  const struct {
    const char* what;
    std::initializer_list<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"damaged packet", {"config", Path("c.ini"), Path("damaged.bcf")}, 1, "cannot load the packet"},
      {"missing packet", {"config", Path("c.ini"), Path("none.bcf")}, 1, "cannot load the packet"},
      {"comment of 32", {"config", Path("c.ini"), "--comment", std::string(32, 'c'), Path("p.bcf")}, 1,
       "is longer than 31 characters"},
      {"date of 16", {"config", Path("c.ini"), "--date", std::string(16, 'd'), Path("p.bcf")}, 1,
       "is longer than 15 characters"},
      {"line break", {"config", Path("c.ini"), "--comment", "two\nlines", Path("p.bcf")}, 1, "holds a line break"},
      {"file name of 33", {"config", Path("c.ini"), Path(longName)}, 1, "is longer than 31 characters"},
      {"same name twice", {"config", Path("c.ini"), Path("p.bcf"), Path("other/p.bcf")}, 1,
       "the packet file name 'p.bcf' of " },
      {"colon in the name", {"config", Path("c.ini"), "--unavailable", "C:p.bcf"}, 1,
       "the name holds a drive letter or a colon"},
      {"parent as the name", {"config", Path("c.ini"), "--unavailable", ".."}, 1, "the name holds a \"..\" component"},
      {"control character", {"config", Path("c.ini"), "--unavailable", "p\t.bcf"}, 1, "control character"},
      {"option without a packet", {"config", Path("c.ini"), Path("p.bcf"), "--comment", "x"}, 2, "usage:"},
      {"unknown option", {"config", Path("c.ini"), "--size", Path("p.bcf")}, 2, "usage:"},
  };
  // Each case starts from c.ini holding "kept", which must survive; refused values exit with 1 and
  // a wrong command line with 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("c.ini", "kept");
    const ToolResult result = Run(PACKET_TOOL, c.args);
    EXPECT_EQ(c.status, result.status);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
    EXPECT_EQ("kept", Read("c.ini"));
  }
}

TEST_F(PacketTool, HelpAndWrongCommandLines) {
  const ToolResult help = Run(PACKET_TOOL, {"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("unpack PACKET DIR"));
  // --help prints the usage and exits with 0; each of these exits with 2: no command, -C without a
  // command, build without a file, print without a packet, and an unknown command.
  for (std::initializer_list<std::string> args :
       {std::initializer_list<std::string>{}, std::initializer_list<std::string>{"-C", "."},
        std::initializer_list<std::string>{"build", "only.bcf"}, std::initializer_list<std::string>{"print"},
        std::initializer_list<std::string>{"squeeze", "a"}}) {
    const ToolResult wrong = Run(PACKET_TOOL, args);
    EXPECT_EQ(2, wrong.status);
    EXPECT_NE(std::string::npos, wrong.err.find("usage: packettool"));
  }
}

}  // namespace
