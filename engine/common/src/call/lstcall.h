// LSTCALL: a table of registered calls, each a function with its user data, two class masks and an
// optional timer. A dispatch pass runs every call whose classes match and whose timer has expired.
// The table is guarded by its mutex, which dispatch releases while a call's function runs, so
// functions may register and remove calls.
#pragma once
#include <cstdint>

#include "engine/base/src/mutx.h"
#include "engine/common/src/misc/beid.h"
#include "engine/common/src/os/ticktimer.h"

// Registration flags of CALL_Register.
inline constexpr uint32_t CALL_REG_KEEP = 0x04;      // stay registered after running (else run once)
inline constexpr uint32_t CALL_REG_UNMARKED = 0x10;  // do not set CALL_FLAG_MARKED
inline constexpr uint32_t CALL_REG_TIMED = 0x20;     // run only when the timer of `time` ms has expired
inline constexpr uint32_t CALL_REG_REPEAT = 0x40;    // with CALL_REG_TIMED: restart the timer after each run

// Flags of a call record.
inline constexpr uint32_t CALL_FLAG_USED = 0x01;     // the record is in use
inline constexpr uint32_t CALL_FLAG_ONCE = 0x02;     // removed (with its user data) after it ran
inline constexpr uint32_t CALL_FLAG_MARKED = 0x08;   // set unless registered with CALL_REG_UNMARKED
inline constexpr uint32_t CALL_FLAG_SKIP = 0x10;     // dispatch passes over it
inline constexpr uint32_t CALL_FLAG_TIMED = 0x20;    // waits for its timer
inline constexpr uint32_t CALL_FLAG_REPEAT = 0x40;   // the timer restarts with the restart interval
inline constexpr uint32_t CALL_FLAG_RUNNING = 0x100; // its function is running in a dispatch pass
inline constexpr uint32_t CALL_FLAG_DETACHED = 0x200;  // removed while running; freed when the run ends
inline constexpr uint32_t CALL_FLAG_FREEDATA = 0x400;  // with CALL_FLAG_DETACHED: free the user data too

// A call's function result that means "not done": the call stays as it is and, its timer being
// still expired, runs again at the next dispatch.
inline constexpr int32_t CALL_RESULT_AGAIN = 2;

// Function of a call; receives the call's user data.
typedef int32_t (*CALL_FUNC)(void* userData);
// Visitor of CALL_ForEach; a result of 1 removes the call with its user data.
typedef int32_t (*CALL_VISIT)(void* userData, void* argument);

struct call_item {
  uint32_t flags;             // CALL_FLAG bits
  uint32_t reserved;          // 0
  uint32_t id;                // taken from the control's id pool
  CALL_FUNC function;
  void* userData;             // allocated through the memory manager when it is to be freed with the call
  uint32_t registrationTick;  // tick count at registration
  uint32_t restartInterval;   // ms, for repeating calls
  TICKTIMER timer;            // running for timed calls
  uint32_t maskA;             // classes A the call belongs to
  uint32_t maskB;             // classes B the call belongs to
};

struct call_ctrl {
  MUTX mutex;            // guards the table and the blocked classes
  call_item** calls;     // `count` entries, null = empty
  int16_t count;
  int16_t inUse;         // one past the highest entry holding a call: passes stop there
  uint32_t blockedA;     // dispatches asking for any of these classes A run nothing
  uint32_t blockedB;     // dispatches asking for any of these classes B run nothing
  BEID* ids;             // shared with the creator, not owned
};

// Creates a control with room for `count` calls that takes its ids from `ids`. Logs at 16 and
// returns null on failure (including a count below 1).
call_ctrl* CALL_Create(int16_t count, BEID* ids);
// Removes every call (freeing user data when `freeData` is set), then frees the control. Must not
// run while a dispatch pass of the same control is under way.
void CALL_Destroy(call_ctrl* control, int32_t freeData);
// Registers a call (CALL_REG flags; `time` in ms for timed calls); returns its id, or 0 when the
// table is full, no id is free or memory runs out (nothing is registered then).
uint32_t CALL_Register(call_ctrl* control, CALL_FUNC function, void* userData, uint32_t time, uint32_t flags,
                       uint32_t maskA, uint32_t maskB);
// Removes a registered call: returns its id, frees its user data when `freeData` is set and frees
// it; a call removed while its function runs is freed when the run ends. 0, or -1 if not registered.
int16_t CALL_Remove(call_ctrl* control, call_item* call, int32_t freeData);
// Removes the call with this id together with its user data; 0, or -1 if there is none.
int16_t CALL_RemoveId(call_ctrl* control, uint32_t id);
// The registered call with this id, or null.
call_item* CALL_Find(call_ctrl* control, uint32_t id);
// Adds `classesB` to the blocked classes B and `classesA` to the blocked classes A.
void CALL_Block(call_ctrl* control, uint32_t classesB, uint32_t classesA);
// Removes `classesB` from the blocked classes B and `classesA` from the blocked classes A.
void CALL_Unblock(call_ctrl* control, uint32_t classesB, uint32_t classesA);
// Runs every call that is not skipped or already running, whose masks meet `classesA` and
// `classesB` and whose timer (if timed) has expired; nothing when a blocked class is asked for.
// Returns the number of calls run.
int32_t CALL_Dispatch(call_ctrl* control, uint32_t classesA, uint32_t classesB);
// Calls visit(user data, argument) for every registered call, under the lock; calls for which it
// returns 1 are removed with their user data.
void CALL_ForEach(call_ctrl* control, CALL_VISIT visit, void* argument);
