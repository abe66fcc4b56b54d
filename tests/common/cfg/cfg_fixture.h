// Test fixture: a private scratch folder for configuration files, removed after each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/common/src/file/cfg.h"
#include "engine/platform/plat_thread.h"

class CfgFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The thread id keeps folders of test processes running side by side apart.
    folder_ = std::filesystem::temp_directory_path() / ("h3cfg_" + std::to_string(PLAT_CurrentThreadId()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    CFG_Close(config);
    std::filesystem::remove_all(folder_);
  }

  // Writes `content` byte for byte to `name` inside the scratch folder; returns the full path.
  std::string Write(const std::string& name, const std::string& content) {
    std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Writes the content and opens it as `config`; fails the test when it does not open.
  void Open(const std::string& content) {
    config = CFG_Open(Write("test.ini", content).c_str());
    ASSERT_NE(config, nullptr);
  }

  // The value as a string, or "<null>".
  std::string Get(const char* section, const char* key) const {
    const char* value = CFG_Get(config, section, key);
    return value ? value : "<null>";
  }

  std::filesystem::path folder_;
  CFG* config = nullptr;
};
