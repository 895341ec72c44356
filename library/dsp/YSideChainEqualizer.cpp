#include "dsp/YSideChainEqualizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/YLocker.h"
#include "kernels/KernelTable.h"
#include "params/YParameter.h"
#include "params/YTypedParameters.h"
#include "platform/YVector.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kMinX = 1.3010299956639813;  // log10 20 Hz
constexpr double kMaxX = 4.301029995663981;   // log10 20 kHz

constexpr double kNeutral = 1e-10;
constexpr double kSqrtHalf = 0.7071067811865476;
// The listening band-pass and the cuts stay below 0.499 of the rate.
constexpr double kRateLimit = 0.499;
// The low cut starts at 21 Hz; the high cut ends at 19999 Hz. The stored
// logarithm of a bound comes back a few ulps off, hence the slack.
constexpr double kBoundSlack = 1e-6;
constexpr double kLowestLowCut = 21.0 - kBoundSlack;
constexpr double kHighestHighCut = 19999.0 + kBoundSlack;
// A harmonic whose gain falls below this adds nothing.
constexpr double kLeastHarmonicGain = 0.001;
// Harmonics at or above this fold into 32 .. 64 Hz in the folding mode.
constexpr double kFoldFrom = 22050.0;
// Work arrays of the parallel mode, on the stack.
constexpr int32_t kChunk = 1024;

constexpr const char* kHighPassNames[YSideChainEqualizer::SlopeCount] = {"Off",   "HP 6",  "HP 12",  "HP 24",
                                                                         "HP 36", "HP 48", "HP 60",  "HP 72",
                                                                         "HP 84", "HP 96", "HP 108", "HP 120"};
constexpr const char* kLowPassNames[YSideChainEqualizer::SlopeCount] = {"Off",   "LP 6",  "LP 12",  "LP 24",
                                                                        "LP 36", "LP 48", "LP 60",  "LP 72",
                                                                        "LP 84", "LP 96", "LP 108", "LP 120"};

struct GraphKeys {
  YHashedName AutoListen = YHashedName::FromAscii("AutoListenEnabled");
  YHashedName HighPassF = YHashedName::FromAscii("HighPassF");
  YHashedName HighPassType = YHashedName::FromAscii("HighPassType");
  YHashedName LowPassF = YHashedName::FromAscii("LowPassF");
  YHashedName LowPassType = YHashedName::FromAscii("LowPassType");
};

const GraphKeys& GetGraphKeys() {
  static const GraphKeys keys;
  return keys;
}

const YString GraphElement("Graph");
const YString PointElement("point");
const YString AreasElement("Areas");
// A slope name that is empty or not in the table selects "HP 12" / "LP 12".
constexpr int32_t kFallbackSlope = 2;

// The bands as children named name: storing replaces the children, loading
// reads the i-th child into band i. Returns the number of bands handled.
int32_t StoreEqBandElements(const YSettingsArchive& archive, YEqBandList& bands, const YString& name) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    node.RemoveSubItems(name);
    for (YEqBand* band : bands) band->Store(archive.ForSubItem(node.AddSubItem(name)));
    return bands.GetCount();
  }
  int32_t loaded = 0;
  for (YXmlNode* child = node.GetFirstSubItem(); child && loaded < bands.GetCount(); child = child->GetNext()) {
    if (CompareNoCase(child->GetName().View(), name.View()) != 0) continue;
    bands[loaded]->Store(archive.ForSubItem(*child));
    ++loaded;
  }
  return loaded;
}

// A cut's frequency (log10 Hz) and slope name.
void StoreCut(const YSettingsArchive& archive, YLogFrequencyParameter& frequency, YSelectionParameter& slope,
              const YHashedName& frequencyKey, const YHashedName& slopeKey, double defaultX,
              const char* const* names) {
  YXmlNode& node = archive.GetNode();
  YDoubleValue& value = frequency.GetDoubleValue();
  if (archive.IsStoring()) {
    if (std::isfinite(value.GetNumber()) && std::fabs(value.GetNumber() - defaultX) >= 1e-10)
      node.SetAttribute(frequencyKey, YVariant(value.GetNumber()));
    const int32_t index = std::clamp(slope.GetIndex(), 0, YSideChainEqualizer::SlopeCount - 1);
    node.SetAttribute(slopeKey, YVariant(YString::FromCString(names[index])));
    return;
  }
  value.SetNumber(YSettingsValues::ReadNumber(node, frequencyKey, defaultX));
  value.Clamp();
  if (node.HasAttribute(slopeKey)) {
    YString text;
    node.GetAttribute().ToString(text);
    int32_t index = slope.GetSelectionValue().FindItem(text.View());
    if (text.IsEmpty() || index < 0) index = kFallbackSlope;
    slope.GetSelectionValue().SetIndex(index);
  }
}

double FourthRoot(double x) { return std::sqrt(std::sqrt(x)); }
double QualityOfPosition(double x) { return 20.0 - 19.95 * FourthRoot(x); }

void RunSection(YFilterSection* section, SectionState* state, const float* in, float* out, int32_t n) {
  gKernelTable.FilterChain(section, state, 1, in, out, n, 0);
}

void Copy(const float* in, float* out, int32_t n) {
  if (n > 0 && in != out) std::memmove(out, in, size_t(n) * sizeof(float));
}

void MarkBand(YFilterSection& section, YEqBand& band) {
  section.switchL = band.L;
  section.switchR = band.R;
  section.band = &band;
}

// The gain curve c: softer (c > 0) or steeper (c < 0) around 0 dB, keeping 0
// and +-24 dB where they are.
double CurvedGain(double g, double c) {
  if (c == 0.0 || std::isnan(c)) return g;
  const double x = std::fabs(g) / 24.0;
  const double x2 = x * x;
  const double y = c > 0.0 ? c * x2 * x2 + (1.0 - c) * x
                           : c * x2 * x2 - 4.0 * c * x2 * x + 6.0 * c * x2 + (1.0 - 3.0 * c) * x;
  return g < 0.0 ? -24.0 * y : 24.0 * y;
}

}  // namespace

YSideChainEqualizer::YSideChainEqualizer() : HighPassNames(kHighPassNames), LowPassNames(kLowPassNames) {}

YSideChainEqualizer::~YSideChainEqualizer() = default;

const char* const* YSideChainEqualizer::HighPassSlopeNames() { return kHighPassNames; }
const char* const* YSideChainEqualizer::LowPassSlopeNames() { return kLowPassNames; }

double YSideChainEqualizer::ButterworthQuality(int32_t slope, int32_t k) {
  const int32_t order = 2 * (slope - 1);
  return 1.0 / (2.0 * std::sin(double(2 * k - 1) * std::numbers::pi / double(2 * order)));
}

void YSideChainEqualizer::CreateCutParameters() {
  HighPassF = std::make_unique<YLogFrequencyParameter>(YValueStore::Own<double>(kMinX));
  HighPassF->Init(nullptr, YString("Low cut"), YString("~"), YString());
  LowPassF = std::make_unique<YLogFrequencyParameter>(YValueStore::Own<double>(kMaxX));
  LowPassF->Init(nullptr, YString("High cut"), YString("~"), YString());
  HighPassType = std::make_unique<YSelectionParameter>(YValueStore::Own<int32_t>(2), SlopeCount, &HighPassNames);
  HighPassType->Init(nullptr, YString("Low cut slope"), YString("~"), YString(), 2);
  LowPassType = std::make_unique<YSelectionParameter>(YValueStore::Own<int32_t>(2), SlopeCount, &LowPassNames);
  LowPassType->Init(nullptr, YString("High cut slope"), YString("~"), YString(), 2);
}

void YSideChainEqualizer::PostResponseChanged(void* sender) {
  // Inside a no-wait scope only tried: false when the event lock was busy.
  const bool posted = PostEventOnce(ResponseChanged, sender, false);
  ResponseChangeDeferred.store(!posted, std::memory_order_release);
}

void YSideChainEqualizer::PostDeferredResponseChange() {
  if (ResponseChangeDeferred.exchange(false, std::memory_order_acq_rel)) PostResponseChanged(this);
}

void YSideChainEqualizer::SetSampleRate(int32_t channelCount, double sampleRate) {
  SampleRate = sampleRate;
  ChannelCount = channelCount;
  for (YEqBand* band : Bands) band->SnapTargets();
  RebuildPending = true;
}

// ---- bands ----

void YSideChainEqualizer::WantSectionRoom(bool wanted) {
  SectionRoomWanted = wanted;
  if (!wanted) return;
  // The editor's response graph rebuilds the sections under the lock.
  YOptionalLocker lock(Lock);
  ReserveSections();
}

void YSideChainEqualizer::ReserveSections() {
  if (!SectionRoomWanted) return;
  Sections.Resize(std::max(BandCount, 1) * MaxSectionsPerBand + 1, false);
}

YFilterSection& YSideChainEqualizer::SectionAt(YFilterSectionArray& list, int32_t index) {
  // The reserve covers every band; only a list that was never reserved grows.
  if (index >= list.GetCount()) list.Resize(index + 1, false);
  return *list[index];
}

void YSideChainEqualizer::ResetBands(bool force) {
  const int32_t k = std::max(BandCount, 0);
  if (force || Bands.GetCount() != k) {
    while (Bands.GetCount() < k) Bands.Add(std::make_unique<YEqBand>());
    Bands.SetCount(k);
    if (k == 3) {
      YEqBand& low = *Bands[0];
      YEqBand& middle = *Bands[1];
      YEqBand& high = *Bands[2];
      low.X = 2.3010299956639813;
      low.Y = -3.0;
      low.Type = YFilterSection::LowShelf;
      low.Width = 0.9;
      low.Enabled = false;
      high.X = 4.0;
      high.Y = -3.0;
      high.Type = YFilterSection::HighShelf;
      high.Width = 0.9;
      high.Enabled = false;
      middle.X = low.X * 0.5 + 2.0;
      middle.Y = 3.0;
      middle.Type = YFilterSection::Peak;
      middle.Width = 0.9;
      middle.Enabled = false;
    } else {
      for (int32_t j = 0; j < k; ++j) {
        YEqBand& band = *Bands[j];
        band.ResetToDefaults();
        band.Enabled = j == k / 2;
        band.Y = 0.0;
        band.X = kMinX + double(j + 1) * (kMaxX - kMinX) / double(k + 1);
      }
      if (k > 0) {
        Bands[0]->Type = YFilterSection::LowShelf;
        Bands[k - 1]->Type = YFilterSection::HighShelf;
      }
    }
  }
  for (YEqBand* band : Bands) band->SnapTargets();
  BindBandParameters();
  ReserveSections();
}

void YSideChainEqualizer::BindBandParameters() { BandParameters.BindToBands(); }

bool YSideChainEqualizer::HarmonicPasses(double& h, double f) const {
  if (HarmonicFolding && FoldingMode != 0) {
    if (h >= kFoldFrom) {
      const double l = std::log2(h);
      h = std::exp2(5.0 + (l - std::trunc(l)));
    }
    // What folding leaves above Nyquist (below the fold point at low rates)
    // is skipped as without folding: a section designed there is unstable.
    return std::fabs(h - f) >= 10.0 && h < SampleRate * 0.5;
  }
  return h < SampleRate * 0.5;
}

void YSideChainEqualizer::AppendBandSections(YEqBand& band, YFilterSectionArray& list, int32_t& count, bool,
                                             float amount) {
  const double rate = SampleRate;
  const double nyquist = rate * 0.5;
  const double f0 = std::exp(band.LastX * kLn10) * FrequencyScale;
  double q = QualityOfPosition(band.LastWidth);
  const double g = CurvedGain(band.LastY, double(GainCurve));
  const double f = std::max(std::min(f0, nyquist - 1.0), 20.0);
  double gain = g * double(amount);
  const int32_t type = band.Type;
  const bool pass = type >= YFilterSection::LowPass && type <= YFilterSection::AllPass;
  const bool shaped = type >= YFilterSection::Peak && type <= YFilterSection::HighShelf;
  int32_t n = 0;
  if (pass) n = std::clamp(band.Order, 0, YEqBand::MaxOrder) + 1;
  if (shaped) n = std::min(band.HarmonicsMaxCount, YEqBand::HarmonicSwitchCount) + 1;

  if ((AutoListenEnabled || ListenActive) && ListenedBand >= 0) {
    if (type < 0 || type > YFilterSection::AllPass) return;
    if (shaped || type == YFilterSection::Notch || type == YFilterSection::AllPass) {
      // What the band adds to the signal: its response minus the input.
      YFilterSection& section = SectionAt(list, count);
      section.Design(type, std::fabs(20.0 * std::log10(1.0 + std::pow(10.0, gain / 20.0))), f, rate, q);
      MarkBand(section, band);
      section.b0 -= 1.0;
      section.b1 += section.feedback1;
      section.b2 += section.feedback2;
      section.blockStale = 1;
      ++count;
      return;
    }
    // What a pass band removes: the complementary pass type.
    int32_t complement = type;
    if (type == YFilterSection::LowPass) complement = YFilterSection::HighPass;
    if (type == YFilterSection::HighPass) complement = YFilterSection::LowPass;
    if (type == YFilterSection::LowPass6) complement = YFilterSection::HighPass6;
    if (type == YFilterSection::HighPass6) complement = YFilterSection::LowPass6;
    SectionAt(list, count + n);
    for (int32_t i = 0; i < n; ++i) {
      YFilterSection& section = SectionAt(list, count);
      section.Design(complement, std::fabs(gain), f, rate, q);
      MarkBand(section, band);
      ++count;
    }
    return;
  }

  if (n < 1) return;
  YFilterSection& first = SectionAt(list, count);
  first.Design(type, gain, f, rate, q);
  MarkBand(first, band);
  ++count;

  const double semitones = band.HarmonicsSemitones;
  const bool octave = std::fabs(semitones - 12.0) < kNeutral;
  const double exponent = 0.5 * std::exp2(semitones / 12.0);
  const double step = std::exp2(semitones / 12.0);
  double h = f;
  if (shaped) {
    gain *= band.HarmonicsDepth;
    if (std::fabs(gain) < kLeastHarmonicGain) return;
    if (band.HarmonicsLinear) {
      h = octave ? f * 2.0 : f * std::pow(2.0, exponent);
      q = q * 0.9 + 2.0;
    } else {
      h = octave ? f * 2.0 : f * step;
    }
    if (!HarmonicPasses(h, f)) return;
  }
  for (int32_t i = 0; i < n - 1; ++i) {
    if (band.HarmonicSwitches[i]) {
      YFilterSection& section = SectionAt(list, count);
      section.Design(type, gain, h, rate, q);
      MarkBand(section, band);
      ++count;
    }
    if (!shaped) continue;
    gain *= band.HarmonicsDepth;
    if (std::fabs(gain) < kLeastHarmonicGain) return;
    const double k = double(i + 3);
    if (band.HarmonicsLinear) {
      h = octave ? f * k : f * std::pow(k, exponent);
      q = q * 0.9 + 2.0;
    } else {
      h = octave ? h * 2.0 : h * step;
    }
    if (!HarmonicPasses(h, f)) return;
  }
}

// ---- rebuild ----

bool YSideChainEqualizer::IsListeningToBand() const {
  return (AutoListenEnabled || ListenActive) && ListenedBand >= 0;
}

int32_t YSideChainEqualizer::DesignCut(YFilterSection* sections, int32_t slope, double frequency,
                                       bool highPass) const {
  slope = std::clamp(slope, 0, SlopeCount - 1);
  if (slope == 0) return 0;
  if (slope == 1) {
    sections[0].Design(highPass ? YFilterSection::HighPass6 : YFilterSection::LowPass6, 0.0, frequency, SampleRate,
                       kSqrtHalf);
    return 1;
  }
  const int32_t count = slope - 1;
  for (int32_t k = 1; k <= count; ++k)
    sections[k - 1].Design(highPass ? YFilterSection::HighPass : YFilterSection::LowPass, 0.0, frequency, SampleRate,
                           ButterworthQuality(slope, k));
  return count;
}

void YSideChainEqualizer::RebuildCutFilters() {
  LowCutActive = false;
  HighCutActive = false;
  if (!IsListeningToBand() && !ListenBandPass) {
    if (HighPassF) {
      const double f = std::exp(HighPassF->GetNumber() * kLn10);
      if (f >= kLowestLowCut) {
        LowCutActive = f <= kRateLimit * SampleRate;
        if (LowCutActive) LowCutCount = DesignCut(LowCut, HighPassType ? HighPassType->GetIndex() : 2, f, true);
      }
    }
    if (LowPassF) {
      const double f = std::exp(LowPassF->GetNumber() * kLn10);
      if (f <= kHighestHighCut) {
        HighCutActive = f <= kRateLimit * SampleRate;
        if (HighCutActive) HighCutCount = DesignCut(HighCut, LowPassType ? LowPassType->GetIndex() : 2, f, false);
      }
    }
  }
  PostResponseChanged(this);
}

void YSideChainEqualizer::RebuildSections() {
  if (SampleRate < 1.0) return;
  YOptionalLocker lock(Lock);
  RebuildCutFilters();
  SectionCount = 0;
  const int32_t bandCount = std::min(BandCount, Bands.GetCount());
  int32_t first = 0;
  int32_t last = bandCount - 1;
  if (IsListeningToBand() && bandCount > 0) first = last = std::clamp(ListenedBand, 0, bandCount - 1);
  if (ListenBandPass) {
    YFilterSection& section = SectionAt(Sections, 0);
    section.Design(YFilterSection::BandPass, 0.0, std::min(kRateLimit * SampleRate, ListenFrequency), SampleRate,
                   QualityOfPosition(ListenWidth));
    section.switchL = true;
    section.switchR = true;
    section.band = nullptr;
    SectionCount = 1;
    last = -1;
  }
  bool differ = false;
  if (double(BandAmount) - kNeutral > 0.0) {
    for (int32_t i = first; i <= last; ++i) {
      YEqBand& band = *Bands[i];
      if (!band.Enabled || band.Mute) continue;
      if (ChannelCount >= 2 && (!band.L || !band.R)) differ = true;
      AppendBandSections(band, Sections, SectionCount, false, BandAmount);
    }
  }
  DisplayDirty = true;
  if (PublishChannelsDiffer) ChannelsDiffer = differ;
}

// ---- processing ----

void YSideChainEqualizer::ResetChannel(YEqualizerChannel& channel) {
  const size_t room = size_t(std::max(std::max(BandCount, 1) * MaxSectionsPerBand + 1, Sections.GetCount()));
  if (channel.SectionStates.capacity() < room) channel.SectionStates.reserve(room);
  std::fill(channel.SectionStates.begin(), channel.SectionStates.end(), SectionState{});
  std::fill(std::begin(channel.LowCutStates), std::end(channel.LowCutStates), SectionState{});
  std::fill(std::begin(channel.HighCutStates), std::end(channel.HighCutStates), SectionState{});
}

void YSideChainEqualizer::Process(int32_t channelIndex, YEqualizerChannel& channel, const float* input, float* output,
                                  int32_t count) {
  const int32_t m = SectionCount;
  // Within the capacity reserved by ResetChannel; new states start at rest.
  channel.SectionStates.resize(size_t(std::max(m, 0)));
  const float* current = input;
  if (m >= 1 && BandsEnabled && count > 0) {
    const bool odd = (channelIndex & 1) != 0;
    const auto runs = [&](int32_t i) { return odd ? Sections[i]->switchR : Sections[i]->switchL; };
    SectionState* states = channel.SectionStates.data();
    if (ParallelAllowed && ParallelMode != Serial) {
      float t1[kChunk];
      float t2[kChunk];
      const float scale = 1.0f / float(m);
      for (int32_t offset = 0; offset < count; offset += kChunk) {
        const int32_t len = std::min(kChunk, count - offset);
        const float* in = input + offset;
        float* sum = input != output ? output + offset : t2;
        if (runs(0))
          RunSection(Sections[0], &states[0], in, sum, len);
        else
          Copy(in, sum, len);
        for (int32_t i = 1; i < m; ++i) {
          if (runs(i))
            RunSection(Sections[i], &states[i], in, t1, len);
          else
            Copy(in, t1, len);
          YVector::AddInPlace(t1, sum, len);
        }
        if (sum == t2) Copy(t2, output + offset, len);
        if (ParallelMode != ParallelSummed) YVector::MulConstantInPlace(scale, output + offset, len);
      }
    } else {
      if (runs(0))
        RunSection(Sections[0], &states[0], input, output, count);
      else
        Copy(input, output, count);
      for (int32_t i = 1; i < m; ++i)
        if (runs(i)) RunSection(Sections[i], &states[i], output, output, count);
    }
    current = output;
  }
  if (LowCutActive) {
    gKernelTable.FilterChain(LowCut, channel.LowCutStates, LowCutCount, current, output, count, 1);
    current = output;
  }
  if (HighCutActive)
    gKernelTable.FilterChain(HighCut, channel.HighCutStates, HighCutCount, current, output, count, 1);
  else
    Copy(current, output, count);
}

// ---- settings ----

void YSideChainEqualizer::StoreGraph(const YSettingsArchive& archive) {
  const GraphKeys& keys = GetGraphKeys();
  YXmlNode& node = archive.GetNode();
  const bool loading = archive.IsLoading();
  if (loading) {
    ResetBands(true);
    for (YEqBand* band : Bands) band->Enabled = false;
  }
  {
    const YSettingsArchive graph = archive.ForSubItem(node.GetOrAddSubItem(GraphElement));
    const int32_t loaded = StoreEqBandElements(graph, Bands, PointElement);
    if (loading) {
      for (int32_t i = loaded; i < Bands.GetCount(); ++i) Bands[i]->Enabled = false;
      Bands.Clamp();
    }
  }
  Areas.Store(archive.ForSubItem(node.GetOrAddSubItem(AreasElement)));
  ResetBands(false);
  YSettingsValues::StoreFlag(archive, keys.AutoListen, AutoListenEnabled);
  if (HighPassF && HighPassType)
    StoreCut(archive, *HighPassF, *HighPassType, keys.HighPassF, keys.HighPassType, kMinX, kHighPassNames);
  if (LowPassF && LowPassType)
    StoreCut(archive, *LowPassF, *LowPassType, keys.LowPassF, keys.LowPassType, kMaxX, kLowPassNames);
  if (loading)
    for (YEqBand* band : Bands) band->SnapTargets();
}
