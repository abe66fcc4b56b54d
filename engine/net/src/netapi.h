// NETAPI_BASE: the callback interface through which the kernel reports events to a program, and
// through which the program sends. Every event of the base class does nothing; a program derives
// its own NETAPI. Events and sends run on the program's main thread.
#pragma once
#include <cstdint>

#include "engine/net/src/netrecords.h"

struct NET_DRIVER;

class NETAPI_BASE {
 public:
  virtual ~NETAPI_BASE() = default;

  // Virtual slots in order (after the destructor). `file` describes a received file record: its
  // name (always a terminated text, empty when the record carried none) and its data.
  virtual void SRV_UserLoggedOn(uint32_t id);
  virtual void SRV_UserLoggingOff(uint32_t id);
  virtual void SRV_ConnectionLost(uint32_t id);
  virtual void SRV_UserRemoved(uint32_t id);
  virtual void SRV_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length);
  virtual void SRV_FileReceived(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file);
  virtual void SRV_FileReceiveFailed(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file);
  virtual void SRV_Tick();
  virtual void CLI_LogonAccepted(uint32_t id);
  virtual void CLI_LogoffAccepted(uint32_t id);
  virtual void CLI_ConnectionLost(uint32_t id);
  virtual void CLI_ConnectionClosed(uint32_t id);
  virtual void CLI_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length);
  virtual void CLI_FileReceived(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file);
  virtual void CLI_FileReceiveFailed(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file);
  virtual void CLI_GroupDataReceived(uint32_t receiver, uint32_t sender, uint32_t groupId, const uint8_t* data,
                                     uint32_t length);
  virtual void CLI_Tick();

  // Removes the user with the ID at once; the kernel's result, or -1 when no user has the ID.
  int16_t NETAPI_RemoveUser(uint32_t id);
  // Sends a copy of `data` as custom data; 0 or -1.
  int16_t NETAPI_SendData(uint32_t sender, uint32_t receiver, const void* data, uint32_t length);
  // Server: sends `data` as custom data to each of `count` users, all envelopes sharing one copy;
  // a non-zero `coalesceKey` replaces a receiver's still queued envelope of that key (see
  // KRNL_SendToMany). 0, or -1 when any send failed.
  int16_t NETAPI_SendDataToMany(uint32_t sender, const uint32_t* receivers, uint32_t count, const void* data,
                                uint32_t length, uint32_t coalesceKey = 0);
  // Sends a group message (group ID in front) to the server; 0 or -1.
  int16_t NETAPI_SendGroupData(uint32_t sender, uint32_t groupId, const void* data, uint32_t length);
  // Sends the file as a file record; 0 or -1.
  int16_t NETAPI_SendFile(uint32_t sender, uint32_t receiver, const char* fileName);

  // Set by the driver at start; cleared when the driver goes.
  void AttachDriver(NET_DRIVER* owner) { driver = owner; }
  void DetachDriver() { driver = nullptr; }

  NET_DRIVER* driver = nullptr;
};
