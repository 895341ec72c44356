#include "dsp/YSideChainFilter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/YLocker.h"
#include "core/YVariant.h"
#include "kernels/KernelTable.h"
#include "platform/YVector.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kNeutral = YSideChainFilter::NeutralGainTolerance;
// The low- and high-pass run only below 0.499 of the rate, and only when at
// least 1 Hz from the default frequencies.
constexpr double kRateLimit = 0.499;
constexpr double kLeastMove = 1.0;
// The three-phase stage's work arrays, on the stack.
constexpr int32_t kChunk = 1024;
constexpr float kQuarter = 0.70710677f;
constexpr float kScale = 0.35355338f;

// The psycho-acoustic weighting curve; frequencies as log10 Hz.
struct WeightingRow {
  int32_t Type;
  double LogFrequency;
  double Gain;
  double Quality;
};
constexpr WeightingRow kPsychoAcoustic[YSideChainFilter::PrefilterCapacity] = {
    {YFilterSection::HighPass, 1.973123, 0.0, 0.273167},
    {YFilterSection::LowShelf, 1.347759, -17.494531, 0.457839},
    {YFilterSection::Peak, 3.137128, -3.0, 2.248291},
    {YFilterSection::HighShelf, 3.805944, 13.152, 0.41},
};

struct Keys {
  YHashedName EnabledSideChain = YHashedName::FromAscii("EnabledSideChain");
  YHashedName MinF = YHashedName::FromAscii("SideChainMinF");
  YHashedName MaxF = YHashedName::FromAscii("SideChainMaxF");
  YHashedName Resonance = YHashedName::FromAscii("SideChainResonance");
  YHashedName MaxQ = YHashedName::FromAscii("SideChainMaxQ");
  YHashedName Gain = YHashedName::FromAscii("SideChainGain");
  YHashedName Psycho = YHashedName::FromAscii("DynamicsPsychoAcousticPrefiltering");
  YHashedName Loudness = YHashedName::FromAscii("DynamicsPsychoAcousticPrefilteringITU1770");
  YHashedName ThreePhase = YHashedName::FromAscii("ThreePhaseFiltering");
  YHashedName EqEnabled = YHashedName::FromAscii("SideChainEqEnabled");
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

const YString EqualizerElement("SideChainEq");

void PassUnchanged(YFilterSection& section) {
  section.b0 = 1.0;
  section.b1 = 0.0;
  section.b2 = 0.0;
  section.feedback1 = 0.0;
  section.feedback2 = 0.0;
  section.blockStale = 1;
}

using YSettingsValues::StoreFlag;
using YSettingsValues::StoreNumber;

}  // namespace

// ---- settings ----

void YSideChainFilterSettings::SetDefaults() { *this = YSideChainFilterSettings(); }

YSideChainFilter::YSideChainFilter() { Equalizer.CreateCutParameters(); }

YSideChainFilter::~YSideChainFilter() = default;

void YSideChainFilter::Reset(void* owner) {
  SetDefaults();
  Equalizer.Owner = owner;
  Equalizer.BandCount = DefaultBandCount;
  Equalizer.ParallelAllowed = false;
  // The sections (about 50 kB) only once the equalizer is enabled.
  Equalizer.WantSectionRoom(SideChainEqEnabled);
  // The band parameters are made once; a later reset only rebinds them.
  if (Equalizer.BandParameters.GetCount() == 0) Equalizer.CreateBandParameters();
  Equalizer.ResetBands(false);
  SampleRate = 0.0;
}

void YSideChainFilter::Store(const YSettingsArchive& archive, bool withFilterKeys) {
  const Keys& keys = GetKeys();
  StoreFlag(archive, keys.EnabledSideChain, EnabledSideChain);
  if (withFilterKeys) {
    StoreNumber(archive, keys.MinF, SideChainMinF, DefaultMinF);
    StoreNumber(archive, keys.MaxF, SideChainMaxF, DefaultMaxF);
    StoreNumber(archive, keys.Resonance, SideChainResonance, DefaultResonance);
    StoreNumber(archive, keys.MaxQ, SideChainMaxQ, DefaultMaxQ);
    StoreNumber(archive, keys.Gain, SideChainGain, DefaultGain);
  }
  StoreFlag(archive, keys.Psycho, PsychoAcousticPrefiltering);
  StoreFlag(archive, keys.Loudness, PsychoAcousticPrefilteringITU1770);
  StoreFlag(archive, keys.ThreePhase, ThreePhaseFiltering);
  bool eqEnabled = SideChainEqEnabled;
  StoreFlag(archive, keys.EqEnabled, eqEnabled);
  if (archive.IsLoading()) EnableEqualizer(eqEnabled);
  if (SideChainEqEnabled) {
    YXmlNode& element = archive.GetNode().GetOrAddSubItem(EqualizerElement);
    Equalizer.StoreGraph(archive.ForSubItem(element));
  }
}

// ---- design ----

void YSideChainFilter::SetSampleRate(double sampleRate) {
  SampleRate = sampleRate;
  if (!(sampleRate >= 1.0)) return;
  for (int32_t i = 0; i < PrefilterCount; ++i) {
    const WeightingRow& row = kPsychoAcoustic[i];
    const double f = std::exp(row.LogFrequency * kLn10);
    if (f > 0.5 * sampleRate)
      PassUnchanged(Prefilter[i]);
    else
      Prefilter[i].Design(row.Type, row.Gain, f, sampleRate, row.Quality);
  }
  DesignLoudnessWeighting(LoudnessFilter, sampleRate);
  DesignPrefilterBank(PhaseSplitter);
  Equalizer.SetSampleRate(1, sampleRate);
  UpdateFilters(sampleRate);
}

void YSideChainFilter::UpdateFilters(double sampleRate) {
  SampleRate = sampleRate;
  if (!EnabledSideChain) {
    LowPassActive = false;
    HighPassActive = false;
    return;
  }
  LowPassActive = false;
  if (std::fabs(SideChainMaxF - DefaultMaxF) >= kLeastMove) {
    LowPassActive = SideChainMaxF <= kRateLimit * sampleRate;
    if (LowPassActive) LowPass.Design(YFilterSection::LowPass, 0.0, SideChainMaxF, sampleRate, SideChainResonance);
  }
  HighPassActive = false;
  if (std::fabs(SideChainMinF - DefaultMinF) >= kLeastMove) {
    HighPassActive = SideChainMinF <= kRateLimit * sampleRate;
    if (HighPassActive) HighPass.Design(YFilterSection::HighPass, 0.0, SideChainMinF, sampleRate, SideChainMaxQ);
  }
}

bool YSideChainFilter::IsActive() const { return RunsStage(true) || std::fabs(SideChainGain) >= kNeutral; }

// ---- processing ----

void YSideChainFilter::ResetChannel(YSideChainChannel& channel) {
  channel.LowPassState = {};
  channel.HighPassState = {};
  std::fill(std::begin(channel.PrefilterStates), std::end(channel.PrefilterStates), SectionState{});
  std::fill(std::begin(channel.LoudnessStates), std::end(channel.LoudnessStates), SectionState{});
  std::fill(std::begin(channel.PhaseStates), std::end(channel.PhaseStates), SectionState{});
  // Made here rather than on the first block, so Process never allocates.
  if (!channel.EqualizerChannel) channel.EqualizerChannel = std::make_unique<YEqualizerChannel>();
  Equalizer.ResetChannel(*channel.EqualizerChannel);
}

void YSideChainFilter::CombineQuadrature(const float* a, const float* b, float* t, float* out, int32_t n) {
  // The mean of four full-wave rectified views 45 degrees apart.
  YVector::MulConstant(a, kQuarter, t, n);
  gKernelTable.MultiplyAddFloat(t, b, n, kQuarter);
  YVector::Abs(t, out, n);
  YVector::MulConstant(a, kQuarter, t, n);
  gKernelTable.MultiplyAddFloat(t, b, n, -kQuarter);
  YVector::AbsInPlace(t, n);
  YVector::AddInPlace(t, out, n);
  YVector::Abs(a, t, n);
  YVector::AddInPlace(t, out, n);
  YVector::Abs(b, t, n);
  YVector::AddInPlace(t, out, n);
  YVector::MulConstantInPlace(kScale, out, n);
}

void YSideChainFilter::ProcessThreePhase(YSideChainChannel& channel, const float* input, float* output,
                                         int32_t count) {
  YFilterSection* chainA[4] = {&PhaseSplitter[0], &PhaseSplitter[2], &PhaseSplitter[4], &PhaseSplitter[6]};
  YFilterSection* chainB[4] = {&PhaseSplitter[1], &PhaseSplitter[3], &PhaseSplitter[5], &PhaseSplitter[7]};
  SectionState* statesA[4] = {&channel.PhaseStates[0], &channel.PhaseStates[2], &channel.PhaseStates[4],
                              &channel.PhaseStates[6]};
  SectionState* statesB[4] = {&channel.PhaseStates[1], &channel.PhaseStates[3], &channel.PhaseStates[5],
                              &channel.PhaseStates[7]};
  float a[kChunk];
  float b[kChunk];
  float t[kChunk];
  for (int32_t offset = 0; offset < count; offset += kChunk) {
    const int32_t n = std::min(kChunk, count - offset);
    const float* in = input + offset;
    float* out = output + offset;
    gKernelTable.FilterChainIndirect(chainB, statesB, 4, in, b, n, 0);
    gKernelTable.FilterChainIndirect(chainA, statesA, 4, in, a, n, 0);
    CombineQuadrature(a, b, t, out, n);
  }
}

bool YSideChainFilter::ProcessEqualizer(YEqualizerChannel& channel, const float* input, float* output, int32_t count) {
  // A change notice that found the event lock busy in an earlier block.
  Equalizer.PostDeferredResponseChange();
  const auto run = [&] {
    if (Equalizer.RebuildPending.exchange(false, std::memory_order_acq_rel)) Equalizer.RebuildSections();
    Equalizer.Process(0, channel, input, output, count);
  };
  if (Equalizer.Lock == nullptr) {
    run();
    return true;
  }
  // Whoever holds the lock now is writing the bands or the sections; this
  // block goes on without the equalizer and the rebuild waits for the next.
  const YTryLocker hold(*Equalizer.Lock);
  if (!hold.IsHeld()) return false;
  run();
  return true;
}

void YSideChainFilter::Process(YSideChainChannel& channel, const float* input, float* output, int32_t count,
                               bool allowThreePhase) {
  if (count <= 0) return;
  const float* current = input;
  if (PsychoAcousticPrefiltering) {
    gKernelTable.FilterChain(Prefilter, channel.PrefilterStates, PrefilterCount, current, output, count, 1);
    current = output;
  }
  if (PsychoAcousticPrefilteringITU1770) {
    gKernelTable.FilterChain(LoudnessFilter, channel.LoudnessStates, LoudnessFilterCount, current, output, count, 1);
    current = output;
  }
  if (LowPassActive) {
    gKernelTable.FilterChain(&LowPass, &channel.LowPassState, 1, current, output, count, 0);
    current = output;
  }
  if (HighPassActive) {
    gKernelTable.FilterChain(&HighPass, &channel.HighPassState, 1, current, output, count, 0);
    current = output;
  }
  if (SideChainEqEnabled) {
    // Only an owner that skipped ResetChannel gets its record here.
    if (!channel.EqualizerChannel) channel.EqualizerChannel = std::make_unique<YEqualizerChannel>();
    if (ProcessEqualizer(*channel.EqualizerChannel, current, output, count)) current = output;
  }
  if (allowThreePhase && ThreePhaseFiltering) {
    ProcessThreePhase(channel, current, output, count);
    current = output;
  }
  if (std::fabs(SideChainGain - 1.0) >= kNeutral) {
    const auto gain = float(SideChainGain);
    if (current == output)
      YVector::MulConstantInPlace(gain, output, count);
    else
      YVector::MulConstant(current, gain, output, count);
  } else if (current != output) {
    std::memmove(output, current, size_t(count) * sizeof(float));
  }
}
