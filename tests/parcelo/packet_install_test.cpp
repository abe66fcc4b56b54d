// Packet installation: files written byte for byte, names confined to the installation folder,
// sizes and checksums checked before anything is written, and a failed installation leaving the
// installation as it was.
#include "parcelo_client/client/src/packet_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/base/message_capture.h"
#include "tests/common/pack/scratch_folder.h"
#include "tests/parcelo/packet_fixture.h"

namespace {

namespace fs = std::filesystem;
using packettest::Container;
using packettest::Entry;
using packettest::File;
using packettest::FileList;
using packettest::Packed;
using packettest::Packet;

// Every file below a folder (links not followed) with its content; folders as "<name>/".
using Tree = std::map<std::string, std::string>;

// The installer works on the working directory: each test runs inside "install" of its scratch
// folder, which holds an installation of two files; "outside" lies beside it.
class PacketInstallTest : public testing::Test, public ScratchFolder {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::create_directories(Path("install/gfx"));
    fs::create_directories(Path("outside"));
    Write("install/parcelo.txt", "alte Texte");
    Write("install/gfx/korvane.gro", std::string(300, '\x11'));
    Write("outside/keep.txt", "nicht anfassen");
    fs::current_path(Path("install"));
  }
  void TearDown() override { fs::current_path(previous_); }

  PKTINST_FAULT Install(const std::string& packet, PKTINST_REPORT* report = nullptr) {
    Write("install/paket.bcf", packet);
    PKTINST_REPORT own;
    const PKTINST_FAULT fault = PKTINST_Install("paket.bcf", report ? report : &own);
    fs::remove(Path("install/paket.bcf"));
    return fault;
  }
  Tree Snapshot(const std::string& folder) const {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(Path(folder)); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = fs::relative(it->path(), Path(folder)).generic_string();
      if (it->is_symlink()) {
        tree[name] = "-> " + fs::read_symlink(it->path()).string();
      } else if (it->is_directory()) {
        tree[name + "/"] = "";
      } else {
        tree[name] = Read(folder + "/" + name);
      }
    }
    return tree;
  }
  // Installs `packet`, expects `fault`, and that neither the installation nor the folder beside it
  // changed, and that the installer released only what it had allocated.
  void ExpectRefused(const std::string& packet, PKTINST_FAULT fault, const std::string& name) {
    const Tree install = Snapshot("install");
    const Tree outside = Snapshot("outside");
    PKTINST_REPORT report;
    MessageCapture messages;
    EXPECT_EQ(fault, Install(packet, &report));
    for (const std::string& text : messages.Texts()) EXPECT_EQ(std::string::npos, text.find("FreeMem")) << text;
    EXPECT_EQ(fault, report.fault);
    EXPECT_EQ(name, report.name);
    EXPECT_EQ(install, Snapshot("install"));
    EXPECT_EQ(outside, Snapshot("outside"));
  }

  fs::path previous_;
};

TEST_F(PacketInstallTest, InstallsNewAndReplacedFilesByteForByteAndLeavesNoStagingFolder) {
  const std::string picture(70000, '\x5A');
  const std::string binary("\x00\x01\xFF\x00 zwei\r\n", 10);
  ASSERT_EQ(PKTINST_DONE, Install(Packet({{"parcelo.txt", "neue Texte"},
                                          {"gfx\\korvane.gro", picture},
                                          {"neu\\unter\\daten.bin", binary},
                                          {"leer.txt", ""}})));
  Tree expected = {{"parcelo.txt", "neue Texte"}, {"gfx/", ""},          {"gfx/korvane.gro", picture},
                   {"neu/", ""},                  {"neu/unter/", ""},    {"neu/unter/daten.bin", binary},
                   {"leer.txt", ""}};
  EXPECT_EQ(expected, Snapshot("install"));
}

TEST_F(PacketInstallTest, ANameInAnotherCaseReplacesTheExistingFile) {
  ASSERT_EQ(PKTINST_DONE, Install(Packet({{"GFX\\Korvane.GRO", "neu"}})));
  EXPECT_EQ("neu", Read("install/gfx/korvane.gro"));
  EXPECT_EQ(3u, Snapshot("install").size());
}

TEST_F(PacketInstallTest, NamesThatLeadOutsideOrNameAFolderAreRefusedBeforeAnythingIsWritten) {
  const char* names[] = {"..\\outside\\keep.txt", "../evil.txt",     "gfx\\..\\..\\evil.txt", "\\evil.txt",
                         "/tmp/evil.txt",         "C:\\evil.txt",    "C:evil.txt",           "gfx\\",
                         "gfx",                   "neu\\.",          "parcelo.stg\\n00000",  "tab\there.txt",
                         "parcelo.txt\\x",       "PARCELO.STG\\x",  "parcelo.dl\\p0.bcf",    "Parcelo.DL"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The first file is fine: it must not be written either.
    ExpectRefused(Packet({{"parcelo.txt", "neue Texte"}, {name, "boese"}}), PKTINST_BAD_NAME, name);
  }
}

TEST_F(PacketInstallTest, AFolderLinkThatLeadsOutsideIsRefused) {
  fs::create_directory_symlink(Path("outside"), Path("install/link"));
  ExpectRefused(Packet({{"link\\evil.txt", "boese"}}), PKTINST_BAD_NAME, "link\\evil.txt");
  ExpectRefused(Packet({{"link\\neu\\evil.txt", "boese"}}), PKTINST_BAD_NAME, "link\\neu\\evil.txt");
}

TEST_F(PacketInstallTest, ALinkThatStaysInsideIsFollowedAndAFileLinkIsReplaced) {
  fs::create_directory_symlink(Path("install/gfx"), Path("install/bilder"));
  fs::create_symlink(Path("outside/keep.txt"), Path("install/verweis.txt"));
  ASSERT_EQ(PKTINST_DONE, Install(Packet({{"bilder\\neu.gro", "bild"}, {"verweis.txt", "eigene Datei"}})));
  EXPECT_EQ("bild", Read("install/gfx/neu.gro"));
  EXPECT_FALSE(fs::is_symlink(Path("install/verweis.txt")));
  EXPECT_EQ("eigene Datei", Read("install/verweis.txt"));
  EXPECT_EQ("nicht anfassen", Read("outside/keep.txt"));
}

TEST_F(PacketInstallTest, SizeOrChecksumMismatchesInstallNothing) {
  FLISTE_ENTRY wrongCrc = Entry("gfx\\korvane.gro", "neues Bild");
  wrongCrc.crc ^= 1;
  FLISTE_ENTRY wrongSize = Entry("gfx\\korvane.gro", "neues Bild");
  wrongSize.size += 1;
  for (const FLISTE_ENTRY& damaged : {wrongCrc, wrongSize}) {
    const std::string packet = Container({FileList({Entry("parcelo.txt", "neue Texte"), damaged}),
                                          Packed("neue Texte"), Packed("neues Bild")});
    ExpectRefused(packet, PKTINST_MISMATCH, "gfx\\korvane.gro");
  }
}

TEST_F(PacketInstallTest, DamagedOrMissingPackedFilesInstallNothing) {
  const std::vector<FLISTE_ENTRY> entries = {Entry("parcelo.txt", "neue Texte"), Entry("liesmich.txt", "lies mich")};
  std::string truncated = Packed("lies mich");
  truncated.resize(truncated.size() - 3);
  std::string notPacked = Packed("lies mich");
  notPacked[KORPACK_OFS_STREAM_LENGTH] = 0x7F;  // claims more stream than the entry holds
  const std::string firstOnly = Container({FileList(entries), Packed("neue Texte")});
  ExpectRefused(firstOnly, PKTINST_NOT_UNPACKED, "liesmich.txt");
  ExpectRefused(Container({FileList(entries), Packed("neue Texte"), notPacked}), PKTINST_NOT_UNPACKED, "liesmich.txt");
  ExpectRefused(Container({FileList(entries), Packed("neue Texte"), truncated}), PKTINST_NOT_UNPACKED, "liesmich.txt");
}

TEST_F(PacketInstallTest, APacketThatIsNoContainerOrHasNoFileListIsRefused) {
  ExpectRefused("kein Paket", PKTINST_NOT_LOADED, "");
  std::string list = FileList({Entry("parcelo.txt", "neue Texte")});
  list.resize(list.size() - 1);  // the entry runs past the end of the data part
  ExpectRefused(Container({list}), PKTINST_BAD_LIST, "");
  PKTINST_REPORT report;
  EXPECT_EQ(PKTINST_NOT_LOADED, PKTINST_Install("fehlt.bcf", &report));
}

TEST_F(PacketInstallTest, AFileThatCannotBePlacedPutsEveryPlacedFileBack) {
  // Placing "a\b.txt" makes the folder a; "a" itself then cannot become a file, and "parcelo.txt",
  // placed first, is put back too.
  ExpectRefused(Packet({{"parcelo.txt", "neue Texte"}, {"a\\b.txt", "b"}, {"a", "a"}}), PKTINST_NOT_PLACED, "a");
  ExpectRefused(Packet({{"parcelo.txt", "neue Texte"}, {"c", "c"}, {"c\\d.txt", "d"}}), PKTINST_NOT_PLACED, "c\\d.txt");
}

TEST_F(PacketInstallTest, AStagingFolderLeftBehindStopsTheInstallationAndIsKept) {
  fs::create_directories(Path("install/parcelo.stg"));
  Write("install/parcelo.stg/o00000", "einzige Kopie");
  ExpectRefused(Packet({{"parcelo.txt", "neue Texte"}}), PKTINST_STAGING_LEFT, "");
}

TEST_F(PacketInstallTest, TheSameFileNamedTwiceEndsWithTheLastContent) {
  ASSERT_EQ(PKTINST_DONE, Install(Packet({{"parcelo.txt", "erste"}, {"PARCELO.TXT", "zweite"}})));
  EXPECT_EQ("zweite", Read("install/parcelo.txt"));
  EXPECT_EQ(3u, Snapshot("install").size());
}

}  // namespace
