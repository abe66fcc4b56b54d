// BEID: a pool of small integer ids handed out lowest first and returned. Id 0 is never handed
// out and stands for "none". The pool does not lock; its owners use it under their own lock.
#pragma once
#include <cstdint>

// State byte values of an id.
inline constexpr uint8_t BEID_FREE = 1;
inline constexpr uint8_t BEID_TAKEN = 2;

struct BEID {
  uint8_t* state;   // `length` bytes; byte i describes id i (byte 0 is never handed out)
  uint32_t length;  // number of ids + 1
};

// Creates a pool of ids 1..count, all free; null on failure or a negative count.
BEID* BEID_Create(int32_t count);
// Frees the state bytes and the pool (null does nothing).
void BEID_Destroy(BEID* pool);
// Takes the lowest free id and marks it taken; 0 when none is free.
uint32_t BEID_Get(BEID* pool);
// Marks one given id taken, so that it is never handed out; 1 when it was free, else 0.
int32_t BEID_Take(BEID* pool, uint32_t id);
// Returns an id to the pool; ids outside 1..length-1 are ignored.
void BEID_Release(BEID* pool, uint32_t id);
// 1 when 0 < id < length, else 0.
int32_t BEID_IsValid(const BEID* pool, uint32_t id);
// 1 when the id's state byte (id < length) says free, else 0; byte 0 always reads free.
int32_t BEID_IsFree(const BEID* pool, uint32_t id);
// Writes the `length` state bytes to the file; 0 or -1.
int16_t BEID_Save(const BEID* pool, const char* fileName);
// Reads the state bytes back from a file written by BEID_Save; the file must be exactly `length`
// bytes long and hold only free/taken bytes, else -1 and the pool is left unchanged; 0 on success.
int16_t BEID_Load(BEID* pool, const char* fileName);
