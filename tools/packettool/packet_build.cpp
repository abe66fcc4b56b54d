// packettool build: the file list made by the file-list module as entry 0, then every file of the
// list packed with KORPACK, and with a key the signature entry.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/common/src/pack/korpack.h"
#include "engine/common/src/pack/korpckt.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/platform/plat_file.h"
#include "engine/packets/install/packet_names.h"
#include "engine/packets/filelist/fliste.h"
#include "tools/packettool/commands.h"
#include "tools/packettool/packet_sign.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"

namespace {

// Checks that a name can be installed safely; false (reported) otherwise.
bool CheckName(const char* name) {
  const char* problem = PACKETNAME_Problem(name);
  if (problem) ToolEnv_Fail(std::string("cannot put '") + name + "' into a packet: " + problem);
  return problem == nullptr;
}

// Checks that every name can be installed safely, appears once and is not the packet `output`
// itself; false (reported) otherwise.
bool CheckNames(const FLISTE_FLAT& files, const char* output) {
  std::set<std::string> seen;
  for (int32_t i = 0; i < files.count; ++i) {
    const char* name = files.entries[i].name;
    if (!CheckName(name) || !ToolArgs_Distinct(output, name)) return false;
    if (!seen.insert(name).second) {
      ToolEnv_Fail(std::string("the file '") + name + "' is named twice");
      return false;
    }
  }
  return true;
}

// Loads one file of the list and packs it into `packed`; false (reported) when it cannot be read,
// no longer matches the size and checksum the list took, or cannot be packed.
bool PackFile(const FLISTE_ENTRY& entry, KORPCKT* packed) {
  KORPCKT content;
  if (content.LoadFromFile(entry.name) != 0) {
    ToolEnv_Fail(std::string("cannot read ") + entry.name);
    return false;
  }
  if (content.GetSize() != static_cast<uint32_t>(entry.size) || content.GetChecksum() != entry.crc) {
    ToolEnv_Fail(std::string("the file ") + entry.name + " changed while the packet was built");
    return false;
  }
  uint32_t length = 0;
  void* block = KORPACK_Pack(content.GetData(), content.GetSize(), &length);
  if (!block) {
    ToolEnv_Fail(std::string("cannot pack ") + entry.name);
    return false;
  }
  packed->Set(block, length);
  return true;
}

// Writes the packet of a finished list, signed with `key` when one is given; the exit status.
int WritePacket(const FListe& list, const char* output, const PacketKey* key) {
  FLISTE_FLAT* flat = list.MakeFlat();
  if (!flat) {
    return ToolEnv_Fail("cannot copy the file list");
  }
  const int32_t count = flat->count;
  std::vector<KORPCKT> entries(static_cast<size_t>(count) + 1);
  uint32_t recordLength = 0;
  void* record = list.MakeRecord(&recordLength);
  bool ok = record != nullptr && CheckNames(*flat, output);
  if (record) entries[0].Set(record, recordLength);
  for (int32_t i = 0; ok && i < count; ++i) ok = PackFile(flat->entries[i], &entries[static_cast<size_t>(i) + 1]);
  FLISTE_FreeFlat(flat);
  if (!ok) return 1;

  std::vector<const void*> data;
  std::vector<uint32_t> sizes;
  for (const KORPCKT& entry : entries) {
    data.push_back(entry.GetData());
    sizes.push_back(entry.GetSize());
  }
  uint32_t length = 0;
  KORPCKT packet;
  if (void* image = FCF_BuildBCF(data.data(), sizes.data(), static_cast<int32_t>(data.size()), &length)) {
    packet.Set(image, length);
  }
  if (!packet.IsValid() || packet.SaveToFile(output) != 0) {
    return ToolEnv_Fail(std::string("cannot write the packet ") + output);
  }
  std::printf("packet %s: %d files, %lu bytes\n", output, static_cast<int>(count), static_cast<unsigned long>(length));
  if (!key) return 0;
  const int signedStatus = PacketSignWith(output, key->secret);
  if (signedStatus != 0) PLAT_FileDelete(output);
  return signedStatus;
}

}  // namespace

int PacketBuild(const char* output, int fileCount, char** files, const char* keyFile) {
  PacketKey key;
  if (keyFile && !key.Read(keyFile)) return 1;
  FListe list;
  for (int i = 0; i < fileCount; ++i) {
    if (!CheckName(files[i])) return 1;
    if (list.AddFile(files[i]) != 0) {
      return ToolEnv_Fail(std::string("cannot add ") + files[i] + " to the file list");
    }
  }
  return WritePacket(list, output, keyFile ? &key : nullptr);
}

int PacketBuildFromList(const char* output, const char* listFile, const char* keyFile) {
  if (!ToolArgs_Distinct(output, listFile)) return 1;
  PacketKey key;
  if (keyFile && !key.Read(keyFile)) return 1;
  FListe list;
  if (list.BuildFromTextLibrary(listFile) != 0) {
    return ToolEnv_Fail(std::string("cannot build the file list from ") + listFile);
  }
  return WritePacket(list, output, keyFile ? &key : nullptr);
}
