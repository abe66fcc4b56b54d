// PLAYER_DATA: the own user's fields with their index checks.
#include "zorbelix_client/client/src/login/player_data.h"

#include <cstring>

namespace {

// strncpy fills the rest with zeros, and the explicit last zero cuts a text of 64 or more
// characters to 63.
void CopyText(char (&field)[kPlayerTextWidth], const char* text) {
  std::strncpy(field, text ? text : "", sizeof field - 1);
  field[sizeof field - 1] = '\0';
}

}  // namespace

PLAYER_DATA::PLAYER_DATA() = default;

PLAYER_DATA::~PLAYER_DATA() {
  // Only the password is wiped, through volatile stores so they are not dropped; name and home
  // town stay in memory.
  volatile char* password = password_;
  for (size_t i = 0; i < sizeof password_; ++i) password[i] = 0;
}

void PLAYER_DATA::SetLogin(const char* name, const char* password) {
  CopyText(name_, name);
  CopyText(password_, password);
}

// An out-of-range index gives 0, which cannot be told apart from a stored 0.
int32_t PLAYER_DATA::Hobby(int index) const { return index >= 0 && index < kPlayerHobbies ? hobbies_[index] : 0; }

bool PLAYER_DATA::SetHobby(int index, int32_t value) {
  if (index < 0 || index >= kPlayerHobbies) return false;
  // The cast keeps 16 bits in the int32_t slot: 70000 is stored as 4464 (70000 - 65536).
  hobbies_[index] = static_cast<int16_t>(value);
  return true;
}

int32_t PLAYER_DATA::Stat(int index) const { return index >= 0 && index < kPlayerStats ? stats_[index] : 0; }

bool PLAYER_DATA::SetStat(int index, int32_t value) {
  if (index < 0 || index >= kPlayerStats) return false;
  stats_[index] = static_cast<int16_t>(value);
  return true;
}

void PLAYER_DATA::HoldItem(int32_t number, int32_t type) {
  heldItem_ = number;
  heldItemType_ = type;
}

// Sets both fields to kPlayerNoItem, so HoldsItem() becomes false.
void PLAYER_DATA::ClearHeldItem() { HoldItem(kPlayerNoItem, kPlayerNoItem); }

void PLAYER_DATA::SetHomeTown(const char* town) { CopyText(homeTown_, town); }
