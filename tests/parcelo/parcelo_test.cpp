// The packet list: loading the server's configuration, the wire form read within its bounds, the
// packets a client needs, and the lines the client shows for them.
#include "engine/packets/install/parcelo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/extended/src/fcf_tcf.h"
#include "engine/gfx/src/txt/txtlib.h"
#include "parcelo_client/client/src/client_texts.h"
#include "tests/common/log/log_capture.h"
#include "tests/common/pack/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// One packet section of a configuration.
std::string Section(int number, const std::string& comment, const std::string& file, const std::string& available) {
  char name[32];
  std::snprintf(name, sizeof name, "[packet_%03d]\n", number);
  return name + ("comment=" + comment + "\ndate=01.05.1999\nfilename=" + file + "\navailable=" + available + "\n");
}

// Packet file sizes are looked up relative to the working directory: the scratch folder.
class PacketListTest : public testing::Test, public ScratchFolder {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(Path(""));
  }
  void TearDown() override { fs::current_path(previous_); }
  PARCELO_LIST* Load(const std::string& config) {
    Write("packets.ini", config);
    return PARCELO::LoadPacketList("packets.ini");
  }
  static bool Logged(const std::string& text) {
    for (const std::string& line : LogCapture::Lines()) {
      if (line == text) return true;
    }
    return false;
  }
  // A holder with packets of these availabilities (1 available) and sizes.
  static void Fill(PARCELO* holder, const std::vector<int>& available, const std::vector<int32_t>& sizes = {}) {
    PARCELO_LIST* list = PARCELO::AllocPacketListStruct(static_cast<int32_t>(available.size()));
    for (size_t i = 0; i < available.size(); ++i) {
      list->records[i].flags = available[i] ? 0 : PARCELO_NOT_AVAILABLE;
      list->records[i].size = i < sizes.size() ? sizes[i] : 0;
      std::snprintf(list->records[i].fileName, sizeof list->records[i].fileName, "p%zu.bcf", i);
    }
    holder->ReplaceList(list);
  }

  LogCapture log_;
  fs::path previous_;
};

TEST_F(PacketListTest, LoadsRecordsWithFileSizesAndTheUnavailableFlag) {
  Write("p0.bcf", std::string(500, 'x'));
  Write("p1.bcf", std::string(1536, 'y'));
  PARCELO_LIST* list = Load("[header]\npacket_count=3\n" + Section(0, "Erstes Paket", "p0.bcf", "YES") +
                            Section(1, "Zweites", "p1.bcf", "yes") + Section(2, "Gesperrt", "p2.bcf", "NO"));
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3, list->count);
  EXPECT_STREQ("Erstes Paket", list->records[0].comment);
  EXPECT_STREQ("01.05.1999", list->records[0].date);
  EXPECT_STREQ("p0.bcf", list->records[0].fileName);
  EXPECT_EQ(500, list->records[0].size);
  EXPECT_EQ(0u, list->records[1].flags);
  EXPECT_EQ(1536, list->records[1].size);
  EXPECT_EQ(PARCELO_NOT_AVAILABLE, list->records[2].flags);
  EXPECT_EQ(0, list->records[2].size);
  EXPECT_TRUE(Logged("FOUND # 1: p1.bcf (1536) 01.05.1999 - Zweites"));
  PARCELO::FreePacketList(list);
}

TEST_F(PacketListTest, SectionNamesHaveThreeDigitsAndLongTextsAreCut) {
  std::string config = "[header]\npacket_count=13\n";
  for (int i = 0; i < 13; ++i) config += Section(i, std::string(40, static_cast<char>('a' + i)), "f.bcf", "NO");
  PARCELO_LIST* list = Load(config);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(std::string(31, 'm'), list->records[12].comment);
  PARCELO::FreePacketList(list);
}

TEST_F(PacketListTest, AMissingPacketFileIsOfferedAsNotAvailableAndReported) {
  PARCELO_LIST* list = Load("[header]\npacket_count=1\n" + Section(0, "Fehlt", "fehlt.bcf", "YES"));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0, list->records[0].size);
  EXPECT_EQ(PARCELO_NOT_AVAILABLE, list->records[0].flags);
  EXPECT_TRUE(Logged("PARCELO::LoadPacketList: Cannot find packet file fehlt.bcf; it is offered as not available."));
  PARCELO::FreePacketList(list);
}

TEST_F(PacketListTest, FaultyConfigurationsLoadNothingAndSayWhy) {
  struct Case {
    std::string config;
    std::string message;
  };
  const std::string without = "[packet_000]\ncomment=c\ndate=d\nfilename=f\n";
  std::vector<Case> cases = {
      {"[header]\n", "PARCELO::LoadPacketList: Cannot find [count] in config."},
      {"[header]\npacket_count=zwei\n", "PARCELO::LoadPacketList: Bad [count] in config."},
      {"[header]\npacket_count=-1\n", "PARCELO::LoadPacketList: Bad [count] in config."},
      {"[header]\npacket_count=1001\n", "PARCELO::LoadPacketList: Bad [count] in config."},
      {"[header]\npacket_count=1\n" + without, "PARCELO::LoadPacketList: Cannot find [available] in config."},
      {"[header]\npacket_count=2\n" + Section(0, "c", "f", "NO") + "[packet_001]\ncomment=c\n",
       "PARCELO::LoadPacketList: Cannot find [date] in config."},
  };
  // Packet files lie in the server's folder: a file name with a folder, or one the client could not
  // take as a plain name, is refused even for a packet marked as not available.
  for (const char* name : {"../geheim.bcf", "sub/p0.bcf", "sub\\p0.bcf", "/etc/passwd", "c:p0.bcf", "..", "."}) {
    cases.push_back({"[header]\npacket_count=1\n" + Section(0, "c", name, "NO"),
                     std::string("PARCELO::LoadPacketList: Bad [filename] in config: ") + name});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    LogCapture::Lines().clear();
    EXPECT_EQ(nullptr, Load(c.config));
    EXPECT_TRUE(Logged(c.message)) << c.message;
  }
  LogCapture::Lines().clear();
  EXPECT_EQ(nullptr, PARCELO::LoadPacketList("fehlt.ini"));
  EXPECT_TRUE(Logged("PARCELO::LoadPacketList: Cannot open config."));
}

TEST_F(PacketListTest, TheWireFormRoundTripsWithItsLayout) {
  PARCELO holder;
  Fill(&holder, {1, 0}, {500, 0});
  uint32_t length = 0;
  uint8_t* wire = PARCELO::WritePacketList(holder.List(), &length);
  ASSERT_NE(nullptr, wire);
  ASSERT_EQ(8u + 2 * 88, length);
  EXPECT_EQ(2, wire[0] | wire[1] << 8);
  EXPECT_STREQ("p1.bcf", reinterpret_cast<const char*>(wire + 8 + 88 + 48));
  EXPECT_EQ(1, wire[8 + 88 + 80]);   // flags of packet 1
  EXPECT_EQ(500, wire[8 + 84] | wire[8 + 85] << 8);  // size of packet 0
  PARCELO_LIST* back = PARCELO::ReadPacketList(wire, length);
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(0, std::memcmp(back->records, holder.List()->records, 2 * sizeof(PARCELO_PACKET)));
  PARCELO::FreePacketList(back);
  BL_DebugFreeMem(wire);
}

TEST_F(PacketListTest, AWireFormIsNeverReadPastItsEnd) {
  PARCELO holder;
  Fill(&holder, {1, 1, 1});
  uint32_t length = 0;
  uint8_t* wire = PARCELO::WritePacketList(holder.List(), &length);
  for (uint32_t cut : {0u, 7u, 8u, length - 1}) {
    SCOPED_TRACE(cut);
    // A copy of exactly `cut` bytes, so that reading further would be noticed.
    std::vector<uint8_t> shorter(wire, wire + cut);
    bool damaged = false;
    EXPECT_EQ(nullptr, PARCELO::ReadPacketList(shorter.data(), cut, &damaged));
    EXPECT_TRUE(damaged);
  }
  wire[0] = 0xFF;
  wire[1] = 0xFF;  // count -1
  bool damaged = false;
  EXPECT_EQ(nullptr, PARCELO::ReadPacketList(wire, length, &damaged));
  EXPECT_TRUE(damaged);
  BL_DebugFreeMem(wire);
}

TEST_F(PacketListTest, UnterminatedTextsAreCutToTheirFields) {
  std::vector<uint8_t> wire(8 + 88, 'A');
  wire[0] = 1;
  wire[1] = 0;
  PARCELO_LIST* list = PARCELO::ReadPacketList(wire.data(), static_cast<uint32_t>(wire.size()));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(std::string(31, 'A'), list->records[0].comment);
  EXPECT_EQ(std::string(15, 'A'), list->records[0].date);
  EXPECT_EQ(std::string(31, 'A'), list->records[0].fileName);
  PARCELO::FreePacketList(list);
}

TEST_F(PacketListTest, NeededPacketsRunFromThePatchLevelAndSkipUnavailableOnes) {
  PARCELO holder;
  Fill(&holder, {1, 1, 0, 1});
  int16_t needed[8] = {};
  ASSERT_EQ(2, holder.NeededPackets(1, needed, 8));
  EXPECT_EQ(1, needed[0]);
  EXPECT_EQ(3, needed[1]);
  EXPECT_EQ(0, holder.NeededPackets(4, needed, 8));
  EXPECT_EQ(3, holder.NeededPackets(-5, needed, 8));
  EXPECT_EQ(1, holder.NeededPackets(0, needed, 1));
  EXPECT_EQ(0, needed[0]);
}

TEST_F(PacketListTest, HolderLookupsStayInsideTheList) {
  PARCELO holder;
  EXPECT_EQ(0, holder.Count());
  EXPECT_EQ(nullptr, holder.Record(0));
  Fill(&holder, {1, 0});
  EXPECT_EQ(2, holder.Count());
  EXPECT_STREQ("p0.bcf", holder.FileName(0));
  EXPECT_EQ(nullptr, holder.FileName(2));
  EXPECT_EQ(nullptr, holder.Record(-1));
  EXPECT_EQ(1, holder.IsAvailable(0));
  EXPECT_EQ(0, holder.IsAvailable(1));
  EXPECT_EQ(0, holder.IsAvailable(2));
}

TEST_F(PacketListTest, CopiesGoIntoANewListOrOneWithRoom) {
  PARCELO holder;
  Fill(&holder, {1, 0, 1});
  PARCELO_LIST* copy = PARCELO::CopyPacketList(holder.List(), nullptr);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(3, copy->count);
  EXPECT_STREQ("p2.bcf", copy->records[2].fileName);
  PARCELO_LIST* small = PARCELO::AllocPacketListStruct(2);
  EXPECT_EQ(nullptr, PARCELO::CopyPacketList(holder.List(), small));
  PARCELO::FreePacketList(small);
  PARCELO::FreePacketList(copy);
  EXPECT_EQ(nullptr, PARCELO::AllocPacketListStruct(-1));
}

// The client's lines, with a text library in which text n reads "<n>".
class PacketLineTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string source;
    for (int i = 0; i <= 44; ++i) source += "#TEXT(" + std::to_string(i) + "){<" + std::to_string(i) + ">}";
    FCF_TOKENLIST* tokens = FCF_ReadTokens(source.data(), static_cast<uint32_t>(source.size()), 4096);
    ASSERT_NE(nullptr, tokens);
    ASSERT_EQ(0, texts_.FCF_BuildTCFLibrary(tokens, FCF_TAG_TEXT, FCF_TEXT_BUILD));
    FCF_FreeTokens(tokens);
  }
  FCFLIB_TXT texts_;
};

TEST_F(PacketLineTest, SizesAreShownInWholeKiBAndAtLeastOne) {
  EXPECT_EQ(1, CLIENT_KiB(0));
  EXPECT_EQ(1, CLIENT_KiB(500));
  EXPECT_EQ(1, CLIENT_KiB(2047));
  EXPECT_EQ(2, CLIENT_KiB(2048));
  PARCELO_PACKET packet{};
  std::strcpy(packet.comment, "Neue Texte");
  std::strcpy(packet.date, "01.05.1999");
  packet.size = 500;
  char line[200];
  CLIENT_PacketLine(line, sizeof line, &texts_, 7, &packet);
  EXPECT_STREQ("<25>7<26>1 KB<27>01.05.1999<28>Neue Texte", line);
  // Two packets of 1536 bytes: the total is taken from the summed bytes.
  CLIENT_TotalLine(line, sizeof line, &texts_, 2, 2 * 1536);
  EXPECT_STREQ("2<29>3 KB<30>", line);
}

TEST_F(PacketLineTest, AMissingTextShowsAStandIn) {
  EXPECT_STREQ("<44>", CLIENT_Text(&texts_, 44));
  EXPECT_STREQ("???", CLIENT_Text(&texts_, 45));
  EXPECT_STREQ("???", CLIENT_Text(nullptr, 0));
}

}  // namespace
