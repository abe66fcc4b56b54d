// The update client's network API.
#include "parcelo_client/client/src/client_netapi.h"

#include "engine/common/src/base/log.h"
#include "engine/net/src/netrecords.h"
#include "parcelo_client/client/src/client.h"

// The client goes to the base as its event receiver and is also kept here, because the two file
// callbacks below call it directly.
NETAPI::NETAPI(CLIENT* client) : NETAPI_CLIENT(client), client_(client) {}

void NETAPI::CLI_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) {
  Log(LOG_INFO, "NETAPI: CLI_DataReceived.");
  NETAPI_CLIENT::CLI_DataReceived(receiver, sender, data, length);
}

// Only the file's name is passed on; CLIENT::OnFileReceived copies it before storing it, so the
// view need not outlive this call.
void NETAPI::CLI_FileReceived(uint32_t, uint32_t, const NET_FILEVIEW* file) { client_->OnFileReceived(file->name); }

// The sender's id is passed on because the client's failure line names it.
void NETAPI::CLI_FileReceiveFailed(uint32_t, uint32_t sender, const NET_FILEVIEW* file) {
  client_->OnFileReceiveFailed(sender, file->name);
}
