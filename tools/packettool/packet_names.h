// The rule for the file names inside a packet: the installer writes each file under its name
// relative to its working directory, so a name must not be able to lead anywhere else.
#pragma once

// Why `name` cannot be installed safely (empty, absolute, with a drive letter or colon, with a ".."
// component, or naming a folder), or null when it can.
const char* PacketName_Problem(const char* name);
