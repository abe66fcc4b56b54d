// The user list: creating users with their threads, removing them, and lookups.
#include "engine/net/src/netusr.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/base/src/mutx.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/dlplist.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/misc/beid.h"
#include "engine/common/src/net/netsock.h"
#include "engine/common/src/os/besig.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/netaddrsys.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"

namespace {
// Null checks let it run after any step of InitUserList. It does not free the address system,
// which is why the caller frees that itself before calling it.
void FailList(NETUSR* list, const char* text) {
  LOG_Write(nullptr, LOG_ERROR, text);
  if (list->mutex) MUTX_Destroy(list->mutex);
  if (list->slots) DLPLIST_Destroy(list->slots);
  if (list->byId) BL_DebugFreeMem(list->byId);
  delete list;
}

// The ID index entry of `id`, or null when the ID lies outside the list's own IDs (a client
// holds the ID its server handed out, which may be any).
NET_USER** IndexEntry(NETUSR* list, uint32_t id) {
  // byId has idCount + 1 entries, so IDs index it directly and slot 0 stays unused. Example: count
  // 16 accepts IDs 1..16; 0 and 17 give null.
  return id >= 1 && id <= list->idCount ? &list->byId[id] : nullptr;
}

// Stops both threads of a user that never got into the list.
void StopThreads(NET_DRIVER* driver, CONDATA* reader, CONDATA* writer) {
  if (reader) NETDRV_PostToThread(reader, SIG_TERMINATE);
  if (writer) NETDRV_PostToThread(writer, SIG_TERMINATE);
  NETDRV_StopReader(driver, reader);
  NETDRV_StopWriter(driver, writer);
}

// Waits until both threads have posted NET_SIG_RUNNING, at most `wait` ms; true when they have.
bool WaitRunning(CONDATA* reader, CONDATA* writer, int32_t wait) {
  const uint32_t start = TIMING_Ticks();
  bool readerRuns = false, writerRuns = false;
  for (;;) {
    // A RUNNING flag seen once is remembered, and a thread already seen is not taken from again.
    // So a flag consumed on an earlier round still counts.
    readerRuns = readerRuns || (BESIG_Take(reader->thread.signals, 1) & NET_SIG_RUNNING);
    writerRuns = writerRuns || (BESIG_Take(writer->thread.signals, 1) & NET_SIG_RUNNING);
    if (readerRuns && writerRuns) return true;
    // Unsigned subtraction keeps the elapsed time right across a tick counter wrap.
    if (TIMING_Ticks() - start >= static_cast<uint32_t>(wait)) return false;
    TIMING_Yield();
  }
}

// Called as the user leaves the list, its threads ended: drops the removal messages still queued
// for it (the removal is done) and clears the user of its other queued envelopes, so that nothing
// queued names the freed record, whose address a later user may get.
void ForgetQueuedEnvelopes(MTX_QLIST* queue, const NET_USER* user) {
  MUTX_GUARD guard(queue->mutex);
  // `next` is read before the node may be removed and its envelope freed.
  for (QLIST_NODE* node = queue->head; node;) {
    QLIST_NODE* next = node->next;
    auto* envelope = static_cast<NET_ENVELOPE*>(node->data);
    if (envelope->user == user && envelope->header.type == NET_MSGTYPE_USRREMOVE) {
      MTX_QLIST_RemoveNode(queue, node);
      NET_FreeEnvelope(envelope);
    } else if (envelope->user == user) {
      envelope->user = nullptr;
    }
    node = next;
  }
}

void FreeUserRecord(NET_USER* user) {
  if (user->mutex) MUTX_Destroy(user->mutex);
  delete user;
}
}  // namespace

NETUSR* InitUserList(NET_DRIVER* driver, int16_t count) {
  NETUSR* list = BL_NEW NETUSR{};
  if (!list) {
    LOG_Write(nullptr, LOG_ERROR, "NETUSR: InitUserList: alloc usrlst failed.");
    return nullptr;
  }
  list->driver = driver;
  list->slots = DLPLIST_Create(count);
  if (!list->slots) {
    FailList(list, "NETUSR: InitUserList: PL_Init failed.");
    return nullptr;
  }
  list->mutex = MUTX_Create(0);
  if (!list->mutex) {
    FailList(list, "NETUSR: InitUserList: MUTX_Create failed.");
    return nullptr;
  }
  list->addresses = ADDRInitSystem(count);
  if (!list->addresses) {
    FailList(list, "NETUSR: InitUserList: ADDRInitSystem failed.");
    return nullptr;
  }
  list->idCount = static_cast<uint32_t>(count);
  // Sized for idCount + 1 pointers, so that byId[id] is valid for every ID from 1 to idCount.
  list->byId = static_cast<NET_USER**>(BL_GETMEM(sizeof(NET_USER*) * (list->idCount + 1)));
  if (!list->byId) {
    ADDRFreeSystem(list->addresses);
    FailList(list, "NETUSR: InitUserList: ID index failed.");
    return nullptr;
  }
  // Zeroed so that no ID names a user until NETUSR_SetAddress fills it.
  std::memset(list->byId, 0, sizeof(NET_USER*) * (list->idCount + 1));
  return list;
}

void FreeUserList(NET_DRIVER* driver) {
  NETUSR* list = driver->users;
  if (!list) return;
  // Users go first, because removing them uses the list mutex, the address system and the ID index
  // freed below.
  NETUSR_RemoveAllUsers(driver);
  ADDRFreeSystem(list->addresses);
  BL_DebugFreeMem(list->byId);
  MUTX_Destroy(list->mutex);
  DLPLIST_Destroy(list->slots);
  delete list;
  driver->users = nullptr;
}

NET_USER* InitUser(NET_DRIVER* driver, NET_CONNECTION* connection, int32_t threadStartWait) {
  LOG_Write(driver->netLog, LOG_INFO, "InitUser: Creating New user...");
  NET_USER* user = BL_NEW NET_USER{};
  if (!user) return nullptr;
  user->mutex = MUTX_Create(0);
  if (!user->mutex) {
    FreeUserRecord(user);
    return nullptr;
  }
  user->connection = connection;
  user->flags = NET_USR_CREATED;
  // -1 marks a user without a slot until the append below succeeds.
  user->slot = -1;
  // Both threads start paused (third argument 1). On any failure below, the connection is left
  // open for the caller.
  user->reader = NETDRV_StartReader(driver, connection, 1);
  if (!user->reader) {
    LOG_Write(driver->netLog, LOG_WARNING, "InitUser: Cannot start new reader thread.");
    FreeUserRecord(user);
    return nullptr;
  }
  user->writer = NETDRV_StartWriter(driver, connection, 1);
  if (!user->writer) {
    LOG_Write(driver->netLog, LOG_WARNING, "InitUser: Cannot start new writer thread.");
    StopThreads(driver, user->reader, nullptr);
    FreeUserRecord(user);
    return nullptr;
  }
  NETDRV_SetThreadUser(user->reader, user);
  NETDRV_SetThreadUser(user->writer, user);
  if (!WaitRunning(user->reader, user->writer, threadStartWait)) {
    LOG_Write(driver->netLog, LOG_WARNING, "InitUser: thread start failed.");
    StopThreads(driver, user->reader, user->writer);
    FreeUserRecord(user);
    return nullptr;
  }
  // Set before the user enters the list, so a thread that finds it there sees it ready.
  NETUSR_AddFlags(user, NET_USR_READY);
  {
    MUTX_GUARD guard(driver->users->mutex);
    // The append happens under the list mutex; a negative slot means it failed and is handled
    // below.
    user->slot = DLPLIST_Append(driver->users->slots, user);
  }
  if (user->slot < 0) {
    LOG_Write(driver->netLog, LOG_WARNING, "InitUser: insert list failed.");
    StopThreads(driver, user->reader, user->writer);
    FreeUserRecord(user);
    return nullptr;
  }
  LOG_Write(driver->netLog, LOG_INFO, "InitUser: New user ready.");
  return user;
}

void NETUSR_RemoveUser(NET_DRIVER* driver, NET_USER* user) {
  NETUSR* list = driver->users;
  {
    MUTX_GUARD listGuard(list->mutex);
    // The list mutex is taken before the user's mutex, which is the lock order the whole list
    // keeps.
    MUTX_Lock(user->mutex, 1);
    // With these flags cleared, WatchConnections (which checks them under the same mutexes) no
    // longer reports this user's reader.
    user->flags &= ~(NET_USR_LOGGEDON | NET_USR_OUTGOING);
    // Waking a reader blocked in a receive first lets both threads end without the full wait; the
    // connection itself is freed only once neither thread can touch it any more.
    NET_Shutdown(user->connection);
    NETDRV_PostToThread(user->reader, SIG_TERMINATE);
    NETDRV_PostToThread(user->writer, SIG_TERMINATE);
    const int16_t readerStopped = NETDRV_StopReader(driver, user->reader);
    const int16_t writerStopped = NETDRV_StopWriter(driver, user->writer);
    // The connection is closed only when both threads reported stopped; otherwise it stays open.
    if (readerStopped == 0 && writerStopped == 0) NET_Close(user->connection);
    MUTX_Unlock(user->mutex);
    MUTX_Destroy(user->mutex);
    // This runs only after the threads have been stopped, so neither can queue a new envelope
    // naming the user.
    ForgetQueuedEnvelopes(driver->readQueue, user);
    if (user->address) {
      NET_USER** entry = IndexEntry(list, user->address->id);
      // The entry is cleared only while it names this user, so an entry that already names another
      // user stays.
      if (entry && *entry == user) *entry = nullptr;
    }
    DLPLIST_Remove(list->slots, user->slot, 1);
  }
  LOG_Write(driver->netLog, LOG_INFO, "NETUSR_RemoveUser: User removed.");
}

void NETUSR_RemoveAllUsers(NET_DRIVER* driver) {
  NETUSR* list = driver->users;
  {
    // End every connection's threads together, so that each removal below finds them finished.
    MUTX_GUARD guard(list->mutex);
    // This first pass only signals; the removals below then find threads that ended at the same
    // time.
    int16_t cursor;
    for (NET_USER* user = NETUSR_First(list, &cursor); user; user = NETUSR_Next(list, &cursor)) {
      NET_Shutdown(user->connection);
      NETDRV_PostToThread(user->reader, SIG_TERMINATE);
      NETDRV_PostToThread(user->writer, SIG_TERMINATE);
    }
  }
  for (;;) {
    NET_USER* first;
    {
      MUTX_GUARD guard(list->mutex);
      int16_t cursor;
      // The list mutex is held only to read the head, because NETUSR_RemoveUser takes it itself.
      // Each removal drops one slot, so the loop ends when the list is empty.
      first = NETUSR_First(list, &cursor);
    }
    if (!first) break;
    NETUSR_RemoveUser(driver, first);
  }
}

int32_t NETUSR_IsUser(NET_DRIVER* driver, const NET_USER* user) {
  MUTX_GUARD guard(driver->users->mutex);
  return DLPLIST_Find(driver->users->slots, user) >= 0 ? 1 : 0;
}

NET_USER* NETUSR_FindById(NET_DRIVER* driver, uint32_t id) {
  NETUSR* list = driver->users;
  MUTX_GUARD guard(list->mutex);
  // For an ID in the index range the answer comes from the index alone, even when it is null. Only
  // IDs outside that range are searched for by address record.
  if (NET_USER** entry = IndexEntry(list, id)) return *entry;
  int16_t cursor;
  for (NET_USER* user = NETUSR_First(list, &cursor); user; user = NETUSR_Next(list, &cursor)) {
    if (user->address && user->address->id == id) return user;
  }
  return nullptr;
}

void NETUSR_SetAddress(NETUSR* users, NET_USER* user, NET_ADDRRECORD* record) {
  // The old entry is cleared only when it still names this user.
  if (user->address) {
    NET_USER** old = IndexEntry(users, user->address->id);
    if (old && *old == user) *old = nullptr;
  }
  user->address = record;
  if (!record) return;
  // An ID outside the index range changes no entry; NETUSR_FindById finds such a user by its scan.
  if (NET_USER** entry = IndexEntry(users, record->id)) *entry = user;
}

uint32_t NETUSR_GetId(const NET_USER* user) { return user->address ? user->address->id : USR_NOID; }

int16_t NETUSR_ReserveId(NET_DRIVER* driver, uint32_t id) {
  MUTX_GUARD guard(driver->users->mutex);
  // An ID outside the range is never handed out, so there is nothing to reserve and the result is
  // 0.
  if (!IndexEntry(driver->users, id)) return 0;
  return BEID_Take(driver->users->addresses->ids, id) ? 0 : -1;
}

int32_t NETUSR_Count(NET_DRIVER* driver) {
  MUTX_GUARD guard(driver->users->mutex);
  return driver->users->slots->used;
}

NET_USER* NETUSR_First(NETUSR* users, int16_t* cursor) {
  *cursor = users->slots->head;
  // A null slot at the cursor means the list is empty.
  DLPLIST_SLOT* slot = DLPLIST_Slot(users->slots, *cursor);
  return slot ? static_cast<NET_USER*>(slot->data) : nullptr;
}

NET_USER* NETUSR_Next(NETUSR* users, int16_t* cursor) {
  DLPLIST_SLOT* current = DLPLIST_Slot(users->slots, *cursor);
  // A cursor without a slot has no successor, so the walk ends.
  if (!current) return nullptr;
  *cursor = current->next;
  DLPLIST_SLOT* slot = DLPLIST_Slot(users->slots, *cursor);
  return slot ? static_cast<NET_USER*>(slot->data) : nullptr;
}

uint32_t NETUSR_Flags(NET_USER* user) {
  // Only the user's mutex is taken, so callers that hold the list mutex keep the lock order.
  MUTX_GUARD guard(user->mutex);
  return user->flags;
}

void NETUSR_AddFlags(NET_USER* user, uint32_t bits) {
  MUTX_GUARD guard(user->mutex);
  user->flags |= bits;
}

void NETUSR_RemoveFlags(NET_USER* user, uint32_t bits) {
  MUTX_GUARD guard(user->mutex);
  user->flags &= ~bits;
}
