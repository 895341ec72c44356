// The product's sound as its embedded chain makes it, seen without a host:
// the meter macros read the levels of the chain's first and last modules,
// Dry/Wet 0 passes the input whatever the other macros do and at every
// common rate, bypass keeps the latency and switches without a click, and a
// new instance's saved state gives a second instance the same sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProductTestSupport.h"
#include "TestSignals.h"
#include "core/YBuffer.h"
#include "params/YMultiParameter.h"
#include "plugin/YPluginCreation.h"
#include "system/YMemoryStream.h"

namespace {

constexpr double SampleRate = 48000.0;
constexpr int32_t BlockLength = 256;
constexpr int32_t Channels = 2;

// The macros, by their position in the product's macro list.
constexpr int32_t InputGainIndex = 0;
constexpr int32_t OutputGainIndex = 1;
constexpr int32_t DryWetIndex = 2;
// Input gain, Output gain, Dry/Wet, Super-charge, Tone, Anodize, Magnetize.
constexpr int32_t PublicMacroCount = 7;
constexpr int32_t InputMeterIndex = 7;
constexpr int32_t OutputMeterIndex = 8;
// The dB range the two meters show: the bottom of the scale reads 0, the top 1.
constexpr double MeterFloorDecibels = -60.0;
constexpr double MeterTopDecibels = 0.0;

struct ProductRig {
  explicit ProductRig(double rate = SampleRate) {
    Host = std::make_unique<ProductTestHost>();
    Host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST3"));
    Host->SetSampleRate(rate);
    Host->SetMaxBlockLength(BlockLength);
    Host->SetChannelCounts(Channels, Channels);
    Host->UpdateChannelCount(false);
  }
  YAudioPlugin& Plugin() const { return *Host->GetPlugin(); }

  // Moves a macro before the first block, as a host's saved setting would.
  void SetMacro(int32_t index, double position) {
    YMultiParameter* macro = Plugin().GetMultiParameter(index);
    ASSERT_NE(macro, nullptr);
    macro->Value.SetBoth(position);
    macro->RefreshValue();
    macro->ApplyValue(false, true);
  }

  // Runs the stereo signal (the same on both channels) through the plug-in
  // in blocks; returns the left output.
  std::vector<float> Render(const std::vector<float>& signal) {
    std::vector<float> result;
    result.reserve(signal.size());
    // Room for every bus the plug-in may read (main and side-chain).
    std::vector<std::vector<float>> in(Channels * 2, std::vector<float>(BlockLength));
    std::vector<std::vector<float>> out(Channels * 2, std::vector<float>(BlockLength));
    for (size_t start = 0; start < signal.size(); start += BlockLength) {
      const int32_t n = int32_t(std::min<size_t>(BlockLength, signal.size() - start));
      std::vector<float*> inputs, outputs;
      for (auto& channel : in) {
        std::fill(channel.begin(), channel.end(), 0.0f);
        inputs.push_back(channel.data());
      }
      for (int32_t c = 0; c < Channels; ++c)
        std::memcpy(in[size_t(c)].data(), signal.data() + start, sizeof(float) * size_t(n));
      for (auto& channel : out) outputs.push_back(channel.data());
      Host->ProcessAudio(inputs.data(), outputs.data(), n);
      result.insert(result.end(), out[0].begin(), out[0].begin() + n);
    }
    return result;
  }

  YBuffer Save() {
    YBuffer chunk = SaveStateChunk(*Host);
    EXPECT_GT(chunk.GetSize(), 0);
    return chunk;
  }

  std::unique_ptr<ProductTestHost> Host;
};

std::vector<float> Sine(double frequency, double peakDecibels, double seconds) {
  const double amplitude = std::pow(10.0, peakDecibels / 20.0);
  std::vector<float> samples(size_t(seconds * SampleRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / SampleRate));
  return samples;
}

// Decaying bursts of a low sine and of noise, four to the second.
std::vector<float> Bursts(double seconds, double rate = SampleRate) {
  std::vector<float> samples(size_t(seconds * rate));
  const std::vector<float> noise = UniformNoise(samples.size(), 7, 0.3f);
  const size_t period = size_t(rate / 4);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i % period) / rate;
    const double decay = std::exp(-t * 30.0);
    samples[i] = float(decay * (0.4 * std::sin(2.0 * M_PI * 60.0 * t) + noise[i]));
  }
  return samples;
}

// The output's difference from the input delayed by `latency` and scaled by
// `gain`, in dB of the delayed input's power.
double NullDecibels(const std::vector<float>& output, const std::vector<float>& input, int32_t latency, double gain) {
  double residual = 0.0, reference = 0.0;
  for (size_t i = 0; i < output.size(); ++i) {
    const double expected = i >= size_t(latency) ? gain * double(input[i - size_t(latency)]) : 0.0;
    residual += (double(output[i]) - expected) * (double(output[i]) - expected);
    reference += expected * expected;
  }
  EXPECT_GT(reference, 0.0);
  return 10.0 * std::log10(std::max(residual, 1e-300) / std::max(reference, 1e-300));
}

TEST(TarnwickSound, MetersReadTheLevelAtTheAuthoredPosition) {
  ProductRig rig;
  YMultiParameter* input = rig.Plugin().GetMultiParameter(InputMeterIndex);
  YMultiParameter* output = rig.Plugin().GetMultiParameter(OutputMeterIndex);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(input->Mode, YMultiParameter::ModeMeter);
  ASSERT_EQ(output->Mode, YMultiParameter::ModeMeter);

  // With Dry/Wet at 0 the chain passes the input (delayed by its latency)
  // through both gain stages at 0 dB, so both meters see the sine's -12 dB:
  // the input meter after the first module, the output meter after the last.
  YMultiParameter* dryWet = rig.Plugin().GetMultiParameter(DryWetIndex);
  ASSERT_NE(dryWet, nullptr);
  dryWet->Value.SetBoth(0.0);
  dryWet->RefreshValue();
  dryWet->ApplyValue(false, true);
  rig.Render(Sine(1000.0, -12.0, 1.0));
  const double expected = (-12.0 - MeterFloorDecibels) / (MeterTopDecibels - MeterFloorDecibels);
  EXPECT_NEAR(input->Value.GetNumber(), expected, 0.02);
  EXPECT_NEAR(output->Value.GetNumber(), expected, 0.02);
}

// Dry/Wet 0 passes the input, delayed by the reported latency, at every
// position of every other macro: whatever Super-charge's make-up, Tone,
// Anodize and Magnetize set acts on the processed path alone. Input gain and
// Output gain are the stages around the mix, so there the output is the
// input scaled by the dB they show (-12 dB at 0 to +12 dB at 1). The
// positions are the ends and both sides of Super-charge's mode steps at one
// and two thirds. The signal's peaks stay below -12 dBFS, so they stay under
// the clipper even at +12 dB.
TEST(TarnwickSound, DryWetZeroPassesTheInputAtEveryMacroPosition) {
  constexpr double Step = 1e-6;
  constexpr double Positions[] = {0.0, 1.0 / 3.0 - Step, 1.0 / 3.0 + Step, 2.0 / 3.0 - Step, 2.0 / 3.0 + Step, 1.0};
  // Every public macro but Dry/Wet: then Super-charge, Tone, Anodize, Magnetize.
  constexpr int32_t Macros[] = {InputGainIndex, OutputGainIndex, 3, 4, 5, 6};
  // Single-precision rounding through the spectral stage's dry path leaves
  // about -120 dB.
  constexpr double NullLimitDecibels = -115.0;
  std::vector<float> bursts = Bursts(0.25);
  for (float& sample : bursts) sample *= 0.25f;
  int32_t latency = 0;
  {
    ProductRig rig;
    latency = rig.Plugin().GetTotalLatency();
  }
  ASSERT_GT(latency, 0);
  std::vector<float> signal(bursts.size() + size_t(latency), 0.0f);
  std::copy(bursts.begin(), bursts.end(), signal.begin());
  for (const int32_t index : Macros) {
    for (const double position : Positions) {
      SCOPED_TRACE(testing::Message() << "macro " << index << " at " << position);
      ProductRig rig;
      rig.SetMacro(DryWetIndex, 0.0);
      rig.SetMacro(index, position);
      const bool gainStage = index == InputGainIndex || index == OutputGainIndex;
      const double gain = gainStage ? std::pow(10.0, (-12.0 + 24.0 * position) / 20.0) : 1.0;
      const std::vector<float> output = rig.Render(signal);
      ASSERT_EQ(rig.Plugin().GetTotalLatency(), latency);
      EXPECT_LT(NullDecibels(output, signal, latency, gain), NullLimitDecibels);
    }
  }
}

// Dry/Wet 0 passes the input, delayed by the reported latency, at every
// common rate from 11.025 kHz to 192 kHz, whose spectral stage hops by a
// fraction of a sample or by whole samples alike (its resolution, 10 ms, is
// 110.25 samples at 11.025 kHz).
TEST(TarnwickSound, DryWetZeroPassesTheInputAtEveryCommonRate) {
  constexpr double Rates[] = {11025.0, 16000.0, 22050.0, 32000.0,  44100.0,
                              48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
  // As at 48 kHz above: single-precision rounding leaves about -120 dB.
  constexpr double NullLimitDecibels = -115.0;
  for (const double rate : Rates) {
    SCOPED_TRACE(testing::Message() << rate << " Hz");
    ProductRig rig(rate);
    rig.SetMacro(DryWetIndex, 0.0);
    const int32_t latency = rig.Plugin().GetTotalLatency();
    ASSERT_GT(latency, 0);
    std::vector<float> signal = Bursts(0.25, rate);
    for (float& sample : signal) sample *= 0.25f;
    signal.resize(signal.size() + size_t(latency), 0.0f);
    const std::vector<float> output = rig.Render(signal);
    EXPECT_LT(NullDecibels(output, signal, latency, 1.0), NullLimitDecibels);
  }
}

// Bypass switched on and off again over a steady sine, as a host's bypass
// parameter does (between blocks): once the crossfade into bypass is over the
// output is the input delayed by the unchanged latency, bit for bit; in
// neither direction does any sample step further from the one before than the
// processed or the dry signal steps by itself, so nothing clicks.
TEST(TarnwickSound, BypassKeepsTheLatencyAndSwitchesWithoutAClick) {
  ProductRig rig;
  const int32_t latency = rig.Plugin().GetTotalLatency();
  ASSERT_GT(latency, 0);
  const std::vector<float> sine = Sine(1000.0, -12.0, 4.0);
  const size_t second = size_t(SampleRate);
  // One second processed; bypass on for one and a half, then off again for
  // the rest (the chain refills for twice the latency before its fade).
  const size_t bypassOn = second, bypassOff = second + second * 3 / 2;
  std::vector<float> out = rig.Render({sine.begin(), sine.begin() + ptrdiff_t(bypassOn)});
  const auto run = [&](size_t from, size_t to) {
    const std::vector<float> part = rig.Render({sine.begin() + ptrdiff_t(from), sine.begin() + ptrdiff_t(to)});
    out.insert(out.end(), part.begin(), part.end());
  };
  ASSERT_TRUE(rig.Plugin().SetBypassState(true));
  run(bypassOn, bypassOff);
  EXPECT_EQ(rig.Plugin().GetTotalLatency(), latency);
  ASSERT_TRUE(rig.Plugin().SetBypassState(false));
  run(bypassOff, sine.size());

  // Bypassed after the 1/20 s crossfade (rounded up to whole blocks).
  const size_t fade = size_t(SampleRate / 20) + size_t(BlockLength);
  for (size_t i = bypassOn + fade; i < bypassOff; ++i) ASSERT_EQ(out[i], sine[i - size_t(latency)]) << "sample " << i;
  // Leaving it, the output stays the delayed input while the chain, stopped
  // during the bypass, refills for twice the latency: the stale moment its
  // lines held never reaches the output.
  for (size_t i = bypassOff; i < bypassOff + 2 * size_t(latency); ++i)
    ASSERT_EQ(out[i], sine[i - size_t(latency)]) << "sample " << i;

  // The steps of the processed sound just before the switch and of the dry sine.
  const auto largestStep = [&](size_t from, size_t to) {
    double step = 0.0;
    for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(double(out[i]) - double(out[i - 1])));
    return step;
  };
  const double own = std::max(largestStep(bypassOn - second / 4, bypassOn), largestStep(bypassOn + fade, bypassOff));
  ASSERT_GT(own, 0.0);
  // The crossfade moves the weight by 20 / 48000 a sample: a step of at most
  // that times the largest gap between the processed and dry signals (below 1).
  const double limit = own * 1.02 + 20.0 / SampleRate;
  for (size_t i = bypassOn; i < out.size(); ++i)
    ASSERT_LE(std::fabs(double(out[i]) - double(out[i - 1])), limit) << "sample " << i;
  // Processing again: the end is the processed sound, not the dry sine.
  double difference = 0.0;
  for (size_t i = out.size() - second / 4; i < out.size(); ++i)
    difference = std::max(difference, std::fabs(double(out[i]) - double(sine[i - size_t(latency)])));
  EXPECT_GT(difference, 1e-3);
}

TEST(TarnwickSound, SavedStateOfANewInstanceGivesASecondInstanceTheSameSound) {
  struct Case {
    const char* Name;
    std::vector<float> Signal;
  };
  const Case cases[] = {
      {"sine", Sine(1000.0, -12.0, 0.5)},
      {"bursts", Bursts(0.5)},
      {"noise", UniformNoise(size_t(0.5 * SampleRate), 3, 0.2f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProductRig first;
    const YBuffer chunk = first.Save();
    // The second instance is moved away from the product's sound first, so
    // only what the saved state carries can bring it back.
    ProductRig second;
    for (int32_t index = 0; index < PublicMacroCount; ++index) {
      YMultiParameter* macro = second.Plugin().GetMultiParameter(index);
      ASSERT_NE(macro, nullptr);
      macro->Value.SetBoth(macro->Value.GetTargetValue() < 0.5 ? 1.0 : 0.0);
      macro->RefreshValue();
      macro->ApplyValue(false, true);
    }
    ASSERT_TRUE(second.Host->LoadState(chunk));
    const std::vector<float> a = first.Render(c.Signal);
    const std::vector<float> b = second.Render(c.Signal);
    ASSERT_EQ(a.size(), b.size());
    double largest = 0.0, difference = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_TRUE(std::isfinite(a[i]) && std::isfinite(b[i])) << "sample " << i;
      largest = std::max(largest, double(std::fabs(a[i])));
      difference = std::max(difference, double(std::fabs(a[i] - b[i])));
    }
    EXPECT_GT(largest, 1e-3);
    EXPECT_LE(difference, 1e-6);
  }
}

}  // namespace
