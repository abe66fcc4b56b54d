// Opening packets for reading.
#include "tools/packettool/packet_open.h"

#include <string>

#include "engine/common/src/base/tool_env.h"

OpenPacket::~OpenPacket() { FLISTE_FreeFlat(flat_); }

bool OpenPacket::Open(const char* path) {
  if (library_.Load(path, FCFLIB_LOAD_RAW) != 0) {
    ToolEnv_Fail(std::string("cannot load the packet ") + path);
    return false;
  }
  const void* record = library_.Get(0);
  const int64_t available = record ? library_.BytesFrom(record) : -1;
  if (available < 0 || list_.FillFromRecord(record, static_cast<uint32_t>(available)) != 0) {
    ToolEnv_Fail(std::string("the packet ") + path + " holds no readable file list");
    return false;
  }
  if (library_.Size() != list_.Count() + 1) {
    ToolEnv_Fail(std::string("the packet ") + path + " holds " + std::to_string(library_.Size() - 1) +
         " entries after its file list, which names " + std::to_string(list_.Count()) + " files");
    return false;
  }
  flat_ = list_.MakeFlat();
  if (!flat_) ToolEnv_Fail("cannot copy the file list");
  return flat_ != nullptr;
}

const void* OpenPacket::PackedFile(int32_t index, uint64_t* available) const {
  const void* block = library_.Get(index + 1);
  const int64_t bytes = block ? library_.BytesFrom(block) : -1;
  *available = bytes < 0 ? 0 : static_cast<uint64_t>(bytes);
  return bytes < 0 ? nullptr : block;
}
