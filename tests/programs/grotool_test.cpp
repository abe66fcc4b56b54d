// grotool as a program: round trips between PNG and ".gro", libraries the engine loads, and bad
// input refused with a message.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/obj/grob.h"
#include "engine/platform/plat_png.h"
#include "engine/platform/plat_surface.h"
#include "tests/programs/process.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each run uses the scratch folder as working folder, adds no environment settings and keeps the
// default time-out.
ProcessResult Tool(const Scratch& scratch, const std::string& arguments) {
  return RunProcess(Quote(GROTOOL) + " " + arguments, scratch.path(), {});
}

// An RGB picture whose colours are exact in 565 (the bits below each channel repeat its top bits),
// with a black pixel and a dark one that must not become black.
void WriteRgb(const std::string& path, const char* note) {
  PLAT_PngImage image{};
  ASSERT_EQ(PLAT_PngAlloc(&image, 3, 2, PLAT_PNG_RGB), 0);
  // The three pixels on the top row are red (255,0,0), which becomes 0xF800, then black, then
  // (8,4,8). For (8,4,8), 8>>3, 4>>2 and 8>>3 are each 1, giving 0x0821.
  const uint8_t pixels[] = {255, 0, 0, 0, 0, 0, 8, 4, 8, 0, 255, 0, 0, 0, 255, 132, 130, 66};
  std::copy(pixels, pixels + sizeof pixels, image.pixels);
  // The note becomes the PNG's text note. An empty note leaves position and reference to the
  // tool's defaults.
  std::snprintf(image.note, sizeof image.note, "%s", note);
  char error[128];
  ASSERT_EQ(PLAT_PngWrite(path.c_str(), &image, error, sizeof error), 0);
  PLAT_PngFree(&image);
}

void WritePalette(const std::string& path) {
  PLAT_PngImage image{};
  ASSERT_EQ(PLAT_PngAlloc(&image, 5, 3, PLAT_PNG_PALETTE), 0);  // odd width
  // Each pixel holds palette index i % 4, so the 15 pixels cycle through all four entries.
  for (int i = 0; i < 15; ++i) image.pixels[i] = static_cast<uint8_t>(i % 4);
  image.paletteCount = 4;
  const uint8_t palette[] = {0, 0, 0, 4, 2, 4, 200, 100, 50, 255, 255, 255};
  std::copy(palette, palette + 12, image.palette);
  char error[128];
  ASSERT_EQ(PLAT_PngWrite(path.c_str(), &image, error, sizeof error), 0);
  PLAT_PngFree(&image);
}

TEST(Grotool, HelpAndWrongCommandLines) {
  Scratch scratch;
  ProcessResult help = Tool(scratch, "--help");
  EXPECT_EQ(help.exitCode, 0);
  // Usage errors end with 2: no command, an unknown command, or an unknown option.
  EXPECT_EQ(Tool(scratch, "").exitCode, 2);
  EXPECT_EQ(Tool(scratch, "frobnicate a b").exitCode, 2);
  EXPECT_EQ(Tool(scratch, "togro a.png b.gro --colour blue").exitCode, 2);
}

TEST(Grotool, RgbPictureRoundTripsThroughA16BitGraphic) {
  Scratch scratch;
  WriteRgb(scratch / "in.png", "");
  // --pos and --ref fill the header's position and reference point, while width 3 and height 2
  // come from the picture itself.
  ASSERT_EQ(Tool(scratch, "togro in.png pic.gro --pos 10,-4 --ref 1,2").exitCode, 0);
  std::string gro = Bytes(scratch / "pic.gro");
  GROB_HEADER header{};
  ASSERT_EQ(GROB_Read(reinterpret_cast<const uint8_t*>(gro.data()), static_cast<uint32_t>(gro.size()), &header, nullptr), 0);
  EXPECT_EQ(header.bytesPerPixel, 2);
  EXPECT_EQ((std::vector<int>{header.x, header.y, header.refX, header.refY, header.width, header.height}),
            (std::vector<int>{10, -4, 1, 2, 3, 2}));
  const auto* pixels = reinterpret_cast<const uint8_t*>(gro.data()) + header.pixelOffset;
  // Pixels are stored as little-endian 16-bit values, so the low byte comes first.
  EXPECT_EQ(pixels[0] | pixels[1] << 8, 0xF800);
  EXPECT_EQ(pixels[2] | pixels[3] << 8, 0x0000);  // black stays transparent
  EXPECT_EQ(pixels[4] | pixels[5] << 8, 0x0821);  // the dark colour is kept non-black

  ASSERT_EQ(Tool(scratch, "topng pic.gro out.png").exitCode, 0);
  ASSERT_EQ(Tool(scratch, "togro out.png again.gro").exitCode, 0);
  // The whole file must match byte for byte. topng writes the position and reference into the
  // note, and togro reads them back.
  EXPECT_TRUE(Bytes(scratch / "again.gro") == gro) << "position and reference point travel in the PNG note";
  ASSERT_EQ(Tool(scratch, "topng again.gro out2.png").exitCode, 0);
  PLAT_PngImage a{}, b{};
  char error[128];
  ASSERT_EQ(PLAT_PngRead((scratch / "in.png").c_str(), &a, error, sizeof error), 0);
  ASSERT_EQ(PLAT_PngRead((scratch / "out2.png").c_str(), &b, error, sizeof error), 0);
  // 18 bytes is 3 by 2 pixels at 3 bytes each. The colours are exact in 565, so they come back
  // unchanged.
  EXPECT_EQ(std::vector<uint8_t>(a.pixels, a.pixels + 18), std::vector<uint8_t>(b.pixels, b.pixels + 18));
  EXPECT_STREQ(b.note, "pos=10,-4 ref=1,2");
  PLAT_PngFree(&a);
  PLAT_PngFree(&b);
}

TEST(Grotool, PalettePictureRoundTripsThroughAn8BitGraphic) {
  Scratch scratch;
  WritePalette(scratch / "in.png");
  ASSERT_EQ(Tool(scratch, "togro in.png pic.gro").exitCode, 0);
  std::string gro = Bytes(scratch / "pic.gro");
  GROB_HEADER header{};
  ASSERT_EQ(GROB_Read(reinterpret_cast<const uint8_t*>(gro.data()), static_cast<uint32_t>(gro.size()), &header, nullptr), 0);
  EXPECT_EQ(header.bytesPerPixel, 1);
  EXPECT_EQ(header.width, 5);
  // One-byte rows are padded, so width 5 gives a pitch of 6.
  EXPECT_EQ(header.pitch, 6);
  EXPECT_EQ(header.paletteCount, 4);
  // No --ref was given, so these are the tool's default reference point for this 5 by 3 picture.
  EXPECT_EQ((std::vector<int>{header.refX, header.refY}), (std::vector<int>{2, 1}));
  ASSERT_EQ(Tool(scratch, "topng pic.gro out.png").exitCode, 0);
  PLAT_PngImage a{}, b{};
  char error[128];
  ASSERT_EQ(PLAT_PngRead((scratch / "in.png").c_str(), &a, error, sizeof error), 0);
  ASSERT_EQ(PLAT_PngRead((scratch / "out.png").c_str(), &b, error, sizeof error), 0);
  EXPECT_EQ(b.kind, PLAT_PNG_PALETTE);
  // A palette graphic comes back as a palette PNG with the same indices and the same palette
  // entries.
  EXPECT_EQ(std::vector<uint8_t>(a.pixels, a.pixels + 15), std::vector<uint8_t>(b.pixels, b.pixels + 15));
  EXPECT_EQ(std::vector<uint8_t>(a.palette, a.palette + 12), std::vector<uint8_t>(b.palette, b.palette + 12));
  PLAT_PngFree(&a);
  PLAT_PngFree(&b);
  // --16 turns the palette picture into 565 pixels.
  ASSERT_EQ(Tool(scratch, "togro in.png wide.gro --16").exitCode, 0);
  std::string wide = Bytes(scratch / "wide.gro");
  ASSERT_EQ(GROB_Read(reinterpret_cast<const uint8_t*>(wide.data()), static_cast<uint32_t>(wide.size()), &header, nullptr), 0);
  EXPECT_EQ(header.bytesPerPixel, 2);
}

TEST(Grotool, LibrariesLoadInTheEngine) {
  Scratch scratch;
  WriteRgb(scratch / "a.png", "pos=1,1 ref=0,0");
  WritePalette(scratch / "b.png");
  // lib packs the pictures into one library in argument order. Object 0 is a.png, whose note sets
  // its x to 1, and object 1 is b.png.
  ASSERT_EQ(Tool(scratch, "lib lib.bcf a.png b.png").exitCode, 0);
  FCFLIB_OSGFXOBJ library;
  ASSERT_EQ(library.Load((scratch / "lib.bcf").c_str(), 9), 0);
  ASSERT_NE(library.Object(0), nullptr);
  ASSERT_NE(library.Object(1), nullptr);
  EXPECT_EQ(library.Object(0)->x, 1);
  EXPECT_EQ(library.Object(1)->width, 5);
  const PLAT_Surface* surface = library.Object(1)->surface;
  // Palette entry 1 of b.png is (4, 2, 4): in the object it is the darkest non-black pixel.
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(surface->pixels)[1], 0x0821);
  // lib with no input pictures is a usage error, not bad input.
  EXPECT_EQ(Tool(scratch, "lib empty.bcf").exitCode, 2);
}

TEST(Grotool, DamagedInputIsRefusedWithAMessage) {
  Scratch scratch;
  WriteRgb(scratch / "in.png", "");
  ASSERT_EQ(Tool(scratch, "togro in.png good.gro").exitCode, 0);
  std::string gro = Bytes(scratch / "good.gro");
  std::string badFormat = gro;
  // The expected message below shows that byte 4 is the format byte.
  badFormat[4] = 9;
  std::ofstream(scratch / "format.gro", std::ios::binary) << badFormat;
  // Dropping the last two bytes removes one 16-bit pixel, so the pixel rows reach past the end.
  std::ofstream(scratch / "short.gro", std::ios::binary) << gro.substr(0, gro.size() - 2);
  std::ofstream(scratch / "text.png") << "no picture";
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"topng format.gro x.png", "grotool: format.gro: damaged graphic: format byte is not 2"},
      {"topng short.gro x.png", "grotool: short.gro: damaged graphic: pixel rows reach past the end"},
      {"topng missing.gro x.png", "grotool: cannot read missing.gro"},
      {"togro text.png x.gro", "grotool: text.png: not a PNG file"},
      {"togro in.png x.gro --pos 1", "grotool: --pos expects X,Y, not 1"},
      {"lib x.bcf in.png text.png", "grotool: text.png: not a PNG file"},
  };
  for (const Case& c : cases) {
    ProcessResult run = Tool(scratch, c.arguments);
    // Bad input ends with 1, unlike the usage errors' 2. The message is searched among all
    // standard error lines.
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), c.message), run.lines.end()) << c.arguments;
  }
  // A failed run leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists(scratch / "x.png"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "x.bcf"));
}

}  // namespace
