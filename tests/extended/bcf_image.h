// Test helper: the bytes of a BCF container of the given entries, in order, made by the builder.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/extended/src/fcf_write.h"

inline std::string BcfImage(const std::vector<std::string>& entries) {
  std::vector<const void*> data;
  std::vector<uint32_t> sizes;
  for (const std::string& entry : entries) {
    data.push_back(entry.data());
    sizes.push_back(static_cast<uint32_t>(entry.size()));
  }
  uint32_t length = 0;
  void* image = FCF_BuildBCF(data.data(), sizes.data(), static_cast<int32_t>(entries.size()), &length);
  EXPECT_NE(nullptr, image);
  if (!image) return {};
  std::string bytes(static_cast<const char*>(image), length);
  BL_DebugFreeMem(image);
  return bytes;
}
