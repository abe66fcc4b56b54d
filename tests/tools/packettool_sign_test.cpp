// packettool keygen, public-key, sign, verify and build --key: a secret key for its owner alone that
// is never printed, signed packets that print, verify and unpack, and packets that cannot be signed
// left as they were.
#include <filesystem>
#include <string>

#include "tests/tools/bcf_image.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

// A version header of 56 bytes at patch level 3.
std::string VersionHeader() {
  // Zero bytes with a name in the first four and the patch level 3 at byte 52, which sign reports
  // as "(patch level 3)".
  std::string header(56, '\0');
  header.replace(0, 4, "Demo");
  header[52] = 3;
  return header;
}

class PacketSigning : public ToolTest {
 protected:
  void SetUp() override {
    // Each test starts with src holding a text file and the version header, the two files Build
    // packs.
    fs::create_directories(Path("src"));
    Write("src/liesmich.txt", "Lies mich!\r\n");
    Write("src/version.hdr", VersionHeader());
  }
  // Makes the key pair KEYFILE; the public key.
  std::string Keygen(const std::string& keyFile) {
    // Returns the public key keygen printed, or an empty string when that line is missing.
    const ToolResult made = Run(PACKET_TOOL, {"keygen", Path(keyFile)});
    EXPECT_EQ(0, made.status) << made.err;
    return PublicKeyIn(made.out);
  }
  static std::string PublicKeyIn(const std::string& out) {
    const size_t at = out.find("\npublic_key=");
    // "\npublic_key=" is 12 characters, so the key starts at at + 12 and runs to the next newline;
    // if the marker is not found the key is empty.
    return at == std::string::npos ? "" : out.substr(at + 12, out.find('\n', at + 1) - at - 12);
  }
  ToolResult Build(const std::string& packet, const std::string& keyFile = "") {
    // -C makes the names relative to src, so the packet stores them without the folder.
    if (keyFile.empty()) return Run(PACKET_TOOL, {"-C", Path("src"), "build", Path(packet), "liesmich.txt", "version.hdr"});
    return Run(PACKET_TOOL,
               {"-C", Path("src"), "build", "--key", Path(keyFile), Path(packet), "liesmich.txt", "version.hdr"});
  }
};

TEST_F(PacketSigning, KeygenWritesTheSecretForItsOwnerAloneAndPrintsOnlyThePublicKey) {
  const ToolResult made = Run(PACKET_TOOL, {"keygen", Path("signing.key")});
  ASSERT_EQ(0, made.status) << made.err;
  // The permissions must be exactly owner read and write, with no group or other bits.
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(Path("signing.key")).permissions());
  const std::string publicKey = PublicKeyIn(made.out);
  // 44 characters is the Base64 length of a 32-byte Ed25519 public key.
  EXPECT_EQ(44u, publicKey.size()) << made.out;
  const std::string secretText = Read("signing.key");
  // The secret is the 88-character second line; two 40-character pieces of it must appear in
  // neither output stream.
  const std::string secretLine = secretText.substr(secretText.find('\n') + 1, 88);
  ASSERT_EQ(88u, secretLine.size());
  for (const std::string& part : {secretLine.substr(0, 40), secretLine.substr(40, 40)}) {
    EXPECT_EQ(std::string::npos, made.out.find(part));
    EXPECT_EQ(std::string::npos, made.err.find(part));
  }
  // public-key prints the same key again, from the secret key file.
  const ToolResult again = Run(PACKET_TOOL, {"public-key", Path("signing.key")});
  ASSERT_EQ(0, again.status) << again.err;
  EXPECT_EQ(publicKey, PublicKeyIn(again.out));
  EXPECT_EQ(std::string::npos, again.out.find(secretLine.substr(0, 40)));
  // An existing file is never overwritten.
  const ToolResult twice = Run(PACKET_TOOL, {"keygen", Path("signing.key")});
  EXPECT_EQ(1, twice.status);
  EXPECT_NE(std::string::npos, twice.err.find("never overwritten")) << twice.err;
  // The refused keygen leaves the key file byte for byte as it was.
  EXPECT_EQ(secretText, Read("signing.key"));
}

TEST_F(PacketSigning, ASignedPacketPrintsVerifiesAndUnpacksAndBuildWithKeyGivesTheSameBytes) {
  const std::string publicKey = Keygen("signing.key");
  const std::string otherKey = Keygen("other.key");
  // The packet is first built unsigned so print and verify can be seen to report the missing
  // signature.
  ASSERT_EQ(0, Build("p.bcf").status);
  const std::string unsignedPacket = Read("p.bcf");
  EXPECT_NE(std::string::npos, Run(PACKET_TOOL, {"print", Path("p.bcf")}).out.find("signature: none\n"));
  const ToolResult verifyUnsigned = Run(PACKET_TOOL, {"verify", Path("p.bcf"), publicKey});
  EXPECT_EQ(1, verifyUnsigned.status);
  EXPECT_NE(std::string::npos, verifyUnsigned.err.find("is not signed")) << verifyUnsigned.err;

  const ToolResult sign = Run(PACKET_TOOL, {"sign", Path("p.bcf"), "--key", Path("signing.key")});
  ASSERT_EQ(0, sign.status) << sign.err;
  EXPECT_NE(std::string::npos, sign.out.find("(patch level 3)")) << sign.out;
  const std::string signedPacket = Read("p.bcf");
  // Signing in place appends exactly one container entry.
  EXPECT_EQ(BcfEntries(unsignedPacket).size() + 1, BcfEntries(signedPacket).size());
  const ToolResult print = Run(PACKET_TOOL, {"print", Path("p.bcf")});
  EXPECT_NE(std::string::npos, print.out.find("signature: Ed25519, key id ")) << print.out;
  EXPECT_EQ(0, Run(PACKET_TOOL, {"verify", Path("p.bcf"), publicKey}).status);
  // verify takes several public keys and succeeds when any of them made the signature.
  EXPECT_EQ(0, Run(PACKET_TOOL, {"verify", Path("p.bcf"), otherKey, publicKey}).status);
  const ToolResult verifyOther = Run(PACKET_TOOL, {"verify", Path("p.bcf"), otherKey});
  EXPECT_EQ(1, verifyOther.status);
  EXPECT_NE(std::string::npos, verifyOther.err.find("is signed by another key")) << verifyOther.err;

  // Ed25519 signatures are deterministic: signing while building gives the same packet.
  ASSERT_EQ(0, Build("q.bcf", "signing.key").status);
  EXPECT_TRUE(signedPacket == Read("q.bcf"));
  ASSERT_EQ(0, Run(PACKET_TOOL, {"unpack", Path("q.bcf"), Path("out")}).status);
  EXPECT_EQ("Lies mich!\r\n", Read("out/liesmich.txt"));

  // A changed byte breaks the signature; a changed signature entry prints as damaged.
  std::string changed = signedPacket;
  // Flips the lowest bit of byte 40, inside the packet's first entry.
  changed[40] ^= 0x01;
  Write("changed.bcf", changed);
  const ToolResult verifyChanged = Run(PACKET_TOOL, {"verify", Path("changed.bcf"), publicKey});
  EXPECT_EQ(1, verifyChanged.status);
  EXPECT_NE(std::string::npos, verifyChanged.err.find("does not match its signature")) << verifyChanged.err;
  std::vector<std::string> entries = BcfEntries(signedPacket);
  // The signature is the entry sign appended last; it is cut to 30 bytes and the container rebuilt
  // around it.
  entries.back().resize(30);
  Write("cut.bcf", BcfJoin(entries));
  EXPECT_NE(std::string::npos, Run(PACKET_TOOL, {"print", Path("cut.bcf")}).out.find("signature: damaged"));
}

TEST_F(PacketSigning, WhatCannotBeSignedIsLeftAsItWas) {
  Keygen("signing.key");
  // Without a version header a checking installation could not tell the packet from a replay.
  ASSERT_EQ(0, Run(PACKET_TOOL, {"-C", Path("src"), "build", Path("p.bcf"), "liesmich.txt"}).status);
  // Kept to show that the refused sign leaves the file unchanged.
  const std::string packet = Read("p.bcf");
  const ToolResult sign = Run(PACKET_TOOL, {"sign", Path("p.bcf"), "--key", Path("signing.key")});
  EXPECT_EQ(1, sign.status);
  EXPECT_NE(std::string::npos, sign.err.find("carries no version.hdr")) << sign.err;
  EXPECT_TRUE(packet == Read("p.bcf"));
  // Signing while building fails the same way and writes no packet.
  const ToolResult build =
      Run(PACKET_TOOL, {"-C", Path("src"), "build", "--key", Path("signing.key"), Path("q.bcf"), "liesmich.txt"});
  EXPECT_EQ(1, build.status);
  EXPECT_FALSE(Exists("q.bcf"));
  // A key file that is missing or no secret key file.
  Write("public.key", "PARCSBU-QGTGGA-ILXPCU-RYH-7\nMEhPS/dVlQKdh55f6breL856yGenU7hnFQrpvFiQWhR=\n");
  for (const char* keyFile : {"missing.key", "public.key"}) {
    SCOPED_TRACE(keyFile);
    const ToolResult refused = Run(PACKET_TOOL, {"sign", Path("p.bcf"), "--key", Path(keyFile)});
    EXPECT_EQ(1, refused.status);
    EXPECT_NE(std::string::npos, refused.err.find("cannot use the secret key file")) << refused.err;
    // Build with that key file fails as well and creates no packet.
    EXPECT_EQ(1, Build("r.bcf", keyFile).status);
    EXPECT_FALSE(Exists("r.bcf"));
  }
}

}  // namespace
