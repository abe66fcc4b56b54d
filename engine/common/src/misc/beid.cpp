// Id pool over one state byte per id.
#include "engine/common/src/misc/beid.h"

#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"

BEID* BEID_Create(int32_t count) {
  if (count < 0) return nullptr;
  BEID* pool = static_cast<BEID*>(BL_GETMEM(sizeof(BEID)));
  if (!pool) return nullptr;
  // One more byte than count, so ids run 1..count and 0 is left to mean "no id". For count 3 the
  // length is 4, and ids 1, 2 and 3 exist.
  pool->length = static_cast<uint32_t>(count) + 1;
  pool->state = static_cast<uint8_t*>(BL_GETMEM(pool->length));
  if (!pool->state) {
    BL_DebugFreeMem(pool);
    return nullptr;
  }
  std::memset(pool->state, BEID_FREE, pool->length);
  return pool;
}

void BEID_Destroy(BEID* pool) {
  if (!pool) return;
  BL_DebugFreeMem(pool->state);
  BL_DebugFreeMem(pool);
}

uint32_t BEID_Get(BEID* pool) {
  if (!pool) return 0;
  // The scan starts at id 1, so the lowest free id is handed out first; 0 is returned when every
  // id is taken.
  for (uint32_t id = 1; id < pool->length; ++id) {
    if (pool->state[id] == BEID_FREE) {
      pool->state[id] = BEID_TAKEN;
      return id;
    }
  }
  return 0;
}

int32_t BEID_Take(BEID* pool, uint32_t id) {
  // Returns 1 only when the id is in range and free. Id 0 is refused by BEID_IsValid.
  if (!BEID_IsValid(pool, id) || pool->state[id] != BEID_FREE) return 0;
  pool->state[id] = BEID_TAKEN;
  return 1;
}

void BEID_Release(BEID* pool, uint32_t id) {
  if (BEID_IsValid(pool, id)) pool->state[id] = BEID_FREE;
}

int32_t BEID_IsValid(const BEID* pool, uint32_t id) { return (pool && id > 0 && id < pool->length) ? 1 : 0; }

int32_t BEID_IsFree(const BEID* pool, uint32_t id) {
  // Unlike BEID_IsValid, this accepts id 0, whose byte is set to BEID_FREE at creation.
  return (pool && id < pool->length && pool->state[id] == BEID_FREE) ? 1 : 0;
}

int16_t BEID_Save(const BEID* pool, const char* fileName) {
  if (!pool) return -1;
  const auto length = static_cast<int32_t>(pool->length);
  // The file holds every state byte, slot 0 included, so its length equals pool->length.
  return FILE_Save(fileName, pool->state, length) == length ? 0 : -1;
}

int16_t BEID_Load(BEID* pool, const char* fileName) {
  if (!pool) return -1;
  const int32_t fileLength = LengthFile(fileName);
  if (fileLength < 0) {
    LOG_Write(nullptr, LOG_ERROR, "BEID_Load: Cannot read the file.");
    return -1;
  }
  // A file made for a pool of a different count is refused before anything is read.
  if (fileLength != static_cast<int32_t>(pool->length)) {
    LOG_Write(nullptr, LOG_ERROR, "BEID_Load: The file's length does not match the pool.");
    return -1;
  }
  // Read into a block of its own first, so that a bad file leaves the pool as it was.
  int32_t size = 0;
  auto* bytes = static_cast<uint8_t*>(FILE_Load(fileName, nullptr, 0, &size));
  if (!bytes) return -1;
  // The length is checked again on the loaded bytes, since the file may have changed after
  // LengthFile.
  int16_t result = static_cast<uint32_t>(size) == pool->length ? 0 : -1;
  for (int32_t index = 0; result == 0 && index < size; ++index) {
    // Every byte must be one of the two states; the first other value fails the load.
    if (bytes[index] != BEID_FREE && bytes[index] != BEID_TAKEN) result = -1;
  }
  if (result == 0) {
    std::memcpy(pool->state, bytes, pool->length);
  } else {
    LOG_Write(nullptr, LOG_ERROR, "BEID_Load: The file holds no valid id states.");
  }
  // The temporary block is freed on success and on failure alike.
  BL_DebugFreeMem(bytes);
  return result;
}
