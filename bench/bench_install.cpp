// Installing a 100 MB packet set (4 packets of 10 files of 2.5 MB: text, binary records and 16-bit
// image rows) over an installation that holds the same files, next to the anchor: extracting the
// same files from a tar.gz of them over the same kind of folder, with zlib and a minimal tar reader
// in this process. Both write every byte of the 100 MB; the installation also unpacks KORPACK,
// checks sizes and CRC-32 and moves each file into place through its staging folder. The packets
// are built by packettool and the archive by tar before the timing starts.
// Goal: the installation takes at most 3 times as long as the extraction.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/packets/install/packet_install.h"
#include "tests/common/pack/sample_data.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPackets = 4;
constexpr int kFilesPerPacket = 10;
constexpr size_t kFileBytes = 2500u * 1024u;
constexpr int64_t kSetBytes = int64_t{kPackets} * kFilesPerPacket * static_cast<int64_t>(kFileBytes);
constexpr double kGoalRatio = 3.0;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
  fs::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The packet set and the archive, made once in a scratch folder: "source" holds the files,
// "packets" the packets, "set.tar.gz" the archive; "installed" and "extracted" are the folders the
// two figures write into, both starting as a copy of the files.
class PacketSet {
 public:
  PacketSet() {
    root_ = fs::temp_directory_path() / ("bench_install_" + std::to_string(std::random_device{}()));
    ok_ = Make();
  }
  ~PacketSet() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  bool ok() const { return ok_; }
  fs::path Path(const std::string& name) const { return root_ / name; }
  std::string PacketFile(int packet) const { return Path("packets/p" + std::to_string(packet) + ".bcf").string(); }

 private:
  bool Make() {
    const SampleKind kinds[] = {SampleKind::kText, SampleKind::kBinary, SampleKind::kImage16};
    for (int p = 0; p < kPackets; ++p) {
      std::string names;
      for (int f = 0; f < kFilesPerPacket; ++f) {
        const std::string name = "daten" + std::to_string(p) + "/datei" + std::to_string(f) + ".bin";
        const std::vector<uint8_t> data = MakeSample(kinds[(p + f) % 3], kFileBytes, static_cast<uint32_t>(p * 31 + f + 1));
        if (!WriteFile(Path("source/" + name), data.data(), kFileBytes)) return false;
        names += " " + Quote(name);
      }
      fs::create_directories(Path("packets"));
      const std::string build = Quote(PACKETTOOL) + " -C " + Quote(Path("source").string()) + " build " +
                                Quote(PacketFile(p)) + names + " >/dev/null";
      if (std::system(build.c_str()) != 0) return false;
    }
    const std::string tar = "tar -czf " + Quote(Path("set.tar.gz").string()) + " -C " + Quote(Path("source").string()) + " .";
    if (std::system(tar.c_str()) != 0) return false;
    for (const char* copy : {"installed", "extracted"}) fs::copy(Path("source"), Path(copy), fs::copy_options::recursive);
    return true;
  }

  fs::path root_;
  bool ok_ = false;
};

const PacketSet& Set() {
  static const PacketSet set;
  return set;
}

bool StartMemory() {
  if (BL_MemSystemReady()) return true;
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  return BL_Start(0) == 0;
}

// The value of a tar header's octal field.
uint64_t Octal(const char* field, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width && field[i] >= '0' && field[i] <= '7'; ++i) value = value * 8 + (field[i] - '0');
  return value;
}

// Extracts the regular files and folders of a tar.gz under `folder`; false on a damaged archive.
bool ExtractTarGz(const fs::path& archive, const fs::path& folder) {
  gzFile in = gzopen(archive.c_str(), "rb");
  if (!in) return false;
  std::vector<uint8_t> data;
  char header[512];
  bool ok = true;
  while (ok && gzread(in, header, sizeof header) == static_cast<int>(sizeof header) && header[0] != '\0') {
    const uint64_t size = Octal(header + 124, 12);
    const uint64_t padded = (size + 511) / 512 * 512;
    std::string name(header, strnlen(header, 100));
    if (header[345] != '\0') name = std::string(header + 345, strnlen(header + 345, 155)) + "/" + name;
    data.resize(padded);
    ok = padded == 0 || gzread(in, data.data(), static_cast<unsigned>(padded)) == static_cast<int>(padded);
    if (!ok) break;
    if (header[156] == '5') {
      fs::create_directories(folder / name);
    } else if (header[156] == '0' || header[156] == '\0') {
      ok = WriteFile(folder / name, data.data(), size);
    }
  }
  gzclose(in);
  return ok;
}

void ExtractArchive(benchmark::State& state) {
  if (!Set().ok()) {
    state.SkipWithError("cannot make the packet set");
    return;
  }
  for (auto _ : state) {
    if (!ExtractTarGz(Set().Path("set.tar.gz"), Set().Path("extracted"))) {
      state.SkipWithError("cannot extract the archive");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * kSetBytes);
}

void InstallPackets(benchmark::State& state) {
  if (!StartMemory() || !Set().ok()) {
    state.SkipWithError("cannot start the memory manager or make the packet set");
    return;
  }
  const fs::path previous = fs::current_path();
  fs::current_path(Set().Path("installed"));
  for (auto _ : state) {
    for (int p = 0; p < kPackets; ++p) {
      PKTINST_REPORT report;
      if (PKTINST_Install(Set().PacketFile(p).c_str(), &report) != PKTINST_DONE) {
        state.SkipWithError(("installation failed at " + std::string(report.name)).c_str());
        fs::current_path(previous);
        return;
      }
    }
  }
  fs::current_path(previous);
  state.SetBytesProcessed(state.iterations() * kSetBytes);
  state.counters["goal_ratio"] = kGoalRatio;
}

}  // namespace

BENCHMARK(ExtractArchive)->Name("Install100MB/Anchor")->Unit(benchmark::kMillisecond);
BENCHMARK(InstallPackets)->Name("Install100MB/Packets")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
