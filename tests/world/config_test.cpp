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
