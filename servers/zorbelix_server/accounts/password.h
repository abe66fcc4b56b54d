// Password hashing with Argon2id. Passwords are only ever kept as hash strings; the cost is a
// setting so that tests and load runs can register many users quickly.
#pragma once
#include <string>

enum class PASSWORD_COST { MINIMUM, INTERACTIVE, MODERATE };

// Starts the hashing library; false when it cannot start.
bool PASSWORD_Init();
// The cost named "minimum", "interactive" or "moderate"; false for any other word.
bool PASSWORD_CostFromName(const char* word, PASSWORD_COST* cost);
// The Argon2id hash string of `password` (salted); empty when hashing failed (out of memory).
std::string PASSWORD_Hash(const std::string& password, PASSWORD_COST cost);
// True when `password` matches `hash`.
bool PASSWORD_Verify(const std::string& password, const std::string& hash);
