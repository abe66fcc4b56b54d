// Reading the [layers] section of world.ini.
#include "zorbelix_client/client/sharedsource/zbx_worldlayers.h"

#include <charconv>
#include <set>

#include "engine/common/src/file/cfg.h"

namespace {

// Every section error reads "[layers] key what", for example "[layers] count must be a number from
// 1 to 1000". It always returns false so that callers can return its result.
bool Fail(const std::string& key, const std::string& what, std::string* error) {
  *error = "[layers] " + key + " " + what;
  return false;
}

}  // namespace

// Only '/' counts as a separator: "maps/world.ini" gives "maps/", and "world.ini" gives "".
std::string ZBX_FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ZBX_Resolve(const std::string& folder, const char* name) {
  // With folder "maps/", "a.txt" becomes "maps/a.txt", and "/x/a.txt" stays as it is. `name` must
  // not be null, since its first char is read.
  return name[0] == '/' ? std::string(name) : folder + name;
}

bool ZBX_ReadWorldLayers(const CFG* cfg, const std::string& folder, std::vector<ZBX_LAYERDESC>* layers,
                         std::string* error) {
  const char* countText = CFG_Get(cfg, "layers", "count");
  if (!countText) return Fail("count", "must name at least one layer", error);
  long count = 0;
  // from_chars must use up the whole text, so "3x", " 3" and "+3" all fail.
  const char* end = countText + std::char_traits<char>::length(countText);
  const auto parsed = std::from_chars(countText, end, count);
  if (parsed.ec != std::errc() || parsed.ptr != end || count < 1 || count > 1000) {
    return Fail("count", "must be a number from 1 to 1000", error);
  }
  std::set<int16_t> numbers;
  // Keys run from layer_0 to layer_{count-1}; a missing key anywhere in that run fails.
  for (long i = 0; i < count; ++i) {
    const std::string key = "layer_" + std::to_string(i);
    const char* file = CFG_Get(cfg, "layers", key.c_str());
    if (!file) return Fail(key, "is missing", error);
    const std::string path = ZBX_Resolve(folder, file);
    ZBX_LAYERDESC desc;
    if (!ZBX_ReadLayerDesc(path.c_str(), &desc, error)) return false;
    if (desc.starts.empty()) {
      *error = path + ": the layer has no start square";
      return false;
    }
    if (!numbers.insert(desc.layer).second) {
      *error = path + ": layer " + std::to_string(desc.layer) + " is described twice";
      return false;
    }
    // Layers already appended stay in *layers when a later one fails, and *layers is not cleared
    // first.
    layers->push_back(std::move(desc));
  }
  return true;
}

bool ZBX_LoadWorldLayers(const std::string& path, std::vector<ZBX_LAYERDESC>* layers, std::string* error) {
  CFG* cfg = CFG_Open(path.c_str());
  if (!cfg) {
    *error = "cannot read " + path;
    return false;
  }
  const std::string folder = ZBX_FolderOf(path);
  const bool ok = ZBX_ReadWorldLayers(cfg, folder, layers, error);
  CFG_Close(cfg);
  // Errors about a layer file already begin with its path under `folder` and are not prefixed
  // again. With an empty folder, every error counts as already prefixed.
  if (!ok && error->rfind(folder, 0) != 0) *error = path + ": " + *error;
  return ok;
}
