// ACCOUNT_STORE: where the world keeps its accounts. Every change is committed before the call
// returns success, so a change the server acknowledges survives a crash. The world server talks to
// accounts only through this interface; no storage detail leaks past it.
#pragma once
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/account.h"

enum class STORE_RESULT { OK, NOT_FOUND, NAME_TAKEN, FAILED };

// The personal lists an account keeps of other accounts: the users it ignores and its friends.
enum class CONTACT_LIST { IGNORED = 0, FRIENDS = 1 };

// One entry of a personal list: the other account's key and name.
struct CONTACT {
  int64_t id = 0;
  std::string name;
};

// Where an account's figure stands: its last layer and square.
struct ACCOUNT_POSITION {
  int64_t id = 0;  // the store's key of the account
  int16_t layer = -1;
  int32_t x = 0;
  int32_t y = 0;
};

class ACCOUNT_STORE {
 public:
  virtual ~ACCOUNT_STORE() = default;

  // Looks an account up by name without regard to case.
  virtual STORE_RESULT Find(const std::string& name, ACCOUNT* account) = 0;
  // Creates `account` (its id and created time are set); NAME_TAKEN when the name exists in any case.
  virtual STORE_RESULT Create(ACCOUNT* account) = 0;
  // Writes what the world changes of an existing account (found by id): mail, town, look, hobbies,
  // stats, held item, last layer and square, last login. Name, password, status and role stay.
  virtual STORE_RESULT Update(const ACCOUNT& account) = 0;
  // Writes the last layer and square of several accounts (by id) in one transaction, so that many
  // walking users cost one commit; accounts that no longer exist are skipped.
  virtual STORE_RESULT SavePositions(const std::vector<ACCOUNT_POSITION>& positions) = 0;
  // Sets the status (ACCOUNT_BLOCKED or ACCOUNT_ACTIVE) of the account named `name`.
  virtual STORE_RESULT SetStatus(const std::string& name, int32_t status) = 0;
  // Sets the role of the account named `name`.
  virtual STORE_RESULT SetRole(const std::string& name, ACCOUNT_ROLE role) = 0;
  // Replaces the password hash of the account named `name`.
  virtual STORE_RESULT SetPasswordHash(const std::string& name, const std::string& hash) = 0;
  // Removes the account named `name`; its name is free again.
  virtual STORE_RESULT Delete(const std::string& name) = 0;
  // Every account, ordered by name.
  virtual STORE_RESULT List(std::vector<ACCOUNT>* accounts) = 0;
  // The entries of account `owner`'s list `list`, ordered by name. A deleted account leaves every list.
  virtual STORE_RESULT Contacts(int64_t owner, CONTACT_LIST list, std::vector<CONTACT>* contacts) = 0;
  // Puts account `other` on `owner`'s list `list` (already there: OK, nothing changes).
  virtual STORE_RESULT AddContact(int64_t owner, CONTACT_LIST list, int64_t other) = 0;
  // Takes account `other` off `owner`'s list `list`; NOT_FOUND when it was not there.
  virtual STORE_RESULT RemoveContact(int64_t owner, CONTACT_LIST list, int64_t other) = 0;
  // The last failure in words, for the log.
  virtual std::string LastError() const = 0;
};
