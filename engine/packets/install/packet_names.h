// The rule for the file names in a packet's file list, shared by the installer and the tool that
// builds packets: the installer writes each file under its name relative to the installation folder
// (the working directory), so a name must not be able to lead anywhere else. Names are
// Windows-style; '\' and '/' both separate folders.
#pragma once

// The update client's own folders inside the installation folder: where packets are unpacked and
// checked before they are moved into place, and where received packet files are stored. No file of
// a packet may lead into either.
constexpr const char* PACKETNAME_STAGING_FOLDER = "parcelo.stg";
constexpr const char* PACKETNAME_DOWNLOAD_FOLDER = "parcelo.dl";

// Why `name` cannot be installed safely (empty, a control character, absolute, a drive letter or
// other colon, a ".." component, naming a folder, or leading into one of the client's own folders),
// or null when it can as far as the name alone tells; links on the way are the installer's to check.
const char* PACKETNAME_Problem(const char* name);
// Why `name` cannot be the file name of a packet on the server (the rule above, and a plain name
// without folders), or null when it can.
const char* PACKETNAME_PacketFileProblem(const char* name);
