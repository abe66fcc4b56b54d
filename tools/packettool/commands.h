// The commands of packettool. Each returns the exit status: 0 done, 1 failed (reported on stderr).
#pragma once

// Builds the packet `output` from files named relative to the working directory: entry 0 their
// file list, entries 1..n the files packed with KORPACK, in the given order.
int PacketBuild(const char* output, int fileCount, char** files);
// PacketBuild with the file names taken from a text library of file names (the first text is a
// title, every further text names a file), as the file-list module reads it.
int PacketBuildFromList(const char* output, const char* listFile);
// Prints the file list of a packet on stdout in the file-list module's console format.
int PacketPrint(const char* packet);
// Restores the files of a packet under `directory`, each checked against the size and CRC-32 of its
// file-list entry. Nothing is written unless every file of the packet checks out.
int PacketUnpack(const char* packet, const char* directory);
// Writes the packet server's packet-list configuration `output` for the packets described by the
// arguments: packet files, each optionally preceded by --comment TEXT, --date TEXT and --unavailable.
int PacketConfig(const char* output, int argCount, char** args);
