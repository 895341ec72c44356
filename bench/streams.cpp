// Stream layers against their libraries called directly, on the same 16 MB
// (1 MB in the smoke run):
// the zlib and bzip2 streams (writing through a memory stream in 64 KB pieces,
// reading back the same way) and the memory stream's own throughput. After the
// runs, the ratio stream / direct (processor time) is printed for each pair; the
// layer should cost under 10 %.

#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "system/YBzip2Stream.h"
#include "system/YMemoryStream.h"
#include "system/YZlibStream.h"
#include "BenchSmoke.h"

namespace {

const int64_t DataSize = FullOrSmoke(16 << 20, 1 << 20);
constexpr int64_t Piece = 65536;

// Settings-like text with some noise: compresses about as well as real documents.
const std::vector<unsigned char>& Data() {
  static const std::vector<unsigned char> data = [] {
    static const char words[] = "<node name=\"Band\" gain=\"-3.25\" q=\"0.707\" type=\"Peak\" enabled=\"1\"/>\n";
    std::mt19937 random(7);
    std::vector<unsigned char> bytes(DataSize);
    for (int64_t i = 0; i < DataSize; ++i)
      bytes[size_t(i)] = random() % 10 == 0 ? uint8_t('0' + random() % 10) : uint8_t(words[i % (sizeof(words) - 1)]);
    return bytes;
  }();
  return data;
}

void WriteInPieces(YStream& stream) {
  const auto& data = Data();
  for (int64_t at = 0; at < DataSize; at += Piece) stream.Write(data.data() + at, std::min(Piece, DataSize - at));
}

int64_t ReadInPieces(YStream& stream) {
  std::vector<unsigned char> buffer(Piece);
  int64_t total = 0;
  for (;;) {
    const int64_t got = stream.Read(buffer.data(), Piece);
    total += got;
    if (got < Piece) return total;
  }
}

// ---- zlib ----

std::vector<unsigned char> ZlibDirectCompress() {
  const auto& data = Data();
  std::vector<unsigned char> out(compressBound(uLong(DataSize)));
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  for (int64_t at = 0; at < DataSize; at += Piece) {
    z.next_in = const_cast<Bytef*>(data.data() + at);
    z.avail_in = uInt(std::min(Piece, DataSize - at));
    deflate(&z, Z_NO_FLUSH);
  }
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

const std::vector<unsigned char>& ZlibCompressed() {
  static const std::vector<unsigned char> compressed = ZlibDirectCompress();
  return compressed;
}

void BM_ZlibCompressStream(benchmark::State& state) {
  for (auto _ : state) {
    YMemoryStream target;
    YZlibStream zlib;
    zlib.Open(&target, true, 100);
    WriteInPieces(zlib);
    zlib.Finish();
    benchmark::DoNotOptimize(target.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BM_ZlibCompressDirect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZlibDirectCompress().size());
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BM_ZlibDecompressStream(benchmark::State& state) {
  const auto& compressed = ZlibCompressed();
  for (auto _ : state) {
    YMemoryStream source;
    source.Attach(static_cast<const void*>(compressed.data()), int64_t(compressed.size()));
    YZlibStream zlib;
    zlib.Open(&source, false, 100);
    if (ReadInPieces(zlib) != DataSize) state.SkipWithError("wrong size");
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BM_ZlibDecompressDirect(benchmark::State& state) {
  const auto& compressed = ZlibCompressed();
  std::vector<unsigned char> out(DataSize);
  for (auto _ : state) {
    uLongf length = uLongf(out.size());
    if (uncompress(out.data(), &length, compressed.data(), uLong(compressed.size())) != Z_OK)
      state.SkipWithError("inflate failed");
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

// ---- bzip2 ----

std::vector<unsigned char> Bzip2DirectCompress() {
  const auto& data = Data();
  std::vector<unsigned char> out(size_t(DataSize + DataSize / 100 + 600));
  unsigned int length = unsigned(out.size());
  BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &length,
                           const_cast<char*>(reinterpret_cast<const char*>(data.data())), unsigned(DataSize), 9, 0,
                           30);
  out.resize(length);
  return out;
}

const std::vector<unsigned char>& Bzip2Compressed() {
  static const std::vector<unsigned char> compressed = Bzip2DirectCompress();
  return compressed;
}

void BM_Bzip2CompressStream(benchmark::State& state) {
  for (auto _ : state) {
    YMemoryStream target;
    YBzip2Stream bzip2;
    bzip2.Open(&target, true, 100);
    WriteInPieces(bzip2);
    bzip2.Finish();
    benchmark::DoNotOptimize(target.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BM_Bzip2CompressDirect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Bzip2DirectCompress().size());
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BM_Bzip2DecompressStream(benchmark::State& state) {
  const auto& compressed = Bzip2Compressed();
  for (auto _ : state) {
    YMemoryStream source;
    source.Attach(static_cast<const void*>(compressed.data()), int64_t(compressed.size()));
    YBzip2Stream bzip2;
    bzip2.Open(&source, false, 100);
    if (ReadInPieces(bzip2) != DataSize) state.SkipWithError("wrong size");
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BM_Bzip2DecompressDirect(benchmark::State& state) {
  const auto& compressed = Bzip2Compressed();
  std::vector<unsigned char> out(DataSize);
  for (auto _ : state) {
    unsigned int length = unsigned(out.size());
    if (BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &length,
                                   const_cast<char*>(reinterpret_cast<const char*>(compressed.data())),
                                   unsigned(compressed.size()), 0, 0) != BZ_OK)
      state.SkipWithError("decompress failed");
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

// ---- memory stream ----

void BM_MemoryStreamWrite(benchmark::State& state) {
  for (auto _ : state) {
    YMemoryStream stream;
    WriteInPieces(stream);
    benchmark::DoNotOptimize(stream.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BM_MemoryStreamRead(benchmark::State& state) {
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(Data().data()), DataSize);
  for (auto _ : state) {
    stream.Seek(0, YStream::SeekStart);
    benchmark::DoNotOptimize(ReadInPieces(stream));
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

BENCHMARK(BM_ZlibCompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDecompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDecompressDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2CompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2CompressDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2DecompressStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2DecompressDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryStreamRead)->Unit(benchmark::kMillisecond);

// Prints the usual table and remembers each run's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark.
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        Times[name] = run.GetAdjustedCPUTime();
        FromMedian[name] = true;
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !FromMedian[name]) {
        Times[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  std::map<std::string, double> Times;
  std::map<std::string, bool> FromMedian;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const char* pairs[][2] = {{"BM_ZlibCompressStream", "BM_ZlibCompressDirect"},
                            {"BM_ZlibDecompressStream", "BM_ZlibDecompressDirect"},
                            {"BM_Bzip2CompressStream", "BM_Bzip2CompressDirect"},
                            {"BM_Bzip2DecompressStream", "BM_Bzip2DecompressDirect"}};
  std::printf("\nstream / direct processor time (target: below 1.10)\n");
  for (const auto& pair : pairs) {
    const auto stream = reporter.Times.find(pair[0]), direct = reporter.Times.find(pair[1]);
    if (stream == reporter.Times.end() || direct == reporter.Times.end() || direct->second <= 0) continue;
    std::printf("  %-26s %.3f\n", pair[0] + 3, stream->second / direct->second);
  }
  return 0;
}
