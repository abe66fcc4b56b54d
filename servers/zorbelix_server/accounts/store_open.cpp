// The store chosen by the `database` setting, and addresses shown without their password.
#include "servers/zorbelix_server/accounts/store_open.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "servers/zorbelix_server/accounts/pg_store.h"
#include "servers/zorbelix_server/accounts/sqlite_store.h"

namespace {

constexpr const char* kSchemes[] = {"postgresql://", "postgres://"};
constexpr const char* kMask = "***";

// The length of the address's scheme ("postgresql://"), 0 for a file name.
size_t SchemeLength(const std::string& database) {
  for (const char* scheme : kSchemes) {
    const std::string s = scheme;
    if (database.compare(0, s.size(), s) == 0) return s.size();
  }
  return 0;
}

// Where the password of the user part ("user:password@") lies: [*begin, *end); false when none.
bool UserPasswordSpan(const std::string& address, size_t* begin, size_t* end) {
  const size_t start = SchemeLength(address);
  const size_t authorityEnd = std::min(address.find_first_of("/?", start), address.size());
  const size_t at = address.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
  if (at == std::string::npos || at < start) return false;
  const size_t colon = address.find(':', start);
  if (colon == std::string::npos || colon > at) return false;
  *begin = colon + 1;
  *end = at;
  return true;
}

// Where the value of each password= parameter lies, as [begin, end) pairs.
std::vector<std::pair<size_t, size_t>> ParameterPasswordSpans(const std::string& address) {
  // Parameters are the '&'-separated pieces after the first '?'. A piece counts only when it
  // starts with "password=", so "xpassword=" does not. An empty value gives an empty span, and
  // spans come out in rising order.
  std::vector<std::pair<size_t, size_t>> spans;
  const size_t query = address.find('?', SchemeLength(address));
  if (query == std::string::npos) return spans;
  // p may equal the size, so a trailing '&' yields one more, empty piece. find then returns npos,
  // and min clamps it to the end.
  for (size_t p = query + 1; p <= address.size();) {
    const size_t next = std::min(address.find('&', p), address.size());
    const std::string key = "password=";
    if (address.compare(p, key.size(), key) == 0) spans.emplace_back(p + key.size(), next);
    p = next + 1;
  }
  return spans;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a '%' followed by two hex digits is decoded: "p%40ss" becomes "p@ss". A lone or
    // malformed '%', such as one that ends the text, is kept as written.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

bool ACCOUNT_IsServerAddress(const std::string& database) { return SchemeLength(database) > 0; }

// SQLite gives ":memory:" and the empty name each a database of the opening connection's own, so a
// second store would not see the same accounts.
bool ACCOUNT_CanOpenTwice(const std::string& database) { return database != ":memory:" && !database.empty(); }

std::string ACCOUNT_DatabaseForDisplay(const std::string& database) {
  if (!ACCOUNT_IsServerAddress(database)) return database;
  std::vector<std::pair<size_t, size_t>> spans = ParameterPasswordSpans(database);
  size_t begin = 0, end = 0;
  // The user part comes before the query, so putting its span first keeps all spans in rising
  // order, which the copy loop below needs.
  if (UserPasswordSpan(database, &begin, &end)) spans.insert(spans.begin(), {begin, end});
  std::string shown;
  size_t from = 0;
  for (const auto& [b, e] : spans) {
    shown += database.substr(from, b - from) + kMask;
    from = e;
  }
  return shown + database.substr(from);
}

std::vector<std::string> ACCOUNT_AddressPasswords(const std::string& database) {
  std::vector<std::string> passwords;
  if (!ACCOUNT_IsServerAddress(database)) return passwords;
  std::vector<std::pair<size_t, size_t>> spans = ParameterPasswordSpans(database);
  size_t begin = 0, end = 0;
  if (UserPasswordSpan(database, &begin, &end)) spans.emplace_back(begin, end);
  for (const auto& [b, e] : spans) {
    // An empty password is skipped, because an empty secret matches at every position and the
    // replace loop in ACCOUNT_Scrubbed would never end.
    if (e == b) continue;
    passwords.push_back(database.substr(b, e - b));
    const std::string decoded = PercentDecoded(passwords.back());
    // The decoded form is added only when it differs, so a password written "p%40ss" is scrubbed
    // both as written and as "p@ss".
    if (decoded != passwords.back()) passwords.push_back(decoded);
  }
  return passwords;
}

std::unique_ptr<ACCOUNT_STORE> ACCOUNT_OpenStore(const std::string& database, std::string* error) {
  // The scheme alone picks the backend; anything else, including ":memory:" and the empty string,
  // opens SQLite.
  if (ACCOUNT_IsServerAddress(database)) {
    auto store = std::make_unique<PG_STORE>();
    if (store->Open(database)) return store;
    *error = store->LastError();
    return nullptr;
  }
  auto store = std::make_unique<SQLITE_STORE>();
  if (store->Open(database)) return store;
  *error = store->LastError();
  return nullptr;
}

std::string ACCOUNT_Scrubbed(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    // The search restarts from the front after each replacement until the secret no longer occurs.
    // Secrets are applied in the given order.
    for (size_t at; (at = text.find(secret)) != std::string::npos;) text.replace(at, secret.size(), "***");
  }
  return text;
}
