#include "plugin/YLFO.h"

#include <algorithm>

#include "core/YFormat.h"
#include "core/YLocker.h"

const char* const YAudioPlugin::YLFO::ModeNames[ModeCount] = {"Normal", "Envelope", "MIDI Envelope", "Random",
                                                              "Pitch"};
const char* const YAudioPlugin::YLFO::ModePages[ModeCount] = {"", "Follower", "Envelope", "Randomizer", "Pitch"};

namespace {

// A store on the modulator's block number `number`, marked changed as a
// store of the parameter's own starts (the number holds its start: 0).
template <typename T>
YValueStore BlockStore(T& number) {
  YValueStore store = YValueStore::Bind(number);
  store.MarkChanged();
  return store;
}

}  // namespace

YAudioPlugin::YLFO::YLFO(YAudioPlugin* owner)
    : YLFOModulationSource(owner),
      Plugin(owner),
      Enabled(BlockStore(Block.Enabled)),
      Frequency(BlockStore(Block.Frequency), 0.0, 1.0),
      SideChain(BlockStore(Block.SideChain)),
      MIDIResetParameter(BlockStore(Block.MIDIReset)),
      PitchModulation(BlockStore(Block.PitchModulation), 0.0, 1.0),
      TransientModulation(BlockStore(Block.TransientModulation), 0.0, 1.0) {
  ResetModulator();
  // The sync settings' own parameters are not the plug-in's: they are
  // initialised without an owner.
  HostSync.Options = uint8_t(HostSync.Options | 0x02);
  HostSync.Init(nullptr);
  // Every block asks whether the sync is on: its switch keeps its number in
  // the block's record from here on, starting at what it holds.
  Block.HostSync = HostSync.Enabled.GetStore().Get<int8_t>();
  HostSync.Enabled.GetStore() = BlockStore(Block.HostSync);
  HostSync.UpdateRate();
  for (YTimeParameter* timing :
       {&Follower.Attack, &Follower.Release, &Follower.Hold, &Follower.RMSLength, &Follower.Delay}) {
    timing->NotifyEvent.AddHandler(this, &YLFO::OnFollowerTimingChanged);
  }
  for (YTimeParameter* timing :
       {&Envelope.DetectorAttack, &Envelope.DetectorRelease, &Envelope.DetectorHold, &Envelope.RMSLength}) {
    timing->NotifyEvent.AddHandler(this, &YLFO::OnDetectorTimingChanged);
  }
  DetectorRequest.AddHandler(this, &YLFO::OnDetectorRequest);
}

YAudioPlugin::YLFO::~YLFO() {
  // The parameters' events go with the members; nothing may reach the
  // modulator's handlers while they do.
  DisconnectAll();
  // A posted request must not run for a destroyed modulator.
  DetectorRequest.CancelPending();
}

void YAudioPlugin::YLFO::InitSections() {
  ShapeSection.HostOrderBase = std::max(HostOrderBase, ShapeHostOrderMinimum);
  ShapeSection.Options =
      uint8_t(ShapeSection.Options & ~(YLFOShapeSection::HarmonicsOption | YLFOShapeSection::ListPointsOption |
                                       YLFOShapeSection::ListPostOption));
  ShapeSection.Attach(Plugin, &ShapeGenerator, YString(), false);
  YADSRParameters& envelope = Envelope.ADSRParameters;
  envelope.Options =
      uint8_t((envelope.Options | YADSRParameters::OptionTremoloAndHold) & ~YADSRParameters::OptionReserved);
  envelope.Initialize(Envelope.ADSR, YString());
}

YString YAudioPlugin::YLFO::GetGroupName() const {
  YFormat number(YString("Mod {0}"));
  number << int64_t(Index) + 1;
  return JoinNameParts(YString("Modulators"), number.GetText());
}

YString YAudioPlugin::YLFO::GetElementName() const {
  YFormat name(YString("LFO{0}"));
  name << int64_t(Index);
  return name.GetText();
}

// ---- target slots ----

bool YAudioPlugin::YLFO::CreateTargets() {
  const bool slots = YModulationSource::CreateTargets();
  const bool block = ShapeSection.UpdateParameterBlock();
  return slots || block;
}

void YAudioPlugin::YLFO::UpdateTargets() {
  YModulationSource::UpdateTargets();
  if (Plugin != nullptr) ShapeSection.AnyParameterLinked(Plugin->GetOutermostPlugin());
}

// ---- MIDI part ----

void YAudioPlugin::YLFO::OnTrigger() {
  if (Enabled.IsOn()) ModulatorPhase = YMIDITrigger::Phase;
}

// ---- handlers ----

void YAudioPlugin::YLFO::OnEnabledChanged(YEventArgs*) {
  const bool on = Enabled.IsOn();
  if (on == LastEnabled) return;
  LastEnabled = on;
  if (!RestoreWhenDisabled || Plugin == nullptr) return;
  YLocker lock(&GetLock());
  for (YParameterLink* link : GetLinks()) {
    if (link == nullptr) continue;
    const int32_t index = link->GetTargetIndex();
    YParameter* target = Plugin->GetLinkTarget(index);
    if (on) {
      link->ValueBackup = target != nullptr ? target->GetNormalized() : 0.0;
      continue;
    }
    // A link added while the modulator was on has no recorded value (-1).
    if (!link->ParameterEnabled || link->ValueBackup < 0.0 || target == nullptr) continue;
    if (target->SetNormalized(link->ValueBackup) && Plugin->GetLinkTarget(index) == target) {
      target->SetProcessingNormalized(target->GetNormalized());
    }
  }
}

void YAudioPlugin::YLFO::OnFollowerTimingChanged(YEventArgs*) {
  FollowerDetectorDirty.store(true, std::memory_order_release);
}

void YAudioPlugin::YLFO::OnDetectorTimingChanged(YEventArgs*) {
  EnvelopeDetectorDirty.store(true, std::memory_order_release);
}
