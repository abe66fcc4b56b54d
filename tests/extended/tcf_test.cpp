// TCF token reading and text token writing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/extended/src/fcf_tcf.h"
#include "engine/extended/src/fcf_write.h"
#include "tests/common/log/log_capture.h"

namespace {

// Token parts point into the source text by pointer and length, with no terminating zero, so each
// helper copies exactly that many bytes.
std::string Name(const FCF_TOKEN& token) { return std::string(token.name, token.nameLength); }
std::string Value(const FCF_TOKEN& token) { return std::string(token.value, token.valueLength); }
std::string Content(const FCF_TOKEN& token) { return std::string(token.content, token.contentLength); }

// Reads from a heap copy of exactly the text's length, so that ASan sees any read past it.
struct Tokens {
  explicit Tokens(const std::string& source, int32_t capacity = FCF_DEFAULT_TOKEN_CAPACITY)
      : text(new char[source.size()]) {
    source.copy(text.get(), source.size());
    // The list belongs to this object, and the destructor passes it to FCF_FreeTokens whatever the
    // read returned.
    list = FCF_ReadTokens(text.get(), static_cast<uint32_t>(source.size()), capacity);
  }
  ~Tokens() { FCF_FreeTokens(list); }
  std::unique_ptr<char[]> text;
  FCF_TOKENLIST* list;
};

TEST(FcfReadTokens, TwoTextTokens) {
  Tokens read("#TEXT(1){Hallo}#TEXT(2){Welt}");
  ASSERT_NE(nullptr, read.list);
  ASSERT_EQ(2, read.list->count);
  const FCF_TOKEN& first = read.list->tokens[0];
  const FCF_TOKEN& second = read.list->tokens[1];
  EXPECT_EQ(FCF_TAG_TEXT, first.tag);
  EXPECT_EQ(FCF_TAG_TEXT, second.tag);
  EXPECT_EQ("1", Name(first));
  EXPECT_EQ("2", Name(second));
  EXPECT_EQ("Hallo", Value(first));
  EXPECT_EQ("Welt", Value(second));
  // Content begins right after the five bytes of "#TEXT" and runs to the next hash or to the end.
  // Here that is the ten bytes "(1){Hallo}", starting at text + 5.
  EXPECT_EQ("(1){Hallo}", Content(first));
  EXPECT_EQ(read.text.get() + 5, first.content);
  // The first hash is the first byte of the text, so its offset is 0.
  EXPECT_EQ(0u, first.hashOffset);
  EXPECT_EQ(0u, second.hashOffset);  // counted from the end of the first token
}

TEST(FcfReadTokens, PartsAndEnds) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> values;  // value part of each token read
    std::vector<std::string> names;
  };
  // By these cases, a name ends at the first ')' and a value ends at the first '}'. A part whose
  // close is missing before the next hash is empty. A hash needs at least five bytes after it to
  // start a token.
  const Case cases[] = {
      {"no braces", "#TEXT(7) plain", {""}, {"7"}},
      {"no parentheses", "#TEXT{v}", {"v"}, {""}},
      {"value runs to the first close", "#TEXT(1){a{b}c}", {"a{b"}, {"1"}},
      {"open without close", "#TEXT(1{abc", {""}, {""}},
      {"parts end at the next token", "#TEXT({a#TEXT(b){c}", {"", "c"}, {"", "b"}},
      {"text before and between tokens", "junk\r\n#TEXT(1){x}\r\n#TEXT(2){y}\r\n", {"x", "y"}, {"1", "2"}},
      {"hash with four bytes after ends the list", "#TEXT(1){x}#TEXT", {"x"}, {"1"}},
      {"hash with five bytes after is a token", "#TEXT(1){x}#TEXTz", {"x", ""}, {"1", ""}},
      {"no hash at all", "TEXT(1){x}", {}, {}},
      {"empty text", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tokens read(c.text);
    ASSERT_NE(nullptr, read.list);
    // The count is asserted first, so the loop never indexes past the expected vectors.
    ASSERT_EQ(c.values.size(), static_cast<size_t>(read.list->count));
    for (int32_t i = 0; i < read.list->count; ++i) {
      EXPECT_EQ(c.values[i], Value(read.list->tokens[i]));
      EXPECT_EQ(c.names[i], Name(read.list->tokens[i]));
    }
  }
}

TEST(FcfReadTokens, OtherTagsAndOffsets) {
  // Two bytes of text come before the first hash. The first token's content then runs up to the
  // second hash, so it takes "xyz" with it.
  Tokens read("ab#FONT{f}xyz#TEXT{t}");
  ASSERT_EQ(2, read.list->count);
  // A tag other than TEXT is still read as a token and keeps its own tag value.
  EXPECT_EQ(0x464F4E54u, read.list->tokens[0].tag);
  EXPECT_EQ(2u, read.list->tokens[0].hashOffset);
  EXPECT_EQ("{f}xyz", Content(read.list->tokens[0]));
  // The offset is zero because it counts from the end of the previous token's content, which ends
  // right at this hash.
  EXPECT_EQ(0u, read.list->tokens[1].hashOffset);
}

TEST(FcfReadTokens, AFullListIsRefused) {
  LogCapture capture;
  Tokens exact("#TEXT{1}#TEXT{2}", 2);
  ASSERT_NE(nullptr, exact.list);
  EXPECT_EQ(2, exact.list->count);
  // With capacity 2, a third token refuses the whole read. The result is null rather than a list
  // cut to two tokens, and the reason is logged.
  Tokens over("#TEXT{1}#TEXT{2}#TEXT{3}", 2);
  EXPECT_EQ(nullptr, over.list);
  EXPECT_EQ("FCF_ReadTokens: Too many tokens.", LogCapture::Lines().back());
}

TEST(FcfWriteTextToken, WritesTokensThatReadBack) {
  char buffer[64];
  // Besides two bytes above 0x7F, the text holds '(', ')' and an unmatched '{'. The writer refuses
  // none of these.
  const std::string text = "Gr\xFC\xDF" "e (x) {y";
  const int32_t length = FCF_WriteTextToken(buffer, sizeof buffer, 12, text.data(), static_cast<uint32_t>(text.size()));
  ASSERT_GT(length, 0);
  // The written form is "#TEXT(name){value}" followed by CR LF, and the returned length counts no
  // terminating zero.
  EXPECT_EQ("#TEXT(12){" + text + "}\r\n", std::string(buffer, static_cast<size_t>(length)));
  Tokens read(std::string(buffer, static_cast<size_t>(length)));
  ASSERT_EQ(1, read.list->count);
  EXPECT_EQ(text, Value(read.list->tokens[0]));
  EXPECT_EQ("12", Name(read.list->tokens[0]));

  // When read back, '#' would start a new token and '}' would end the value early, so both are
  // refused with -1.
  EXPECT_EQ(-1, FCF_WriteTextToken(buffer, sizeof buffer, 1, "a#b", 3));
  EXPECT_EQ(-1, FCF_WriteTextToken(buffer, sizeof buffer, 1, "a}b", 3));
  // The token takes 6 bytes for "#TEXT(", 1 name digit, 2 bytes for "){", 4 value bytes, 1 for "}"
  // and 2 for CR LF, which is 16. So a 15-byte buffer fails and exactly 16 bytes fits.
  EXPECT_EQ(-1, FCF_WriteTextToken(buffer, 15, 1, "abcd", 4));  // needs 16 bytes
  EXPECT_EQ(16, FCF_WriteTextToken(buffer, 16, 1, "abcd", 4));
}

}  // namespace
