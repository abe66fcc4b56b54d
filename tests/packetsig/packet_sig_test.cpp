// Signing and checking packets: the signature entry after the files, what it covers (every byte of
// the packet), key rotation, damaged and cut-short entries, and the version header a packet carries.
#include "engine/packets/packetsig/packet_sig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/common/src/pack/le32.h"
#include "engine/modules/src/standard/version.h"
#include "engine/packets/packetsig/packet_file.h"
#include "tests/common/pack/scratch_folder.h"
#include "tests/extended/bcf_image.h"
#include "tests/parcelo/packet_fixture.h"
#include "tests/parcelo/signed_fixture.h"
#include "tests/tools/bcf_image.h"

namespace {

using packettest::KeyPair;
using packettest::NewKeyPair;
using packettest::Packet;
using packettest::SignFile;
using packettest::Trusted;
using packettest::VersionHeader;

// Each test gets a fresh fixture, so `packet_` and `key_` are built again for it. `packet_` holds
// three files, the last of them version.hdr, and `key_` is a new pair that no other test shares.
class PacketSignature : public testing::Test, public ScratchFolder {
 protected:
  // Writes `bytes` as "p.bcf" and checks it against the trusted keys; the state (PKTSIG_UNREADABLE
  // also when it cannot be opened) and the index of the key that verified it.
  PKTSIG_STATE Check(const std::string& bytes, const PKTKEY_TRUSTED& trusted, int32_t* keyIndex = nullptr) {
    // Every call writes over the same "p.bcf", so one test can call Check many times and each call
    // sees only the bytes it was given.
    Write("p.bcf", bytes);
    PACKET_FILE packet;
    // A file that Open refuses counts as unreadable rather than failing the test, so a damaged
    // file can still be compared against PKTSIG_VALID.
    if (!packet.Open(Path("p.bcf").c_str())) return PKTSIG_UNREADABLE;
    uint8_t id[PKTKEY_ID_SIZE];
    int32_t index = -1;
    // The key id that PKTSIG_Check fills in is not passed on; only the state and the index reach
    // the caller.
    const PKTSIG_STATE state = PKTSIG_Check(packet, trusted, &index, id);
    if (keyIndex) *keyIndex = index;
    return state;
  }
  // The packet signed with the key.
  std::string Signed(const std::string& unsigned_, const KeyPair& pair) {
    // SignFile works on a path, so the bytes go through "s.bcf" and the signed file is read back.
    // This name is kept apart from Check's "p.bcf".
    Write("s.bcf", unsigned_);
    SignFile(Path("s.bcf"), pair);
    return Read("s.bcf");
  }

  // BcfEntries gives one entry per file here, three in all, and entry 2 is version.hdr, which
  // carries version 2.3.
  const std::string packet_ = Packet({{"liesmich.txt", "Lies mich!\r\n"},
                                      {"gfx\\bild.gro", std::string(3000, '\x42') + "Ende"},
                                      {"version.hdr", VersionHeader(2, 3)}});
  const KeyPair key_ = NewKeyPair();
};

TEST_F(PacketSignature, OneEntryAfterTheFilesHoldsTheSignatureAndTheFilesStayAsTheyWere) {
  const std::string signedPacket = Signed(packet_, key_);
  const std::vector<std::string> before = BcfEntries(packet_);
  const std::vector<std::string> after = BcfEntries(signedPacket);
  // Signing adds exactly one entry, and every file entry before it must stay byte for byte the
  // same.
  ASSERT_EQ(before.size() + 1, after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(before[i] == after[i]) << "entry " << i;
  const std::string& entry = after.back();
  ASSERT_EQ(PKTSIG_ENTRY_SIZE, entry.size());
  // The entry header is laid out as the 8-byte name, the format number (1) at byte 8, the header
  // size (24) at byte 12 and the key id from byte 16.
  EXPECT_EQ(0, entry.compare(0, 8, std::string("PKTSIGN\0", 8)));
  EXPECT_EQ(1u, LE32_Get(entry.data() + 8));
  EXPECT_EQ(24u, LE32_Get(entry.data() + 12));
  uint8_t id[PKTKEY_ID_SIZE];
  PKTKEY_Id(key_.publicKey, id);
  EXPECT_EQ(0, std::memcmp(id, entry.data() + 16, PKTKEY_ID_SIZE));

  int32_t index = -1;
  // The trusted list holds only `key_`, so the key that verifies must be at index 0.
  EXPECT_EQ(PKTSIG_VALID, Check(signedPacket, Trusted({&key_}), &index));
  EXPECT_EQ(0, index);
  // Signing again replaces the signature rather than adding one.
  const KeyPair next = NewKeyPair();
  // Signing the already signed packet with another key leaves the entry count as it was, so the
  // old signature entry is replaced rather than kept.
  const std::string resigned = Signed(signedPacket, next);
  EXPECT_EQ(after.size(), BcfEntries(resigned).size());
  EXPECT_EQ(PKTSIG_VALID, Check(resigned, Trusted({&next})));
  // A valid signature by a key that is not trusted gives PKTSIG_OTHER_KEY, which is told apart
  // from PKTSIG_UNSIGNED.
  EXPECT_EQ(PKTSIG_OTHER_KEY, Check(resigned, Trusted({&key_})));
}

TEST_F(PacketSignature, EitherOfTwoTrustedKeysVerifiesDuringARollover) {
  const KeyPair next = NewKeyPair();
  const PKTKEY_TRUSTED both = Trusted({&key_, &next});
  int32_t index = -1;
  // The index is the key's position in the trusted list: 0 for `key_` and 1 for `next`, whichever
  // order they were made in.
  EXPECT_EQ(PKTSIG_VALID, Check(Signed(packet_, key_), both, &index));
  EXPECT_EQ(0, index);
  EXPECT_EQ(PKTSIG_VALID, Check(Signed(packet_, next), both, &index));
  EXPECT_EQ(1, index);
  // Once the old key is dropped, its packets are refused.
  EXPECT_EQ(PKTSIG_OTHER_KEY, Check(Signed(packet_, key_), Trusted({&next})));
}

TEST_F(PacketSignature, UnsignedPacketsAndOtherKeysAreToldApart) {
  const KeyPair stranger = NewKeyPair();
  EXPECT_EQ(PKTSIG_UNSIGNED, Check(packet_, Trusted({&key_})));
  EXPECT_EQ(PKTSIG_OTHER_KEY, Check(Signed(packet_, stranger), Trusted({&key_})));
  // A stranger who writes the trusted key's id into the entry gains nothing.
  std::string forged = Signed(packet_, stranger);
  uint8_t id[PKTKEY_ID_SIZE];
  PKTKEY_Id(key_.publicKey, id);
  // The signature entry is the last one of the data part, which ends at the list offset.
  std::memcpy(forged.data() + LE32_Get(forged.data()) - PKTSIG_ENTRY_SIZE + PKTSIG_OFS_KEY_ID, id, sizeof id);
  // A forged id therefore gives PKTSIG_MISMATCH, not PKTSIG_OTHER_KEY.
  EXPECT_EQ(PKTSIG_MISMATCH, Check(forged, Trusted({&key_})));
}

TEST_F(PacketSignature, NoSingleChangedByteAnywhereInASignedPacketPasses) {
  const std::string signedPacket = Signed(packet_, key_);
  const PKTKEY_TRUSTED trusted = Trusted({&key_});
  // Each byte is flipped in its lowest bit, one at a time, through the list offset, the file data
  // and the signature entry alike. An unreadable result also passes the assertion.
  for (size_t at = 0; at < signedPacket.size(); ++at) {
    std::string changed = signedPacket;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    // ASSERT stops at the first byte that passes, and the message names that byte.
    ASSERT_NE(PKTSIG_VALID, Check(changed, trusted)) << "byte " << at << " of " << signedPacket.size();
  }
}

TEST_F(PacketSignature, ADamagedOrCutShortSignatureEntryIsDamaged) {
  // These are the signed packet's entries without the signature entry. Each case below appends one
  // changed copy of it.
  std::vector<std::string> entries = BcfEntries(Signed(packet_, key_));
  const std::string entry = entries.back();
  entries.pop_back();
  std::string otherFormat = entry;
  // Format 1 becomes 2.
  LE32_Put(otherFormat.data() + 8, 2);
  std::string otherHeader = entry;
  // Header size 24 becomes 16.
  LE32_Put(otherHeader.data() + 12, 16);
  const struct {
    const char* what;
    std::string entry;
  } cases[] = {
      {"cut to its header", entry.substr(0, PKTSIG_HEADER_SIZE)},
      {"one byte short", entry.substr(0, entry.size() - 1)},
      {"name only", entry.substr(0, 8)},
      {"another format", otherFormat},
      {"another header size", otherHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> damaged = entries;
    damaged.push_back(c.entry);
    // BcfImage rebuilds the whole packet from the entries, so the list offset matches the changed
    // entry and only the entry itself is damaged.
    EXPECT_EQ(PKTSIG_DAMAGED, Check(BcfImage(damaged), Trusted({&key_})));
  }
  // An entry after the files that is no signature at all makes no packet.
  std::vector<std::string> extra = entries;
  // A copy of the second file's entry becomes a fourth data entry while the file list still names
  // three files.
  extra.push_back(entries[1]);
  Write("p.bcf", BcfImage(extra));
  PACKET_FILE packet;
  EXPECT_FALSE(packet.Open(Path("p.bcf").c_str()));
  EXPECT_NE(nullptr, std::strstr(packet.Problem(), "holds 4 entries after its file list, which names 3 files"))
      << packet.Problem();
}

TEST_F(PacketSignature, APackedFileThatRunsPastTheDataPartCannotBeSignedOrChecked) {
  std::vector<std::string> entries = BcfEntries(packet_);
  // The field at byte 16 of version.hdr's entry is raised by 100. Open still accepts the packet,
  // but signing it must fail.
  LE32_Put(entries[2].data() + 16, LE32_Get(entries[2].data() + 16) + 100);
  Write("p.bcf", BcfImage(entries));
  PACKET_FILE packet;
  ASSERT_TRUE(packet.Open(Path("p.bcf").c_str()));
  // The signed packet is written over the path it was read from. A non-null problem text marks the
  // refusal.
  EXPECT_NE(nullptr, PKTSIG_WriteSigned(packet, key_.secretKey, Path("p.bcf").c_str()));
  EXPECT_TRUE(BcfImage(entries) == Read("p.bcf"));  // left as it was
  // A refused signing leaves no "p.bcf.part" behind.
  EXPECT_FALSE(Exists("p.bcf.part"));
}

TEST_F(PacketSignature, TheCarriedVersionHeaderIsTheLastFileNamedVersionHdr) {
  const struct {
    const char* what;
    std::string packet;
    int16_t result;
    int patchLevel;
  } cases[] = {
      {"none", Packet({{"a.txt", "a"}}), -1, 0},
      {"any case", Packet({{"a.txt", "a"}, {"VERSION.HDR", VersionHeader(1, 4)}}), 0, 4},
      {"the last one", Packet({{"version.hdr", VersionHeader(1, 2)}, {"Version.hdr", VersionHeader(1, 7)}}), 0, 7},
      {"too short", Packet({{"version.hdr", "kurz"}}), -2, 0},
      {"in a folder is another file", Packet({{"alt\\version.hdr", VersionHeader(1, 9)}}), -1, 0},
  };
  // A result of -1 means no top-level file of that name and -2 means the file is too short. Names
  // match in any case, so of "version.hdr" and "Version.hdr" the later one (patch 7) wins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("p.bcf", c.packet);
    PACKET_FILE packet;
    ASSERT_TRUE(packet.Open(Path("p.bcf").c_str())) << packet.Problem();
    // `version` starts at zero, and its patch level is only checked when the result is 0.
    VERSION version{};
    EXPECT_EQ(c.result, packet.CarriedVersion(&version));
    if (c.result == 0) {
      EXPECT_EQ(c.patchLevel, version.patchLevel);
    }
  }
}

}  // namespace
