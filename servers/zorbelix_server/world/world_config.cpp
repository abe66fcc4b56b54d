// Reading world.ini.
#include "servers/zorbelix_server/world/world_config.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/common/src/file/cfg.h"
#include "engine/platform/plat_charset.h"
#include "servers/common/server_flow.h"
#include "servers/zorbelix_server/accounts/store_open.h"
#include "zorbelix_client/client/sharedsource/zbx_messages.h"
#include "zorbelix_client/client/sharedsource/zbx_worldlayers.h"

namespace {

// Reads the settings of one open configuration; every failure names the key.
class Reader {
 public:
  // Holds the open configuration and the caller's error string, neither owned. Callers chain reads
  // with && so the first failure stops the rest and its message is the one left in *error_.
  Reader(const CFG* cfg, std::string* error) : cfg_(cfg), error_(error) {}

  // An optional number within [low, high]; false (with the error) when present but invalid.
  template <class T>
  bool Number(const char* section, const char* key, long low, long high, T* value) {
    // A missing key returns true and leaves *value at its default. The number must fill the whole
    // text, so "80x", " 80" and "+80" all fail.
    const char* text = CFG_Get(cfg_, section, key);
    if (!text) return true;
    long parsed = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto r = std::from_chars(text, end, parsed);
    // The range is checked on the long before the cast, so the cast only sees values within the
    // bounds given. For example, port = 70000 gives "[server] port must be a number from 0 to
    // 65535".
    if (r.ec != std::errc() || r.ptr != end || parsed < low || parsed > high) {
      return Fail(section, key, "must be a number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    *value = static_cast<T>(parsed);
    return true;
  }

  // An optional text converted to Windows-1252, at most `max` characters.
  bool Text(const char* section, const char* key, size_t max, std::string* value) {
    const char* text = CFG_Get(cfg_, section, key);
    if (!text) return true;
    char converted[512];
    // The limit applies to the converted length, so it counts Windows-1252 characters, not UTF-8
    // bytes. A UTF-8 "ä" takes two bytes but counts as one.
    const size_t length = PLAT_Utf8ToCp1252(text, converted, sizeof converted);
    if (length > max) return Fail(section, key, "is longer than " + std::to_string(max) + " characters");
    value->assign(converted, length);
    return true;
  }

  std::string* Error() const { return error_; }
  // Raw reads without checks. It is used where the value is parsed elsewhere or only its presence
  // matters.
  const char* Raw(const char* section, const char* key) const { return CFG_Get(cfg_, section, key); }

  bool Fail(const char* section, const std::string& key, const std::string& what) {
    *error_ = "[" + std::string(section) + "] " + key + " " + what;
    return false;
  }

 private:
  const CFG* cfg_;
  std::string* error_;
};

bool ReadServer(Reader* r, const std::string& folder, WORLD_CONFIG* c) {
  if (!r->Number("server", "port", 0, 65535, &c->port)) return false;
  if (const char* bind = r->Raw("server", "bind"); bind && !SERVER_ParseAddress(bind, c->bind)) {
    return r->Fail("server", "bind", "must be an IPv4 address a.b.c.d");
  }
  // A server address is kept as given and a file name is resolved against world.ini's folder. When
  // the key is absent, the default file name goes after the folder.
  if (const char* db = r->Raw("server", "database")) {
    c->database = ACCOUNT_IsServerAddress(db) ? std::string(db) : ZBX_Resolve(folder, db);
  } else {
    c->database = folder + c->database;
  }
  if (const char* control = r->Raw("server", "control")) c->control = ZBX_Resolve(folder, control);
  if (const char* cost = r->Raw("server", "password_cost"); cost && !PASSWORD_CostFromName(cost, &c->passwordCost)) {
    return r->Fail("server", "password_cost", "must be minimum, interactive or moderate");
  }
  // The keys are read in this order, and the first invalid one stops the rest.
  return r->Number("server", "max_users", 1, 250, &c->maxUsers) &&
         r->Number("server", "min_version", 0, 32767, &c->minVersion) &&
         r->Number("server", "min_patch", 0, 32767, &c->minPatch) &&
         r->Text("server", "greeting", kZbxGreetingWidth - 1, &c->greeting) &&
         r->Number("server", "hobby_count", 1, 1000, &c->limits.hobbyCount) &&
         r->Number("server", "queue_limit_kib", 64, 1048576, &c->queueLimitKiB) &&
         r->Number("server", "position_save_seconds", 1, 30, &c->positionSaveSeconds);
}

bool ReadRates(Reader* r, WORLD_RATES* rates) {
  return r->Number("rates", "chat_lines", 1, 1000, &rates->chatLines) &&
         r->Number("rates", "moves", 1, 1000, &rates->moves) &&
         r->Number("rates", "bad_messages", 1, 100000, &rates->badMessages) &&
         r->Number("rates", "mute_seconds", 1, 86400, &rates->muteSeconds);
}

// The highest body-part numbers from the figures' type.ini ([type_data] hair_max, arml_max, ...).
bool ReadTypes(const std::string& path, WORLD_LIMITS* limits, std::string* error) {
  // The Reader writes into the same error string. The file is closed on both outcomes before the
  // path is put in front of a failure.
  CFG* cfg = CFG_Open(path.c_str());
  if (!cfg) {
    *error = "cannot read the figure types " + path;
    return false;
  }
  Reader r(cfg, error);
  const bool ok = r.Number("type_data", "hair_max", 0, 32767, &limits->hairMax) &&
                  r.Number("type_data", "arml_max", 0, 32767, &limits->armLeftMax) &&
                  r.Number("type_data", "armr_max", 0, 32767, &limits->armRightMax) &&
                  r.Number("type_data", "body_max", 0, 32767, &limits->bodyMax);
  CFG_Close(cfg);
  if (!ok) *error = path + ": " + *error;
  return ok;
}

bool ReadMusic(Reader* r, WORLD_CONFIG* c) {
  int32_t count = 0;
  // With count = 2, title_0 and title_1 must both be present, and any title_2 is not read.
  if (!r->Number("music", "count", 0, 1000, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const std::string key = "title_" + std::to_string(i);
    std::string title;
    // Text alone would accept a missing key, so a missing title is caught here first.
    if (!r->Raw("music", key.c_str())) return r->Fail("music", key, "is missing");
    if (!r->Text("music", key.c_str(), kZbxAnswerWidth - 1, &title)) return false;
    c->music.push_back(title);
  }
  return true;
}

// "0, 2, 5": layer numbers of the world, each once; false (with the error) otherwise.
bool ReadLayerList(Reader* r, const char* text, const std::vector<ZBX_LAYERDESC>& layers, std::vector<int16_t>* out) {
  std::string list(text);
  // Commas become spaces, so "0, 2, 5", "0,2,5" and "0 2 5" all split into "0", "2" and "5". Empty
  // text yields no layers and succeeds.
  for (char& c : list) c = c == ',' ? ' ' : c;
  std::istringstream words(list);
  std::string word;
  while (words >> word) {
    int number = -1;
    const auto parsed = std::from_chars(word.data(), word.data() + word.size(), number);
    if (parsed.ec != std::errc() || parsed.ptr != word.data() + word.size()) {
      return r->Fail("cluster", "layers", "must list layer numbers separated by commas, not \"" + word + "\"");
    }
    const bool known = std::any_of(layers.begin(), layers.end(), [&](const ZBX_LAYERDESC& d) { return d.layer == number; });
    if (!known) return r->Fail("cluster", "layers", "names layer " + word + ", which the world does not have");
    // A repeat is refused, so "0, 0" fails on the second "0".
    if (std::find(out->begin(), out->end(), number) != out->end()) {
      return r->Fail("cluster", "layers", "names layer " + word + " twice");
    }
    out->push_back(static_cast<int16_t>(number));
  }
  return true;
}

// The [cluster] section; absent when none of its keys is given.
bool ReadCluster(Reader* r, WORLD_CONFIG* c) {
  CLUSTER_CONFIG& cluster = c->cluster;
  const char* node = r->Raw("cluster", "node");
  const char* nats = r->Raw("cluster", "nats");
  const char* layers = r->Raw("cluster", "layers");
  const bool lease = r->Raw("cluster", "login_lease_seconds") != nullptr;
  // Any one of the four keys makes the section count as present. From then on, node is required.
  if (!node && !nats && !layers && !lease) return true;
  if (!node) return r->Fail("cluster", "node", "is missing: every node of a cluster needs a name of its own");
  if (!CLUSTER_NodeNameValid(node)) return r->Fail("cluster", "node", "must be 1 to 32 letters, digits, '_' or '-'");
  if (nats && std::string(nats).find("://") == std::string::npos) {
    return r->Fail("cluster", "nats", "must be a NATS address such as nats://127.0.0.1:4222");
  }
  // enabled must be set before CLUSTER_CheckStore, which passes every configuration without it.
  cluster.enabled = true;
  cluster.node = node;
  if (nats) cluster.nats = nats;
  // ReadLayerList checks against c->layers, so the [layers] section must already have been read.
  return CLUSTER_CheckStore(*c, r->Error()) && (!layers || ReadLayerList(r, layers, c->layers, &cluster.ownedLayers)) &&
         r->Number("cluster", "login_lease_seconds", 3, 600, &cluster.leaseSeconds);
}

}  // namespace

bool CLUSTER_NodeNameValid(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
  });
}

bool CLUSTER_CheckStore(const WORLD_CONFIG& config, std::string* error) {
  // The check passes when clustering is off or the accounts are on a database server.
  if (!config.cluster.enabled || ACCOUNT_IsServerAddress(config.database)) return true;
  *error = "[cluster] needs the accounts in PostgreSQL (database = postgresql://...), not " + config.database;
  return false;
}

bool WORLD_LoadConfig(const std::string& path, WORLD_CONFIG* config, std::string* error) {
  *config = WORLD_CONFIG();
  CFG* cfg = CFG_Open(path.c_str());
  if (!cfg) {
    *error = "cannot read " + path;
    return false;
  }
  const std::string folder = ZBX_FolderOf(path);
  Reader r(cfg, error);
  bool ok = ReadServer(&r, folder, config) && ReadRates(&r, &config->rates) && ZBX_ReadWorldLayers(cfg, folder, &config->layers, error) &&
            ReadMusic(&r, config) && ReadCluster(&r, config);
  if (ok) {
    // type_ini is read only after everything else has succeeded, from a second file.
    if (const char* types = r.Raw("server", "type_ini")) ok = ReadTypes(ZBX_Resolve(folder, types), &config->limits, error);
  }
  CFG_Close(cfg);
  // ReadTypes' errors may already begin with a path under world.ini's folder; these are left as
  // they are. Every other error gets world.ini's path in front.
  if (!ok && error->rfind(folder, 0) != 0) *error = path + ": " + *error;
  return ok;
}
