// Hash and cipher stream throughput on the same 16 MB, written in 64 KB
// chunks: RIPEMD-160, MD5 for comparison, and the Blowfish stream (into a
// stream that drops its bytes). Google Benchmark reports bytes per second.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "net/YBlowfishStream.h"
#include "net/YMD5Stream.h"
#include "net/YRIPEMD160Stream.h"

namespace {

constexpr int64_t DataSize = 16 << 20;
constexpr int64_t Chunk = 65536;

const std::vector<unsigned char>& Data() {
  static const std::vector<unsigned char> data = [] {
    std::mt19937 random(11);
    std::vector<unsigned char> bytes(DataSize);
    for (auto& byte : bytes) byte = uint8_t(random());
    return bytes;
  }();
  return data;
}

// Takes the cipher bytes and keeps none.
class DiscardStream : public YStream {
 public:
  void Write(const void*, int64_t count) override { Written += count; }
  int64_t Written = 0;
};

void WriteInChunks(YStream& stream) {
  const auto& data = Data();
  for (int64_t at = 0; at < DataSize; at += Chunk) stream.Write(data.data() + at, Chunk);
}

template <class Hash>
void HashThroughput(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    Hash hash;
    WriteInChunks(hash);
    hash.Finish();
    benchmark::DoNotOptimize(hash.State[0]);
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

void BlowfishEncrypt(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    DiscardStream sink;
    YBlowfishStream cipher(&sink);
    cipher.SetKeyFromText(YString("benchmark key"));
    WriteInChunks(cipher);
    cipher.Finish();
    benchmark::DoNotOptimize(sink.Written);
  }
  state.SetBytesProcessed(state.iterations() * DataSize);
}

}  // namespace

BENCHMARK_TEMPLATE(HashThroughput, YRIPEMD160Stream)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(HashThroughput, YMD5Stream)->Unit(benchmark::kMillisecond);
BENCHMARK(BlowfishEncrypt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
