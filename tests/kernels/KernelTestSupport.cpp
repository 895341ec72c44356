#include "KernelTestSupport.h"

#include "EmulatedAvx512.h"

#include <cstdio>

namespace kerneltest {

namespace {
// Each build's table holds the body that build level runs, shared bodies included.
#define TARNWICK_TEST_FILL_1(Level, Builds, Name) &TARNWICK_##Level##_BODY_##Builds(Name),
#define TARNWICK_TEST_FILL_0(Level, Builds, Name)
#define TARNWICK_TEST_FILL_SSE2(n, Name, R, P, Builds, Present) TARNWICK_TEST_FILL_##Present(SSE2, Builds, Name)
#define TARNWICK_TEST_FILL_AVX2(n, Name, R, P, Builds, Present) TARNWICK_TEST_FILL_##Present(AVX2, Builds, Name)
#define TARNWICK_TEST_FILL_AVX512(n, Name, R, P, Builds, Present) TARNWICK_TEST_FILL_##Present(AVX512, Builds, Name)
const BuildTable kSse2 = {"SSE2", KernelBuild::Sse2, TARNWICK_KERNEL_SLOTS(TARNWICK_TEST_FILL_SSE2)};
const BuildTable kAvx2 = {"AVX2", KernelBuild::Avx2, TARNWICK_KERNEL_SLOTS(TARNWICK_TEST_FILL_AVX2)};
const BuildTable kAvx512 = {"AVX-512", KernelBuild::Avx512, TARNWICK_KERNEL_SLOTS(TARNWICK_TEST_FILL_AVX512)};

// The AVX2 table with the emulated sources' slots.
const BuildTable kAvx512Emulated = [] {
  BuildTable table = kAvx2;
  table.Name = "AVX-512 emulated";
  table.DetectorColumnSteps = avx512emu::DetectorColumnSteps;
  table.DetectorColumnLogGains = avx512emu::DetectorColumnLogGains;
  table.DetectorColumnBankSteps = avx512emu::DetectorColumnBankSteps;
  return table;
}();
}  // namespace

const BuildTable& EmulatedAvx512Build() { return kAvx512Emulated; }

const BuildTable& TableOf(TestedBuild build) { return build.Emulated ? kAvx512Emulated : TableOf(build.Build); }

std::string TestedBuildName(const ::testing::TestParamInfo<TestedBuild>& info) {
  if (info.param.Emulated) return "Avx512Emulated";
  return BuildName(::testing::TestParamInfo<KernelBuild>(info.param.Build, info.index));
}

void TestedBuildTest::SetUp() {
  const TestedBuild build = GetParam();
  const int level = GetCpuLevel();
  if (level < build.RequiredLevel())
    GTEST_SKIP() << "processor level " << level << " cannot run the " << TableOf(build).Name << " build";
  if (build.Emulated && !kEmulatedAvx512Built) GTEST_SKIP() << "this program has no emulated AVX-512 build";
  NoteBuildRun(build.Build, build.Emulated);
}

const BuildTable& Sse2Build() { return kSse2; }
const BuildTable& Avx2Build() { return kAvx2; }
const BuildTable& Avx512Build() { return kAvx512; }

const BuildTable& TableOf(KernelBuild build) {
  switch (build) {
    case KernelBuild::Sse2:
      return kSse2;
    case KernelBuild::Avx2:
      return kAvx2;
    case KernelBuild::Avx512:
      return kAvx512;
  }
  return kSse2;
}

namespace {

// Tests that ran each build (KernelBuild order, then the emulated AVX-512
// build), counted by the fixtures.
int gBuildRuns[4] = {};

// Reports the counts once, after the last test.
class BuildsRunReport : public ::testing::Environment {
 public:
  void TearDown() override {
    std::string ran, skipped;
    const char* const names[] = {kSse2.Name, kAvx2.Name, kAvx512.Name, kAvx512Emulated.Name};
    for (int build = 0; build < 4; ++build) {
      const int runs = gBuildRuns[build];
      std::string& list = runs > 0 ? ran : skipped;
      list += (list.empty() ? "" : ", ") + std::string(names[build]);
      if (runs > 0) list += " (" + std::to_string(runs) + " tests)";
    }
    const std::string line = "kernel builds run on this processor (level " + std::to_string(GetCpuLevel()) +
                             "): " + (ran.empty() ? "none" : ran) +
                             "; not run: " + (skipped.empty() ? "none" : skipped);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ::testing::Test::RecordProperty("kernel_builds_run", line);
  }
};

[[maybe_unused]] ::testing::Environment* const gBuildsRunReport =
    ::testing::AddGlobalTestEnvironment(new BuildsRunReport);

}  // namespace

void NoteBuildRun(KernelBuild build, bool emulated) { ++gBuildRuns[emulated ? 3 : int(build)]; }

std::string BuildName(const ::testing::TestParamInfo<KernelBuild>& info) {
  switch (info.param) {
    case KernelBuild::Sse2:
      return "Sse2";
    case KernelBuild::Avx2:
      return "Avx2";
    case KernelBuild::Avx512:
      return "Avx512";
  }
  return "Unknown";
}

const std::vector<int32_t>& Lengths() {
  static const std::vector<int32_t> lengths = [] {
    std::vector<int32_t> v;
    for (int32_t n = 0; n <= 51; ++n) v.push_back(n);
    for (int32_t n : {255, 256, 257, 1023, 1024, 1025}) v.push_back(n);
    return v;
  }();
  return lengths;
}

std::vector<Layout> Layouts(bool withInPlace) {
  std::vector<Layout> layouts;
  for (int32_t n : Lengths())
    for (int offset : {0, 1}) {
      layouts.push_back({n, offset, false});
      if (withInPlace) layouts.push_back({n, offset, true});
    }
  return layouts;
}

std::vector<float> Signal(int32_t count, uint32_t seed, bool specials, float magnitude) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<float> v(size_t(count > 0 ? count : 0));
  for (size_t i = 0; i < v.size(); ++i) {
    const float scale = (i % 7 == 3) ? magnitude * 100.0f : (i % 5 == 1) ? magnitude * 1e-3f : magnitude;
    v[i] = unit(random) * scale;
  }
  if (specials) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < v.size(); ++i)
      if (i % 11 == 4) v[i] = values[(i / 11) % 5];
  }
  return v;
}

Guarded::Guarded(int32_t count, int offset, float fill)
    : Storage(size_t(2 * kGuard + offset + (count > 0 ? count : 0)), kSentinel()), Count(count), Offset(offset) {
  for (int32_t i = 0; i < count; ++i) Data()[i] = fill;
}

void Guarded::Fill(const std::vector<float>& values) {
  for (int32_t i = 0; i < Count && size_t(i) < values.size(); ++i) Data()[i] = values[size_t(i)];
}

bool Guarded::GuardsIntact() const {
  const int32_t inside = Count > 0 ? Count : 0;
  for (size_t i = 0; i < Storage.size(); ++i) {
    const int64_t index = int64_t(i) - kGuard - Offset;
    if (index >= 0 && index < inside) continue;
    if (std::bit_cast<uint32_t>(Storage[i]) != std::bit_cast<uint32_t>(kSentinel())) return false;
  }
  return true;
}

}  // namespace kerneltest
