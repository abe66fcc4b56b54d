// The server's user log ("USERLOG.TXT", level 4): log-ins, log-outs, time-outs and alive lines.
#pragma once

struct NET_DRIVER;
struct NET_USER;

// "- LOGIN   " connection time, address, user name.
void KRNL_UserLogLogin(NET_DRIVER* driver, NET_USER* user);
// "- LOGOUT  " now, address, time online and the bytes and envelopes received and sent.
void KRNL_UserLogLogout(NET_DRIVER* driver, NET_USER* user);
// "- TIMEOUT " now, address and the time of the last envelope received.
void KRNL_UserLogTimeout(NET_DRIVER* driver, NET_USER* user);
// "- ALIVE   " now and the number of users in the list.
void KRNL_UserLogAlive(NET_DRIVER* driver);
