#include "midi/YMIDITrigger.h"

#include "core/YLocker.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"

namespace {
// Velocities this close to a limit still count as inside it.
constexpr double VelocityTolerance = 1e-10;
}  // namespace

YMIDITrigger::YMIDITrigger() { Name = YString(TriggerName); }

void YMIDITrigger::ProcessNote(YMIDINoteEvent* event) {
  {
    // A concurrent holder of the processing lock finishes first.
    YOptionalLocker lock(Lock);
  }
  if (!TriggerEnabled || event == nullptr) return;
  if (event->Kind == YMIDINoteEvent::NoteOn) {
    if (!NoteOn || (NoteOnOnlyFirst && event->ChannelCount > 1)) return;
  } else if (event->Kind == YMIDINoteEvent::NoteOff) {
    if (!NoteOff || (NoteOffOnlyLast && event->ChannelCount > 0)) return;
  } else {
    return;
  }
  if (event->Note < MinNote || event->Note > MaxNote) return;
  if (Channel > 0 && Channel != event->Channel + 1) return;
  if (event->Velocity < MinVelocity - VelocityTolerance || event->Velocity - VelocityTolerance > MaxVelocity) return;
  OnTrigger();
}

void YMIDITrigger::Store(const YSettingsArchive& archive) {
  using namespace YSettingsValues;
  auto key = [](const char* name) { return YHashedName::FromAscii(name); };
  StoreBool(archive, key("Enabled"), TriggerEnabled, false);
  StoreBool(archive, key("NoteOn"), NoteOn, true);
  StoreBool(archive, key("NoteOnOnlyFirst"), NoteOnOnlyFirst, false);
  StoreBool(archive, key("NoteOff"), NoteOff, false);
  StoreBool(archive, key("NoteOffOnlyLast"), NoteOffOnlyLast, false);
  StoreNumber(archive, key("MinVelocity"), MinVelocity, 0.0);
  StoreNumber(archive, key("MaxVelocity"), MaxVelocity, 1.0);
  StoreInt(archive, key("Channel"), Channel, 0);
  StoreInt(archive, key("MinNote"), MinNote, 0);
  StoreInt(archive, key("MaxNote"), MaxNote, 127);
  StoreNumber(archive, key("Phase"), Phase, 0.0);
  StoreBool(archive, key("SingleShot"), SingleShot, false);
  StoreBool(archive, key("SingleShotReset"), SingleShotReset, true);
}
