// Packet installation: files written byte for byte, names confined to the installation folder,
// sizes and checksums checked before anything is written, and a failed installation leaving the
// installation as it was.
#include "engine/packets/install/packet_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/base/message_capture.h"
#include "tests/common/pack/scratch_folder.h"
#include "engine/packets/install/install_journal.h"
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

// The step at which the installation stops, as a kill there would; 0 for none.
int32_t g_stopAt = 0;
bool StopAtChosenStep(int32_t step) { return step == g_stopAt; }

// The packet of the kill tests: a replaced file, a file named twice, new files in new folders and an
// empty file.
std::string KillTestPacket() {
  return Packet({{"parcelo.txt", "erste Texte"},
                 {"gfx\\korvane.gro", std::string(5000, '\x22')},
                 {"neu\\unter\\daten.bin", std::string("\x00\x01\x02", 3)},
                 {"PARCELO.TXT", "zweite Texte"},
                 {"leer.txt", ""}});
}

TEST_F(PacketInstallTest, AnInstallationStoppedAtAnyStepRecoversToBeforeOrAfterThePacket) {
  const Tree before = Snapshot("install");
  ASSERT_EQ(PKTINST_DONE, Install(KillTestPacket()));
  const Tree after = Snapshot("install");
  ASSERT_NE(before, after);
  int32_t rolledBack = 0, cleared = 0, complete = 0;
  bool finished = false;
  for (g_stopAt = 1; !finished && g_stopAt < 100; ++g_stopAt) {
    SCOPED_TRACE("stopped at step " + std::to_string(g_stopAt));
    // The installation as it was, then the packet stopped at the step.
    for (const auto& entry : fs::directory_iterator(Path("install"))) fs::remove_all(entry.path());
    fs::create_directories(Path("install/gfx"));
    Write("install/parcelo.txt", "alte Texte");
    Write("install/gfx/korvane.gro", std::string(300, '\x11'));
    PKTINST_SetStepHook(StopAtChosenStep);
    const PKTINST_FAULT fault = Install(KillTestPacket());
    PKTINST_SetStepHook(nullptr);
    finished = fault == PKTINST_DONE;
    if (!finished) {
      EXPECT_EQ(PKTINST_STOPPED, fault);
    }
    // The next start.
    const JOURNAL_RECOVERY recovery = JOURNAL_Recover();
    const Tree now = Snapshot("install");
    EXPECT_TRUE(now == before || now == after);
    if (recovery == JOURNAL_ROLLED_BACK) {
      ++rolledBack;
      EXPECT_EQ(before, now);
    } else if (recovery == JOURNAL_CLEARED) {
      ++cleared;
    } else {
      EXPECT_EQ(JOURNAL_NOTHING_LEFT, recovery);
      ++complete;
    }
    EXPECT_FALSE(fs::exists(Path("install/parcelo.stg")));
    // A second start finds nothing left.
    EXPECT_EQ(JOURNAL_NOTHING_LEFT, JOURNAL_Recover());
  }
  EXPECT_TRUE(finished);
  // Stops while unpacking, while placing and after the journal was gone all happened.
  EXPECT_GT(rolledBack, 5);
  EXPECT_GT(cleared, 3);
  EXPECT_GE(complete, 1);
}

TEST_F(PacketInstallTest, ADamagedJournalKeepsTheStagingFolder) {
  fs::create_directories(Path("install/parcelo.stg"));
  Write("install/parcelo.stg/o00000", "einzige Kopie");
  for (const std::string& journal : {std::string("parcelo installation journal 1\nfile parcelo.txt\n"),
                                     std::string("kein Journal\nend\n")}) {
    SCOPED_TRACE(journal);
    Write("install/parcelo.stg/journal", journal);
    const Tree kept = Snapshot("install");
    EXPECT_EQ(JOURNAL_KEPT, JOURNAL_Recover());
    EXPECT_EQ(kept, Snapshot("install"));
  }
}

TEST_F(PacketInstallTest, ACompleteJournalPutsReplacedFilesBackAndRemovesPlacedOnesAndTheirFolders) {
  // A kill after two files were placed: parcelo.txt replaced (its old copy staged), neu/x.txt new.
  const Tree before = Snapshot("install");
  fs::create_directories(Path("install/parcelo.stg"));
  fs::create_directories(Path("install/neu"));
  fs::rename(Path("install/parcelo.txt"), Path("install/parcelo.stg/o00000"));
  Write("install/parcelo.txt", "neue Texte");
  Write("install/neu/x.txt", "neu");
  Write("install/parcelo.stg/n00002", "noch nicht platziert");
  Write("install/parcelo.stg/journal",
        "parcelo installation journal 1\nfile parcelo.txt\nfile neu/x.txt\nfile gfx/korvane.gro\nfolder neu\nend\n");
  EXPECT_EQ(JOURNAL_ROLLED_BACK, JOURNAL_Recover());
  EXPECT_EQ(before, Snapshot("install"));
}

}  // namespace
