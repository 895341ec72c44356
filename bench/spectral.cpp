// The spectral dynamics module:
// - its frame analysis: AnalyseFrame per frame at N = 8192 (48 kHz, quality
//   "High") for linked stereo (both spectra averaged, one set of 1024 column
//   detectors), with the naturality smoothing and without it ("Use maximum
//   frequency" off in both);
// - its 1024 column detectors per frame at the module's detector defaults
//   (100 frames a second, a one-frame RMS window, the "Fast" shapes, a
//   logarithmic curve with a knee), in the six slices of a frame: their state
//   in the channel records (GetGains, 0) and kept in a column bank
//   (GetBankGains, 1);
// - its whole block path at its defaults (N = 8192, 100 frames per second,
//   "Link" on, detector input "Input") on 48 kHz stereo noise in 512-sample
//   blocks, as the percentage of one core the stream takes ("core_percent",
//   shown with the unit "s");
// - the update hook after a move of the product's "Super-charge" macro: its
//   six targets (ratio, threshold and mode of the curve, attack, release and
//   RMS length of the detectors) between two positions, so that every run
//   rebuilds the transfer curve and the level half in place;
// - the FFT's share of it: the transforms one second of that stream needs
//   (per frame a forward and an inverse transform of each channel), with our
//   FFT and, when FFTW is found, with FFTW in the same run.
//
// FFTW is linked into this program only, never into the library.

#include <benchmark/benchmark.h>
#include <pmmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "dsp/YFFT.h"
#include "modules/YSpectralDynamics.h"

#ifdef TARNWICK_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

void AnalyseLinkedStereo(benchmark::State& state) {
  std::unique_ptr<YAudioPlugin> plugin = YSpectralDynamics::Create(YPluginCreationInfo(YString("Bench"), YString()));
  auto& module = static_cast<YSpectralDynamics&>(*plugin);
  module.Initialize();
  module.HostSampleRate = 48000.0;
  module.HostChannels = 2;
  module.NaturalityParameter.GetDoubleValue().SetNumber(state.range(0) != 0 ? 0.05 : 0.0);
  module.Setup();
  for (int32_t k = 4; k < 7; ++k) {
    for (float& v : module.SpectrumBuffers[k]) v = 1.0f;
  }
  YDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = module.FrameRate;
  settings.ShapeMode = YGainShapeMode::Logarithmic;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.01, 0.01}, {1.0, 0.2}})
    settings.TransferCurve.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
  settings.TransferCurve.Validate();
  module.DynamicsBlock.ConfigureDynamics(settings);
  for (int32_t i = 0; i < module.DetectorChannels.GetCount(); ++i)
    module.DynamicsBlock.AttachChannel(module.DetectorChannels[i]);

  const int32_t n = module.FFTSize;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-500.0f, 500.0f);
  std::vector<float> spectra(size_t(2 * n));
  for (float& v : spectra) v = value(random);
  float* table[2] = {spectra.data(), spectra.data() + n};
  for (auto _ : state) {
    module.AnalyseFrame(YSpectralDynamics::SourceDetection, table, n);
    benchmark::ClobberMemory();
  }
  state.counters["N"] = n;
}
BENCHMARK(AnalyseLinkedStereo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ColumnDetectorsPerFrame(benchmark::State& state) {
  constexpr int32_t Columns = YSpectralDynamics::ColumnCount, Slices = YSpectralDynamics::DetectorSlices;
  YDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = 100.0;
  settings.RMSLength = 0.001;
  settings.ShapeMode = YGainShapeMode::Logarithmic;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0.01, 0.01}, {0.02, 0.015}, {1.0, 0.2}})
    settings.TransferCurve.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
  settings.TransferCurve.Validate();
  YDynamicsDetector detector;
  detector.ConfigureDynamics(settings);
  std::vector<YLevelDetector> records(Columns);
  std::vector<YLevelDetector*> pointers;
  for (YLevelDetector& r : records) {
    detector.AttachChannel(r);
    pointers.push_back(&r);
  }
  YColumnDetectorBank bank;
  bank.Reserve(Columns);
  // Frames of column powers from -120 to 0 dB, played round and round.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> exponent(-12.0, 0.0);
  std::vector<std::vector<float>> frames(16, std::vector<float>(Columns));
  for (auto& frame : frames) {
    for (float& v : frame) v = float(std::pow(10.0, exponent(random)));
  }
  std::vector<float> gains(Columns);
  const bool banked = state.range(0) != 0;
  size_t next = 0;
  for (auto _ : state) {
    const float* values = frames[next++ % frames.size()].data();
    for (int32_t s = 0; s < Slices; ++s) {
      const int32_t first = s * Columns / Slices, end = (s + 1) * Columns / Slices;
      if (banked) {
        detector.GetBankGains(bank, pointers.data(), Columns, values + first, gains.data() + first, first,
                              end - first);
      } else {
        detector.GetGains(pointers.data() + first, values + first, gains.data() + first, end - first);
      }
    }
    benchmark::ClobberMemory();
  }
  state.counters["columns"] = Columns;
}
BENCHMARK(ColumnDetectorsPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr double StreamRate = 48000.0;
constexpr int32_t HostBlock = 512;
constexpr int32_t StreamChannels = 2;

std::vector<float> Noise(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-0.5f, 0.5f);
  std::vector<float> samples(n);
  for (float& v : samples) v = value(random);
  return samples;
}

// Seconds per sample times the rate, in percent of one core.
benchmark::Counter CorePercent(int64_t samples) {
  return benchmark::Counter(double(samples) / (StreamRate * 100.0),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A spectral dynamics module set up for the stream (rate, channels, block).
std::unique_ptr<YAudioPlugin> MakeStreamModule() {
  std::unique_ptr<YAudioPlugin> plugin = YSpectralDynamics::Create(YPluginCreationInfo(YString("Bench"), YString()));
  auto& module = static_cast<YSpectralDynamics&>(*plugin);
  module.Initialize();
  module.HostSampleRate = StreamRate;
  module.HostChannels = StreamChannels;
  module.BufferChannelCount = StreamChannels;
  module.MaxBlockLength = HostBlock;
  module.Setup();
  return plugin;
}

void ModuleBlockPath(benchmark::State& state) {
  _mm_setcsr(_mm_getcsr() | 0x8040);
  std::unique_ptr<YAudioPlugin> plugin = MakeStreamModule();
  auto& module = static_cast<YSpectralDynamics&>(*plugin);
  // A second of noise, played round and round.
  const size_t length = size_t(StreamRate);
  const std::vector<float> left = Noise(length, 1), right = Noise(length, 2);
  std::vector<float> outLeft(HostBlock), outRight(HostBlock);
  float* outputs[2] = {outLeft.data(), outRight.data()};
  size_t offset = 0;
  for (auto _ : state) {
    if (offset + HostBlock > length) offset = 0;
    float* inputs[4] = {const_cast<float*>(left.data()) + offset, const_cast<float*>(right.data()) + offset, nullptr,
                        nullptr};
    module.ProcessBasicPlugin(inputs, outputs, HostBlock);
    offset += HostBlock;
    benchmark::ClobberMemory();
  }
  state.counters["N"] = module.FFTSize;
  state.counters["frames_per_s"] = module.FrameRate;
  state.counters["core_percent"] = CorePercent(state.iterations() * HostBlock);
}
BENCHMARK(ModuleBlockPath)->Unit(benchmark::kMicrosecond);

// One position of what "Super-charge" drives in the module.
struct SuperChargePosition {
  double Ratio;
  double Threshold;
  int32_t Mode;
  double Attack;
  double Release;
  double RMSLength;
};

void SetNumber(YContinuousParameter& parameter, double number) {
  parameter.GetDoubleValue().SetNumber(number);
  parameter.CommitProcessingValue();
}

void SuperChargeUpdateHook(benchmark::State& state) {
  std::unique_ptr<YAudioPlugin> plugin = MakeStreamModule();
  auto& module = static_cast<YSpectralDynamics&>(*plugin);
  const SuperChargePosition positions[2] = {{1.5, 0.1, 2, 0.01, 0.1, 0.001}, {3.0, 0.2, 1, 0.05, 0.3, 0.003}};
  int32_t next = 0;
  for (auto _ : state) {
    const SuperChargePosition& p = positions[next];
    next ^= 1;
    SetNumber(module.Ratio1Parameter, p.Ratio);
    SetNumber(module.Threshold1Parameter, p.Threshold);
    module.ShapeModeParameter.GetSelectionValue().SetIndex(p.Mode);
    SetNumber(module.AttackParameter, p.Attack);
    SetNumber(module.ReleaseParameter, p.Release);
    SetNumber(module.RMSLengthParameter, p.RMSLength);
    module.UpdateHook();
    benchmark::ClobberMemory();
  }
  state.counters["detectors"] = module.DetectorChannels.GetCount();
}
BENCHMARK(SuperChargeUpdateHook)->Unit(benchmark::kMicrosecond);

// The module's transforms per frame: forward and inverse of each channel
// (the detection and side-chain sets are not transformed at the defaults).
constexpr int32_t DefaultFFTSize = 8192;
constexpr int32_t DefaultFrameRate = 100;

void OurFFTPerFrame(benchmark::State& state) {
  _mm_setcsr(_mm_getcsr() | 0x8040);
  YFFT fft;
  fft.NormaliseInverse = false;
  fft.SetSize(DefaultFFTSize);
  std::vector<float> data = Noise(DefaultFFTSize, 3);
  for (auto _ : state) {
    for (int32_t c = 0; c < StreamChannels; ++c) {
      fft.Forward(data.data());
      fft.Inverse(data.data());
      for (float& v : data) v *= 1.0f / float(DefaultFFTSize);
    }
    benchmark::ClobberMemory();
  }
  // One frame stands for a hundredth of a second of the stream.
  state.counters["core_percent"] = CorePercent(state.iterations() * int64_t(StreamRate) / DefaultFrameRate);
}
BENCHMARK(OurFFTPerFrame)->Unit(benchmark::kMicrosecond);

#ifdef TARNWICK_BENCH_FFTW
void FFTWPerFrame(benchmark::State& state) {
  _mm_setcsr(_mm_getcsr() | 0x8040);
  // Real to complex and back out of place, FFTW's fastest real forms (as
  // bench/fft.cpp measures them).
  float* data = fftwf_alloc_real(DefaultFFTSize);
  fftwf_complex* spectrum = fftwf_alloc_complex(DefaultFFTSize / 2 + 1);
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(DefaultFFTSize, data, spectrum, FFTW_MEASURE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_1d(DefaultFFTSize, spectrum, data, FFTW_MEASURE);
  const std::vector<float> noise = Noise(DefaultFFTSize, 3);
  std::copy(noise.begin(), noise.end(), data);
  for (auto _ : state) {
    for (int32_t c = 0; c < StreamChannels; ++c) {
      fftwf_execute(forward);
      fftwf_execute(inverse);
      for (int32_t i = 0; i < DefaultFFTSize; ++i) data[i] *= 1.0f / float(DefaultFFTSize);
    }
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(spectrum);
  fftwf_free(data);
  state.counters["core_percent"] = CorePercent(state.iterations() * int64_t(StreamRate) / DefaultFrameRate);
}
BENCHMARK(FFTWPerFrame)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
