// NET_IPADDRESS: an IPv4 address value with its dotted, zero-padded text form, and host lookup.
#pragma once
#include <cstddef>
#include <cstdint>

struct NET_IPADDRESS {
  int32_t set;              // 1 once an address was stored, 0 for an empty value
  uint8_t a, b, c, d;       // the address bytes in dotted order
};

// Stores the four bytes and marks the value set.
void NET_IPSet(NET_IPADDRESS* address, uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// Clears the value (all zero).
void NET_IPClear(NET_IPADDRESS* address);
// Writes "%.3d.%.3d.%.3d.%.3d" (10.0.0.1 gives 010.000.000.001) into buffer; returns buffer.
char* NET_IPFormat(const NET_IPADDRESS* address, char* buffer, size_t size);
// Formats four raw address bytes the same way; returns buffer.
char* NET_IPFormatBytes(const uint8_t bytes[4], char* buffer, size_t size);
// Stores the first IPv4 address of a host name into `address`; 0, or -1 after logging
// "GetHostByName: Host lookup failed." at level 16 on the default log.
int16_t GetHostByName(const char* hostName, NET_IPADDRESS* address);
