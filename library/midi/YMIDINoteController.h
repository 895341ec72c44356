#pragma once
// YMIDINoteController: drives one plug-in parameter from the notes played. It
// follows the pitch or the key position of each new note (key tracking),
// opens and closes with one chosen note, flips the parameter with one chosen
// note, or follows the velocity. The plug-in owns a list of them (created
// with the MIDI controller links, stored under "NoteControllers", the first
// 32 published); its note and pitch-bend entry points offer each event to the
// enabled note controllers whose channel matches.
//
// Like a link, it names its target by the target's host parameter name and
// reaches the plug-in only through YLinkOwner; it sets the target through the
// controller path and publishes it.
//
//   YMIDINoteController keys(&plugin, 0);    // parameters "1 Enabled" ...
//   double position = 0;
//   if (keys.MapNote(69, 0.0, position)) ... // 0.447 for the defaults
//
// The reactions run on the audio thread without a lock of their own and
// allocate nothing; Store runs inside the plug-in's Store.

#include <cstdint>

#include "core/YString.h"
#include "params/YLinkRangeParameter.h"
#include "params/YTypedParameters.h"

class YLinkOwner;
class YSettingsArchive;
struct YMIDINoteEvent;

class YMIDINoteController {
 public:
  // ---- modes (stored by name: MidiControllerModeKeywords) ----
  static constexpr int32_t ModeKey = 0;          // the note's place in NoteMin..NoteMax
  static constexpr int32_t ModeKeyInOctave = 1;  // the note's place in its octave
  static constexpr int32_t ModeLinear = 2;       // the note's frequency, linear
  static constexpr int32_t ModeLogarithmic = 3;  // the note's frequency, logarithmic
  static constexpr int32_t ModeOnOff = 4;        // MaxValue on, Value off, for Note
  static constexpr int32_t ModeOnOffAllOctaves = 5;
  static constexpr int32_t ModeSwitch = 6;  // flips between MaxValue and Value on Note
  static constexpr int32_t ModeSwitchAllOctaves = 7;
  static constexpr int32_t ModeVelocity = 8;  // by velocity, note-on and note-off
  static constexpr int32_t ModeVelocityOn = 9;
  static constexpr int32_t ModeVelocityOff = 10;
  static constexpr int32_t ModeCount = 11;

  static constexpr int32_t DefaultNote = 48;
  static constexpr int32_t ShiftRange = 48;  // semitones either way

  YMIDINoteController(YLinkOwner* owner, int32_t index);
  YMIDINoteController(const YMIDINoteController&) = delete;
  YMIDINoteController& operator=(const YMIDINoteController&) = delete;
  virtual ~YMIDINoteController();

  // Forgets the target and sets every setting back to its default.
  void Reset();
  // Writes or reads the note controller as attributes of its own element.
  void Store(const YSettingsArchive& archive);
  // Looks the stored name up again (-1 without a name).
  void ResolveTarget();

  // Channel 0, or the zero-based channel + 1.
  bool TakesChannel(int32_t channel) const { return Channel == 0 || Channel == channel + 1; }
  // The modes 0 to 3, which follow note-ons and pitch bend.
  bool IsPitchMode() const { return Mode >= ModeKey && Mode <= ModeLogarithmic; }

  // The pitch-mode mapping of a note with a pitch bend in semitones: false
  // when the note is not accepted (outside NoteMin..NoteMax without FONR, or
  // not a pitch mode); else the target position (0..1) in position.
  bool MapNote(int32_t note, double bend, double& position) const;
  // Reacts to a note-on or note-off by the mode (bend: the current pitch
  // bend, for the pitch modes). True when it was a note-on in a pitch mode,
  // after which the plug-in's LastNote becomes the note. Audio thread.
  bool ProcessNote(const YMIDINoteEvent& event, double bend);
  // A pitch bend while notes are held: the pitch modes map lastNote again.
  void ProcessPitchBend(int32_t lastNote, double bend);

  // The target parameter, or null when TargetIndex is not in the owner's list.
  YParameter* GetTarget() const { return Value.GetTargetParameter(); }
  YLinkOwner* GetOwner() const { return Owner; }
  // The frequency of a (fractional) note number in equal temperament, note 69
  // at 440 Hz.
  static double NoteFrequency(double note);

  // ---- settings ----
  int8_t EnabledOn = 0;
  int32_t ShiftNumber = 0;

  YSwitchParameter Enabled;      // only an enabled note controller responds
  YLinkRangeParameter Value;     // low end; the position for note-off in On/Off
  YLinkRangeParameter MaxValue;  // high end; the position for note-on in On/Off
  YIntParameter Shift;           // semitones added in the frequency modes
  int32_t TargetIndex = -1;
  YString ParameterName;
  int32_t Mode = ModeLogarithmic;
  int32_t Channel = 0;  // 0 any, 1-16 that MIDI channel
  int32_t Note = DefaultNote;
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  bool FONR = false;  // the pitch modes also accept notes outside NoteMin..NoteMax

 private:
  // Sets the target through the controller path and publishes it.
  void SetTarget(double value) const;

  YLinkOwner* Owner;
};
