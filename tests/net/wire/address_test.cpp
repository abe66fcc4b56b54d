// The server address read from the [connect_data] section of a configuration file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/net/src/netaddress.h"
#include "tests/common/log/log_capture.h"

namespace {
namespace fs = std::filesystem;

// A configuration file with the given text in the system's temporary folder, removed at the end.
class ConfigFile {
 public:
  explicit ConfigFile(const std::string& text) {
    // The clock count in the name gives each file its own name.
    path_ = fs::temp_directory_path() /
            ("engine-netaddress-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".ini");
    // The temporary stream is flushed and closed at the end of this statement, so the whole text
    // is on disk before the test reads it.
    std::ofstream(path_) << text;
  }
  ~ConfigFile() { fs::remove(path_); }
  std::string Name() const { return path_.string(); }

 private:
  fs::path path_;
};

TEST(NetAddress, ReadsPortAddressKeyAndHost) {
  ConfigFile file("[connect_data]\nport=7071\naddress=192.168.1.5\nkey=updater\nhost=packets.example\n");
  NET_ADDRESS address;
  // Reading the file resets the own ID that was set here, as the check for 0 below shows.
  address.SetOwnId(99);
  ASSERT_EQ(address.InitFromConfigFile(file.Name().c_str()), 0);
  EXPECT_EQ(address.GetPort(), 7071);
  EXPECT_EQ(address.GetAddress().set, 1);
  // Member a is the first part of the dotted address and d the last.
  EXPECT_EQ(address.GetAddress().a, 192);
  EXPECT_EQ(address.GetAddress().d, 5);
  EXPECT_STREQ(address.GetKey(), "updater");
  EXPECT_STREQ(address.GetHost(), "packets.example");
  EXPECT_EQ(address.GetOwnId(), 0u);
}

TEST(NetAddress, LongKeyAndHostAreCut) {
  const std::string longHost(100, 'h');
  ConfigFile file("[connect_data]\nport=1\naddress=1.2.3.4\nkey=abcdefghijklmnopqrstuvwxyz\nhost=" + longHost + "\n");
  NET_ADDRESS address;
  ASSERT_EQ(address.InitFromConfigFile(file.Name().c_str()), 0);
  // The key is cut to 15 characters and the host to 63.
  EXPECT_STREQ(address.GetKey(), "abcdefghijklmno");
  EXPECT_EQ(std::string(address.GetHost()), std::string(63, 'h'));
}

// The keys are read in turn, port, address, key, host, and a missing one fails only after the
// earlier values were stored.
TEST(NetAddress, MissingHostFailsAfterTheEarlierKeysWereStored) {
  LogCapture capture;
  ConfigFile file("[connect_data]\nport=7072\naddress=10.0.0.1\nkey=zorbel\n");
  NET_ADDRESS address;
  EXPECT_EQ(address.InitFromConfigFile(file.Name().c_str()), -1);
  EXPECT_EQ(address.GetPort(), 7072);
  EXPECT_EQ(address.GetAddress().a, 10);
  EXPECT_STREQ(address.GetKey(), "zorbel");
  ASSERT_FALSE(LogCapture::Lines().empty());
  EXPECT_EQ(LogCapture::Lines().back(), "NET_ADDRESS::InitFromConfigFile: Key <host> missing.");
}

TEST(NetAddress, BadValuesAndMissingFilesAreReported) {
  LogCapture capture;
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"[connect_data]\nport=seventy\naddress=1.2.3.4\nkey=k\nhost=h\n", "NET_ADDRESS::InitFromConfigFile: Bad port."},
      {"[connect_data]\nport=70000\naddress=1.2.3.4\nkey=k\nhost=h\n", "NET_ADDRESS::InitFromConfigFile: Bad port."},
      {"[connect_data]\nport=1\naddress=1.2.3\nkey=k\nhost=h\n", "NET_ADDRESS::InitFromConfigFile: Bad address."},
      {"[connect_data]\nport=1\naddress=1.2.3.256\nkey=k\nhost=h\n", "NET_ADDRESS::InitFromConfigFile: Bad address."},
      {"[other]\nport=1\n", "NET_ADDRESS::InitFromConfigFile: Key <port> missing."},
  };
  for (const auto& c : cases) {
    ConfigFile file(c.text);
    NET_ADDRESS address;
    EXPECT_EQ(address.InitFromConfigFile(file.Name().c_str()), -1) << c.text;
    ASSERT_FALSE(LogCapture::Lines().empty());
    EXPECT_EQ(LogCapture::Lines().back(), c.message) << c.text;
  }
  // A fresh object for the missing file, whose error must again be the last logged line.
  NET_ADDRESS address;
  EXPECT_EQ(address.InitFromConfigFile("/nonexistent/parcelo.ini"), -1);
  EXPECT_EQ(LogCapture::Lines().back(), "NET_ADDRESS::InitFromConfigFile: Cannot open config.");
}

}  // namespace
