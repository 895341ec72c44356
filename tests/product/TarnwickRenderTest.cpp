// The product's render, held fixed while its processing gets cheaper: two
// seconds of stereo pink noise through the product at its defaults and with
// every macro at 1, in blocks of 32, 64, 512 and 4096 samples. Each render
// must give the stored digest of the kernel build the machine runs (the vector
// builds round differently); once the macros' glides have ended, every block
// size gives the same output. The blocks after the first second allocate
// nothing and ask for no lock in a way that could wait.
//
// When the sound changes on purpose, the failure prints the new digest: put it
// in the table and say in the change why the sound moved. A build without
// digests prints its lines for the table. The AVX-512 digests come from an
// AVX-512 processor; the SSE2 and AVX2 ones can be made on any AVX2 machine.
// The AVX-512 rows are left out until they are made on such a processor:
// the column mapping's logarithms and exponentials became the vector builds'
// own polynomials, which changed the AVX2 and AVX-512 renders (the SSE2 build
// keeps the C library's), and the spectral module's spread frames moved every
// render 480 samples later and changed nothing else (checked sample by sample
// on the SSE2 and AVX2 builds). The spectral column bank's logarithms and
// exponentials in float lanes moved the SSE2 and AVX2 renders by a residual
// of -142 dB against the signal (the platform notes). The AVX2 and AVX-512
// transforms' complex products fused with their sums moved the AVX2 render by
// a residual of -140 dB (the platform notes; the SSE2 render is unchanged).
// The test prints the missing rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <vector>

#include "ProductTestSupport.h"
#include "TestSignals.h"
#include "core/CountingAllocator.h"
#include "core/YCpuLevel.h"
#include "core/YNoWaitScope.h"
#include "kernels/KernelTable.h"

namespace product_render_test {

constexpr double SampleRate = 48000.0;
constexpr size_t RenderLength = 2 * 48000;
constexpr size_t SettledLength = 48000;

struct StoredDigest {
  KernelBuild Build;
  bool MacrosAtOne;
  int32_t BlockLength;
  uint64_t Digest;
};

const StoredDigest StoredDigests[] = {
    {KernelBuild::Sse2, false, 32, 0xf37031116ecab349ull},  {KernelBuild::Sse2, false, 64, 0xf37031116ecab349ull},
    {KernelBuild::Sse2, false, 512, 0xf37031116ecab349ull}, {KernelBuild::Sse2, false, 4096, 0xf37031116ecab349ull},
    {KernelBuild::Sse2, true, 32, 0xb1cc5a9a0d597291ull},   {KernelBuild::Sse2, true, 64, 0xb1cc5a9a0d597291ull},
    {KernelBuild::Sse2, true, 512, 0xb1cc5a9a0d597291ull},  {KernelBuild::Sse2, true, 4096, 0xb1cc5a9a0d597291ull},
    {KernelBuild::Avx2, false, 32, 0x30dfb6525a49a3e7ull},  {KernelBuild::Avx2, false, 64, 0x30dfb6525a49a3e7ull},
    {KernelBuild::Avx2, false, 512, 0x30dfb6525a49a3e7ull}, {KernelBuild::Avx2, false, 4096, 0x30dfb6525a49a3e7ull},
    {KernelBuild::Avx2, true, 32, 0x783aeb00e524d82full},   {KernelBuild::Avx2, true, 64, 0x783aeb00e524d82full},
    {KernelBuild::Avx2, true, 512, 0x783aeb00e524d82full},  {KernelBuild::Avx2, true, 4096, 0x783aeb00e524d82full},
};

// FNV-1a over the bits of the output, sample by sample, left then right.
constexpr uint64_t EmptyDigest = 1469598103934665603ull;

void Add(uint64_t& digest, float sample) {
  uint32_t bits;
  std::memcpy(&bits, &sample, sizeof bits);
  for (int32_t b = 0; b < 4; ++b) {
    digest ^= (bits >> (8 * b)) & 0xffu;
    digest *= 1099511628211ull;
  }
}

struct Render {
  uint64_t Digest = EmptyDigest;
  // The second second only: the macros' glides have ended by then.
  uint64_t SettledDigest = EmptyDigest;
  int64_t Allocations = 0;
  int64_t WaitingRequests = 0;
};

Render RenderProduct(int32_t blockLength, bool macrosAtOne) {
  ProductTestHost host;
  AttachProduct(host, SampleRate, blockLength);
  YAudioPlugin& plugin = *host.GetPlugin();
  if (macrosAtOne) {
    for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i) plugin.SetParameterFromHost(0, i, 1.0);
  }
  std::vector<std::vector<float>> in(4, PinkNoise(RenderLength));
  std::rotate(in[1].begin(), in[1].begin() + ptrdiff_t(RenderLength / 3), in[1].end());
  for (size_t c = 2; c < 4; ++c) std::fill(in[c].begin(), in[c].end(), 0.0f);
  std::vector<std::vector<float>> out(4, std::vector<float>(size_t(blockLength)));
  std::vector<float*> inputs(4), outputs;
  for (auto& channel : out) outputs.push_back(channel.data());

  Render render;
  int64_t allocations = 0;
  int64_t waits = 0;
  for (size_t start = 0; start < RenderLength; start += size_t(blockLength)) {
    const int32_t n = int32_t(std::min(size_t(blockLength), RenderLength - start));
    for (size_t c = 0; c < 4; ++c) inputs[c] = in[c].data() + start;
    const CountingAllocator::Scope scope;
    const int64_t waitsBefore = YNoWaitScope::GetWaitingRequests();
    host.ProcessAudio(inputs.data(), outputs.data(), n);
    if (start >= SettledLength) {
      allocations += scope.Allocations();
      waits += YNoWaitScope::GetWaitingRequests() - waitsBefore;
    }
    for (int32_t i = 0; i < n; ++i) {
      for (size_t c = 0; c < 2; ++c) {
        Add(render.Digest, out[c][size_t(i)]);
        if (start + size_t(i) >= SettledLength) Add(render.SettledDigest, out[c][size_t(i)]);
      }
    }
  }
  render.Allocations = allocations;
  render.WaitingRequests = waits;
  return render;
}

const char* BuildName(KernelBuild build) {
  return build == KernelBuild::Avx512 ? "Avx512" : build == KernelBuild::Avx2 ? "Avx2" : "Sse2";
}

// Binds a kernel build for the scope, and the processor's own build again after it.
struct BoundBuild {
  const bool Bound;
  explicit BoundBuild(KernelBuild build) : Bound(BindKernelBuild(build)) {}
  ~BoundBuild() { BindKernelBuild(SelectKernelBuild(GetCpuLevel())); }
};

class TarnwickRender : public testing::TestWithParam<KernelBuild> {};

TEST_P(TarnwickRender, EveryBlockSizeGivesTheStoredOutputWithoutAllocatingOrWaiting) {
  const KernelBuild build = GetParam();
  const BoundBuild bound(build);
  if (!bound.Bound)
    GTEST_SKIP() << "processor level " << GetCpuLevel() << " cannot run the " << BuildName(build) << " build";
  for (const bool macrosAtOne : {false, true}) {
    uint64_t settled = 0;
    for (const int32_t blockLength : {32, 64, 512, 4096}) {
      SCOPED_TRACE(testing::Message() << "block " << blockLength << ", macros at 1: " << macrosAtOne);
      const Render render = RenderProduct(blockLength, macrosAtOne);
      EXPECT_EQ(render.Allocations, 0);
      EXPECT_EQ(render.WaitingRequests, 0);
      // Settings glide block by block, so the first moments after the macros
      // moved may differ between block sizes; the settled sound may not.
      if (blockLength == 32) settled = render.SettledDigest;
      EXPECT_EQ(render.SettledDigest, settled) << "the settled output depends on the block size";
      const StoredDigest* stored = nullptr;
      for (const StoredDigest& entry : StoredDigests) {
        if (entry.Build == build && entry.MacrosAtOne == macrosAtOne && entry.BlockLength == blockLength)
          stored = &entry;
      }
      char line[128];
      std::snprintf(line, sizeof line, "{KernelBuild::%s, %s, %d, 0x%016" PRIx64 "ull},", BuildName(build),
                    macrosAtOne ? "true" : "false", blockLength, render.Digest);
      if (stored != nullptr) {
        EXPECT_EQ(render.Digest, stored->Digest) << "new digest: " << line;
      } else {
        // No digest kept for this build: printed for the table.
        std::printf("no stored digest: %s\n", line);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, TarnwickRender,
                         testing::Values(KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512),
                         [](const testing::TestParamInfo<KernelBuild>& info) { return BuildName(info.param); });

}  // namespace product_render_test

// One output at every block size whatever the input: pink noise with digital
// silence (or samples below the sleep threshold) before, inside and after it,
// rendered in blocks of 1, 7, 32, 64, 100, 512 and 4096 samples and in a
// pattern of changing lengths, at 44.1, 48 and 96 kHz, with sleep on silence
// on and off. Every render must match the one in blocks of 4096 bit for bit,
// and a bypassed render must be the input delayed by the latency bit for bit.
// The plug-in sleeps from its set-up until the first loud sample, and again
// after two seconds of silence and its tail, so a signal that starts quiet, or
// pauses long enough, wakes it (and puts it to sleep) inside blocks whose
// places depend on the block size.
namespace product_block_size_test {

// A stretch of the signal: its content and its length in samples (chosen so
// that stretches end inside blocks and on their edges).
enum class Fill { Noise, Zero, Quiet };

struct Stretch {
  Fill Content;
  int32_t Length;
};

struct SignalCase {
  const char* Name;
  // The value of a quiet stretch (below the sleep threshold, or denormal).
  float QuietLevel;
  std::vector<Stretch> Stretches;
  // The one sample rate the case runs at (0: every rate).
  double OnlyRate = 0.0;
};

// 12000 samples each (a quarter second at 48 kHz) but the last; the latency's
// zeros follow.
const SignalCase SignalCases[] = {
    {"sound first, zeros in the middle and at the end",
     0.0f,
     {{Fill::Noise, 3001}, {Fill::Zero, 4093}, {Fill::Noise, 2000}, {Fill::Zero, 2906}}},
    {"leading zeros ending on a block edge", 0.0f, {{Fill::Zero, 4096}, {Fill::Noise, 7904}}},
    {"leading zeros ending inside a block, zeros in the middle",
     0.0f,
     {{Fill::Zero, 4801}, {Fill::Noise, 2049}, {Fill::Zero, 1500}, {Fill::Noise, 3650}}},
    {"three leading zeros", 0.0f, {{Fill::Zero, 3}, {Fill::Noise, 11997}}},
    {"leading samples at 1e-9", 1e-9f, {{Fill::Quiet, 2999}, {Fill::Noise, 9001}}},
    {"leading samples at 1e-12", 1e-12f, {{Fill::Quiet, 700}, {Fill::Noise, 11300}}},
    {"leading subnormal samples", 1e-40f, {{Fill::Quiet, 1500}, {Fill::Noise, 10500}}},
    // Longer than the two seconds and the tail after which the plug-in falls
    // asleep: it sleeps inside the gap and wakes again (at 48 kHz only, the
    // row is the longest).
    {"a gap of 2.6 s at 1e-9", 1e-9f, {{Fill::Noise, 4801}, {Fill::Quiet, 124800}, {Fill::Noise, 4799}}, 48000.0},
};

std::vector<float> MakeSignal(const SignalCase& signal, uint32_t seed) {
  std::vector<float> samples;
  for (const Stretch& stretch : signal.Stretches) {
    const std::vector<float> noise = PinkNoise(size_t(stretch.Length), seed++);
    for (int32_t i = 0; i < stretch.Length; ++i)
      samples.push_back(stretch.Content == Fill::Noise  ? noise[size_t(i)]
                        : stretch.Content == Fill::Zero ? 0.0f
                                                        : (i % 2 == 0 ? signal.QuietLevel : -signal.QuietLevel));
  }
  return samples;
}

// The block lengths of a render: one length, or (0) a pattern of changing ones.
constexpr int32_t VaryingBlocks = 0;
const int32_t VaryingPattern[] = {1, 100, 7, 4096, 33, 512, 2, 64, 1000, 3};

struct Output {
  int32_t Latency = 0;
  std::vector<std::vector<float>> Channels;
};

// The stereo signal (left, and right from later in the noise) through the
// product, followed by the latency's length of zeros.
Output RenderBlocks(const std::vector<float>& left, const std::vector<float>& right, double rate, int32_t blockLength,
                    bool sleep, bool bypass) {
  const int32_t longest = blockLength == VaryingBlocks ? 4096 : blockLength;
  ProductTestHost host;
  AttachProduct(host, rate, longest);
  YAudioPlugin& plugin = *host.GetPlugin();
  plugin.SleepOnSilence.store(sleep ? 1 : 0);
  if (bypass) plugin.SetBypassState(true);
  Output output;
  output.Latency = plugin.GetTotalLatency();
  const size_t length = left.size() + size_t(output.Latency);
  std::vector<std::vector<float>> in(4, std::vector<float>(length, 0.0f));
  std::copy(left.begin(), left.end(), in[0].begin());
  std::copy(right.begin(), right.end(), in[1].begin());
  output.Channels.assign(2, std::vector<float>(length));
  std::vector<std::vector<float>> out(4, std::vector<float>(size_t(longest)));
  std::vector<float*> inputs(4), outputs;
  for (auto& channel : out) outputs.push_back(channel.data());
  size_t pattern = 0;
  for (size_t start = 0; start < length;) {
    int32_t n = blockLength == VaryingBlocks ? VaryingPattern[pattern++ % std::size(VaryingPattern)] : blockLength;
    n = int32_t(std::min(size_t(n), length - start));
    for (size_t c = 0; c < 4; ++c) inputs[c] = in[c].data() + start;
    host.ProcessAudio(inputs.data(), outputs.data(), n);
    for (size_t c = 0; c < 2; ++c)
      std::copy(out[c].begin(), out[c].begin() + n, output.Channels[c].begin() + ptrdiff_t(start));
    start += size_t(n);
  }
  return output;
}

// The first sample where two channels' bits differ, or -1.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b, size_t offsetB) {
  for (size_t i = 0; i < a.size() && i + offsetB < b.size(); ++i)
    if (std::memcmp(&a[i], &b[i + offsetB], sizeof(float)) != 0) return int64_t(i);
  return -1;
}

// The input as the bypass passes it: the audio code runs with denormals
// flushed to zero, so a subnormal sample leaves as a zero of its sign.
std::vector<float> Flushed(std::vector<float> samples) {
  // Read as bits: under the flushing mode this thread may be left in, a
  // subnormal compares and converts as zero.
  for (float& v : samples) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if ((bits & 0x7f800000u) == 0) bits &= 0x80000000u;
    std::memcpy(&v, &bits, sizeof bits);
  }
  return samples;
}

// Every row at one rate with the kernel build bound now; the bypassed renders
// and those with sleep off only when `everyCase` (for a second kernel build
// they add nothing: a settled bypass runs no chain, and the rows with sleep on
// already run the chain at every block size).
void CheckRowsAt(double rate, bool everyCase) {
  for (const SignalCase& signal : SignalCases) {
    if (signal.OnlyRate != 0.0 && signal.OnlyRate != rate) continue;
    const std::vector<float> left = MakeSignal(signal, 1);
    const std::vector<float> right = MakeSignal(signal, 101);
    const std::vector<float> passedLeft = Flushed(left);
    const std::vector<float> passedRight = Flushed(right);
    for (const bool sleep : {true, false}) {
      if (!sleep && !everyCase) continue;
      SCOPED_TRACE(testing::Message() << signal.Name << " at " << rate << " Hz, sleep on silence " << sleep);
      const Output reference = RenderBlocks(left, right, rate, 4096, sleep, false);
      for (const int32_t blockLength : {1, 7, 32, 64, 100, 512, 4096, VaryingBlocks}) {
        SCOPED_TRACE(testing::Message() << "blocks of " << blockLength);
        if (blockLength != 4096) {
          const Output render = RenderBlocks(left, right, rate, blockLength, sleep, false);
          for (size_t c = 0; c < 2; ++c)
            EXPECT_EQ(FirstDifference(reference.Channels[c], render.Channels[c], 0), -1)
                << "channel " << c << " differs from the render in blocks of 4096";
        }
        if (!everyCase) continue;
        const Output bypassed = RenderBlocks(left, right, rate, blockLength, sleep, true);
        EXPECT_EQ(FirstDifference(passedLeft, bypassed.Channels[0], size_t(bypassed.Latency)), -1)
            << "the bypassed left channel is not the delayed input";
        EXPECT_EQ(FirstDifference(passedRight, bypassed.Channels[1], size_t(bypassed.Latency)), -1)
            << "the bypassed right channel is not the delayed input";
      }
    }
  }
}

// The processor's own kernel build at every rate, and the SSE2 build (whose
// steps are narrower) at 48 kHz with sleep on. The sanitized tree, where a
// render costs five times as much, runs the own build at 48 kHz with sleep on
// (its memory checks see the paths the sleep changes take).
TEST(TarnwickBlockSizes, EveryBlockSizeGivesOneOutputAndBypassGivesTheDelayedInput) {
#if defined(__SANITIZE_ADDRESS__)
  CheckRowsAt(48000.0, false);
#else
  for (const double rate : {44100.0, 48000.0, 96000.0}) CheckRowsAt(rate, true);
  if (SelectKernelBuild(GetCpuLevel()) != KernelBuild::Sse2) {
    SCOPED_TRACE("the SSE2 kernel build");
    const product_render_test::BoundBuild bound(KernelBuild::Sse2);
    ASSERT_TRUE(bound.Bound);
    CheckRowsAt(48000.0, false);
  }
#endif
}

}  // namespace product_block_size_test
