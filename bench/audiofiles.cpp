// Audio-file loading: 10 s of 48 kHz stereo as 16-bit WAV and as 32-bit float
// WAV, loaded through LoadAudioFile from a file in the temporary folder (the
// page cache holds it after the first run). Throughput is the file's bytes per
// second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/YAudioFile.h"
#include "files/YSampleBuffer.h"

namespace {

constexpr int32_t Rate = 48000;
constexpr int32_t Frames = 10 * Rate;
constexpr int32_t Channels = 2;

void PutLittle(std::vector<unsigned char>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A WAV file of two sines, written once per format.
std::string WriteWav(bool isFloat) {
  const int bits = isFloat ? 32 : 16;
  const int block = Channels * bits / 8;
  std::vector<unsigned char> file;
  const uint32_t dataBytes = uint32_t(Frames) * uint32_t(block);
  file.insert(file.end(), {'R', 'I', 'F', 'F'});
  PutLittle(file, 36 + dataBytes, 4);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLittle(file, 16, 4);
  PutLittle(file, isFloat ? 3 : 1, 2);
  PutLittle(file, Channels, 2);
  PutLittle(file, Rate, 4);
  PutLittle(file, uint32_t(Rate * block), 4);
  PutLittle(file, uint32_t(block), 2);
  PutLittle(file, uint32_t(bits), 2);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  PutLittle(file, dataBytes, 4);
  for (int32_t f = 0; f < Frames; ++f) {
    for (int32_t c = 0; c < Channels; ++c) {
      const double value = 0.5 * std::sin(0.01 * f * (c + 1));
      if (isFloat) {
        uint32_t bitsOfValue;
        const float single = float(value);
        std::memcpy(&bitsOfValue, &single, 4);
        PutLittle(file, bitsOfValue, 4);
      } else {
        PutLittle(file, uint32_t(int32_t(std::lround(value * 32767))), 2);
      }
    }
  }
  const std::string path =
      (std::filesystem::temp_directory_path() / (isFloat ? "tarnwick-bench-f32.wav" : "tarnwick-bench-s16.wav")).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return path;
}

void LoadWav(benchmark::State& state, bool isFloat) {
  const std::string path = WriteWav(isFloat);
  const YString name = YString::FromCString(path.c_str());
  const int64_t bytes = int64_t(std::filesystem::file_size(path));
  YSampleBuffer buffer;
  for (auto _ : state) {
    LoadAudioFile(buffer, name);
    benchmark::DoNotOptimize(buffer.GetChannel(1)[Frames - 1]);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::filesystem::remove(path);
}

void BM_LoadWav16BitStereo(benchmark::State& state) { LoadWav(state, false); }
void BM_LoadWavFloatStereo(benchmark::State& state) { LoadWav(state, true); }

}  // namespace

BENCHMARK(BM_LoadWav16BitStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWavFloatStereo)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
