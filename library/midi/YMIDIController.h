#pragma once
// YMIDIController: a MIDI controller link. One MIDI source (a controller
// number, aftertouch, pitch bend, a value taken from notes, or one of the
// sixteen assignable main controllers) drives one parameter of the plug-in.
// The plug-in owns a list of them (created together, stored under
// "Controllers", the first 32 published to the host); its MIDI entry points
// offer each message's value to every link whose source and channel match
// (Matches), and Apply maps the value through the range settings into the
// target's normalised range, sets the target and publishes the change.
//
// The link names its target by the target's host parameter name and keeps the
// resolved index into the owner's host parameter list. It reaches the plug-in
// only through YLinkOwner: target list, name resolution, the controller path,
// publishing, the MIDI queue and the main-controller assignments.
//
//   YMIDIController link(&plugin, 0);          // parameters "1 Enabled" ...
//   link.Store(YSettingsArchive(0, element));  // reads "ParameterName" ...
//   if (link.Matches(source, channel, singleChannel, lastNoteChannel))
//     link.Apply(value, channel, source);      // audio thread
//
// Apply runs on the audio thread inside the plug-in's block path, without a
// lock of its own; it allocates nothing. Store runs inside the plug-in's Store.

#include <cstdint>

#include "core/YString.h"
#include "params/YLinkRangeParameter.h"
#include "params/YTypedParameters.h"

class YLinkOwner;
class YSettingsArchive;

class YMIDIController {
 public:
  // ---- source numbers ----
  static constexpr int32_t SourceCount = 151;
  static constexpr int32_t ControllerSourceCount = 128;  // 0-127: controller numbers
  static constexpr int32_t AftertouchSource = 128;       // polyphonic and channel pressure
  static constexpr int32_t PitchBendSource = 129;
  static constexpr int32_t VelocitySource = 130;     // note on and note off
  static constexpr int32_t VelocityOnSource = 131;   // note on only
  static constexpr int32_t NoteOnOffSource = 132;    // 1 on, 0 off
  static constexpr int32_t NoteIndexSource = 133;    // note / 127, on and off
  static constexpr int32_t NoteIndexOnSource = 134;  // note / 127, note on only
  static constexpr int32_t FirstMainSource = 135;    // "Main 1" .. "Main 16"
  static constexpr int32_t DefaultSource = 1;        // modulation wheel

  // ---- range modes (RangeMode, stored as "FullRange") ----
  static constexpr int32_t RangeCentred = 0;  // symmetric swing around Value, never leaving 0..1
  static constexpr int32_t RangeWindow = 1;   // window of width Range around Value, moved inside 0..1
  static constexpr int32_t RangeUpward = 2;
  static constexpr int32_t RangeDownward = 3;
  static constexpr int32_t RangeValueToMax = 4;  // from Value to MaxValue

  // A Trigger link's release message follows its press after this many samples.
  static constexpr int32_t ReleaseDelay = 1024;

  // owner: the plug-in whose parameters the link drives; index: the link's
  // position in the owner's list (its parameters are named index + 1).
  YMIDIController(YLinkOwner* owner, int32_t index);
  YMIDIController(const YMIDIController&) = delete;
  YMIDIController& operator=(const YMIDIController&) = delete;
  virtual ~YMIDIController();

  // Forgets the target and sets every setting back to its default;
  // ToggleLatch keeps its state.
  void Reset();
  // Writes or reads the link as attributes of its own element.
  void Store(const YSettingsArchive& archive);
  // Looks the stored name up again (-1 without a name).
  void ResolveTarget();

  // The source number: the Controller index, or for "Main 1" to "Main 16" the
  // owner's main-controller assignment (one level deep).
  int32_t GetSourceNumber() const;
  // The channel rule (channel zero-based). Controller, aftertouch and
  // pitch-bend sources: Channel is channel + 1, or Channel is 0 and either
  // singleChannel is off, no note-on came yet (lastNoteChannel < 0) or the
  // last note-on came on this channel. Note sources: Channel 0 or channel + 1.
  bool TakesChannel(int32_t source, int32_t channel, bool singleChannel, int32_t lastNoteChannel) const;
  // Enabled, on this source and channel.
  bool Matches(int32_t source, int32_t channel, bool singleChannel, int32_t lastNoteChannel) const;

  // The target position for a deflection d (-1..+1) by RangeMode, 0..1.
  double MapDeflection(double d) const;
  // Toggle, Trigger or continuous application of a source value (0..1) that
  // came on a zero-based channel from a source number. Audio thread.
  void Apply(double value, int32_t channel, int32_t source);

  // The target parameter, or null when TargetIndex is not in the owner's list.
  YParameter* GetTarget() const { return Value.GetTargetParameter(); }
  YLinkOwner* GetOwner() const { return Owner; }

  // Sets the target at index of owner to value and publishes it; the
  // controller path (which may ramp) or a direct set. False, doing nothing,
  // when the index is not in the owner's list.
  static bool SetTarget(YLinkOwner* owner, int32_t index, double value, bool viaController);
  // The steps that the stores of links and note controllers begin with:
  // "Enabled", then "ParameterName" (resolved into targetIndex when read).
  // False when the rest is to be skipped: writing without a name, or reading
  // an empty one (then the caller resets).
  static bool StoreTarget(const YSettingsArchive& archive, YLinkOwner* owner, YSwitchParameter& enabled,
                          YString& parameterName, int32_t& targetIndex);
  // The owner's index for a stored target name; -1 for an empty name.
  static int32_t ResolveTargetName(YLinkOwner* owner, const YString& name);
  // "<index + 1> <word>": the names of the parameters of list entries.
  static YString NumberedName(int32_t index, const char* word);
  // The texts of the 151 sources, in source-number order.
  static const char* GetSourceName(int32_t source);

  // ---- settings ----
  // The switch and selection numbers behind the parameters.
  int8_t EnabledOn = 0;
  int8_t InvertOn = 0;
  int32_t ControllerIndex = DefaultSource;

  YSwitchParameter Enabled;      // only an enabled link responds
  YSwitchParameter Invert;       // reverses the mapping
  YLinkRangeParameter Value;     // base position of the target
  YLinkRangeParameter MaxValue;  // end position for RangeValueToMax
  YPercentParameter Range;       // swing for the modes 0 to 3
  int32_t TargetIndex = -1;      // into the owner's host parameter list
  YString ParameterName;         // the target's host parameter name
  int32_t RangeMode = RangeValueToMax;
  bool Interpolated = true;        // continuous values take the controller path
  bool Trigger = false;            // a momentary button
  bool Toggle = false;             // flips the target between 0 and 1
  bool ToggleLatch = false;        // last value seen by Toggle without Trigger was 0.5 or more
  int32_t Channel = 0;             // 0 any, 1-16 that MIDI channel
  YSelectionParameter Controller;  // the source number (151 items)

 private:
  YLinkOwner* Owner;
};
