// The rule for the file names in a packet's file list, shared by the installer and the tool that
// builds packets: the installer writes each file under its name relative to the installation folder
// (the working directory), so a name must not be able to lead anywhere else. Names are
// Windows-style; '\' and '/' both separate folders.
#pragma once

// Why `name` cannot be installed safely (empty, a control character, absolute, a drive letter or
// other colon, a ".." component, or naming a folder), or null when it can as far as the name
// alone tells; links on the way are the installer's to check.
const char* PACKETNAME_Problem(const char* name);
