// The checks of a downloaded packet when the installation trusts a key: signature, rollback and
// replay; and the installer that does not know signatures installs a signed packet all the same.
#include "engine/packets/install/packet_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/modules/src/standard/version.h"
#include "engine/packets/install/packet_install.h"
#include "tests/common/pack/scratch_folder.h"
#include "tests/parcelo/packet_fixture.h"
#include "tests/parcelo/signed_fixture.h"
#include "tests/tools/bcf_image.h"

namespace {

namespace fs = std::filesystem;
using packettest::KeyPair;
using packettest::NewKeyPair;
using packettest::Packet;
using packettest::SignFile;
using packettest::Trusted;
using packettest::VersionHeader;

class PacketCheck : public testing::Test, public ScratchFolder {
 protected:
  // A packet bringing version 2, patch level `patchLevel`, signed with `pair` (none: unsigned).
  std::string Make(int patchLevel, const KeyPair* pair, int16_t version = 2) {
    Write("p.bcf", Packet({{"neu.txt", "neu"}, {"version.hdr", VersionHeader(version, patchLevel)}}));
    if (pair) SignFile(Path("p.bcf"), *pair);
    return Read("p.bcf");
  }
  PKTCHECK_FAULT Check(const std::string& packet, PKTCHECK_LEVEL* level, PKTCHECK_REPORT* report) {
    Write("p.bcf", packet);
    return PKTCHECK_Check(Path("p.bcf").c_str(), trusted_, level, report);
  }

  const KeyPair key_ = NewKeyPair();
  const KeyPair stranger_ = NewKeyPair();
  PKTKEY_TRUSTED trusted_ = Trusted({&key_});
};

TEST_F(PacketCheck, ASignedPacketThatRaisesThePatchLevelPassesAndMovesTheLevelOn) {
  PKTCHECK_LEVEL level{2, 1};
  PKTCHECK_REPORT report;
  EXPECT_EQ(PKTCHECK_PASSED, Check(Make(2, &key_), &level, &report));
  EXPECT_EQ(packettest::IdText(key_), report.keyId);
  EXPECT_EQ(2, level.patchLevel);
  // The next packet of the same run is checked against the level the first one brings: the same
  // packet again is a replay, the next one passes.
  EXPECT_EQ(PKTCHECK_REPLAY, Check(Make(2, &key_), &level, &report));
  EXPECT_EQ(PKTCHECK_PASSED, Check(Make(3, &key_), &level, &report));
  EXPECT_EQ(3, level.patchLevel);
  // A new version may come with it.
  EXPECT_EQ(PKTCHECK_PASSED, Check(Make(4, &key_, 3), &level, &report));
  EXPECT_EQ(3, level.version);
  EXPECT_EQ(4, level.patchLevel);
}

TEST_F(PacketCheck, EveryFaultIsRefusedAndLeavesTheLevel) {
  const std::string good = Make(2, &key_);
  std::vector<std::string> entries = BcfEntries(good);
  std::string changedFile = good;
  changedFile[entries[0].size() + 4 + 28] ^= 0x01;  // a byte inside the first packed file
  std::vector<std::string> cut = entries;
  cut.back().resize(40);
  const struct {
    const char* what;
    std::string packet;
    PKTCHECK_FAULT fault;
  } cases[] = {
      {"unsigned", Make(2, nullptr), PKTCHECK_UNSIGNED},
      {"another key", Make(2, &stranger_), PKTCHECK_OTHER_KEY},
      {"a byte changed after signing", changedFile, PKTCHECK_MISMATCH},
      {"signature entry cut short", BcfJoin(cut), PKTCHECK_SIGNATURE_DAMAGED},
      {"lower patch level", Make(0, &key_), PKTCHECK_LOWER_PATCH},
      {"lower version", Make(3, &key_, 1), PKTCHECK_LOWER_VERSION},
      {"replay", Make(1, &key_), PKTCHECK_REPLAY},
      {"no container", "KORPACK", PKTCHECK_UNREADABLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PKTCHECK_LEVEL level{2, 1};
    PKTCHECK_REPORT report;
    EXPECT_EQ(c.fault, Check(c.packet, &level, &report));
    EXPECT_EQ(c.fault, report.fault);
    EXPECT_EQ(1, level.patchLevel);
    EXPECT_EQ(2, level.version);
  }
  // A signed packet without a version header cannot be told from a replay.
  Write("p.bcf", Packet({{"neu.txt", "neu"}}));
  SignFile(Path("p.bcf"), key_);
  PKTCHECK_LEVEL level{2, 1};
  PKTCHECK_REPORT report;
  EXPECT_EQ(PKTCHECK_NO_VERSION, PKTCHECK_Check(Path("p.bcf").c_str(), trusted_, &level, &report));
}

TEST_F(PacketCheck, TheSecondConfiguredKeyVerifiesAfterARollover) {
  const KeyPair next = NewKeyPair();
  trusted_ = Trusted({&key_, &next});
  PKTCHECK_LEVEL level{2, 1};
  PKTCHECK_REPORT report;
  EXPECT_EQ(PKTCHECK_PASSED, Check(Make(2, &next), &level, &report));
  EXPECT_EQ(packettest::IdText(next), report.keyId);
}

TEST_F(PacketCheck, AnInstallerThatDoesNotKnowSignaturesInstallsASignedPacket) {
  // The installer reads entries 1..n by the file list and never the signature after them.
  const std::string packet = Make(2, &key_);
  ASSERT_EQ(4u, BcfEntries(packet).size());
  fs::create_directories(Path("install"));
  Write("install/paket.bcf", packet);
  const fs::path previous = fs::current_path();
  fs::current_path(Path("install"));
  PKTINST_REPORT report;
  const PKTINST_FAULT fault = PKTINST_Install("paket.bcf", &report);
  fs::current_path(previous);
  EXPECT_EQ(PKTINST_DONE, fault);
  EXPECT_EQ("neu", Read("install/neu.txt"));
  EXPECT_EQ(VersionHeader(2, 2), Read("install/version.hdr"));
}

}  // namespace
