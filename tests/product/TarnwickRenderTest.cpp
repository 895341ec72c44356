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
