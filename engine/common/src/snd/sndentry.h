// SNDENTRY: a sample entry of a sound library, which is also the layout of a sample file.
//
// Layout (little-endian): 12 bytes identifying the producing tool (not read), bits per sample (8
// bits), channels (8 bits), samples per second (16 bits), PCM length in bytes (32 bits), then the
// PCM data. Entries sit in a BCF container that stores no sizes, so a reader is told how many bytes
// lie between the entry and the end of the container's data part.
#pragma once
#include <cstdint>

#include "engine/common/src/snd/sndpcm.h"

constexpr uint32_t SNDENTRY_HEADER_SIZE = 20;
// Field offsets inside the header.
constexpr uint32_t SNDENTRY_OFS_BITS = 12;
constexpr uint32_t SNDENTRY_OFS_CHANNELS = 13;
constexpr uint32_t SNDENTRY_OFS_RATE = 14;
constexpr uint32_t SNDENTRY_OFS_LENGTH = 16;
// The identification SNDENTRY_Build writes into bytes 0 to 11: "SNDENTRY" and format version 1.
constexpr char SNDENTRY_ID[12] = {'S', 'N', 'D', 'E', 'N', 'T', 'R', 'Y', 1, 0, 0, 0};

// Reads the entry at `entry`, of which `available` bytes may be read, into *sample (whose data then
// points into the entry). Refuses an entry shorter than its header, PCM data running past the
// available bytes, and a format or length SNDPCM_Check refuses. 0, or -1 (logged at 16).
int16_t SNDENTRY_Read(const void* entry, uint64_t available, SNDPCM_BLOCK* sample);

// Builds an entry from PCM data that SNDPCM_Check accepts: a new block of the memory manager (free it
// with BL_DebugFreeMem) with its length in *entryLength. Null on failure (logged at 16).
void* SNDENTRY_Build(const SNDPCM_BLOCK& sample, uint32_t* entryLength);
