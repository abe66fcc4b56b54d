// Distribution of received custom data, files and group messages.
#include "engine/net/src/krnl_recv.h"

#include <cstdio>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/net/src/krnl_send.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netfilename.h"
#include "engine/net/src/netgrp.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netrecords.h"

namespace {
// True only on a server, for an envelope addressed to USR_SERVER. Anything else a server receives
// belongs to another user.
bool ForServer(const NET_DRIVER* driver, const NET_ENVELOPE* envelope) {
  return driver->mode == NET_MODE_SERVER && envelope->header.receiver == USR_SERVER;
}

// Passes an envelope on unchanged, keeping its sender and receiver (its payload moves on with it);
// drops it (logged, -1) when the server refuses relaying.
int16_t Relay(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  // A refused relay drops the envelope here, and its payload stays with the caller's envelope.
  if (driver->relayRefused) {
    char text[96];
    std::snprintf(text, sizeof text, "KRNL_Relay: Relaying refused, envelope of %lu for %lu dropped.",
                  static_cast<unsigned long>(envelope->header.sender), static_cast<unsigned long>(envelope->header.receiver));
    LOG_Write(driver->netLog, LOG_WARNING, text);
    return -1;
  }
  return KRNL_PassOn(driver, envelope);
}
}  // namespace

int16_t KRNL_DistributeData(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  const NET_HEADER& header = envelope->header;
  // A client raises every data envelope, whatever its receiver; only a server sorts them.
  if (driver->mode != NET_MODE_SERVER) {
    driver->api->CLI_DataReceived(header.receiver, header.sender, envelope->payload, envelope->payloadLength);
    return 0;
  }
  // Relay may move the payload into the outgoing envelope, so nothing after this point uses it.
  if (!ForServer(driver, envelope)) return Relay(driver, envelope);
  driver->api->SRV_DataReceived(header.receiver, header.sender, envelope->payload, envelope->payloadLength);
  return 0;
}

int16_t KRNL_ReceiveFile(NET_DRIVER* driver, const uint8_t* payload, uint32_t length, NET_FILEVIEW* view) {
  *view = NET_FILEVIEW{"", nullptr, 0};
  // The view starts out empty, so each failure path hands the events a defined view. A damaged
  // record gets a name only when a NUL lies within the name field.
  if (NET_ParseFileRecord(payload, length, view) != 0) {
    // Show as much of the name as the record holds, never reading past it.
    if (payload && length >= NET_FILENAME_SIZE && std::memchr(payload, '\0', NET_FILENAME_SIZE)) {
      view->name = reinterpret_cast<const char*>(payload);
    }
    LOG_Write(driver->netLog, LOG_ERROR, "KRNL_ReceiveFile: Damaged file record.");
    return -1;
  }
  // The buffer is sized from the folder and name limits. A non-zero result from NET_DownloadPath
  // refuses the file, just as a name with folders is refused.
  char path[NET_DOWNLOAD_FOLDER_SIZE + NET_FILENAME_SIZE + 2];
  if (!NET_IsBareFileName(view->name) ||
      NET_DownloadPath(driver->downloadFolder, view->name, path, sizeof path) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "KRNL_ReceiveFile: File name refused, only a bare file name is stored.");
    return -1;
  }
  // A failed save returns -1 without logging here. KRNL_DistributeFile then raises the failed
  // event.
  if (FILE_Save(path, view->data, static_cast<int32_t>(view->dataLength)) < 0) return -1;
  char text[NET_FILENAME_SIZE + 16];
  // snprintf cuts a text that would not fit instead of writing past the buffer.
  std::snprintf(text, sizeof text, "FILE RECEIVED: %s", view->name);
  LOG_Write(driver->netLog, LOG_INFO, text);
  return 0;
}

int16_t KRNL_DistributeFile(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  const NET_HEADER& header = envelope->header;
  const bool server = driver->mode == NET_MODE_SERVER;
  // A server relays files meant for other users without storing them. Files are written only for
  // USR_SERVER on a server, and for any receiver on a client.
  if (server && !ForServer(driver, envelope)) return Relay(driver, envelope);
  NET_FILEVIEW view;
  const int16_t result = KRNL_ReceiveFile(driver, envelope->payload, envelope->payloadLength, &view);
  // Each outcome raises exactly one event, SRV_ on a server or CLI_ on a client. The failed event
  // gets the view as far as it was filled.
  if (result == 0) {
    if (server) {
      driver->api->SRV_FileReceived(header.receiver, header.sender, &view);
    } else {
      driver->api->CLI_FileReceived(header.receiver, header.sender, &view);
    }
  } else if (server) {
    driver->api->SRV_FileReceiveFailed(header.receiver, header.sender, &view);
  } else {
    driver->api->CLI_FileReceiveFailed(header.receiver, header.sender, &view);
  }
  return result;
}

int16_t KRNL_DistributeGroupData(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  // The payload starts with the group ID. A shorter payload is dropped without any event.
  if (envelope->payloadLength < NETGRP_ID_SIZE) return -1;
  const uint32_t groupId = NET_GetU32(envelope->payload);
  const uint8_t* message = envelope->payload + NETGRP_ID_SIZE;
  // The length is what follows the ID, so a payload holding only the ID gives a zero-length
  // message.
  const uint32_t length = envelope->payloadLength - NETGRP_ID_SIZE;
  if (driver->mode != NET_MODE_SERVER) {
    driver->api->CLI_GroupDataReceived(envelope->header.receiver, envelope->header.sender, groupId, message, length);
    return 0;
  }
  // A server fans the message out through its group handler as USR_SERVER, and any negative result
  // becomes -1.
  return driver->groups->SendGroupData(driver, USR_SERVER, groupId, message, length) < 0 ? -1 : 0;
}
