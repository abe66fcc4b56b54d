// world.ini: the [server] settings are read and checked, each refusal names its key.
#include <gtest/gtest.h>

#include <string>

#include "servers/zorbelix_server/world/world_config.h"
#include "tests/world/world_harness.h"

using worldtest::WorldFolder;

TEST(WorldConfig, ServerSettingsAreReadAndValuesOutOfRangeAreRefusedByKey) {
  {
    WorldFolder folder("queue_limit_kib=128\nposition_save_seconds=5\n");
    WORLD_CONFIG config;
    std::string error;
    ASSERT_TRUE(WORLD_LoadConfig(folder.Config(), &config, &error)) << error;
    EXPECT_EQ(config.queueLimitKiB, 128u);
    EXPECT_EQ(config.positionSaveSeconds, 5);
  }
  const struct {
    const char* setting;
    const char* key;
  } refused[] = {
      {"queue_limit_kib=1\n", "queue_limit_kib"},
      {"position_save_seconds=0\n", "position_save_seconds"},
      {"position_save_seconds=31\n", "position_save_seconds"},
  };
  for (const auto& row : refused) {
    WorldFolder folder(row.setting);
    WORLD_CONFIG config;
    std::string error;
    EXPECT_FALSE(WORLD_LoadConfig(folder.Config(), &config, &error)) << row.setting;
    EXPECT_NE(error.find(std::string("[server] ") + row.key), std::string::npos) << error;
  }
}

namespace {

constexpr const char* kPostgres = "database=postgresql://zorbelix@127.0.0.1/zorbelix\n";

}  // namespace

// Without a [cluster] section the world loads as a single server; with one, node, nats, layers and
// login_lease_seconds are all taken from it.
TEST(WorldConfig, ClusterSectionIsReadOnlyWhenPresent) {
  {
    WorldFolder alone;
    WORLD_CONFIG config;
    std::string error;
    ASSERT_TRUE(WORLD_LoadConfig(alone.Config(), &config, &error)) << error;
    EXPECT_FALSE(config.cluster.enabled);
  }
  WorldFolder folder(std::string(kPostgres) +
                     "[cluster]\nnode=node-b_2\nnats=nats://10.0.0.5:4223\nlayers=1, 0\nlogin_lease_seconds=5\n");
  WORLD_CONFIG config;
  std::string error;
  ASSERT_TRUE(WORLD_LoadConfig(folder.Config(), &config, &error)) << error;
  EXPECT_TRUE(config.cluster.enabled);
  EXPECT_EQ(config.cluster.node, "node-b_2");
  EXPECT_EQ(config.cluster.nats, "nats://10.0.0.5:4223");
  EXPECT_EQ(config.cluster.ownedLayers, (std::vector<int16_t>{1, 0}));
  EXPECT_EQ(config.cluster.leaseSeconds, 5);
  // The rest of world.ini is read as without the section.
  EXPECT_EQ(config.layers.size(), 2u);
}

// Each row breaks one rule; the loader must refuse it, and its error must contain the expected
// text.
TEST(WorldConfig, ClusterSectionErrorsNameTheKeyAndTheReason) {
  const struct {
    std::string settings;
    const char* expected;
  } refused[] = {
      {std::string(kPostgres) + "[cluster]\nnats=nats://127.0.0.1:4222\n", "[cluster] node is missing"},
      {std::string(kPostgres) + "[cluster]\nnode=a.b\n", "[cluster] node must be 1 to 32"},
      {std::string(kPostgres) + "[cluster]\nnode=" + std::string(33, 'n') + "\n", "[cluster] node must be 1 to 32"},
      {std::string(kPostgres) + "[cluster]\nnode=a\nnats=127.0.0.1:4222\n", "[cluster] nats must be a NATS address"},
      {std::string(kPostgres) + "[cluster]\nnode=a\nlayers=0, 7\n", "names layer 7, which the world does not have"},
      {std::string(kPostgres) + "[cluster]\nnode=a\nlayers=0, 0\n", "names layer 0 twice"},
      {std::string(kPostgres) + "[cluster]\nnode=a\nlayers=0;1\n", "must list layer numbers"},
      {std::string(kPostgres) + "[cluster]\nnode=a\nlogin_lease_seconds=1\n", "[cluster] login_lease_seconds"},
      {"[cluster]\nnode=a\n", "[cluster] needs the accounts in PostgreSQL"},
  };
  // The rows show the limits: a node name of 33 characters or one with a dot is refused, a nats
  // address needs its scheme, a layer list may not repeat a number, name an unknown layer or use
  // another separator, a lease of 1 second is refused where 5 passes, and [cluster] is refused
  // without the PostgreSQL database line.
  for (const auto& row : refused) {
    WorldFolder folder(row.settings);
    WORLD_CONFIG config;
    std::string error;
    EXPECT_FALSE(WORLD_LoadConfig(folder.Config(), &config, &error)) << row.settings;
    // A substring match, so each expected text need only be part of the full message.
    EXPECT_NE(error.find(row.expected), std::string::npos) << error;
  }
}
