// NETUSR: the users of a driver. Every TCP connection is a user with its reader and writer
// threads; a logged-on user also has an address record with its network ID. Lock order: the
// user-list mutex before a user's mutex, never the reverse.
#pragma once
#include <cstdint>

struct MUTX;
struct DLPLIST;
struct ADDR;
struct CONDATA;
struct NET_DRIVER;
struct NET_CONNECTION;
struct NET_ADDRRECORD;

// User flags.
enum NET_USERFLAG : uint32_t {
  NET_USR_LOGGEDON = 0x01,  // the server accepted the log-on
  NET_USR_READY = 0x0E,     // both threads running
  NET_USR_OUTGOING = 0x10,  // the client's own connection to its server
  NET_USR_CREATED = 0x20,
  NET_USR_REMOVING = 0x40,  // a removal message is queued
};

struct NET_USER {
  uint32_t flags;              // NET_USERFLAG bits, under `mutex`
  MUTX* mutex;
  CONDATA* reader;
  CONDATA* writer;
  NET_CONNECTION* connection;
  int16_t slot;                // index in the user list
  NET_ADDRRECORD* address;     // while logged on, else null (main thread, under the list mutex)
};

struct NETUSR {
  MUTX* mutex;     // guards the slot list, the address system and the ID index
  DLPLIST* slots;  // one slot per possible user
  NET_DRIVER* driver;
  ADDR* addresses;
  NET_USER** byId;  // the user holding network ID i (1..idCount) at [i], else null
  uint32_t idCount;
};

// Creates the user list for `count` users; null after logging the failing step (default log).
NETUSR* InitUserList(NET_DRIVER* driver, int16_t count);
// Removes every remaining user and frees the list (driver->users becomes null).
void FreeUserList(NET_DRIVER* driver);
// Creates a user for the connection: starts both threads paused, waits up to `threadStartWait` ms
// for them to run and puts the user in a free slot. Null (logged) on failure; the connection
// stays open then and belongs to the caller.
NET_USER* InitUser(NET_DRIVER* driver, NET_CONNECTION* connection, int32_t threadStartWait);
// Closes the connection, stops both threads, frees the user and its slot. Envelopes still queued
// for the kernel no longer name the user afterwards; its queued removal messages are dropped.
void NETUSR_RemoveUser(NET_DRIVER* driver, NET_USER* user);
// Removes users until the list is empty, ending all their threads together first.
void NETUSR_RemoveAllUsers(NET_DRIVER* driver);
// 1 when the user is still in the list, else 0.
int32_t NETUSR_IsUser(NET_DRIVER* driver, const NET_USER* user);
// The user whose address record carries `id`, or null.
NET_USER* NETUSR_FindById(NET_DRIVER* driver, uint32_t id);
// Gives the user its address record (null: none), keeping the ID index up to date; a record's ID
// must not change while a user holds it. The caller holds the list mutex.
void NETUSR_SetAddress(NETUSR* users, NET_USER* user, NET_ADDRRECORD* record);
// The user's network ID, or USR_NOID without address record.
uint32_t NETUSR_GetId(const NET_USER* user);
// Keeps network ID `id` from ever being handed to a user (an ID with a meaning of the program's
// own); 0 (also for an ID outside the list's IDs, which no user can get), or -1 when it is in use.
int16_t NETUSR_ReserveId(NET_DRIVER* driver, uint32_t id);
// Number of users in the list.
int32_t NETUSR_Count(NET_DRIVER* driver);

// Walks the list; the caller holds the list mutex. First returns the first user (null when empty)
// and sets *cursor; Next returns the user after the cursor's one.
NET_USER* NETUSR_First(NETUSR* users, int16_t* cursor);
NET_USER* NETUSR_Next(NETUSR* users, int16_t* cursor);

// Flag access under the user's mutex.
uint32_t NETUSR_Flags(NET_USER* user);
void NETUSR_AddFlags(NET_USER* user, uint32_t bits);
void NETUSR_RemoveFlags(NET_USER* user, uint32_t bits);
