// YAudioPlugin: the MIDI entry points (where each decoded message goes: the
// listeners, the controller links, the note controllers, the arpeggiator) and
// the arpeggiator's hooks in the plug-in: creation, reset, its run in the
// preparation step, its settings element and its host parameters.

#include <algorithm>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YLFO.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {
// The enabled arpeggiator, or null.
YArp* EnabledArpeggiator(const std::unique_ptr<YArp>& arp) { return arp && arp->IsEnabled() ? arp.get() : nullptr; }
}  // namespace

// ---- entry points (audio thread) ----

bool YAudioPlugin::ProcessMIDIController(int32_t offset, double position, int32_t channel, int8_t controller,
                                         double value) {
  YGuard(ProcessMIDIControllerOperation, [&] {
    YAudioPluginBase::ProcessMIDIController(offset, position, channel, controller, value);
    ApplyControllerLinks(controller, value, channel);
  });
  return true;
}

void YAudioPlugin::ProcessAftertouch(YMIDINoteEvent* event) {
  YGuard(ProcessAftertouchOperation, [&] {
    YAudioPluginBase::ProcessAftertouch(event);
    // Polyphonic and channel pressure reach the same links.
    ApplyControllerLinks(YMIDIController::AftertouchSource, event->Velocity, event->Channel);
  });
}

void YAudioPlugin::ProcessPitchBend(int32_t offset, double position, int32_t channel, double value) {
  YGuard(ProcessPitchBendOperation, [&] {
    YAudioPluginBase::ProcessPitchBend(offset, position, channel, value);
    ApplyControllerLinks(YMIDIController::PitchBendSource, value * 0.5 + 0.5, channel);
    ReevaluateNoteControllers(channel);
  });
}

void YAudioPlugin::ProcessNote(YMIDINoteEvent* event) {
  YGuard(ProcessNoteOperation, [&] {
    // Waits until a concurrent holder of the processor lock has finished.
    YAudioPluginBase::ProcessNote(event);
    if (event->Kind == YMIDINoteEvent::NoteOn) LastNoteChannel = event->Channel;
    ApplyNoteToControllerLinks(*event);
    ApplyNoteToNoteControllers(*event);
  });
}

void YAudioPlugin::ProcessNotePerform(YMIDINoteEvent* event, bool deliver) {
  YArp* arp = deliver ? EnabledArpeggiator(Arpeggiator) : nullptr;
  if (arp == nullptr) {
    YAudioPluginBase::ProcessNotePerform(event, deliver);
    return;
  }
  // With a channel of its own the arpeggiator plays beside the input, which
  // passes through; with "Off" it replaces the input, and its notes come back
  // into the plug-in from Process.
  if (arp->GetChannel() > 0) YAudioPluginBase::ProcessNotePerform(event, deliver);
  YMIDINoteEvent copy = *event;
  arp->ProcessNotePerformCore(&copy, deliver);
}

void YAudioPlugin::ProcessSustainPedal(int32_t offset, double position, int32_t channel, bool down, double value) {
  YArp* arp = EnabledArpeggiator(Arpeggiator);
  if (arp == nullptr) {
    YAudioPluginBase::ProcessSustainPedal(offset, position, channel, down, value);
    return;
  }
  if (arp->GetChannel() > 0) {
    YAudioPluginBase::ProcessSustainPedal(offset, position, channel, down, value);
    arp->ProcessSustain(offset, position, channel, down);
    return;
  }
  // The arpeggiator holds the notes: the listeners see the pedal up.
  YOptionalLocker lock(Lock);
  ForwardSustainPedal(offset, position, channel, false, value);
  arp->ProcessSustain(offset, position, channel, down);
  ProcessSustain(offset, position, channel, down);
}

// ---- the arpeggiator ----

void YAudioPlugin::CreateArpeggiator() {
  Arpeggiator.reset();
  Arpeggiator = std::make_unique<YArp>(*this);
  Options.StateFlags = uint8_t(Options.StateFlags | YPluginOptions::ArpeggiatorExists);
  SendsMIDI = true;
}

void YAudioPlugin::CreateNoteSource() {
  NoteSource.reset();
  NoteSource = std::make_unique<YModulationSource>(this);
}

void YAudioPlugin::ResetArpeggiator() {
  if (Arpeggiator) Arpeggiator->Reset();
}

void YAudioPlugin::RestartArpModulators() {
  for (const auto& lfo : Modulators) {
    if (lfo->ArpReset) lfo->ModulatorPhase = lfo->Phase;
  }
}

void YAudioPlugin::StoreArp(YSettingsArchive& archive) {
  if (!Arpeggiator) return;
  YGuard(StoreArpOperation, [&] {
    // Reading without an "Arp" element reads an empty one: every default.
    YXmlNode& element = archive.GetNode().GetOrAddSubItem(YString(ArpElement));
    Arpeggiator->Store(archive.ForSubItem(element), true);
    if (element.GetAttributeCount() == 0 && element.GetSubItemCount() == 0) YXmlNode::Delete(&element);
  });
}

void YAudioPlugin::PublishArpeggiatorParameters() {
  if (!Arpeggiator) return;
  const YString code(ArpHostKeyClass);
  const YString name = GetClassName();
  const bool keyed = name.GetLength() == code.GetLength() &&
                     name.CompareNoCaseNoAccents(0, code, 0, code.GetLength()) == 0;
  Arpeggiator->PublishParameters(keyed ? ArpHostKey : 0);
}

void YAudioPlugin::PublishArpParameter(YParameter& parameter, const YString& group, int32_t key) {
  PublishParameter(GetParameterList(), &parameter, group, key, -1, true);
  if (parameter.GetOwner() == nullptr) parameter.SetOwner(this);
}

void YAudioPlugin::SendMIDIEvent(int32_t offset, const uint8_t* message) {
  if (PluginInterface == nullptr) return;
  // Offsets count processing samples from the sub-block's start; the host
  // counts its own samples from the host block's start.
  const int32_t factor = std::max(Options.OversamplingFactor, 1);
  PluginInterface->GenerateMIDIEvent((SubBlockOffset + offset) / factor, message);
}
