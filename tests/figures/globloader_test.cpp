// The global loader: the global libraries in their order with their messages, "gfx\type.ini", and
// body-part libraries shared by number and destroyed with their last user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "tests/gfx/gfx_support.h"
#include "tests/support/grob_blocks.h"
#include "zorbelix_client/client/src/figures/globloader.h"

namespace {

// A data folder with every library the loader reads: 8-bit libraries of `entries` 2 x 2 pictures
// (the shade library 16-bit), part libraries hair 0, 5, 6 and body 1, and a type.ini.
class LoaderData {
 public:
  // Every named library gets three identical entries, so each Size() check expects 3 and each
  // picture is 2 pixels wide.
  LoaderData() {
    for (const char* name : {"gfx/Stand.bcf", "gfx/Walk.bcf", "gfx/Mnface.bcf", "gfx/Fnface.bcf", "gfx/Jump.bcf",
                             "gfx/anim/00.bcf", "gfx/anim/01.bcf", "gfx/anim/02.bcf", "gfx/anim/03.bcf",
                             "gfx/anim/04.bcf", "gfx/items.bcf", "gfx/typen/hair/0.bcf", "gfx/typen/hair/5.bcf",
                             "gfx/typen/hair/6.bcf", "gfx/typen/body/1.bcf"}) {
      Library8(name, 3);
    }
    // The shade library is the only 16-bit one and is written from a single block.
    std::vector<std::vector<uint8_t>> shades{Block16({{0x1111, 0x1111}}, 0, 0, 0, 0)};
    EXPECT_EQ(FCF_SaveBCFBlocks(Path("gfx/shades.bcf").c_str(), shades), 0);
    // The loader reports hair_max=6 as the highest hair. All four keys are needed, as the type.ini
    // test shows.
    TypeIni("[type_data]\nhair_max=6\narml_max=3\narmr_max=3\nbody_max=5\n");
  }
  std::string Root() const { return folder.File("inst"); }
  // Creating the parent folders here lets writing and Remove work on paths whose folders do not
  // exist yet.
  std::string Path(const std::string& name) const {
    std::filesystem::path path = std::filesystem::path(Root()) / name;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
  }
  void Library8(const std::string& name, int entries) const {
    std::vector<std::vector<uint8_t>> blocks(entries, Block8({{1, 1}, {1, 0}}, {0, 0, 0, 200, 100, 50}));
    EXPECT_EQ(FCF_SaveBCFBlocks(Path(name).c_str(), blocks), 0);
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before any
  // loader reads it.
  void TypeIni(const std::string& text) const { std::ofstream(Path("gfx/type.ini")) << text; }
  void Remove(const std::string& name) const { std::filesystem::remove(Path(name)); }

 private:
  ScratchFolder folder;
};

class GlobLoaderTest : public ::testing::Test {
 protected:
  CollectedLog log;
  LoaderData data;
};

TEST_F(GlobLoaderTest, LoadsEveryGlobalLibraryAndTheHighestPartNumbers) {
  GLOB_LOADER loader(data.Root());
  ASSERT_EQ(loader.Init(), 0);
  for (FCFLIB_OSGFXOBJ* library : {loader.Stand(), loader.Walk(), loader.FaceMen(), loader.FaceWomen(),
                                   loader.Jump(), loader.Effect(0), loader.Effect(4), loader.Items()}) {
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->Size(), 3);
    EXPECT_EQ(library->Object(2)->width, 2);
  }
  ASSERT_NE(loader.Shade(), nullptr);
  // Only anim files 00 to 04 exist, so effect kind 5 has no library.
  EXPECT_EQ(loader.Effect(5), nullptr);
  EXPECT_EQ(loader.HighestPart(GLOB_PART_HAIR), 6);
  EXPECT_EQ(loader.HighestPart(GLOB_PART_ARML), 3);
  EXPECT_EQ(loader.HighestPart(GLOB_PART_BODY), 5);
  EXPECT_TRUE(CollectedLog::Has("ZORBELIX GlobalLoader: facew library loader."));
  EXPECT_TRUE(CollectedLog::Has("ZORBELIX GlobalLoader: Global librarys loaded."));
}

TEST_F(GlobLoaderTest, TheFirstMissingLibraryEndsTheInit) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"gfx/Walk.bcf", "ZORBELIX GlobalLoader: Cannot load walk library."},
      {"gfx/Fnface.bcf", "ZORBELIX GlobalLoader: Cannot load facew library."},
      {"gfx/shades.bcf", "ZORBELIX GlobalLoader: Cannot load shade library."},
      {"gfx/anim/03.bcf", "ZORBELIX GlobalLoader: Cannot load anim library."},
      {"gfx/items.bcf", "ZORBELIX GlobalLoader: Cannot load item library."},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so exactly one file is missing each time.
    LoaderData broken;
    broken.Remove(c.file);
    // Clearing the log keeps messages from earlier loaders from satisfying Has.
    CollectedLog::Lines().clear();
    GLOB_LOADER loader(broken.Root());
    EXPECT_EQ(loader.Init(), -1) << c.file;
    EXPECT_TRUE(CollectedLog::Has(c.message)) << c.file;
    // Stand is loaded but Items is not, which shows Init stopped at the missing file instead of
    // going on.
    EXPECT_EQ(loader.Items(), nullptr) << c.file << ": later libraries stay unloaded";
    EXPECT_NE(loader.Stand(), nullptr) << c.file;
  }
}

TEST_F(GlobLoaderTest, TypeIniMustHaveAllFourKeys) {
  // armr_max is missing here, so Init fails even though the other three keys are set.
  data.TypeIni("[type_data]\nhair_max=6\narml_max=3\nbody_max=5\n");
  GLOB_LOADER loader(data.Root());
  EXPECT_EQ(loader.Init(), -1);
  data.Remove("gfx/type.ini");
  GLOB_LOADER second(data.Root());
  EXPECT_EQ(second.Init(), -1);
}

TEST_F(GlobLoaderTest, PartLibrariesAreSharedAndDestroyedWithTheirLastUser) {
  GLOB_LOADER loader(data.Root());
  ASSERT_EQ(loader.Init(), 0);
  FCFLIB_OSGFXOBJ* first = loader.GetPartLibrary(GLOB_PART_HAIR, 5);
  ASSERT_NE(first, nullptr);
  // A second request for the same number returns the same library and counts a second user.
  EXPECT_EQ(loader.GetPartLibrary(GLOB_PART_HAIR, 5), first) << "two figures with hair 5 share it";
  EXPECT_EQ(loader.PartUsers(GLOB_PART_HAIR, 5), 2);
  // One figure changes to hair 6: it releases 5 first.
  EXPECT_EQ(loader.ReleasePartLibrary(GLOB_PART_HAIR, 5), 0);
  EXPECT_NE(loader.GetPartLibrary(GLOB_PART_HAIR, 6), nullptr);
  EXPECT_EQ(loader.PartUsers(GLOB_PART_HAIR, 5), 1) << "hair 5 stays loaded for the other figure";
  EXPECT_FALSE(CollectedLog::Has("GFXLIBLIST OBJECT DELETED"));
  // The last release destroys the library, which logs its deletion. A further release of a number
  // nobody holds returns -1.
  EXPECT_EQ(loader.ReleasePartLibrary(GLOB_PART_HAIR, 5), 0);
  EXPECT_TRUE(CollectedLog::Has("GFXLIBLIST OBJECT DELETED"));
  EXPECT_EQ(loader.PartUsers(GLOB_PART_HAIR, 5), 0);
  EXPECT_EQ(loader.ReleasePartLibrary(GLOB_PART_HAIR, 5), -1);
  EXPECT_EQ(loader.PartUsers(GLOB_PART_HAIR, 6), 1);
}

TEST_F(GlobLoaderTest, NumberZeroHasItsOwnFileAndBadRequestsGiveNothing) {
  GLOB_LOADER loader(data.Root());
  ASSERT_EQ(loader.Init(), 0);
  FCFLIB_OSGFXOBJ* zero = loader.GetPartLibrary(GLOB_PART_HAIR, 0);
  ASSERT_NE(zero, nullptr);
  // Number 0 is a separate file, so its library differs from hair 5's.
  EXPECT_NE(zero, loader.GetPartLibrary(GLOB_PART_HAIR, 5));
  EXPECT_EQ(loader.GetPartLibrary(GLOB_PART_BODY, 1)->Size(), 3);
  // Part type 4 is none of the known parts, so the request gives null.
  EXPECT_EQ(loader.GetPartLibrary(4, 1), nullptr);
  // Left arm 2 is within arml_max but has no file, so the request fails, logs, and records no
  // user.
  EXPECT_EQ(loader.GetPartLibrary(GLOB_PART_ARML, 2), nullptr);
  EXPECT_TRUE(CollectedLog::Has("ZORBELIX: Cannot load type library."));
  EXPECT_EQ(loader.PartUsers(GLOB_PART_ARML, 2), 0);
}

TEST_F(GlobLoaderTest, DestructionReleasesPartsStillHeld) {
  {
    GLOB_LOADER loader(data.Root());
    ASSERT_EQ(loader.Init(), 0);
    // Both libraries are still held when the loader goes out of scope.
    loader.GetPartLibrary(GLOB_PART_HAIR, 5);
    loader.GetPartLibrary(GLOB_PART_BODY, 1);
  }
  int deleted = 0;
  // Exact log lines are counted, so the two deletions come from the destructor releasing hair 5
  // and body 1.
  for (const auto& line : CollectedLog::Lines()) deleted += line == "LIBLIST OBJECT DELETED" ? 1 : 0;
  EXPECT_EQ(deleted, 2);
  // The anim library path is logged with backslashes.
  EXPECT_TRUE(CollectedLog::Has("Anim_lib: gfx\\anim\\04.bcf"));
  // The destruction message is the last line logged, after the held part libraries were released.
  EXPECT_EQ(CollectedLog::Lines().back(), "Zorbelix GLOBALLOADER: Object destroyed: OK");
}

}  // namespace
