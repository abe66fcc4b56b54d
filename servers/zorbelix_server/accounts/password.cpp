// Argon2id through libsodium.
#include "servers/zorbelix_server/accounts/password.h"

#include <sodium.h>

#include <cstring>

// sodium_init returns 0 when it starts the library and 1 when it was already started; only a
// negative value means failure.
bool PASSWORD_Init() { return sodium_init() >= 0; }

bool PASSWORD_CostFromName(const char* word, PASSWORD_COST* cost) {
  if (std::strcmp(word, "minimum") == 0) {
    *cost = PASSWORD_COST::MINIMUM;
  } else if (std::strcmp(word, "interactive") == 0) {
    *cost = PASSWORD_COST::INTERACTIVE;
  } else if (std::strcmp(word, "moderate") == 0) {
    *cost = PASSWORD_COST::MODERATE;
  } else {
    return false;
  }
  return true;
}

std::string PASSWORD_Hash(const std::string& password, PASSWORD_COST cost) {
  // INTERACTIVE is the default, so any cost other than MINIMUM or MODERATE hashes at it.
  unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (cost == PASSWORD_COST::MINIMUM) {
    ops = crypto_pwhash_OPSLIMIT_MIN;
    mem = crypto_pwhash_MEMLIMIT_MIN;
  } else if (cost == PASSWORD_COST::MODERATE) {
    ops = crypto_pwhash_OPSLIMIT_MODERATE;
    mem = crypto_pwhash_MEMLIMIT_MODERATE;
  }
  // libsodium writes a NUL-terminated string that fits in crypto_pwhash_STRBYTES, and the return
  // converts it up to that terminator.
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0) return {};
  return hash;
}

bool PASSWORD_Verify(const std::string& password, const std::string& hash) {
  // A hash of crypto_pwhash_STRBYTES characters or more would leave no room for the terminator, so
  // it and an empty one fail without reaching libsodium.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}
