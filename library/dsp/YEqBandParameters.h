#pragma once
// YEqBandParameters: the seven parameters of one side-chain equalizer band
// (Enable, Frequency, Gain, Q, Type, Harmonics, Harmonics semitones), and
// YEqBandParameterList, the sets of all bands of one equalizer.
//
// The parameters hold no numbers of their own: each is bound to a field of its
// YEqBand (the value to the band's value, the processing number to the band's
// target), so a band and its parameters always agree and storing the bands
// stores the parameters. Every change through a band parameter marks the
// equalizer for a rebuild before its next block and posts ResponseChanged.
// The band fields are written under the equalizer's lock (waited for, or only
// tried inside a no-wait scope, where a busy lock drops the change), so a
// rebuild never reads a half-written band.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/YNoWaitScope.h"
#include "core/YPointerArray.h"
#include "core/YString.h"
#include "params/YFilterQParameter.h"
#include "params/YLogFrequencyParameter.h"
#include "params/YTypedParameters.h"

class YEqBand;
class YSideChainEqualizer;

// What a band parameter does around every change: write the band and mark
// the equalizer under the equalizer's lock, then post; after a snap of its
// target snap every band.
class YEqBandParameterHooks {
 public:
  YSideChainEqualizer* Equalizer = nullptr;

 protected:
  // The equalizer's lock (null without an equalizer or a lock).
  YLockable* BandLock() const;
  void MarkEqualizer() const;
  void PostChange(void* sender) const;
  void SnapAllBands() const;
};

template <class Base>
class YEqBandParameter : public Base, public YEqBandParameterHooks {
 public:
  using Base::Base;

  bool SetNormalized(double x) override {
    bool changed = false;
    {
      const YNoWaitScope::Locker lock(BandLock());
      if (!lock.IsHeld()) return false;
      changed = Base::SetNormalized(x);
      MarkEqualizer();
    }
    PostChange(this);
    return changed;
  }
  void SetProcessingNormalized(double x) override {
    {
      const YNoWaitScope::Locker lock(BandLock());
      if (!lock.IsHeld()) return;
      Base::SetProcessingNormalized(x);
      MarkEqualizer();
    }
    PostChange(this);
  }
  void CommitProcessingValue() override {
    const YNoWaitScope::Locker lock(BandLock());
    if (!lock.IsHeld()) return;
    Base::CommitProcessingValue();
    SnapAllBands();
  }
};

class YEqBandParameters {
 public:
  // The ten band types a band parameter offers (all but "AllPass").
  static constexpr int32_t TypeItemCount = 10;

  YEqBandParameters();
  YEqBandParameters(const YEqBandParameters&) = delete;
  YEqBandParameters& operator=(const YEqBandParameters&) = delete;

  // Points every member at the fields of band.
  void Bind(YEqBand& band);
  // The members in panel order.
  YParameter* GetParameter(int32_t index);

  static constexpr int32_t ParameterCount = 7;

  YEqBandParameter<YSwitchParameter> Enable;
  YEqBandParameter<YLogFrequencyParameter> Frequency;
  YEqBandParameter<YDoubleParameter> Gain;
  YEqBandParameter<YFilterQParameter> Q;
  YEqBandParameter<YSelectionParameter> Type;
  YEqBandParameter<YPercentParameter> Harmonics;
  YEqBandParameter<YDoubleParameter> Semitones;
};

class YEqBandParameterList {
 public:
  // Option bit 0: the band parameters are automatable by the host.
  static constexpr uint8_t Automatable = 0x01;

  virtual ~YEqBandParameterList() = default;

  // One set per band of the equalizer, appended (run once per list); a
  // non-empty prefix replaces the list's name prefix.
  void CreateBands(YSideChainEqualizer& equalizer, const YString& prefix);
  // Points band set i at band i.
  void BindToBands();
  // Hands every band's seven parameters to append, with the group
  // "EQ N" behind the name prefix.
  virtual void RegisterParameters(const std::function<void(YParameter&, const YString& group)>& append);

  int32_t GetCount() const { return Sets.GetCount(); }
  YEqBandParameters& operator[](int32_t index) const { return *Sets[index]; }

  int32_t HostOrder = 0;
  uint8_t Options = 0;
  YSideChainEqualizer* Owner = nullptr;
  YString NamePrefix;

 private:
  YPointerArray<YEqBandParameters> Sets;
};

// JoinNameParts (two name parts joined by " - ") lives with the parameters
// (params/YParameter.h).
