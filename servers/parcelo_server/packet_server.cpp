// Answers of the packet server.
#include "servers/parcelo_server/packet_server.h"


#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/snd/le16.h"
#include "engine/modules/src/standard/version.h"
#include "engine/net/src/netfilename.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"
#include "engine/net/src/netrecords.h"
#include "engine/packets/install/parcelo.h"

namespace {


// Widens the id for printing with %lu.
unsigned long Id(uint32_t id) { return static_cast<unsigned long>(id); }

}  // namespace

void PACKET_SERVER::SRV_UserLoggedOn(uint32_t id) { LOG_Printf(nullptr, LOG_INFO, "client %lu logged on", Id(id)); }

void PACKET_SERVER::SRV_UserLoggingOff(uint32_t id) { LOG_Printf(nullptr, LOG_INFO, "client %lu logs off", Id(id)); }

void PACKET_SERVER::SRV_UserRemoved(uint32_t id) { LOG_Printf(nullptr, LOG_INFO, "client %lu removed", Id(id)); }

// Only logged; no answer is sent to the sender.
void PACKET_SERVER::SRV_FileReceiveFailed(uint32_t, uint32_t sender, const NET_FILEVIEW* file) {
  LOG_Printf(nullptr, LOG_INFO, "client %lu: upload of '%s' refused", Id(sender), file->name);
}

int16_t PACKET_SERVER::Send(uint32_t client, int16_t id, const void* body, uint32_t length) {
  uint32_t messageLength = 0;
  // The body is wrapped with the module and message id; the built message is this method's to
  // free, and it is freed whatever the send returns.
  uint8_t* message = NETPLAYMSG_Build(body, length, PARCELO_MODULE, id, &messageLength);
  if (!message) return -1;
  const int16_t result = NETAPI_SendData(USR_SERVER, client, message, messageLength);
  BL_DebugFreeMem(message);
  return result;
}

void PACKET_SERVER::SRV_DataReceived(uint32_t, uint32_t sender, const uint8_t* data, uint32_t length) {
  uint32_t bodyLength = 0;
  const uint8_t* body = NETPLAYMSG_Parse(data, length, &bodyLength);
  const int16_t module = body ? NETPLAYMSG_Module(data) : -1;
  // Module and id are read only from a message that parsed; otherwise both are -1, and the message
  // falls to the ignored branch, logged as "-1/-1".
  const int16_t id = body ? NETPLAYMSG_Id(data) : -1;
  if (module == PARCELO_MODULE && id == PARCELO_MSG_VERSION) {
    SendList(sender, body, bodyLength);
  } else if (module == PARCELO_MODULE && id == PARCELO_MSG_REQUEST) {
    SendPacket(sender, body, bodyLength);
  } else {
    LOG_Printf(nullptr, LOG_INFO, "client %lu: message %d/%d ignored", Id(sender), module, id);
  }
}

void PACKET_SERVER::SendList(uint32_t client, const uint8_t* body, uint32_t length) {
  VERSION version;
  // The version header is optional; the list is sent either way, and the header only changes the
  // log line.
  const bool hasHeader = VERSION_Parse(&version, body, length) == 0;
  uint32_t wireLength = 0;
  uint8_t* wire = PARCELO::WritePacketList(packets_->List(), &wireLength);
  // When the list cannot be written, nothing is sent, not even a refusal; only the log says so.
  const bool sent = wire && Send(client, PARCELO_MSG_LIST, wire, wireLength) == 0;
  if (wire) BL_DebugFreeMem(wire);
  if (hasHeader) {
    LOG_Printf(nullptr, LOG_INFO, "client %lu: '%s' at patch level %d: packet list %s", Id(client), version.name, version.patchLevel,
           sent ? "sent" : "not sent");
  } else {
    LOG_Printf(nullptr, LOG_INFO, "client %lu: no version header: packet list %s", Id(client), sent ? "sent" : "not sent");
  }
}

void PACKET_SERVER::SendPacket(uint32_t client, const uint8_t* body, uint32_t length) {
  // The number is read as a signed 16-bit little-endian value, so bytes 05 00 give 5 and FF FF
  // give -1; a body shorter than 2 bytes also gives -1.
  const int32_t number = length >= 2 ? static_cast<int16_t>(LE16_Get(body)) : -1;
  // The file name is asked for only for a packet the list marks as available.
  const char* fileName = packets_->IsAvailable(number) ? packets_->FileName(number) : nullptr;
  // Only a name that passes NET_IsBareFileName is sent, from the working directory; any other name
  // is refused like a missing packet.
  const bool sent = fileName && NET_IsBareFileName(fileName) && NETAPI_SendFile(USR_SERVER, client, fileName) == 0;
  LOG_Printf(nullptr, LOG_INFO, "client %lu: packet %d (%s) %s", Id(client), static_cast<int>(number), fileName ? fileName : "-",
         sent ? "sent" : "refused");
  if (sent) return;
  uint8_t refused[2];
  // The refusal echoes the requested number; -1 goes out as 0xFFFF.
  LE16_Put(refused, static_cast<uint16_t>(number));
  Send(client, PARCELO_MSG_REFUSED, refused, sizeof refused);
}
