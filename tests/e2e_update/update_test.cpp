// The update client against parcelo_server on loopback, headless with input scripts: updates that
// install packets byte for byte, the answers of the requester, a missing server, a refused packet,
// a damaged packet and a packet that names a file outside the installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <future>
#include <string>
#include <vector>

#include "tests/e2e_update/update_harness.h"
#include "tests/parcelo/packet_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::ClientRun;
using e2e::Lines;
using e2e::PicturesUntilRequester;
using e2e::Server;
using e2e::Tree;
using packettest::Container;
using packettest::Entry;
using packettest::File;
using packettest::FileList;
using packettest::Packed;
using packettest::Packet;

std::string ReadFrom(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The version header a packet brings: the next version of the test installation.
std::string VersionHeader(int patchLevel) { return e2e::VersionHeader("Neu", 2, patchLevel); }

// A little binary content that packs into several items.
std::string Binary(size_t size, int seed) {
  std::string data(size, '\0');
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    data[i] = static_cast<char>(i % 7 == 0 ? 'x' : (state >> 16) & 0xFF);
  }
  return data;
}

class UpdateRun : public e2e::UpdateTest {
 protected:
  // The lines the client shows up to and including the log-on.
  Lines Opening(int patchLevel, uint16_t port) const {
    const std::string version = "Version: 1 Patchlevel: " + std::to_string(patchLevel);
    return {"Parcelo Client",
            "E2E Installation - Test",
            version,
            "Type: Final - German",
            Text(32),
            Text(44),
            Text(19) + " 127.000.000.001 " + std::to_string(port) + " e2e",
            Text(0)};
  }
  Lines LogOn() const { return {Text(4), Text(11), Text(12), Text(13)}; }
  std::string PacketLine(int number, int kib, const std::string& date) const {
    return Text(25) + std::to_string(number) + Text(26) + std::to_string(kib) + " KB" + Text(27) + date + Text(28) +
           "Paket " + std::to_string(number);
  }
  static Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  // The script that answers the requester listing `needed` packets, then waits for `more` pictures
  // and presses Escape (none: the run ends by itself).
  static std::string Answer(int needed, const char* button, int more = 0) {
    std::string script = "frames " + std::to_string(PicturesUntilRequester(needed)) + "\n" + button;
    if (more > 0) script += "frames " + std::to_string(PicturesUntilRequester(needed) + more) + "\nkey escape\n";
    return script;
  }
  fs::path server() const { return Path("server"); }
};

TEST_F(UpdateRun, TwoNeededPacketsAreInstalledByteForByteAndTheirFilesDeleted) {
  // Packets 0 to 3; the installation is at patch level 1 and packet 3 is not available.
  const std::string picture = Binary(40000, 1);
  const std::string data = Binary(3000, 2);
  Write("server/p0.bcf", Packet({{"alt.txt", "schon installiert"}}));
  Write("server/p1.bcf", Packet({{"gfx\\korvane.gro", picture}, {"daten\\neu.bin", data}}));
  Write("server/p2.bcf", Packet({{"liesmich.txt", "Lies mich!\r\n"}, {"version.hdr", VersionHeader(3)}}));
  Server server(ServerConfig(4, {3}));
  Install(1, server.Port());
  const Tree before = Snapshot("install");

  const ClientRun run = RunClient(Answer(2, e2e::kYes));
  EXPECT_EQ(2, run.exitCode);
  const int kib1 = static_cast<int>(fs::file_size(Path("server/p1.bcf")) / 1024);
  const int total = static_cast<int>((fs::file_size(Path("server/p1.bcf")) + fs::file_size(Path("server/p2.bcf"))) / 1024);
  EXPECT_EQ(Join({Opening(1, server.Port()), LogOn(),
                  {Text(24), PacketLine(1, kib1, "02.05.1999"), PacketLine(2, 1, "03.05.1999"),
                   "2" + Text(29) + std::to_string(total) + " KB" + Text(30), Text(39)},
                  {Text(14) + "1", "   " + Text(20) + " p1.bcf", Text(14) + "2", "   " + Text(20) + " p2.bcf", Text(15),
                   Text(2), Text(5), Text(16), Text(21) + " p1.bcf", Text(21) + " p2.bcf", Text(17),
                   "   " + Text(22) + " p1.bcf", "   " + Text(22) + " p2.bcf", Text(18), Text(40)}}),
            run.shown);

  Tree expected = before;
  expected["gfx/korvane.gro"] = picture;
  expected["daten/"] = "";
  expected["daten/neu.bin"] = data;
  expected["liesmich.txt"] = "Lies mich!\r\n";
  expected["version.hdr"] = VersionHeader(3);
  e2e::ExpectSameTree(expected, Snapshot("install"));  // no packet file and no staging folder remain

  EXPECT_EQ(0, server.Stop());
  EXPECT_TRUE(server.Logged("parcelo_server: client 1: 'E2E Installation' at patch level 1: packet list sent"));
  EXPECT_TRUE(server.Logged("parcelo_server: client 1: packet 1 (p1.bcf) sent"));
  EXPECT_TRUE(server.Logged("parcelo_server: client 1: packet 2 (p2.bcf) sent"));
  EXPECT_EQ(2, server.CountContaining(".bcf) "));
  EXPECT_TRUE(server.Logged("parcelo_server: client 1 logs off"));
  EXPECT_TRUE(server.Logged("parcelo_server: stopping"));
  // A client that logged off and closed its connection caused no problem.
  EXPECT_EQ(0, server.CountContaining("detected problems"));
  EXPECT_EQ(0, server.CountContaining("connection lost"));
  EXPECT_EQ(1, server.CountContaining("Reader thread: connection closed after the log-off."));
  // Without a key the packets are not verified, which the run logs once.
  EXPECT_EQ(1, std::count(run.log.begin(), run.log.end(),
                          "Parcelo Client: No public key in parcelo.ini: packets are not verified."));
  // The client's network log names the port it connected to.
  EXPECT_NE(std::string::npos,
            Read("install/NETLOG.TXT").find("using port: >> " + std::to_string(server.Port()) + " <<."));
}

TEST_F(UpdateRun, APacketNamedLikeAnInstalledFileLeavesThatFileAlone) {
  // The server's packet file carries the name of the installation's text library.
  Write("server/parcelo.txt", Packet({{"neu.txt", "neu"}, {"version.hdr", VersionHeader(1)}}));
  Write("server/packets.ini",
        "[header]\npacket_count=1\n[packet_000]\ncomment=Texte\ndate=01.05.1999\nfilename=parcelo.txt\n"
        "available=YES\n");
  Server server(Path("server/packets.ini"));
  Install(0, server.Port());
  Tree expected = Snapshot("install");
  EXPECT_EQ(2, RunClient(Answer(1, e2e::kYes)).exitCode);
  expected["neu.txt"] = "neu";
  expected["version.hdr"] = VersionHeader(1);
  e2e::ExpectSameTree(expected, Snapshot("install"));  // and no download folder remains
  // The installation still starts: a second run finds nothing to fetch.
  EXPECT_EQ(2, RunClient("").exitCode);
}

TEST_F(UpdateRun, AnsweringNoEndsWith1WithoutRequestsOrLogOff) {
  Write("server/p0.bcf", Packet({{"a.txt", "a"}}));
  Write("server/p1.bcf", Packet({{"b.txt", "b"}}));
  Server server(ServerConfig(2));
  Install(0, server.Port());
  const Tree before = Snapshot("install");
  const ClientRun run = RunClient(Answer(2, e2e::kNo));
  EXPECT_EQ(1, run.exitCode);
  ASSERT_FALSE(run.shown.empty());
  EXPECT_EQ(Text(39), run.shown.back());
  e2e::ExpectSameTree(before, Snapshot("install"));
  EXPECT_EQ(0, server.Stop());
  EXPECT_EQ(0, server.CountContaining(".bcf) "));
  EXPECT_FALSE(server.Logged("parcelo_server: client 1 logs off"));
}

TEST_F(UpdateRun, WithoutAServerTheClientSaysSoAndEndsOnEscapeWith1) {
  Install(0, 1);  // nothing listens on port 1
  // The opening lines and text 8 are shown before the loop starts; then Escape.
  const ClientRun run = RunClient("frames 11\nkey escape\n");
  EXPECT_EQ(1, run.exitCode);
  Lines expected = Opening(0, 1);
  expected.push_back(Text(8));
  EXPECT_EQ(expected, run.shown);
}

TEST_F(UpdateRun, NetworkLogsThatCannotBeCreatedDoNotChangeTheRun) {
  // ENGINE_LOG asks for the network logs; a folder stands where each would be created.
  Install(0, 1);
  for (const char* log : {"NETAPI.TXT", "NETLOG.TXT", "USERLOG.TXT"}) fs::create_directories(Path("install/" + std::string(log)));
  const ClientRun run = RunClient("frames 11\nkey escape\n");
  EXPECT_EQ(1, run.exitCode);
  Lines expected = Opening(0, 1);
  expected.push_back(Text(8));
  EXPECT_EQ(expected, run.shown);
  // The log on standard error is written in UTF-8.
  EXPECT_NE(std::find(run.raw.begin(), run.raw.end(), "TEXTBOX: Der Servername wurde aufgel\xC3\xB6st."), run.raw.end());
}

TEST_F(UpdateRun, AFontDescriptionWithAnUnusableLineHeightEndsTheStartWithItsMessage) {
  Install(0, 1);
  std::string description = Read("install/font/font_12.txt");
  const size_t at = description.find("font_height=");
  ASSERT_NE(std::string::npos, at);
  description.replace(at, description.find('\n', at) - at, "font_height=-4");
  Write("install/font/font_12.txt", description);
  const ClientRun run = RunClient("frames 11\nkey escape\n");
  EXPECT_TRUE(run.exitCode >= 0 && run.exitCode < 128) << run.exitCode;  // not ended by a signal
  EXPECT_TRUE(std::find(run.log.begin(), run.log.end(), "KORFONT_BASE: Cannot load font_res.") != run.log.end());
  EXPECT_TRUE(run.shown.empty());
}

TEST_F(UpdateRun, ARefusedPacketIsShownAndNothingIsInstalled) {
  // Packet 1 is listed as available, but its file is gone by the time it is requested.
  Write("server/p0.bcf", Packet({{"a.txt", "a"}}));
  Write("server/p1.bcf", Packet({{"b.txt", "b"}}));
  Server server(ServerConfig(2));
  fs::remove(Path("server/p1.bcf"));
  Install(1, server.Port());
  const Tree before = Snapshot("install");
  // After the answer: the whole screen again, the request and the refusal.
  const ClientRun run = RunClient(Answer(1, e2e::kYes, 3));
  EXPECT_EQ(1, run.exitCode);
  ASSERT_GE(run.shown.size(), 2u);
  EXPECT_EQ((Lines{Text(14) + "1", Text(31)}), Lines(run.shown.end() - 2, run.shown.end()));
  e2e::ExpectSameTree(before, Snapshot("install"));
  EXPECT_EQ(0, server.Stop());
  EXPECT_TRUE(server.Logged("parcelo_server: client 1: packet 1 (p1.bcf) refused"));
}

TEST_F(UpdateRun, APacketWhoseFileIsMissingIsNotOffered) {
  // Packet 1 is listed as available, but its file is not in the server's folder: the installation
  // at patch level 1 needs nothing and the run ends by itself.
  Write("server/p0.bcf", Packet({{"a.txt", "a"}}));
  Server server(ServerConfig(2));
  Install(1, server.Port());
  const Tree before = Snapshot("install");
  const ClientRun run = RunClient("");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::find(run.shown.begin(), run.shown.end(), Text(23)), run.shown.end());
  e2e::ExpectSameTree(before, Snapshot("install"));
  EXPECT_EQ(0, server.Stop());
  EXPECT_TRUE(server.Logged("parcelo_server: PARCELO::LoadPacketList: Cannot find packet file p1.bcf; it is offered as not available."));
  EXPECT_EQ(0, server.CountContaining(".bcf) "));
}

// A packet that arrives but cannot be installed: the installation stays as it was, the packet file
// stays on disk, and the message says why; the user leaves with Escape.
class FailedInstallation : public UpdateRun {
 protected:
  void Check(const std::string& packet, const std::string& message) {
    Write("server/p0.bcf", packet);
    Server server(ServerConfig(1));
    Install(0, server.Port());
    Tree expected = Snapshot("install");
    // After the answer: the screen, request, arrival, 15, 2, 5, 16, the packet, the failure.
    const ClientRun run = RunClient(Answer(1, e2e::kYes, 9));
    EXPECT_EQ(1, run.exitCode);
    ASSERT_GE(run.shown.size(), 3u);
    EXPECT_EQ((Lines{Text(16), Text(21) + " p0.bcf", message}), Lines(run.shown.end() - 3, run.shown.end()));
    expected["parcelo.dl/"] = "";
    expected["parcelo.dl/p0.bcf"] = packet;
    e2e::ExpectSameTree(expected, Snapshot("install"));
    EXPECT_EQ(0, server.Stop());
  }
};

TEST_F(FailedInstallation, AChecksumMismatchInstallsNothing) {
  FLISTE_ENTRY damaged = Entry("gfx\\korvane.gro", "neues Bild");
  damaged.crc ^= 0x80;
  Check(Container({FileList({Entry("parcelo.txt", "neue Texte"), damaged}), Packed("neue Texte"), Packed("neues Bild")}),
        "CLIENT::InstallPacket: Size or checksum mismatch: gfx\\korvane.gro");
}

TEST_F(FailedInstallation, ANameOutsideTheInstallationWritesNothingAnywhere) {
  Check(Packet({{"version.hdr", VersionHeader(1)}, {"..\\ausserhalb.txt", "boese"}}),
        "CLIENT::InstallPacket: File name refused: ..\\ausserhalb.txt");
  EXPECT_FALSE(Exists("ausserhalb.txt"));
}

TEST_F(UpdateRun, AStagingFolderThatCannotBeRecoveredIsReportedBeforeAnythingIsRequested) {
  Write("server/p0.bcf", Packet({{"a.txt", "a"}}));
  Server server(ServerConfig(1));
  Install(0, server.Port());
  fs::create_directories(Path("install/parcelo.stg"));
  Write("install/parcelo.stg/o00000", "einzige Kopie");
  Write("install/parcelo.stg/journal", "parcelo installation journal 1\nfile version.hdr\n");  // cut short
  const Tree before = Snapshot("install");
  // The opening lines, text 32 and the message; then Escape.
  const ClientRun run = RunClient("frames 8\nkey escape\n");
  EXPECT_EQ(1, run.exitCode);
  ASSERT_FALSE(run.shown.empty());
  EXPECT_EQ("CLIENT::InstallPacket: The folder parcelo.stg of an interrupted installation is in the way; check it and "
            "remove it.",
            run.shown.back());
  e2e::ExpectSameTree(before, Snapshot("install"));
  EXPECT_EQ(0, server.Stop());
  EXPECT_EQ(0, server.CountContaining(" logged on"));
}

TEST_F(UpdateRun, AnInstallationKilledHalfwayIsRolledBackAndTheUpdateRunsAgain) {
  Write("server/p0.bcf", Packet({{"a.txt", "neu"}, {"version.hdr", VersionHeader(1)}}));
  Server server(ServerConfig(1));
  Install(0, server.Port());
  Write("install/a.txt", "alt");
  // The last run was killed after version.hdr was replaced and a.txt moved aside.
  fs::create_directories(Path("install/parcelo.stg"));
  fs::rename(Path("install/a.txt"), Path("install/parcelo.stg/o00000"));
  fs::rename(Path("install/version.hdr"), Path("install/parcelo.stg/o00001"));
  Write("install/version.hdr", VersionHeader(1));
  Write("install/parcelo.stg/journal", "parcelo installation journal 1\nfile a.txt\nfile version.hdr\nend\n");
  const ClientRun run = RunClient(Answer(1, e2e::kYes));
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::find(run.log.begin(), run.log.end(),
                      "CLIENT: An interrupted installation was rolled back; the installation is as before that packet."),
            run.log.end());
  EXPECT_EQ("neu", Read("install/a.txt"));
  EXPECT_EQ(VersionHeader(1), Read("install/version.hdr"));
  EXPECT_FALSE(Exists("install/parcelo.stg"));
  EXPECT_EQ(0, server.Stop());
  EXPECT_TRUE(server.Logged("parcelo_server: client 1: 'E2E Installation' at patch level 0: packet list sent"));
}

TEST_F(UpdateRun, ClientsAreServedAtTheSameTime) {
  Write("server/p0.bcf", Packet({{"eins.txt", Binary(20000, 3)}}));
  Write("server/p1.bcf", Packet({{"zwei.txt", Binary(30000, 4)}}));
  Server server(ServerConfig(2));
  Install(0, server.Port());
  const std::vector<std::string> folders = {"install-a", "install-b", "install-c"};
  for (const std::string& folder : folders) fs::copy(Path("install"), Path(folder), fs::copy_options::recursive);
  const std::string script = Answer(2, e2e::kYes);
  Write("script.txt", script);
  std::vector<std::future<ProcessResult>> runs;
  for (const std::string& folder : folders) {
    runs.push_back(std::async(std::launch::async, [this, folder] {
      return RunProcess(Quote(PARCELO_CLIENT), Path(folder),
                        {{"ENGINE_VIDEO", "headless"}, {"ENGINE_INPUT", Path("script.txt")}}, 60);
    }));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(2, runs[i].get().exitCode) << folders[i];
    EXPECT_TRUE(Binary(20000, 3) == Read(folders[i] + "/eins.txt")) << folders[i];
    EXPECT_TRUE(Binary(30000, 4) == Read(folders[i] + "/zwei.txt")) << folders[i];
  }
  EXPECT_EQ(0, server.Stop());
  EXPECT_EQ(6, server.CountContaining(".bcf) sent"));
  EXPECT_EQ(3, server.CountContaining(" logs off"));
}

TEST_F(UpdateRun, TheDemoUpdateBringsTheDemoUpToDateAndASecondRunNeedsNothing) {
  const fs::path demo = DEMO_FOLDER;
  fs::copy(demo / "server", Path("server"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  Server server(Path("server/packets.ini"));
  fs::copy(demo / "parcelo", Path("install"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string ini = Read("install/parcelo.ini");
  ini.replace(ini.find("port=7071"), 9, "port=" + std::to_string(server.Port()));
  Write("install/parcelo.ini", ini);

  EXPECT_EQ(2, RunClient(Answer(3, e2e::kYes)).exitCode);
  const fs::path sources = demo / "packet-sources";
  for (const char* file : {"paket000/parcelo.txt", "paket001/gfx/korvane.gro", "paket002/liesmich.txt",
                           "paket002/version.hdr"}) {
    const std::string name = fs::path(file).lexically_relative(*fs::path(file).begin()).generic_string();
    SCOPED_TRACE(name);
    EXPECT_TRUE(Read("install/" + name) == ReadFrom(sources / file));
  }
  for (const char* packet : {"paket000.bcf", "paket001.bcf", "paket002.bcf"}) EXPECT_FALSE(Exists("install/" + std::string(packet)));

  // The installation is at patch level 3 now and shows the texts the first packet brought.
  FCFLIB_TXT texts;
  ASSERT_EQ(0, texts.LoadTexts(Path("install/parcelo.txt").c_str()));
  // The texts stay true after later packets: none names an edition of its own.
  for (int number = 0; number <= 44; ++number) {
    const char* text = texts.GetText(number);
    if (text) {
      EXPECT_EQ(nullptr, std::strstr(text, "Version 1.")) << number << ": " << text;
    }
  }
  const ClientRun again = RunClient("");
  EXPECT_EQ(2, again.exitCode);
  // Nothing to fetch: the run still logs off, installs and deletes nothing, and ends.
  const Lines end = {texts.GetText(23), texts.GetText(2),  texts.GetText(5), texts.GetText(16),
                     texts.GetText(17), texts.GetText(18), texts.GetText(40)};
  ASSERT_GE(again.shown.size(), end.size());
  EXPECT_EQ(end, Lines(again.shown.end() - static_cast<std::ptrdiff_t>(end.size()), again.shown.end()));
  EXPECT_EQ(Text(13), *(again.shown.end() - static_cast<std::ptrdiff_t>(end.size()) - 1));
  EXPECT_EQ(0, server.Stop());
  EXPECT_TRUE(server.Logged("parcelo_server: client 2: 'Parcelo Demo' at patch level 3: packet list sent"));
}

}  // namespace
