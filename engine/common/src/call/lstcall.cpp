// The call table: registration, removal, blocking and the dispatch pass.
#include "engine/common/src/call/lstcall.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"

namespace {

// Frees a call record that is no longer in the table, with its user data when asked.
void FreeCall(call_item* call, bool freeData) {
  if (freeData && call->userData) BL_DebugFreeMem(call->userData);
  delete call;
}

// Index of the entry holding `call`, or -1. Caller holds the lock.
int32_t EntryOf(const call_ctrl* control, const call_item* call) {
  for (int32_t index = 0; index < control->inUse; ++index) {
    if (control->calls[index] == call) return index;
  }
  return -1;
}

// Index of the lowest empty entry, or -1 when the table is full. Caller holds the lock.
int32_t FreeEntry(const call_ctrl* control) {
  const int32_t index = EntryOf(control, nullptr);
  if (index >= 0) return index;
  return control->inUse < control->count ? control->inUse : -1;
}

// Takes the call out of entry `index` and returns its id to the pool. A running call is only
// marked; the dispatch pass running it frees it when its function returns. Caller holds the lock.
void RemoveEntry(call_ctrl* control, int32_t index, bool freeData) {
  call_item* call = control->calls[index];
  control->calls[index] = nullptr;
  while (control->inUse > 0 && !control->calls[control->inUse - 1]) --control->inUse;
  BEID_Release(control->ids, call->id);
  if (call->flags & CALL_FLAG_RUNNING) {
    call->flags |= CALL_FLAG_DETACHED | (freeData ? CALL_FLAG_FREEDATA : 0);
    return;
  }
  FreeCall(call, freeData);
}

// 1 when the call is to run in a dispatch pass for these classes. Caller holds the lock.
bool IsDue(call_item* call, uint32_t classesA, uint32_t classesB) {
  if (!call || (call->flags & (CALL_FLAG_SKIP | CALL_FLAG_RUNNING))) return false;
  if (!(call->maskB & classesB) || !(call->maskA & classesA)) return false;
  return !(call->flags & CALL_FLAG_TIMED) || call->timer.Expired();
}

// Settles a call after its function returned `result`. Caller holds the lock.
void FinishRun(call_ctrl* control, call_item* call, int32_t result) {
  call->flags &= ~CALL_FLAG_RUNNING;
  if (call->flags & CALL_FLAG_DETACHED) {
    FreeCall(call, (call->flags & CALL_FLAG_FREEDATA) != 0);
    return;
  }
  if (result == CALL_RESULT_AGAIN) return;
  if (call->flags & CALL_FLAG_ONCE) {
    RemoveEntry(control, EntryOf(control, call), true);
    return;
  }
  call->timer.Start(call->restartInterval);
}

}  // namespace

call_ctrl* CALL_Create(int16_t count, BEID* ids) {
  call_ctrl* control = BL_NEW call_ctrl{};
  if (!control) {
    LOG_Write(nullptr, LOG_ERROR, "CALL: Cannot allocate call_ctrl.");
    return nullptr;
  }
  if (MUTX_Init(&control->mutex, 0) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "CALL: Cannot creae mutex.");
    delete control;
    return nullptr;
  }
  if (count > 0) control->calls = static_cast<call_item**>(BL_GETMEM(sizeof(call_item*) * count));
  if (!control->calls) {
    LOG_Write(nullptr, LOG_ERROR, "CALL: Cannot create list.");
    MUTX_Close(&control->mutex, 0);
    delete control;
    return nullptr;
  }
  std::memset(control->calls, 0, sizeof(call_item*) * count);
  control->count = count;
  control->ids = ids;
  return control;
}

void CALL_Destroy(call_ctrl* control, int32_t freeData) {
  if (!control) return;
  MUTX_Lock(&control->mutex, 1);
  for (int32_t index = control->inUse - 1; index >= 0; --index) {
    if (control->calls[index]) RemoveEntry(control, index, freeData != 0);
  }
  MUTX_Unlock(&control->mutex);
  MUTX_Close(&control->mutex, 0);
  BL_DebugFreeMem(control->calls);
  delete control;
}

uint32_t CALL_Register(call_ctrl* control, CALL_FUNC function, void* userData, uint32_t time, uint32_t flags,
                       uint32_t maskA, uint32_t maskB) {
  if (!control || !function) return 0;
  MUTX_Lock(&control->mutex, 1);
  const int32_t index = FreeEntry(control);
  call_item* call = index >= 0 ? BL_NEW call_item{} : nullptr;
  const uint32_t id = call ? BEID_Get(control->ids) : 0;
  if (id == 0) {
    delete call;
    MUTX_Unlock(&control->mutex);
    return 0;
  }
  call->function = function;
  call->userData = userData;
  call->maskA = maskA;
  call->maskB = maskB;
  call->flags = CALL_FLAG_USED;
  call->registrationTick = TIMING_Ticks();
  if (flags & CALL_REG_TIMED) {
    call->flags |= CALL_FLAG_TIMED;
    call->timer.Start(time);
    if (flags & CALL_REG_REPEAT) {
      call->restartInterval = time;
      call->flags |= CALL_FLAG_REPEAT;
    }
  }
  call->id = id;
  if (!(flags & CALL_REG_KEEP)) call->flags |= CALL_FLAG_ONCE;
  if (!(flags & CALL_REG_UNMARKED)) call->flags |= CALL_FLAG_MARKED;
  control->calls[index] = call;
  if (index >= control->inUse) control->inUse = static_cast<int16_t>(index + 1);
  MUTX_Unlock(&control->mutex);
  return id;
}

int16_t CALL_Remove(call_ctrl* control, call_item* call, int32_t freeData) {
  if (!control || !call) return -1;
  MUTX_Lock(&control->mutex, 1);
  const int32_t index = EntryOf(control, call);
  if (index >= 0) RemoveEntry(control, index, freeData != 0);
  MUTX_Unlock(&control->mutex);
  return index >= 0 ? 0 : -1;
}

call_item* CALL_Find(call_ctrl* control, uint32_t id) {
  if (!control || id == 0) return nullptr;
  call_item* found = nullptr;
  MUTX_Lock(&control->mutex, 1);
  for (int32_t index = 0; index < control->inUse && !found; ++index) {
    if (control->calls[index] && control->calls[index]->id == id) found = control->calls[index];
  }
  MUTX_Unlock(&control->mutex);
  return found;
}

int16_t CALL_RemoveId(call_ctrl* control, uint32_t id) {
  if (!control) return -1;
  MUTX_Lock(&control->mutex, 1);  // held across find and remove so that no other thread slips in
  const int16_t result = CALL_Remove(control, CALL_Find(control, id), 1);
  MUTX_Unlock(&control->mutex);
  return result;
}

void CALL_Block(call_ctrl* control, uint32_t classesB, uint32_t classesA) {
  if (!control) return;
  MUTX_Lock(&control->mutex, 1);
  control->blockedB |= classesB;
  control->blockedA |= classesA;
  MUTX_Unlock(&control->mutex);
}

void CALL_Unblock(call_ctrl* control, uint32_t classesB, uint32_t classesA) {
  if (!control) return;
  MUTX_Lock(&control->mutex, 1);
  control->blockedB &= ~classesB;
  control->blockedA &= ~classesA;
  MUTX_Unlock(&control->mutex);
}

int32_t CALL_Dispatch(call_ctrl* control, uint32_t classesA, uint32_t classesB) {
  if (!control) return 0;
  MUTX_Lock(&control->mutex, 1);
  int32_t ran = 0;
  const bool blocked = (classesB & control->blockedB) || (classesA & control->blockedA);
  for (int32_t index = 0; !blocked && index < control->inUse; ++index) {
    call_item* call = control->calls[index];
    if (!IsDue(call, classesA, classesB)) continue;
    call->flags |= CALL_FLAG_RUNNING;  // keeps the record alive while the lock is released
    MUTX_Unlock(&control->mutex);
    const int32_t result = call->function(call->userData);
    MUTX_Lock(&control->mutex, 1);
    FinishRun(control, call, result);
    ++ran;
  }
  MUTX_Unlock(&control->mutex);
  return ran;
}

void CALL_ForEach(call_ctrl* control, CALL_VISIT visit, void* argument) {
  if (!control || !visit) return;
  MUTX_Lock(&control->mutex, 1);
  for (int32_t index = 0; index < control->inUse; ++index) {
    call_item* call = control->calls[index];
    if (call && visit(call->userData, argument) == 1 && control->calls[index] == call) {
      RemoveEntry(control, index, true);
    }
  }
  MUTX_Unlock(&control->mutex);
}
