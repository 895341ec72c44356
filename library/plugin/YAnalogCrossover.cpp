#include "plugin/YAnalogCrossover.h"

#include <algorithm>
#include <cstring>

#include "kernels/KernelTable.h"

// Rows m = 1 .. 10; the crossover uses rows 1 .. 5.
const double YAnalogCrossover::ButterworthQ[10][10] = {
    {0.7071067811865475, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {1.3065629648763764, 0.541196100146197, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {1.9318516525781368, 0.7071067811865475, 0.5176380902050415, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {2.5629154477415055, 0.8999762231364156, 0.6013448869350453, 0.5097955791041592, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {3.1962266107498296, 1.1013446322926332, 0.7071067811865475, 0.5611631188171804, 0.5062325628940014, 0.0, 0.0, 0.0,
     0.0, 0.0},
    {3.830648787770191, 1.3065629648763764, 0.8213398158522908, 0.6302362070051323, 0.541196100146197,
     0.5043144802900764, 0.0, 0.0, 0.0, 0.0},
    {4.46570213519026, 1.513871321542844, 0.9397929599938074, 0.7071067811865475, 0.590511054787033,
     0.5297264862561452, 0.503163788290089, 0.0, 0.0, 0.0},
    {5.101148618689155, 1.7224470982383342, 1.060677685990347, 0.7881546234512502, 0.6468217833599901,
     0.5669440348163577, 0.5224986149396889, 0.5024192861881557, 0.0, 0.0},
    {5.73685662283493, 1.931851652578135, 1.1831007915762493, 0.8717233978105489, 0.7071067811865475,
     0.610387294380728, 0.5516889594812459, 0.5176380902050415, 0.5019099187716737, 0.0},
    {6.372747421591183, 2.141828784865592, 1.3065629648763764, 0.9569404277154713, 0.769884521611183,
     0.6575434999453924, 0.5864138483070045, 0.541196100146197, 0.5142075968326043, 0.5015460992414128},
};

namespace {

constexpr int32_t RoleHighPass = 0;
constexpr int32_t RoleAllPass = 1;
constexpr int32_t RoleLowPass = 2;
constexpr int32_t RoleLowPassAgain = 3;

// Block (4b + role) x n + index of band b.
int32_t BlockIndex(int32_t n, int32_t band, int32_t role, int32_t index) { return (4 * band + role) * n + index; }

// Section-list room: at most twice (n - 1) cascades of five sections.
constexpr int32_t MaxListSections = 2 * YFilterCascade::MaxSections * YAnalogCrossover::MaxBands;

void ResizeCascades(YPointerArray<YFilterCascade>& cascades, int32_t count) {
  while (cascades.GetCount() < count) cascades.Add(new YFilterCascade());
  cascades.SetCount(count);
}

// Copies or passes through.
void CopySamples(const float* in, float* out, int32_t count) {
  if (count > 0 && in != out) std::memmove(out, in, size_t(count) * sizeof(float));
}

}  // namespace

// ---- YAnalogCrossoverState ----

void YAnalogCrossoverState::SetBandCount(int32_t n) {
  if (n == BandCount) return;
  BandCount = n;
  const int32_t count = 4 * n * n;
  if (count > InlineBlocks) {
    HeapBlocks.Resize(count, false);
    HeapBlocks.Clear();
  } else {
    HeapBlocks.Resize(0, true);
  }
  BlockCount = count;
  std::memset(static_cast<void*>(Inline), 0, sizeof(Inline));
}

void YAnalogCrossoverState::Reset() {
  std::memset(static_cast<void*>(Inline), 0, sizeof(Inline));
  HeapBlocks.Resize(0, true);
  BlockCount = 0;
  BandCount = 0;
  Running.Resize(0, true);
}

float* YAnalogCrossoverState::GrowRunning(int32_t count) {
  if (Running.Count() < count) Running.Resize(count, false);
  return Running.Data();
}

void YAnalogCrossoverStateList::SetCount(int32_t n, bool shrink) {
  while (GetCount() < n) Add(new YAnalogCrossoverState());
  if (shrink) YPointerArray::SetCount(std::max(n, int32_t(0)));
}

// ---- YAnalogCrossover ----

void YAnalogCrossover::Design(int32_t n, const double* frequencies, double sampleRate, int32_t mode) {
  Mode = std::clamp(mode, int32_t(0), ModeCount - 1);
  BandCount = std::min(n, MaxBands);
  n = BandCount;
  if (n < 2) return;
  ResizeCascades(HighPasses, n - 1);
  ResizeCascades(LowPasses, n - 1);
  ResizeCascades(AllPasses, n);

  for (int32_t j = 0; j + 1 < n; ++j) {
    const double f = frequencies[j];
    YFilterCascade& high = *HighPasses[j];
    YFilterCascade& low = *LowPasses[j];
    YFilterCascade& all = *AllPasses[j];
    switch (Mode) {
      case 0:
      case 1:
        high.Sections[0].Design(Mode == 0 ? YFilterSection::BilinearHigh : YFilterSection::CrossoverHigh, 0.0, f,
                                sampleRate, 0.0);
        low.Sections[0].Design(Mode == 0 ? YFilterSection::BilinearLow : YFilterSection::CrossoverLow, 0.0, f,
                               sampleRate, 0.0);
        high.Count = low.Count = 1;
        all.Count = 0;
        break;
      case 2:
        high.Sections[0].Design(YFilterSection::HighPass, 0.0, f, sampleRate, 0.5);
        low.Sections[0].Design(YFilterSection::LowPass, 0.0, f, sampleRate, 0.5);
        all.Sections[0].Design(YFilterSection::AllPass1, 0.0, f, sampleRate, 0.5);
        high.Count = low.Count = all.Count = 1;
        break;
      default: {
        const int32_t m = Mode - 2;
        for (int32_t k = 0; k < m; ++k) {
          const double q = ButterworthQ[m - 1][k];
          high.Sections[k].Design(YFilterSection::HighPass, 0.0, f, sampleRate, q);
          low.Sections[k].Design(YFilterSection::LowPass, 0.0, f, sampleRate, q);
          all.Sections[k].Design(YFilterSection::AllPass, 0.0, f, sampleRate, q);
        }
        high.Count = low.Count = all.Count = m;
        break;
      }
    }
  }
}

void YAnalogCrossover::RunCascade(YFilterCascade& cascade, YAnalogCrossoverState& state, int32_t blockIndex,
                                  const float* in, float* out, int32_t count) {
  gKernelTable.FilterChain(cascade.Sections, state.Block(blockIndex).Sections, cascade.Count, in, out, count, 0);
}

int32_t YAnalogCrossover::BuildBandList(YAnalogCrossoverState& state, int32_t band, YFilterSection** sections,
                                        SectionState** states) {
  const int32_t n = BandCount;
  const int32_t passes = Mode >= 3 ? 2 : 1;
  int32_t entries = 0;
  const auto append = [&](YFilterCascade& cascade, int32_t blockIndex) {
    YCrossoverStateBlock& block = state.Block(blockIndex);
    for (int32_t s = 0; s < cascade.Count; ++s) {
      sections[entries] = &cascade.Sections[s];
      states[entries] = &block.Sections[s];
      ++entries;
    }
  };
  if (band >= 1) {
    for (int32_t pass = 0; pass < passes; ++pass)
      append(*HighPasses[band - 1], BlockIndex(n, band, RoleHighPass, pass));
  }
  for (int32_t j = band; j + 1 < n; ++j) {
    append(*LowPasses[j], BlockIndex(n, band, RoleLowPass, j));
    if (passes == 2) append(*LowPasses[j], BlockIndex(n, band, RoleLowPassAgain, j));
  }
  return entries;
}

void YAnalogCrossover::ProcessBand(YAnalogCrossoverState& state, int32_t band, const float* in, float* out,
                                   int32_t count) {
  const int32_t n = BandCount;
  state.SetBandCount(n);
  if (n < 2) {
    CopySamples(in, out, count);
    return;
  }

  if (Mode <= 1) {
    // Tree split: band 0 is the low part of point 0; every later band takes
    // the high part the band before left and splits it again.
    if (band == 0) {
      RunCascade(*LowPasses[0], state, BlockIndex(n, 0, RoleLowPass, 0), in, out, count);
      return;
    }
    float* running = state.GrowRunning(count);
    RunCascade(*HighPasses[band - 1], state, BlockIndex(n, band - 1, RoleHighPass, 0), band == 1 ? in : running,
               running, count);
    if (band <= n - 2) {
      RunCascade(*LowPasses[band], state, BlockIndex(n, band, RoleLowPass, 0), running, out, count);
    } else {
      CopySamples(running, out, count);
    }
    return;
  }

  // Band-pass per band; bands above 1 first pass the all-passes of every
  // crossover point below b - 1, which keeps the bands in phase.
  const float* source = in;
  if (band >= 2) {
    float* running = state.GrowRunning(count);
    RunCascade(*AllPasses[band - 2], state, BlockIndex(n, band, RoleAllPass, band - 2), band == 2 ? in : running,
               running, count);
    source = running;
  }
  YFilterSection* sections[MaxListSections];
  SectionState* states[MaxListSections];
  const int32_t entries = BuildBandList(state, band, sections, states);
  gKernelTable.FilterChainIndirect(sections, states, entries, source, out, count, 0);
  if (Mode == 2 && (band & 1) != 0) gKernelTable.NegateFloat(out, count);
}

void YAnalogCrossover::ProcessAllPass(YAnalogCrossoverState& state, int32_t channel, const float* in, float* out,
                                      int32_t count) {
  static_cast<void>(channel);
  if (count <= 0) return;
  const int32_t n = BandCount;
  if (Mode <= 1 || n < 2) {
    CopySamples(in, out, count);
    return;
  }
  state.SetBandCount(n);
  YFilterSection* sections[MaxListSections];
  SectionState* states[MaxListSections];
  int32_t entries = 0;
  for (int32_t j = 0; j + 1 < n; ++j) {
    YFilterCascade& cascade = *AllPasses[j];
    YCrossoverStateBlock& block = state.Block(BlockIndex(n, 0, RoleAllPass, j));
    for (int32_t s = 0; s < cascade.Count; ++s) {
      sections[entries] = &cascade.Sections[s];
      states[entries] = &block.Sections[s];
      ++entries;
    }
  }
  gKernelTable.FilterChainIndirect(sections, states, entries, in, out, count, 0);
}

void YAnalogCrossover::RenderBandImpulse(YAnalogCrossoverState& state, int32_t band, const float* in, float* out,
                                         int32_t count) {
  state.SetBandCount(BandCount);
  if (BandCount < 2) {
    CopySamples(in, out, count);
    return;
  }
  YFilterSection* sections[MaxListSections];
  SectionState* states[MaxListSections];
  const int32_t entries = BuildBandList(state, band, sections, states);
  gKernelTable.FilterChainIndirect(sections, states, entries, in, out, count, 0);
  if (Mode == 2 && (band & 1) != 0) gKernelTable.NegateFloat(out, count);
}
