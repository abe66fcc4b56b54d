// WORLD_CONFIG: the world server's settings from "world.ini" (UTF-8; see docs/world-server.md).
//
//   [server]  port, bind, database (a file name, or a postgresql:// address), control (the control
//             socket), max_users (1..250), min_version, min_patch, greeting,
//             password_cost (minimum, interactive, moderate), type_ini, hobby_count,
//             queue_limit_kib (what may wait for one connection before it is dropped)
//             position_save_seconds (1..30)
//   [rates]   chat_lines, moves (each per 10 s), bad_messages (before a disconnect), mute_seconds
//   [layers]  count, layer_N (the layer description file of layer index N)
//   [music]   count, title_N
//   [cluster] node, nats, layers, login_lease_seconds (absent: the server runs alone)
// Paths are taken relative to the folder of world.ini.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "servers/zorbelix_server/accounts/password.h"
#include "zorbelix_client/client/sharedsource/zbx_layerdesc.h"

struct WORLD_LIMITS {
  int16_t hairMax = 6;
  int16_t armLeftMax = 4;
  int16_t armRightMax = 4;
  int16_t bodyMax = 6;
  int32_t hobbyCount = 40;  // hobbies are numbered 0..hobbyCount-1
};

struct WORLD_RATES {
  int32_t chatLines = 8;     // per 10 seconds
  int32_t moves = 30;        // per 10 seconds
  int32_t badMessages = 20;  // bad messages before the user is disconnected
  int32_t muteSeconds = 60;  // mute after a chat flood
};

// A node of a cluster of world servers that share their accounts in PostgreSQL and tell each
// other through NATS what happens on the layers (docs/world-server.md, "Running as a cluster").
struct CLUSTER_CONFIG {
  bool enabled = false;                        // a [cluster] section names this node
  std::string node;                            // unique in the cluster: 1 to 32 of A-Z a-z 0-9 _ -
  std::string nats = "nats://127.0.0.1:4222";  // the NATS server (several: comma-separated)
  std::vector<int16_t> ownedLayers;            // the layers whose items and events this node holds
  int32_t leaseSeconds = 15;                   // a dead node's logins are free again after this
};

struct WORLD_CONFIG {
  uint16_t port = 7072;
  uint8_t bind[4] = {127, 0, 0, 1};
  std::string database = "world.db";  // an SQLite file, or a PostgreSQL address (postgresql://...)
  std::string control;                // the control socket; "" for the default (CONTROL_PathFor)
  int32_t maxUsers = 100;
  int16_t minVersion = 0;
  int16_t minPatch = 0;
  std::string greeting = "Willkommen!";  // Windows-1252, at most 33 characters
  PASSWORD_COST passwordCost = PASSWORD_COST::INTERACTIVE;
  uint32_t queueLimitKiB = 4096;  // a connection whose messages waiting to be sent pass this is dropped
  int32_t positionSaveSeconds = 30;  // walking is saved at least this often
  WORLD_LIMITS limits;
  WORLD_RATES rates;
  std::vector<ZBX_LAYERDESC> layers;
  std::vector<std::string> music;  // Windows-1252 titles, at most 4 offered at once
  CLUSTER_CONFIG cluster;
};

// True when `name` may name a cluster node (it becomes part of NATS subjects and log lines).
bool CLUSTER_NodeNameValid(const std::string& name);
// False (with the reason) when a cluster node is to keep its accounts anywhere but in PostgreSQL:
// the nodes share the accounts and the logins.
bool CLUSTER_CheckStore(const WORLD_CONFIG& config, std::string* error);

// Reads `path` and every layer it names into `config`; false with the file and the reason in
// *error (a missing or invalid key, an unreadable layer, two layers with one number).
bool WORLD_LoadConfig(const std::string& path, WORLD_CONFIG* config, std::string* error);
