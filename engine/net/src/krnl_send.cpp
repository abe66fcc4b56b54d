// Sending envelopes from the kernel.
#include "engine/net/src/krnl_send.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netfilename.h"
#include "engine/net/src/netgrp.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netpayload.h"
#include "engine/net/src/netrecords.h"
#include "engine/net/src/netusr.h"

namespace {
// The copy lives in a NET_GetPayload buffer that SendSingleMessage later takes over. The result is
// null when allocation fails.
uint8_t* Copy(const void* data, uint32_t length) {
  uint8_t* copy = NET_GetPayload(length);
  if (copy) std::memcpy(copy, data, length);
  return copy;
}

// Drops the connection of a receiver whose write queue has passed its limit: it cannot keep up.
// Logged and requested once per user.
void DropSlowReceiver(NET_DRIVER* driver, NET_USER* user) {
  if (NETUSR_Flags(user) & NET_USR_REMOVING) return;
  char text[128];
  // The ID and the limit are cast to unsigned long to match %lu, whatever their width.
  std::snprintf(text, sizeof text, "KRNL: Write queue of user %lu passed its limit of %lu bytes, connection dropped.",
                static_cast<unsigned long>(NETUSR_GetId(user)), static_cast<unsigned long>(driver->config.writeQueueLimit));
  LOG_Write(driver->netLog, LOG_WARNING, text);
  KRNL_SendUsrRemoveMessage(driver, user);
}

// Addresses the envelope and queues it on the user's writer (the queue owns it then; on failure
// it is freed); 0 or -1. A full queue drops the receiver's connection.
int16_t QueueOn(NET_DRIVER* driver, NET_USER* user, NET_ENVELOPE* envelope, uint32_t sender, uint32_t receiver,
                int32_t type) {
  // Every header field is set here, and reserved is cleared. The CRC is left as the envelope
  // already carries it.
  envelope->header.type = type;
  envelope->header.sender = sender;
  envelope->header.receiver = receiver;
  envelope->header.reserved = 0;
  envelope->user = user;
  // On success the writer's queue owns the envelope. On failure it still belongs here and is
  // freed.
  if (NETDRV_QueueForWriter(user->writer, envelope) == 0) return 0;
  NET_FreeEnvelope(envelope);
  // With a limit configured, a refused queue counts as an overflow and the receiver is dropped.
  // With a limit of 0 the failure is only logged.
  if (driver->config.writeQueueLimit != 0) {
    DropSlowReceiver(driver, user);
  } else {
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: SendSingleMessage: Cannot queue envelope.");
  }
  return -1;
}

// SendSingleMessage; a non-null `checkedCrc` is the payload's CRC-32, which the writer then keeps.
int16_t Enqueue(NET_DRIVER* driver, uint32_t sender, uint32_t receiver, NET_USER* user, int32_t type, uint8_t* payload,
                uint32_t length, const uint32_t* checkedCrc) {
  // If the envelope cannot be created, the payload is freed here, so the caller's payload is taken
  // over on every path.
  NET_ENVELOPE* envelope = NET_CreateEnvelope(payload, length);
  if (!envelope) {
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: SendSingleMessage: No Memory for envelope.");
    BL_DebugFreeMem(payload);
    return -1;
  }
  // A relayed payload keeps the CRC the reader checked, and crcKept tells the writer to keep it.
  if (checkedCrc) {
    envelope->header.crc = *checkedCrc;
    envelope->crcKept = true;
  }
  return QueueOn(driver, user, envelope, sender, receiver, type);
}

// Queues an envelope of the shared payload from `sender` for the user with ID `receiver`; 0 or -1.
int16_t EnqueueShared(NET_DRIVER* driver, NET_SHAREDPAYLOAD* shared, uint32_t sender, uint32_t receiver, NET_USER* user,
                      int32_t type, uint32_t coalesceKey) {
  // Each envelope refers to the shared payload instead of holding its own copy.
  NET_ENVELOPE* envelope = NET_CreateSharedEnvelope(shared);
  if (!envelope) {
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: SendSingleMessage: No Memory for envelope.");
    return -1;
  }
  // A coalesceKey of 0, as SendSharedToAll passes, asks for no replacement in the queue.
  envelope->coalesceKey = coalesceKey;
  return QueueOn(driver, user, envelope, sender, receiver, type);
}

// KRNL_SendToAll over one shared copy of the data.
int16_t SendSharedToAll(NET_DRIVER* driver, uint32_t sender, int32_t type, const void* data, uint32_t length) {
  // One shared copy serves every receiver. This function's reference is released after the loop,
  // once every envelope has been created from it.
  NET_SHAREDPAYLOAD* shared = NET_SharePayload(data, length);
  if (!shared) return -1;
  int16_t result = 0;
  {
    NETUSR* list = driver->users;
    // The walk runs under the user-list mutex. A failed send marks the result -1, but the
    // remaining users are still tried.
    MUTX_GUARD guard(list->mutex);
    int16_t cursor;
    for (NET_USER* user = NETUSR_First(list, &cursor); user; user = NETUSR_Next(list, &cursor)) {
      // Users without an address record are skipped, and so is the sender itself.
      if (!user->address || user->address->id == sender) continue;
      if (EnqueueShared(driver, shared, sender, user->address->id, user, type, 0) != 0) result = -1;
    }
  }
  NET_ReleaseShared(shared);
  return result;
}
}  // namespace

int16_t SendSingleMessage(NET_DRIVER* driver, uint32_t sender, uint32_t receiver, NET_USER* user, int32_t type,
                          uint8_t* payload, uint32_t length) {
  return Enqueue(driver, sender, receiver, user, type, payload, length, nullptr);
}

int16_t KRNL_SendMessage(NET_DRIVER* driver, uint32_t sender, uint32_t receiver, int32_t type, const void* data,
                         uint32_t length) {
  if (!data || length == 0) return -1;  // an empty payload cannot travel
  if (receiver == USR_ALL) {
    if (KRNL_SendToAll(driver, sender, type, data, length) != 0) {
      LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: SendSingleMessage: Send to USR_ALL failed.");
      return -1;
    }
    return 0;
  }
  // A server sends over the receiver's connection, while a client has only its own, found by its
  // ID as sender. For example, client 7 sending to user 12 queues on user 7, addressed to 12.
  const uint32_t carrier = driver->mode == NET_MODE_SERVER ? receiver : sender;
  NET_USER* user = NETUSR_FindById(driver, carrier);
  if (!user) return -1;
  // The caller keeps `data`, and SendSingleMessage takes over this copy.
  uint8_t* copy = Copy(data, length);
  if (!copy) return -1;
  return SendSingleMessage(driver, sender, receiver, user, type, copy, length);
}

int16_t KRNL_SendToAll(NET_DRIVER* driver, uint32_t sender, int32_t type, const void* data, uint32_t length) {
  if (!data || length == 0) return -1;
  return SendSharedToAll(driver, sender, type, data, length);
}

int16_t KRNL_SendToMany(NET_DRIVER* driver, uint32_t sender, const uint32_t* receivers, uint32_t count, int32_t type,
                        const void* data, uint32_t length, uint32_t coalesceKey) {
  if (!data || length == 0) return -1;  // an empty payload cannot travel
  // No receivers counts as success, and nothing is allocated.
  if (count == 0) return 0;
  NET_SHAREDPAYLOAD* shared = NET_SharePayload(data, length);
  if (!shared) return -1;
  int16_t result = 0;
  for (uint32_t i = 0; i < count; ++i) {
    NET_USER* user = NETUSR_FindById(driver, receivers[i]);
    // An unknown ID marks the result -1 without stopping the loop.
    if (!user || EnqueueShared(driver, shared, sender, receivers[i], user, type, coalesceKey) != 0) result = -1;
  }
  NET_ReleaseShared(shared);
  return result;
}

int16_t KRNL_PassOn(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  const NET_HEADER& header = envelope->header;
  if (!envelope->payload || envelope->payloadLength == 0) return -1;  // an empty payload cannot travel
  if (header.receiver == USR_ALL) {
    const uint32_t length = envelope->payloadLength;
    // USR_ALL builds one shared copy, so the incoming envelope keeps its payload.
    if (SendSharedToAll(driver, header.sender, header.type, envelope->payload, length) != 0) {
      LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: SendSingleMessage: Send to USR_ALL failed.");
      return -1;
    }
    return 0;
  }
  NET_USER* user = NETUSR_FindById(driver, header.receiver);
  if (!user) return -1;
  // The payload is detached before Enqueue, which takes it over even on failure. payloadLength is
  // cleared to match.
  uint8_t* payload = envelope->payload;
  envelope->payload = nullptr;  // the outgoing envelope owns it now
  const uint32_t length = envelope->payloadLength;
  envelope->payloadLength = 0;
  // &header.crc passes the CRC the reader checked through unchanged.
  return Enqueue(driver, header.sender, header.receiver, user, header.type, payload, length, &header.crc);
}

int16_t KRNL_SendFile(NET_DRIVER* driver, uint32_t sender, uint32_t receiver, const char* fileName) {
  char name[NET_FILENAME_SIZE];
  // A longer path is cut to NET_FILENAME_SIZE - 1 characters and is always terminated. A null name
  // becomes an empty one.
  std::strncpy(name, fileName ? fileName : "", sizeof name - 1);
  name[sizeof name - 1] = '\0';
  const int32_t fileLength = LengthFile(name);
  if (fileLength < 0) return -1;
  // The sum is computed in 64 bits, so adding the head to a large file length cannot wrap before
  // it is compared with NETDRV_MaxPayload.
  const uint64_t recordLength = static_cast<uint64_t>(fileLength) + NET_FILERECORD_HEAD;
  if (recordLength > NETDRV_MaxPayload(driver)) {
    LOG_Write(driver->netLog, LOG_ERROR, "KRNL_SendFile: File too large to send.");
    return -1;
  }
  auto* record = static_cast<uint8_t*>(BL_GETMEM(static_cast<size_t>(recordLength)));
  if (!record) return -1;
  // The receiver stores a file only under its bare name, so the record carries no folders.
  NET_WriteFileHead(record, NET_BareName(name), static_cast<uint32_t>(fileLength));
  // An empty file skips loading, and its record then holds only the head.
  if (fileLength > 0 &&
      !FILE_Load(name, record + NET_FILERECORD_HEAD, static_cast<uint32_t>(fileLength), nullptr)) {
    BL_DebugFreeMem(record);
    return -1;
  }
  const int16_t result =
      KRNL_SendMessage(driver, sender, receiver, NET_MSGTYPE_FILE, record, static_cast<uint32_t>(recordLength));
  // KRNL_SendMessage works from its own copy, so the record is freed here whatever the result.
  BL_DebugFreeMem(record);
  if (result != 0) return -1;
  char text[NET_FILENAME_SIZE + 16];
  std::snprintf(text, sizeof text, "FILE SENT: %s", name);
  LOG_Write(driver->netLog, LOG_INFO, text);
  return 0;
}

int16_t KRNL_SendGroupData(NET_DRIVER* driver, uint32_t sender, uint32_t groupId, const void* data, uint32_t length) {
  // The group ID comes first, then the data. For example, 10 bytes of data make a payload of 10 +
  // NETGRP_ID_SIZE bytes, which KRNL_DistributeGroupData splits again.
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(length + NETGRP_ID_SIZE));
  if (!payload) return -1;
  NET_PutU32(payload, groupId);
  // With length 0 only the ID is sent, and the receiving side takes that as an empty message.
  if (length > 0) std::memcpy(payload + NETGRP_ID_SIZE, data, length);
  const int16_t result =
      KRNL_SendMessage(driver, sender, USR_SERVER, NET_MSGTYPE_GROUPDATA, payload, length + NETGRP_ID_SIZE);
  // KRNL_SendMessage sends a copy, so the payload built here is freed whatever the result.
  BL_DebugFreeMem(payload);
  return result;
}
