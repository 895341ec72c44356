// Audio-file loading: 10 s of 48 kHz stereo as 16-bit WAV and as 32-bit float
// WAV, loaded through LoadAudioFile from a file in the temporary folder (the
// page cache holds it after the first run). Throughput is the file's bytes per
// second.
//
// FLAC: 10 s of 24-bit stereo (written by EncodeFlac) decoded from memory by
// ReadFlacFile, by libFLAC alone (memory callbacks, samples dropped: the
// codec's own cost) and by Debian's flac tool (a process decoding the same
// file to /dev/null, start-up included). ReadFlacFile over libFLAC alone is
// the cost of the stream callbacks and the conversion to floats.
//
// Resampling: 1 s of 48 kHz mono to 44100 frames, high quality and cubic.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <FLAC/stream_decoder.h>

#include "files/YAudioFile.h"
#include "files/YFlacReader.h"
#include "files/YFlacWriter.h"
#include "files/YResampler.h"
#include "files/YSampleBuffer.h"
#include "system/YMemoryStream.h"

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
      (std::filesystem::temp_directory_path() / (isFloat ? "tarnwick-bench-f32.wav" : "tarnwick-bench-s16.wav"))
          .string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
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

// 10 s of 24-bit stereo FLAC, encoded once.
const std::vector<unsigned char>& FlacFile() {
  static const std::vector<unsigned char> file = [] {
    YSampleBuffer buffer;
    buffer.SetRate(Rate);
    buffer.SetBits(24);
    buffer.Allocate(Channels, Frames);
    for (int32_t c = 0; c < Channels; ++c)
      for (int32_t f = 0; f < Frames; ++f)
        buffer.GetChannel(c)[f] = float(0.5 * std::sin(0.01 * f * (c + 1)) + 0.01 * std::sin(0.37 * f));
    YMemoryStream out;
    EncodeFlac(buffer, out);
    return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize());
  }();
  return file;
}

void BM_DecodeFlac24BitStereo(benchmark::State& state) {
  const std::vector<unsigned char>& file = FlacFile();
  YSampleBuffer buffer;
  for (auto _ : state) {
    YMemoryStream input;
    input.Attach(static_cast<const void*>(file.data()), int64_t(file.size()));
    ReadFlacFile(buffer, input, INT32_MAX);
    benchmark::DoNotOptimize(buffer.GetChannel(1)[Frames - 1]);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}

// libFLAC alone: reads from memory, keeps nothing.
struct BareInput {
  const unsigned char* Data;
  size_t Size;
  size_t Position;
};

FLAC__StreamDecoderReadStatus BareRead(const FLAC__StreamDecoder*, FLAC__byte out[], size_t* bytes, void* data) {
  auto* in = static_cast<BareInput*>(data);
  const size_t n = std::min(*bytes, in->Size - in->Position);
  std::memcpy(out, in->Data + in->Position, n);
  in->Position += n;
  *bytes = n;
  return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}
FLAC__StreamDecoderWriteStatus BareWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const samples[], void*) {
  benchmark::DoNotOptimize(samples[0][frame->header.blocksize - 1]);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}
void BareError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void BM_DecodeFlac24BitStereoLibFlacAlone(benchmark::State& state) {
  const std::vector<unsigned char>& file = FlacFile();
  for (auto _ : state) {
    BareInput input{file.data(), file.size(), 0};
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    FLAC__stream_decoder_set_md5_checking(decoder, true);
    FLAC__stream_decoder_init_stream(decoder, BareRead, nullptr, nullptr, nullptr, nullptr, BareWrite, nullptr,
                                     BareError, &input);
    FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}

void BM_DecodeFlac24BitStereoFlacTool(benchmark::State& state) {
  const std::vector<unsigned char>& file = FlacFile();
  const std::string path = (std::filesystem::temp_directory_path() / "tarnwick-bench-s24.flac").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  const std::string command = "flac -s -d -c --force-raw-format --endian=little --sign=signed " + path + " >/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the flac tool failed");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
  std::filesystem::remove(path);
}

void Resample(benchmark::State& state, bool highQuality) {
  std::vector<float> second(Rate);
  for (int32_t i = 0; i < Rate; ++i) second[size_t(i)] = float(0.5 * std::sin(0.01 * i));
  YSampleBuffer buffer;
  for (auto _ : state) {
    state.PauseTiming();
    buffer.Allocate(1, Rate);
    std::memcpy(buffer.GetChannel(0), second.data(), second.size() * sizeof(float));
    state.ResumeTiming();
    ResampleBuffer(buffer, 44100, highQuality, false);
    benchmark::DoNotOptimize(buffer.GetChannel(0)[100]);
  }
  state.SetItemsProcessed(state.iterations() * Rate);
}

void BM_ResampleOneSecondHighQuality(benchmark::State& state) { Resample(state, true); }
void BM_ResampleOneSecondCubic(benchmark::State& state) { Resample(state, false); }

}  // namespace

BENCHMARK(BM_DecodeFlac24BitStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFlac24BitStereoLibFlacAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFlac24BitStereoFlacTool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleOneSecondHighQuality)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleOneSecondCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWav16BitStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWavFloatStereo)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
