#include "dsp/YEqBandParameters.h"

#include <cstring>

#include "core/YNumberText.h"
#include "dsp/YEqBand.h"
#include "dsp/YSideChainEqualizer.h"
#include "kernels/YFilterSection.h"

namespace {

constexpr double kMinX = YLogFrequencyValue::Min20Hz;
constexpr double kMaxX = YLogFrequencyValue::Max20kHz;

constexpr const char* kTypeNames[11] = {"Peak",     "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass",
                                        "LowPass6", "HighPass6",  "BandPass", "Notch",     "AllPass"};
const char* const* const gTypeNames = kTypeNames;

YValueStore BoundFlag(bool& flag) { return YValueStore::Bind(reinterpret_cast<int8_t&>(flag)); }

}  // namespace

// ---- hooks ----

YLockable* YEqBandParameterHooks::BandLock() const { return Equalizer ? Equalizer->Lock : nullptr; }

void YEqBandParameterHooks::MarkEqualizer() const {
  if (Equalizer) Equalizer->RebuildPending.store(true, std::memory_order_release);
}

void YEqBandParameterHooks::PostChange(void* sender) const {
  if (Equalizer) Equalizer->PostResponseChanged(sender);
}

void YEqBandParameterHooks::SnapAllBands() const {
  if (!Equalizer) return;
  for (YEqBand* band : Equalizer->Bands) band->SnapTargets();
}

// ---- one band ----

YEqBandParameters::YEqBandParameters()
    : Enable(YValueStore::Own<int8_t>(1)),
      Frequency(YValueStore::Own<double>(kMinX), kMinX, kMaxX),
      Gain(YValueStore::Own<double>(0.0), -24.0, 24.0),
      Q(YValueStore::Own<double>(YEqBand::DefaultWidth)),
      Type(YValueStore::Own<int32_t>(0), TypeItemCount, &gTypeNames),
      Harmonics(YValueStore::Own<double>(0.0), -1.0, 1.0),
      Semitones(YValueStore::Own<double>(12.0), 1.0, 48.0) {
  Gain.GetTypedValue().InitDecibels(YValueStore::Own<double>(0.0), -24.0, 24.0);
  Gain.GetTypedValue().SetOrigin(0.5);
  Harmonics.GetTypedValue().SetOrigin(0.5);
  Frequency.GetTypedValue().SetOrigin(0.0);
  Semitones.GetTypedValue().SetFormat(YString("{0.2}"));
}

YParameter* YEqBandParameters::GetParameter(int32_t index) {
  YParameter* members[ParameterCount] = {&Enable, &Frequency, &Gain, &Q, &Type, &Harmonics, &Semitones};
  return index >= 0 && index < ParameterCount ? members[index] : nullptr;
}

void YEqBandParameters::Bind(YEqBand& band) {
  Enable.GetStore() = BoundFlag(band.Enabled);
  const auto bindContinuous = [](YContinuousParameter& parameter, double& value, double& target) {
    parameter.GetDoubleValue().GetStore() = YValueStore::Bind(value);
    parameter.GetDoubleValue().GetStore().MarkChanged();
    parameter.GetProcessingStore() = YValueStore::Bind(target);
    parameter.GetProcessingStore().MarkChanged();
  };
  bindContinuous(Frequency, band.X, band.LastX);
  bindContinuous(Gain, band.Y, band.LastY);
  bindContinuous(Q, band.Width, band.LastWidth);
  bindContinuous(Harmonics, band.HarmonicsDepth, band.HarmonicsDepth);
  bindContinuous(Semitones, band.HarmonicsSemitones, band.HarmonicsSemitones);
  Type.GetSelectionValue().GetStore() = YValueStore::Bind(band.Type);
  Type.GetSelectionValue().GetStore().MarkChanged();
}

// ---- the list ----

void YEqBandParameterList::CreateBands(YSideChainEqualizer& equalizer, const YString& prefix) {
  Owner = &equalizer;
  if (!prefix.IsEmpty()) NamePrefix = prefix;
  const int32_t order = HostOrder;
  const bool automatable = (Options & Automatable) != 0;
  const int32_t k = equalizer.BandCount;
  const YString unstored(YParameter::UnstoredIdentifier);
  for (int32_t n = 1; n <= k; ++n) {
    YString suffix(" ");
    YString digits;
    FormatInteger(digits, n, 10, 0, u' ');
    suffix.Append(digits.View());
    const auto name = [&suffix](const char* stem) {
      YString text = YString::FromCString(stem);
      text.Append(suffix.View());
      return text;
    };
    auto set = std::make_unique<YEqBandParameters>();
    YEqBandParameters& p = *set;
    Sets.Add(std::move(set));
    for (int32_t i = 0; i < YEqBandParameters::ParameterCount; ++i)
      dynamic_cast<YEqBandParameterHooks*>(p.GetParameter(i))->Equalizer = &equalizer;

    p.Enable.Init(nullptr, name("Enable"), unstored, YString(), true, 0, false);
    p.Frequency.GetTypedValue().SetDefault(kMinX + double(n) * (kMaxX - kMinX) / double(k + 1));
    p.Frequency.Init(nullptr, name("Frequency"), unstored, YString());
    p.Gain.Init(nullptr, name("Gain"), unstored, YString());
    p.Q.Init(nullptr, name("Q"), unstored, YString());
    p.Type.Init(nullptr, name("Type"), unstored, YString(), 0);
    p.Harmonics.Init(nullptr, name("Harmonics"), unstored, YString());
    p.Semitones.Init(nullptr, name("Harmonics semitones"), unstored, YString());

    const char* shortNames[YEqBandParameters::ParameterCount] = {"Enable", "Frequency", "Gain",     "Q",
                                                                 "Type",   "Harmonics", "Semitones"};
    for (int32_t i = 0; i < YEqBandParameters::ParameterCount; ++i) {
      YParameter& parameter = *p.GetParameter(i);
      parameter.SetSecondDisplayName(YString::FromCString(shortNames[i]));
      parameter.SetFlagsC(uint8_t(parameter.GetFlagsC() | YParameter::FlagSecondName));
      parameter.SetHostOrder(order);
      uint8_t flags = parameter.GetFlagsA();
      flags = automatable ? uint8_t(flags | YParameter::FlagAutomatable)
                          : uint8_t(flags & ~YParameter::FlagAutomatable);
      parameter.SetFlagsA(flags);
    }
    // Frequency, gain and Q take host changes as ramps; the harmonics at once.
    for (YParameter* ramped :
         {static_cast<YParameter*>(&p.Frequency), static_cast<YParameter*>(&p.Gain), static_cast<YParameter*>(&p.Q)})
      ramped->SetFlagsA(uint8_t((ramped->GetFlagsA() & ~YParameter::FlagImmediate) | YParameter::FlagSmoothRamp));
    for (YParameter* immediate : {static_cast<YParameter*>(&p.Harmonics), static_cast<YParameter*>(&p.Semitones)})
      immediate->SetFlagsA(uint8_t(immediate->GetFlagsA() | YParameter::FlagImmediate));
  }
}

void YEqBandParameterList::BindToBands() {
  if (!Owner) return;
  const int32_t count = std::min(std::min(Owner->BandCount, Owner->Bands.GetCount()), Sets.GetCount());
  for (int32_t i = 0; i < count; ++i) Sets[i]->Bind(*Owner->Bands[i]);
}

void YEqBandParameterList::RegisterParameters(const std::function<void(YParameter&, const YString& group)>& append) {
  for (int32_t i = 0; i < Sets.GetCount(); ++i) {
    YString group("EQ ");
    YString digits;
    FormatInteger(digits, i + 1, 10, 0, u' ');
    group.Append(digits.View());
    const YString joined = JoinNameParts(NamePrefix, group);
    for (int32_t k = 0; k < YEqBandParameters::ParameterCount; ++k) append(*Sets[i]->GetParameter(k), joined);
  }
}
