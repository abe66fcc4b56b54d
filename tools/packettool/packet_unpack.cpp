// packettool print and unpack: the packet's file list and signature state on the console, and its
// files restored under a folder with their sizes and checksums checked.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/common/src/file/dirhelp.h"
#include "engine/common/src/pack/korpack.h"
#include "engine/common/src/pack/korpckt.h"
#include "engine/packets/install/packet_names.h"
#include "engine/packets/packetsig/packet_sig.h"
#include "tools/packettool/commands.h"
#include "tools/packettool/packet_open.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// Unpacks file `index` of the packet into `content` and checks it against its file-list entry;
// false (reported) when it cannot be unpacked or its size or CRC-32 differs.
bool UnpackChecked(const PACKET_FILE& packet, int32_t index, KORPCKT* content) {
  const FLISTE_ENTRY& entry = packet.Files().entries[index];
  const std::string name = entry.name;
  uint64_t available = 0;
  const void* block = packet.PackedFile(index, &available);
  uint32_t length = 0;
  void* data = block && available <= UINT32_MAX
                   ? KORPACK_Unpack(block, static_cast<uint32_t>(available), nullptr, 0, &length)
                   : nullptr;
  if (!data) {
    ToolEnv_Fail("cannot unpack " + name);
    return false;
  }
  content->Set(data, length);
  if (entry.size < 0 || length != static_cast<uint32_t>(entry.size)) {
    ToolEnv_Fail(name + " unpacks to " + std::to_string(length) + " bytes but the file list says " +
         std::to_string(entry.size));
    return false;
  }
  if (content->GetChecksum() != entry.crc) {
    ToolEnv_Fail(name + " has the CRC-32 " + Hex(content->GetChecksum()) + " but the file list says " + Hex(entry.crc));
    return false;
  }
  return true;
}

// Checks every file of the packet without writing anything; false (reported) at the first fault.
bool CheckAll(const PACKET_FILE& packet) {
  const FLISTE_FLAT& files = packet.Files();
  for (int32_t i = 0; i < files.count; ++i) {
    if (const char* problem = PACKETNAME_Problem(files.entries[i].name)) {
      ToolEnv_Fail(std::string("refusing to restore '") + files.entries[i].name + "': " + problem);
      return false;
    }
  }
  for (int32_t i = 0; i < files.count; ++i) {
    KORPCKT content;
    if (!UnpackChecked(packet, i, &content)) return false;
  }
  return true;
}

// The host path of a packet file under `directory`, with the packet's backslashes as slashes.
std::string TargetPath(const std::string& directory, const char* name) {
  std::string path = directory + "/";
  for (const char* at = name; *at; ++at) path += *at == '\\' ? '/' : *at;
  return path;
}

// Creates the folders of `path` from the first one below `directory` on; folders that exist stay.
void MakeFolders(const std::string& directory, const std::string& path) {
  for (size_t slash = path.find('/', directory.size() + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    DIR_MakeDir(path.substr(0, slash).c_str());
  }
}

}  // namespace

int PacketPrint(const char* packetFile) {
  PACKET_FILE packet;
  if (!PacketOpen(&packet, packetFile)) return 1;
  packet.List().Print(stdout);
  uint8_t id[PKTKEY_ID_SIZE];
  char idText[PKTKEY_ID_TEXT_SIZE];
  switch (PKTSIG_ReadKeyId(packet, id)) {
    case PKTSIG_VALID:
      PKTKEY_IdText(id, idText);
      std::printf("signature: Ed25519, key id %s (check it with: packettool verify PACKET PUBLIC_KEY)\n", idText);
      break;
    case PKTSIG_UNSIGNED:
      std::printf("signature: none\n");
      break;
    default:
      std::printf("signature: damaged (the entry after the files is cut short or not in the format)\n");
      break;
  }
  return 0;
}

int PacketUnpack(const char* packetFile, const char* directory) {
  PACKET_FILE packet;
  if (!PacketOpen(&packet, packetFile) || !CheckAll(packet)) return 1;
  const FLISTE_FLAT& files = packet.Files();
  for (int32_t i = 0; i < files.count; ++i) {
    if (!ToolArgs_Distinct(TargetPath(directory, files.entries[i].name).c_str(), packetFile)) return 1;
  }
  DIR_MakeDir(directory);
  for (int32_t i = 0; i < files.count; ++i) {
    KORPCKT content;
    if (!UnpackChecked(packet, i, &content)) return 1;
    const std::string path = TargetPath(directory, files.entries[i].name);
    MakeFolders(directory, path);
    if (content.SaveToFile(path.c_str()) != 0) {
      return ToolEnv_Fail("cannot write " + path);
    }
    std::printf("restored %s (%lu bytes)\n", files.entries[i].name, static_cast<unsigned long>(content.GetSize()));
  }
  std::printf("%d files restored under %s\n", static_cast<int>(files.count), directory);
  return 0;
}
