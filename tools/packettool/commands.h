// The commands of packettool. Each returns the exit status: 0 done, 1 failed (reported on stderr).
#pragma once

// Builds the packet `output` from files named relative to the working directory: entry 0 their
// file list, entries 1..n the files packed with KORPACK, in the given order; signed with the
// secret key file `keyFile` unless it is null (a packet that cannot be signed is not left behind).
int PacketBuild(const char* output, int fileCount, char** files, const char* keyFile);
// PacketBuild with the file names taken from a text library of file names (the first text is a
// title, every further text names a file), as the file-list module reads it.
int PacketBuildFromList(const char* output, const char* listFile, const char* keyFile);
// Prints the file list of a packet on stdout in the file-list module's console format, then its
// signature state: none, the key id it names, or damaged.
int PacketPrint(const char* packet);
// Makes a key pair: the secret key as the new file `keyFile` that only its owner may read (an
// existing file is refused), the public key and its id printed.
int PacketKeygen(const char* keyFile);
// Prints the public key and key id of the secret key file `keyFile`.
int PacketPublicKey(const char* keyFile);
// Signs the packet in place with the secret key file `keyFile`.
int PacketSign(const char* packet, const char* keyFile);
// Checks the packet's signature against the public keys (base64); 0 when one of them verifies it.
int PacketVerify(const char* packet, int keyCount, char** keys);
// Restores the files of a packet under `directory`, each checked against the size and CRC-32 of its
// file-list entry. Nothing is written unless every file of the packet checks out.
int PacketUnpack(const char* packet, const char* directory);
// Writes the packet server's packet-list configuration `output` for the packets described by the
// arguments: packet files, each optionally preceded by --comment TEXT, --date TEXT and --unavailable.
int PacketConfig(const char* output, int argCount, char** args);
