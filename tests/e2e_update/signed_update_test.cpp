// The update client with trusted keys in parcelo.ini, against parcelo_server on loopback: signed
// packets install and say so, with either key of a rollover; a packet that is not exactly what the
// publisher signed, or that would roll the installation back or replay an installed packet, is
// refused before anything is installed and the run ends with 1; a hostile server gets nowhere; and a
// key that cannot be read stops the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e_update/update_harness.h"
#include "tests/parcelo/packet_fixture.h"
#include "tests/parcelo/signed_fixture.h"
#include "tests/tools/bcf_image.h"

namespace {

using e2e::ClientRun;
using e2e::Lines;
using e2e::Server;
using e2e::Tree;
using packettest::Container;
using packettest::Entry;
using packettest::File;
using packettest::FileList;
using packettest::KeyPair;
using packettest::NewKeyPair;
using packettest::Packed;
using packettest::Packet;

std::string VersionHeader(int patchLevel) { return e2e::VersionHeader("Neu", 2, patchLevel); }

bool Has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

class SignedUpdate : public e2e::UpdateTest {
 protected:
  // The script that answers yes to the requester listing `needed` packets.
  static std::string Yes(int needed) {
    return "frames " + std::to_string(e2e::PicturesUntilRequester(needed)) + "\n" + e2e::kYes;
  }
  // Writes `packet` as server/<name>, signed with `pair` unless it is null.
  void Serve(const std::string& name, const std::string& packet, const KeyPair* pair) {
    const std::string path = Write("server/" + name, packet);
    if (pair) packettest::SignFile(path, *pair);
  }
  // The line that says why packet `name` was refused.
  static std::string Refusal(const std::string& name, const std::string& why) {
    return "CLIENT::CheckPacket: Packet " + name + " refused: " + why + ". Nothing was installed.";
  }
  // Runs the client on an installation at patch level 1 that trusts `key_` and expects packet p1.bcf
  // to be refused for `why`: the run ends by itself with 1, nothing is installed and the packet file
  // is gone.
  void ExpectRefused(const std::string& why) {
    Write("server/p0.bcf", Packet({{"alt.txt", "alt"}}));
    Server server(ServerConfig(2));
    Install(1, server.Port(), packettest::PublicText(key_));
    const Tree before = Snapshot("install");
    const ClientRun run = RunClient(Yes(1));
    EXPECT_EQ(1, run.exitCode);
    const Lines end = {Refusal("p1.bcf", why), Text(17), "   " + Text(22) + " p1.bcf", Text(40)};
    ASSERT_GE(run.shown.size(), end.size());
    EXPECT_EQ(end, Lines(run.shown.end() - static_cast<std::ptrdiff_t>(end.size()), run.shown.end()));
    EXPECT_FALSE(Has(run.shown, Text(16)));  // the installation never started
    EXPECT_TRUE(Has(run.log, Refusal("p1.bcf", why)));
    e2e::ExpectSameTree(before, Snapshot("install"));
    EXPECT_EQ(0, server.Stop());
    EXPECT_TRUE(server.Logged("parcelo_server: client 1: packet 1 (p1.bcf) sent"));
  }

  const KeyPair key_ = NewKeyPair();
  const KeyPair stranger_ = NewKeyPair();
};

TEST_F(SignedUpdate, PacketsSignedWithEitherKeyOfARolloverInstallAndAreShownAsVerified) {
  const KeyPair next = NewKeyPair();
  Serve("p0.bcf", Packet({{"eins.txt", "eins"}, {"version.hdr", VersionHeader(1)}}), &key_);
  Serve("p1.bcf", Packet({{"zwei.txt", "zwei"}, {"version.hdr", VersionHeader(2)}}), &next);
  Server server(ServerConfig(2));
  Install(0, server.Port(), packettest::PublicText(key_) + ", " + packettest::PublicText(next));
  Tree expected = Snapshot("install");
  const ClientRun run = RunClient(Yes(2));
  EXPECT_EQ(2, run.exitCode);
  EXPECT_TRUE(Has(run.log, "Parcelo Client: Packets must be signed by the key " + packettest::IdText(key_) + " or " +
                               packettest::IdText(next) + "."));
  const Lines verified = {"CLIENT::CheckPacket: p0.bcf verified (key " + packettest::IdText(key_) + ", patch level 1).",
                          "CLIENT::CheckPacket: p1.bcf verified (key " + packettest::IdText(next) + ", patch level 2).",
                          Text(16)};
  EXPECT_NE(std::search(run.shown.begin(), run.shown.end(), verified.begin(), verified.end()), run.shown.end());
  expected["eins.txt"] = "eins";
  expected["zwei.txt"] = "zwei";
  expected["version.hdr"] = VersionHeader(2);
  e2e::ExpectSameTree(expected, Snapshot("install"));
  EXPECT_EQ(0, server.Stop());
}

// Packet p1 as the server sends it, for an installation at patch level 1 that trusts `key_`.
enum class Sent { kUnsigned, kOtherKey, kFileListByte, kPackedFileByte, kSignatureByte, kSignatureCut, kLower, kReplay };

struct RefusalCase {
  const char* name;
  Sent sent;
  const char* why;  // "%s" takes the other key's id
};

class RefusedPacket : public SignedUpdate, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedPacket, InstallsNothingAndEndsTheRunWith1) {
  const RefusalCase& c = GetParam();
  const int carried = c.sent == Sent::kLower ? 0 : c.sent == Sent::kReplay ? 1 : 2;
  const KeyPair* signer = c.sent == Sent::kUnsigned ? nullptr : c.sent == Sent::kOtherKey ? &stranger_ : &key_;
  Serve("p1.bcf", Packet({{"neu.txt", "neuer Inhalt"}, {"version.hdr", VersionHeader(carried)}}), signer);
  std::string packet = Read("server/p1.bcf");
  std::vector<std::string> entries = BcfEntries(packet);
  const size_t listAt = 4, packedAt = listAt + entries[0].size(), signatureAt = LE32_Get(packet.data()) - entries[3].size();
  if (c.sent == Sent::kFileListByte) packet[listAt + 12 + 1] ^= 0x20;            // "neu.txt" becomes "nEu.txt"
  if (c.sent == Sent::kPackedFileByte) packet[packedAt + entries[1].size() - 1] ^= 0x01;
  if (c.sent == Sent::kSignatureByte) packet[signatureAt + PKTSIG_HEADER_SIZE + 10] ^= 0x01;
  if (c.sent == Sent::kSignatureCut) {
    entries.back().resize(PKTSIG_ENTRY_SIZE - 20);
    packet = BcfJoin(entries);
  }
  Write("server/p1.bcf", packet);
  std::string why = c.why;
  const size_t at = why.find("%s");
  if (at != std::string::npos) why.replace(at, 2, packettest::IdText(stranger_));
  ExpectRefused(why);
}

INSTANTIATE_TEST_SUITE_P(
    SignedUpdate, RefusedPacket,
    testing::Values(RefusalCase{"Unsigned", Sent::kUnsigned, "it is not signed"},
                    RefusalCase{"SignedByAnotherKey", Sent::kOtherKey, "it is signed by another key (%s)"},
                    RefusalCase{"FileListByteChanged", Sent::kFileListByte, "its content does not match its signature"},
                    RefusalCase{"PackedFileByteChanged", Sent::kPackedFileByte,
                                "its content does not match its signature"},
                    RefusalCase{"SignatureByteChanged", Sent::kSignatureByte,
                                "its content does not match its signature"},
                    RefusalCase{"SignatureCutShort", Sent::kSignatureCut, "its signature is damaged"},
                    RefusalCase{"LowerPatchLevel", Sent::kLower, "it would lower the patch level from 1 to 0"},
                    RefusalCase{"Replayed", Sent::kReplay, "it is installed already (patch level 1)"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A hostile server's packets for an installation that trusts `key_`: damaged ones and a correctly
// formed one, unsigned or signed with the server's own key.
struct HostileCase {
  const char* name;
  int packet;      // 0 checksum mismatch, 1 a name outside the installation, 2 correctly formed
  bool ownKey;     // signed with the hostile server's own key
};

class HostileServer : public SignedUpdate, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileServer, IsRefusedBeforeAnythingIsUnpacked) {
  const HostileCase& c = GetParam();
  FLISTE_ENTRY damaged = Entry("gfx\\korvane.gro", "neues Bild");
  damaged.crc ^= 0x80;
  const std::string packets[] = {
      Container({FileList({Entry("version.hdr", VersionHeader(2)), damaged}), Packed(VersionHeader(2)),
                 Packed("neues Bild")}),
      Packet({{"version.hdr", VersionHeader(2)}, {"..\\ausserhalb.txt", "boese"}}),
      Packet({{"parcelo.txt", "fremde Texte"}, {"version.hdr", VersionHeader(2)}}),
  };
  Serve("p1.bcf", packets[c.packet], c.ownKey ? &stranger_ : nullptr);
  ExpectRefused(c.ownKey ? "it is signed by another key (" + packettest::IdText(stranger_) + ")" : "it is not signed");
  EXPECT_FALSE(Exists("ausserhalb.txt"));
}

INSTANTIATE_TEST_SUITE_P(SignedUpdate, HostileServer,
                         testing::Values(HostileCase{"ChecksumMismatchUnsigned", 0, false},
                                         HostileCase{"NameOutsideUnsigned", 1, false},
                                         HostileCase{"NameOutsideSignedByItsOwnKey", 1, true},
                                         HostileCase{"CorrectlyFormedSignedByItsOwnKey", 2, true}),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(SignedUpdate, APacketSignedWithTheTrustedKeyStillMeetsTheInstallersChecks) {
  // Signing vouches for the publisher, not for a name: the installer refuses it as before.
  Serve("p0.bcf", Packet({{"version.hdr", VersionHeader(1)}, {"..\\ausserhalb.txt", "boese"}}), &key_);
  Server server(ServerConfig(1));
  Install(0, server.Port(), packettest::PublicText(key_));
  const Tree before = Snapshot("install");
  // After the answer: the screen, request, arrival, 15, 2, 5, the verified line, 16, the packet and
  // the failure; then Escape.
  const ClientRun run = RunClient(Yes(1) + "frames " + std::to_string(e2e::PicturesUntilRequester(1) + 10) +
                                  "\nkey escape\n");
  EXPECT_EQ(1, run.exitCode);
  ASSERT_FALSE(run.shown.empty());
  EXPECT_EQ("CLIENT::InstallPacket: File name refused: ..\\ausserhalb.txt", run.shown.back());
  Tree expected = before;
  expected["parcelo.dl/"] = "";
  expected["parcelo.dl/p0.bcf"] = Read("server/p0.bcf");
  e2e::ExpectSameTree(expected, Snapshot("install"));
  EXPECT_FALSE(Exists("ausserhalb.txt"));
  EXPECT_EQ(0, server.Stop());
}

TEST_F(SignedUpdate, AKeyThatCannotBeReadStopsTheStartBeforeAnythingIsFetched) {
  Write("server/p0.bcf", Packet({{"a.txt", "a"}}));
  Server server(ServerConfig(1));
  Install(0, server.Port(), packettest::PublicText(key_).substr(0, 30));
  const Tree before = Snapshot("install");
  const ClientRun run = RunClient("");
  EXPECT_NE(0, run.exitCode);
  EXPECT_NE(2, run.exitCode);
  EXPECT_TRUE(Has(run.raw, "Parcelo Client: start failed: the public key in parcelo.ini cannot be read: a key is not "
                           "32 bytes in base64"));
  e2e::ExpectSameTree(before, Snapshot("install"));
  EXPECT_EQ(0, server.Stop());
  EXPECT_EQ(0, server.CountContaining(" logged on"));
}

}  // namespace
