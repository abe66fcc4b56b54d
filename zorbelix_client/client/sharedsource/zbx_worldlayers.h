// The layers of a world: the [layers] section of the world server's "world.ini" (count, layer_N
// naming the layer description file of layer index N, relative to the folder of world.ini), read by
// the world server and by tools that play the world's users.
#pragma once
#include <string>
#include <vector>

#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

struct CFG;

// Reads every layer that the [layers] section of the open configuration `cfg` names, resolving
// relative file names against `folder` (empty or ending in '/'), into `layers`. False with the
// reason in *error: a missing or invalid count or key, an unreadable layer, a layer without a start
// square, two layers with one number.
bool ZBX_ReadWorldLayers(const CFG* cfg, const std::string& folder, std::vector<ZBX_LAYERDESC>* layers,
                         std::string* error);
// Opens the world configuration `path` and reads its layers as ZBX_ReadWorldLayers does; the error
// names the file.
bool ZBX_LoadWorldLayers(const std::string& path, std::vector<ZBX_LAYERDESC>* layers, std::string* error);
// The folder part of `path`, ending in '/', or empty for a bare file name.
std::string ZBX_FolderOf(const std::string& path);
// `name` resolved against `folder` unless it is absolute.
std::string ZBX_Resolve(const std::string& folder, const char* name);
