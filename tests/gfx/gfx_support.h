// Helpers of the graphics tests: a log that collects its lines, a scratch folder, surfaces filled
// from and read back as pixel tables, and a blank graphic object to draw on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/platform/plat_surface.h"

// The default log while it exists; collects every message text.
class CollectedLog {
 public:
  CollectedLog() {
    Lines().clear();
    log_ = LOG_Create(0, LOG_OUT_CALLBACK, nullptr);
    LOG_SetCallback(log_, &Collect);
    LOG_SetDefault(log_);
  }
  ~CollectedLog() { LOG_Close(log_); }
  CollectedLog(const CollectedLog&) = delete;
  CollectedLog& operator=(const CollectedLog&) = delete;
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static bool Has(const std::string& line) {
    for (const auto& l : Lines()) {
      if (l == line) return true;
    }
    return false;
  }

 private:
  static int16_t Collect(const char* text) {
    Lines().emplace_back(text);
    return 0;
  }
  LOG* log_;
};

// A folder below the temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("gfx-" + std::string(info ? info->name() : "test") + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Pixel (x, y) of a surface.
inline uint16_t PixelOf(const PLAT_Surface* surface, int32_t x, int32_t y) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(surface->pixels) + y * surface->pitch)[x];
}

// Writes rows of pixels into a surface from (0, 0).
inline void FillRows(PLAT_Surface* surface, const std::vector<std::vector<uint16_t>>& rows) {
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x] = rows[y][x];
    }
  }
}

// All pixels of a surface, row by row.
inline std::vector<std::vector<uint16_t>> RowsOf(const PLAT_Surface* surface) {
  std::vector<std::vector<uint16_t>> rows(surface->height, std::vector<uint16_t>(surface->width));
  for (int32_t y = 0; y < surface->height; ++y) {
    for (int32_t x = 0; x < surface->width; ++x) rows[y][x] = PixelOf(surface, x, y);
  }
  return rows;
}

// A blank graphic object of its own, released at the end.
class Canvas {
 public:
  Canvas(int16_t width, int16_t height) {
    GFXOBJ16_Init(&object);
    EXPECT_EQ(GFXOBJ16_Create(&object, 0, 0, width, height, 0), 0);
  }
  ~Canvas() { GFXOBJ16_Clear(&object); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // Pixel (x, y).
  uint16_t At(int32_t x, int32_t y) const { return PixelOf(object.surface, x, y); }
  // The rows as text: '.' black, '#' the given ink, 'o' any other value.
  std::vector<std::string> Picture(uint16_t ink) const {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < object.height; ++y) {
      std::string row;
      for (int32_t x = 0; x < object.width; ++x) {
        const uint16_t pixel = At(x, y);
        row += pixel == 0 ? '.' : pixel == ink ? '#' : 'o';
      }
      rows.push_back(row);
    }
    return rows;
  }

  GFXOBJ16 object;
};
