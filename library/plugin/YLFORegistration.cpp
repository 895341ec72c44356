// YAudioPlugin::YLFO::RegisterParameters: where a modulator's parameters
// appear in the plug-in's parameter list (group and page), in which order,
// and with which host ordering key.

#include <algorithm>

#include "plugin/YLFO.h"
#include "plugin/YParameterList.h"
#include "plugin/YPluginDescription.h"

namespace {

// The group a row is added under.
enum class Page : uint8_t { Group, Follower, Envelope, Randomizer, Pitch };

// A row of the table: the key is max(base, Minimum), or Minimum alone when
// Fixed; Replace lets the key replace a higher one the parameter has.
struct Row {
  YParameter* Parameter;
  Page Where;
  int32_t Minimum;
  bool AudioInputOnly = false;
  bool Fixed = false;
  bool Replace = false;
};

// Keys of the target slots: slot 1's maximum value, and slots 2 to 8.
constexpr int32_t FirstSlotMaximumKey = 3;
constexpr int32_t LaterSlotKey = 71;

}  // namespace

void YAudioPlugin::YLFO::RegisterParameters() {
  if (Plugin == nullptr) return;
  YAudioPlugin& plugin = *Plugin;
  YParameterList& list = plugin.GetParameterList();
  const YString group = GetGroupName();
  const int32_t base = HostOrderBase;
  auto page = [&](Page where) {
    switch (where) {
      case Page::Group:
        return group;
      case Page::Follower:
        return JoinNameParts(group, YString::FromCString(ModePages[ModeEnvelope]));
      case Page::Envelope:
        return JoinNameParts(group, YString::FromCString(ModePages[ModeMIDIEnvelope]));
      case Page::Randomizer:
        return JoinNameParts(group, YString::FromCString(ModePages[ModeRandom]));
      case Page::Pitch:
        return JoinNameParts(group, YString::FromCString(ModePages[ModePitch]));
    }
    return group;
  };
  auto publish = [&](const Row& row) {
    const int32_t key = row.Fixed ? row.Minimum : std::max(base, row.Minimum);
    plugin.PublishParameter(list, row.Parameter, page(row.Where), key, -1, !row.Replace);
  };

  Enabled.SetHostOrder(base);
  list.AddParameter(&Enabled, group);
  if (HasTargets()) {
    for (int32_t slot = 0; slot < TargetSlotCount; ++slot) {
      for (int32_t kind = 0; kind < TargetSlotKinds; ++kind) {
        YTargetSlotParameter* parameter = GetTargetSlot(slot, kind);
        if (parameter == nullptr) continue;
        int32_t key = std::max(base, LaterSlotKey);
        if (slot == 0) key = kind == 1 ? std::max(base, FirstSlotMaximumKey) : base;
        parameter->SetHostOrder(key);
        list.AddParameter(parameter, group);
      }
    }
  }

  const Row synchronisation[] = {
      {&Frequency, Page::Group, 0},
      {&HostSync.Enabled, Page::Group, 110000},
      {&HostSync.Length, Page::Group, 75},
      {&HostSync.Type, Page::Group, 75},
      {&HostSync.Phase, Page::Group, 75},
      {&HostSync.Count, Page::Group, 100200, false, false, true},
      {&MIDIResetParameter, Page::Group, 120000, false, true},
  };
  for (const Row& row : synchronisation) publish(row);

  // The shape section registers itself under "Shape" and its subgroups.
  ShapeSection.SetName(JoinNameParts(group, YString("Shape")));
  const YAutomationOptions* automation = plugin.FindAutomationOptions();
  const bool automateShape = automation != nullptr && automation->ModulatorAutomateShape != 0;
  ShapeSection.Options = uint8_t(automateShape ? ShapeSection.Options | YLFOShapeSection::RegisterPointsOption
                                               : ShapeSection.Options & ~YLFOShapeSection::RegisterPointsOption);
  ShapeSection.RegisterParameters(list);

  YLFOFollowerSection& f = Follower;
  YLFOEnvelopeSection& e = Envelope;
  YLFORandomSection& r = Random;
  YLFOPitchSection& p = Pitch;
  const Row modes[] = {
      {&SideChain, Page::Group, 120000, true},
      {&f.LFOModulation, Page::Follower, 10, true},
      {&f.Attack, Page::Follower, 5, true},
      {&f.Release, Page::Follower, 5, true},
      {&f.Hold, Page::Follower, 62, true},
      {&f.RMSLength, Page::Follower, 62, true},
      {&f.Delay, Page::Follower, 100300, true},
      {&f.Phase, Page::Follower, 5, true},
      {&f.IntervalSize, Page::Follower, 5, true},
      {&f.Threshold, Page::Follower, 5, true},
      {&f.LevelMin, Page::Follower, 9, true},
      {&f.LevelMax, Page::Follower, 9, true},
      {&f.BandpassMin, Page::Follower, 6, true},
      {&f.BandpassMax, Page::Follower, 6, true},
      {&f.BandpassQ, Page::Follower, 6, true},
      {&PitchModulation, Page::Group, 90000, true},
      {&TransientModulation, Page::Group, 90000, true},
      {&e.LFOModulation, Page::Envelope, 10},
      {&e.Trigger, Page::Envelope, 140000},
      {&e.ThresholdOn, Page::Envelope, 5, true},
      {&e.ThresholdOff, Page::Envelope, 5, true},
      {&e.DetectorAttack, Page::Envelope, 90000, true},
      {&e.DetectorRelease, Page::Envelope, 90000, true},
      {&e.DetectorHold, Page::Envelope, 90000, true},
      {&e.RMSLength, Page::Envelope, 5, true},
      {&e.BandpassMin, Page::Envelope, 90000, true},
      {&e.BandpassMax, Page::Envelope, 90000, true},
      {&e.BandpassQ, Page::Envelope, 90000, true},
      {&e.Phase, Page::Envelope, 5},
      {&e.IntervalSize, Page::Envelope, 5},
  };
  const bool audioInput = plugin.InputBusCount != 0;
  for (const Row& row : modes) {
    if (!row.AudioInputOnly || audioInput) publish(row);
  }

  // The envelope generator's parameters keep the keys they were made with.
  e.ADSRParameters.GroupName = page(Page::Envelope);
  e.ADSRParameters.Register(list);

  const Row randomAndPitch[] = {
      {&r.LFOModulation, Page::Randomizer, 10},
      {&r.Speed, Page::Randomizer, 10},
      {&r.Smoothness, Page::Randomizer, 10},
      {&r.Phase, Page::Randomizer, 10},
      {&r.IntervalSize, Page::Randomizer, 10},
      {&p.LFOModulation, Page::Pitch, 50, true},
      {&p.ShiftOctaves, Page::Pitch, 50, true},
      {&p.ShiftSemitones, Page::Pitch, 50, true},
      {&p.ShiftCents, Page::Pitch, 50, true},
      {&p.MinFrequency, Page::Pitch, 50, true},
      {&p.MaxFrequency, Page::Pitch, 50, true},
      {&p.MinRecognizedFrequency, Page::Pitch, 54, true},
      {&p.MaxRecognizedFrequency, Page::Pitch, 54, true},
      {&p.PitchDetectionMode, Page::Pitch, 160500, true, true},
      {&p.Stabilization, Page::Pitch, 55, true},
      {&p.Speed, Page::Pitch, 74, true},
      {&p.Threshold, Page::Pitch, 51, true},
      {&p.DetectionAccuracy, Page::Pitch, 51, true},
      {&p.FFTSize, Page::Pitch, 150000, true},
      {&p.AutoTuneSpeed, Page::Pitch, 50, true},
      {&p.AutoTuneDepth, Page::Pitch, 50, true},
  };
  for (const Row& row : randomAndPitch) {
    if (!row.AudioInputOnly || audioInput) publish(row);
  }
}
