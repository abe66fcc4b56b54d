// Id pools: handing out, returning, range checks and saving and loading the state bytes.
#include <gtest/gtest.h>

#include <string>

#include "engine/common/src/misc/beid.h"
#include "tests/common/file/scratch_dir.h"
#include "tests/common/log/log_capture.h"

namespace {

// A pool created for 3 ids has length 4: one state byte per id plus byte 0. Get hands out the
// lowest free id and returns 0 once all are taken; a released id is handed out again before any
// higher one.
TEST(Beid, HandsOutLowestFreeIdAndZeroWhenFull) {
  BEID* pool = BEID_Create(3);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->length, 4u);
  EXPECT_EQ(BEID_Get(pool), 1u);
  EXPECT_EQ(BEID_Get(pool), 2u);
  EXPECT_EQ(BEID_Get(pool), 3u);
  EXPECT_EQ(BEID_Get(pool), 0u);
  BEID_Release(pool, 2);
  EXPECT_EQ(BEID_IsFree(pool, 2), 1);
  EXPECT_EQ(BEID_IsFree(pool, 3), 0);
  EXPECT_EQ(BEID_Get(pool), 2u);
  EXPECT_EQ(BEID_Get(pool), 0u);
  BEID_Destroy(pool);
}

TEST(Beid, OutOfRangeIdsAreIgnored) {
  BEID* pool = BEID_Create(3);
  ASSERT_NE(pool, nullptr);
  // Takes ids until Get returns 0, so every valid id is in use before the out-of-range calls.
  while (BEID_Get(pool) != 0) {
  }
  const uint32_t ignored[] = {0, 4, 1000, 0xFFFFFFFFu};  // 4 equals the length
  for (uint32_t id : ignored) {
    BEID_Release(pool, id);
    EXPECT_EQ(BEID_IsValid(pool, id), 0) << id;
    EXPECT_EQ(BEID_IsFree(pool, id), id == 0 ? 1 : 0) << id;  // byte 0 is free but never handed out
  }
  EXPECT_EQ(BEID_Get(pool), 0u);  // still full
  for (uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(BEID_IsValid(pool, id), 1) << id;
  BEID_Destroy(pool);
}

// A pool for 0 ids hands out nothing; a negative count makes creation return null.
TEST(Beid, EmptyAndNegativePools) {
  BEID* empty = BEID_Create(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(BEID_Get(empty), 0u);
  BEID_Destroy(empty);
  EXPECT_EQ(BEID_Create(-1), nullptr);
}

// LogCapture installs itself as the default log, so BEID_Load's messages are collected in its
// lines.
class BeidFile : public ::testing::Test {
 protected:
  ScratchDir scratch;
  LogCapture capture;
};

TEST_F(BeidFile, SaveAndLoadRoundTrip) {
  const std::string file = scratch.File("ids.bin");
  BEID* saved = BEID_Create(5);
  ASSERT_NE(saved, nullptr);
  for (int i = 0; i < 4; ++i) BEID_Get(saved);
  BEID_Release(saved, 2);
  ASSERT_EQ(BEID_Save(saved, file.c_str()), 0);
  // The file holds one byte per state, 6 for 5 ids. Taken ids 1, 3 and 4 read 2, while byte 0,
  // released id 2 and unused id 5 read 1.
  EXPECT_EQ(ScratchDir::Read(file), std::string("\x01\x02\x01\x02\x02\x01"));

  BEID* loaded = BEID_Create(5);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(BEID_Load(loaded, file.c_str()), 0);
  // Loading restores the saved states, so the loaded pool hands out 2 and then 5, the only free
  // ids.
  EXPECT_EQ(BEID_Get(loaded), 2u);
  EXPECT_EQ(BEID_Get(loaded), 5u);
  EXPECT_EQ(BEID_Get(loaded), 0u);
  BEID_Destroy(loaded);
  BEID_Destroy(saved);
}

TEST_F(BeidFile, BadFilesAreRefusedAndLeaveThePoolUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;  // contents written, or "<none>" for a missing file
    std::string message;
  };
  const std::string mismatch = "BEID_Load: The file's length does not match the pool.";
  const Case cases[] = {
      {"short", std::string("\x01\x02\x01", 3), mismatch},
      {"long", std::string("\x01\x02\x01\x02\x02", 5), mismatch},
      {"empty", std::string(), mismatch},
      {"badstate", std::string("\x01\x02\x00\x01", 4), "BEID_Load: The file holds no valid id states."},
      {"missing", "<none>", "BEID_Load: Cannot read the file."},
  };
  for (const Case& c : cases) {
    const std::string file = scratch.File(c.name);
    if (c.bytes != "<none>") ScratchDir::Write(file, c.bytes);
    BEID* pool = BEID_Create(3);
    ASSERT_NE(pool, nullptr);
    // One Get makes the state differ from a fresh pool, so any change made by a failed load would
    // show.
    BEID_Get(pool);
    // Clearing first makes back() the message of this load.
    LogCapture::Lines().clear();
    EXPECT_EQ(BEID_Load(pool, file.c_str()), -1) << c.name;
    ASSERT_FALSE(LogCapture::Lines().empty()) << c.name;
    EXPECT_EQ(LogCapture::Lines().back(), c.message) << c.name;
    const std::string state(reinterpret_cast<char*>(pool->state), 4);
    // Id 1 taken and the rest free: the state after the single Get, left untouched. "badstate" has
    // the right length but holds a 0 byte.
    EXPECT_EQ(state, std::string("\x01\x02\x01\x01", 4)) << c.name;
    BEID_Destroy(pool);
  }
}

}  // namespace
