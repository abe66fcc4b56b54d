// Packet signing keys: the trusted keys of parcelo.ini, and the secret key file made for its owner
// alone, read back only when it is whole.
#include "engine/packets/packetsig/packet_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/common/pack/scratch_folder.h"
#include "tests/parcelo/signed_fixture.h"

namespace {

namespace fs = std::filesystem;
using packettest::KeyPair;
using packettest::NewKeyPair;
using packettest::PublicText;

bool SameKey(const PKTKEY_PUBLIC& a, const PKTKEY_PUBLIC& b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }

TEST(TrustedKeys, OneOrTwoKeysAreReadAndAnythingElseIsRefused) {
  const KeyPair first = NewKeyPair();
  const KeyPair second = NewKeyPair();
  const std::string a = PublicText(first);
  const std::string b = PublicText(second);
  const struct {
    std::string value;
    int count;  // -1: refused
  } cases[] = {
      {"", 0},
      {"  ", 0},
      {a, 1},
      {" " + a + " ", 1},
      {a + "," + b, 2},
      {a + ", " + b, 2},
      {a + "\t" + b, 2},
      {a + "," + b + "," + a, -1},                // three keys
      {a.substr(0, 43), -1},                      // cut short
      {a.substr(0, 40) + "!!!=", -1},             // not base64
      {"AAAA", -1},                               // 3 bytes
      {a + "AAAA", -1},                           // 35 bytes
      {a + ";" + b, -1},                          // no separator the reader knows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    PKTKEY_TRUSTED trusted{};
    const char* problem = PKTKEY_ParseTrusted(c.value.c_str(), &trusted);
    if (c.count < 0) {
      EXPECT_NE(nullptr, problem);
      EXPECT_EQ(0, trusted.count);  // a value that cannot be read trusts no key at all
      continue;
    }
    ASSERT_EQ(nullptr, problem) << problem;
    ASSERT_EQ(c.count, trusted.count);
    if (c.count >= 1) {
      EXPECT_TRUE(SameKey(first.publicKey, trusted.keys[0]));
    }
    if (c.count == 2) {
      EXPECT_TRUE(SameKey(second.publicKey, trusted.keys[1]));
    }
  }
}

TEST(TrustedKeys, KeyIdsDifferPerKeyAndArePrintable) {
  const KeyPair first = NewKeyPair();
  const KeyPair second = NewKeyPair();
  EXPECT_EQ(16u, packettest::IdText(first).size());
  EXPECT_EQ(std::string::npos, packettest::IdText(first).find_first_not_of("0123456789abcdef"));
  EXPECT_NE(packettest::IdText(first), packettest::IdText(second));
  EXPECT_EQ(44u, PublicText(first).size());
}

class SecretKeyFile : public testing::Test, public ScratchFolder {};

TEST_F(SecretKeyFile, IsWrittenForItsOwnerAloneAndReadBack) {
  const KeyPair pair = NewKeyPair();
  ASSERT_EQ(0, PKTKEY_WriteSecretFile(Path("signing.key").c_str(), pair.secretKey));
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(Path("signing.key")).permissions());
  PKTKEY_SECRET read{};
  ASSERT_EQ(nullptr, PKTKEY_ReadSecretFile(Path("signing.key").c_str(), &read));
  EXPECT_EQ(0, std::memcmp(pair.secretKey.bytes, read.bytes, sizeof read.bytes));
  EXPECT_TRUE(SameKey(pair.publicKey, PKTKEY_PublicOf(read)));
  // Written by an editor with CR LF line ends, it still reads.
  std::string text = Read("signing.key");
  const size_t newline = text.find('\n');
  text.replace(newline, 1, "\r\n");
  text.replace(text.size() - 1, 1, "\r\n");
  Write("edited.key", text);
  EXPECT_EQ(nullptr, PKTKEY_ReadSecretFile(Path("edited.key").c_str(), &read));
}

TEST_F(SecretKeyFile, AnExistingFileIsNeverOverwritten) {
  const KeyPair pair = NewKeyPair();
  Write("signing.key", "the old key");
  EXPECT_EQ(-1, PKTKEY_WriteSecretFile(Path("signing.key").c_str(), pair.secretKey));
  EXPECT_EQ("the old key", Read("signing.key"));
  EXPECT_EQ(-2, PKTKEY_WriteSecretFile(Path("missing/signing.key").c_str(), pair.secretKey));
}

TEST_F(SecretKeyFile, DamagedFilesAreRefusedAndGiveNoKey) {
  const KeyPair pair = NewKeyPair();
  ASSERT_EQ(0, PKTKEY_WriteSecretFile(Path("signing.key").c_str(), pair.secretKey));
  const std::string good = Read("signing.key");
  const size_t keyStart = good.find('\n') + 1;
  std::string otherHalf = good;
  // The last base64 characters hold the public half: one changed no longer belongs to the seed. The
  // character before the last one with data is taken, since the last one also holds padding bits.
  const size_t changed = good.size() - 5;
  otherHalf[changed] = otherHalf[changed] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string text;
    const char* problem;
  } cases[] = {
      {"another label", "PARCELO-PACKET-SECRET-KEY-2\n" + good.substr(keyStart), "not a secret key file"},
      {"no key line", good.substr(0, keyStart), "not a secret key file"},
      {"key cut short", good.substr(0, good.size() - 9) + "\n", "not a secret key file"},
      {"a public key", "PARCELO-PACKET-SECRET-KEY-1\n" + PublicText(pair) + "\n", "not a secret key file"},
      {"public half changed", otherHalf, "damaged"},
      {"too long", good + std::string(300, 'A'), "not a secret key file"},
      {"empty", "", "not a secret key file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad.key", c.text);
    PKTKEY_SECRET read;
    std::memset(read.bytes, 0x5A, sizeof read.bytes);
    const char* problem = PKTKEY_ReadSecretFile(Path("bad.key").c_str(), &read);
    ASSERT_NE(nullptr, problem);
    EXPECT_NE(nullptr, std::strstr(problem, c.problem)) << problem;
    // What was decoded is wiped: the buffer is all zeros, or untouched.
    for (uint8_t byte : read.bytes) ASSERT_TRUE(byte == 0 || byte == 0x5A) << "a key part was left behind";
  }
  PKTKEY_SECRET read;
  EXPECT_NE(nullptr, PKTKEY_ReadSecretFile(Path("missing.key").c_str(), &read));
}

}  // namespace
