// PLAYER_DATA: what the chat client knows about its own user (login name and password, network
// user number, figure ID, hobbies, stats, held item, home town), and the registration data the
// registration pages hand over for a first login. Texts are Windows-1252 and zero-terminated.
#pragma once
#include <cstdint>

inline constexpr int kPlayerTextWidth = 64;  // login name, password and home town, terminator included
inline constexpr int kPlayerHobbies = 4;
inline constexpr int kPlayerStats = 5;
inline constexpr int32_t kPlayerNoItem = -1;

class PLAYER_DATA {
 public:
  // Empty texts, IDs 0, hobbies and stats 0, nothing held.
  PLAYER_DATA();
  // Wipes the password from memory.
  ~PLAYER_DATA();
  PLAYER_DATA(const PLAYER_DATA&) = delete;
  PLAYER_DATA& operator=(const PLAYER_DATA&) = delete;

  // Stores login name and password (each cut to 63 characters); null counts as empty.
  void SetLogin(const char* name, const char* password);
  const char* Name() const { return name_; }
  const char* Password() const { return password_; }
  // The network user number, set when the connection is reported; 0 before.
  void SetNetId(uint32_t id) { netId_ = id; }
  uint32_t NetId() const { return netId_; }
  // The own figure ID sent with the login acceptance; 0 before.
  void SetFigureId(int32_t id) { figureId_ = id; }
  int32_t FigureId() const { return figureId_; }

  // Hobby 0..3; 0 for another index.
  int32_t Hobby(int index) const;
  // Stores hobby 0..3 as a 16-bit value; false (nothing stored) for another index.
  bool SetHobby(int index, int32_t value);
  // Stat 0..4; 0 for another index.
  int32_t Stat(int index) const;
  // Stores stat 0..4 as a 16-bit value; false (nothing stored) for another index.
  bool SetStat(int index, int32_t value);

  // Number and type of the held item; both kPlayerNoItem when nothing is held.
  int32_t HeldItem() const { return heldItem_; }
  int32_t HeldItemType() const { return heldItemType_; }
  bool HoldsItem() const { return heldItem_ != kPlayerNoItem; }
  // The own figure holds item `number` of `type` from now on.
  void HoldItem(int32_t number, int32_t type);
  // Nothing is held any more.
  void ClearHeldItem();

  // Stores the home town (cut to 63 characters); null counts as empty.
  void SetHomeTown(const char* town);
  const char* HomeTown() const { return homeTown_; }

 private:
  char name_[kPlayerTextWidth] = {};
  char password_[kPlayerTextWidth] = {};
  uint32_t netId_ = 0;
  int32_t figureId_ = 0;
  int32_t hobbies_[kPlayerHobbies] = {};
  int32_t stats_[kPlayerStats] = {};
  int32_t heldItem_ = kPlayerNoItem;
  int32_t heldItemType_ = kPlayerNoItem;
  char homeTown_[kPlayerTextWidth] = {};
};

// What the registration pages collected for a first login; every part zero when absent.
struct REGISTRATION_DATA {
  int16_t look[7] = {};     // 1 hair, 2 left arm, 3 right arm, 4 body, 6 sex (1 or 2); 0 and 5 unused
  int16_t hobbies[5] = {};  // 1..4 the chosen hobbies; 0 unused
  char person[100] = {};    // home town from 0 (up to 33 bytes), e-mail address from 33
};

// Index of each part in REGISTRATION_DATA::look and the place of the e-mail address in `person`.
enum REGISTRATION_LOOK : int { REG_LOOK_HAIR = 1, REG_LOOK_ARMLEFT = 2, REG_LOOK_ARMRIGHT = 3, REG_LOOK_BODY = 4, REG_LOOK_SEX = 6 };
inline constexpr int kRegistrationTownWidth = 33;
