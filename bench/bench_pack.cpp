// KORPACK packing and unpacking of a generated corpus (2 MB text, 1 MB binary records, 1 MB 16-bit
// image rows, one block per kind), next to zlib level 1 (the anchor) and LZ4 on the same corpus,
// first the whole corpus and then each kind on its own. Each figure reports its speed
// (bytes_per_second) and its packed size relative to the input (size_ratio). Goals: KORPACK packs
// at 150 MB/s or more and unpacks at 400 MB/s or more.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/pack/korpack.h"
#include "tests/common/pack/sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::vector<Bytes>& Corpus() {
  static const std::vector<Bytes> corpus = {MakeSample(SampleKind::kText, 2u << 20),
                                            MakeSample(SampleKind::kBinary, 1u << 20),
                                            MakeSample(SampleKind::kImage16, 1u << 20)};
  return corpus;
}

// The parts of the corpus one figure measures: all of them, or the one part of a kind.
struct Parts {
  size_t first;
  size_t end;
};

constexpr Parts kWholeCorpus = {0, 3};
constexpr Parts kText = {0, 1};
constexpr Parts kBinary = {1, 2};
constexpr Parts kImage = {2, 3};

int64_t BytesOf(Parts parts) {
  int64_t total = 0;
  for (size_t i = parts.first; i < parts.end; ++i) total += static_cast<int64_t>(Corpus()[i].size());
  return total;
}

// One packer under test: packs a part into `out` (returns the packed size) and unpacks it again.
struct Codec {
  size_t (*pack)(const Bytes& in, Bytes* out);
  bool (*unpack)(const Bytes& packed, size_t length, Bytes* out);
};

size_t KorpackPack(const Bytes& in, Bytes* out) {
  uint32_t length = 0;
  void* block = KORPACK_Pack(in.data(), static_cast<uint32_t>(in.size()), &length);
  if (!block) return 0;
  out->assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  BL_DebugFreeMem(block);
  return length;
}

bool KorpackUnpack(const Bytes& packed, size_t length, Bytes* out) {
  out->resize(length);
  return KORPACK_Unpack(packed.data(), static_cast<uint32_t>(packed.size()), out->data(),
                        static_cast<uint32_t>(length), nullptr) != nullptr;
}

size_t ZlibPack(const Bytes& in, Bytes* out) {
  uLongf length = compressBound(static_cast<uLong>(in.size()));
  out->resize(length);
  if (compress2(out->data(), &length, in.data(), static_cast<uLong>(in.size()), 1) != Z_OK) return 0;
  out->resize(length);
  return length;
}

bool ZlibUnpack(const Bytes& packed, size_t length, Bytes* out) {
  out->resize(length);
  uLongf produced = static_cast<uLongf>(length);
  return uncompress(out->data(), &produced, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
         produced == length;
}

size_t Lz4Pack(const Bytes& in, Bytes* out) {
  out->resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(in.size()))));
  const int length = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out->data()),
                                          static_cast<int>(in.size()), static_cast<int>(out->size()));
  out->resize(length > 0 ? static_cast<size_t>(length) : 0);
  return out->size();
}

bool Lz4Unpack(const Bytes& packed, size_t length, Bytes* out) {
  out->resize(length);
  return LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()), reinterpret_cast<char*>(out->data()),
                             static_cast<int>(packed.size()), static_cast<int>(length)) == static_cast<int>(length);
}

const Codec kKorpack = {KorpackPack, KorpackUnpack};
const Codec kZlib1 = {ZlibPack, ZlibUnpack};
const Codec kLz4 = {Lz4Pack, Lz4Unpack};

bool StartMemory() {
  if (BL_MemSystemReady()) return true;
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  return BL_Start(0) == 0;
}

void Pack(benchmark::State& state, const Codec* codec, Parts parts) {
  if (!StartMemory()) {
    state.SkipWithError("cannot start the memory manager");
    return;
  }
  Bytes out;
  size_t packedBytes = 0;
  for (auto _ : state) {
    packedBytes = 0;
    for (size_t i = parts.first; i < parts.end; ++i) {
      packedBytes += codec->pack(Corpus()[i], &out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * BytesOf(parts));
  state.counters["size_ratio"] = static_cast<double>(packedBytes) / static_cast<double>(BytesOf(parts));
}

void Unpack(benchmark::State& state, const Codec* codec, Parts parts) {
  if (!StartMemory()) {
    state.SkipWithError("cannot start the memory manager");
    return;
  }
  std::vector<Bytes> packed(Corpus().size());
  for (size_t i = parts.first; i < parts.end; ++i) codec->pack(Corpus()[i], &packed[i]);
  Bytes out;
  for (auto _ : state) {
    for (size_t i = parts.first; i < parts.end; ++i) {
      if (!codec->unpack(packed[i], Corpus()[i].size(), &out)) {
        state.SkipWithError("unpacking failed");
        return;
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  for (size_t i = parts.first; i < parts.end; ++i) {
    codec->unpack(packed[i], Corpus()[i].size(), &out);
    if (out != Corpus()[i]) state.SkipWithError("unpacked data differs");
  }
  state.SetBytesProcessed(state.iterations() * BytesOf(parts));
}

// Registers the anchor, KORPACK and LZ4 for packing and unpacking `parts` in the groups
// Pack<name> and Unpack<name>.
void RegisterGroup(const std::string& name, Parts parts) {
  const struct {
    const char* figure;
    const Codec* codec;
  } codecs[] = {{"Anchor", &kZlib1}, {"Korpack", &kKorpack}, {"LZ4", &kLz4}};
  for (const auto& codec : codecs) {
    benchmark::RegisterBenchmark(("Pack" + name + "/" + codec.figure).c_str(), Pack, codec.codec, parts)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& codec : codecs) {
    benchmark::RegisterBenchmark(("Unpack" + name + "/" + codec.figure).c_str(), Unpack, codec.codec, parts)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterGroup("Corpus", kWholeCorpus);
  RegisterGroup("Text", kText);
  RegisterGroup("Binary", kBinary);
  RegisterGroup("Image", kImage);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
