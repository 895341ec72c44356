#include "plugin/YHostSync.h"

#include <cmath>
#include <cstring>

#include "core/YVariant.h"
#include "midi/YMIDIProcessor.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr double Tolerance = 1e-10;
constexpr uint32_t SyncColour = 0xFF4F6C7F;

const YHashedName EnabledKey(YString("Enabled"));
const YHashedName LengthKey(YString("Length"));
const YHashedName TypeKey(YString("Type"));
const YHashedName PhaseKey(YString("Phase"));
const YHashedName CountKey(YString("Count"));

int32_t Limit(int64_t number, int32_t min, int32_t max) {
  return number < min ? min : (number > max ? max : int32_t(number));
}

// An integer attribute, or the stored default when it is missing.
int64_t ReadInt(const YXmlNode& node, const YHashedName& key, int32_t stored) {
  return node.HasAttribute(key) ? int64_t(node.GetAttribute().GetInt()) : stored;
}

void SetIndex(YSelectionParameter& parameter, int32_t index) {
  YValueStore& store = parameter.GetSelectionValue().GetStore();
  store.Get<int32_t>() = index;
  store.MarkChanged();
}

YString Suffixed(const char* text, const YString& suffix) {
  YString result = YString::FromCString(text);
  result.Append(suffix);
  return result;
}

}  // namespace

// ---- YSyncSettings ----

YSyncSettings::~YSyncSettings() = default;

void InitSyncPanel(YSyncSettings& settings, YAudioPluginRoot* owner) {
  YString displayName("Synchronization");
  if (!settings.Name.IsEmpty()) {
    displayName.Append(YTextView(" "));
    displayName.Append(settings.Name);
  }
  YParameter& panel = settings.Enabled;
  settings.Enabled.Init(owner, displayName, Suffixed("sync", settings.Name),
                        YString("<name>Synchronization panel</name> contains parameters for the to-host "
                                "synchronization."),
                        false, false);
  panel.SetSecondDisplayName(YString("Sync"));
  panel.SetFlagsC(uint8_t(panel.GetFlagsC() | YParameterBase::FlagSecondName));
  // The colour's 32-bit word, as the presentation block keeps it.
  std::memcpy(panel.GetPresentation().Colour, &SyncColour, sizeof(SyncColour));
}

// ---- YHostSync ----

const char* const YHostSync::LengthNames[LengthCount] = {"128",   "64",     "32",     "16",     "8",
                                                         "4",     "2",      "1",      "1 / 2",  "1 / 4",
                                                         "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const YHostSync::TypeNames[TypeCount] = {"Straight", "Triplets", "Dotted", "Tuplets"};
// A dotted note lasts 1.5 straight notes, so its rate is 2/3 of theirs.
const double YHostSync::TypeFactors[TypeCount] = {1.0, 1.5, 2.0 / 3.0, 1.25};

const char YHostSync::LengthHelp[] = "<name>Length</name> defines the note length to be used.";
const char YHostSync::TypeHelp[] =
    "<name>Type</name> defines the note type, such as straight notes or triplets, to be used. Length and Type "
    "together determine the actual time, e.g. '1/4 Straight' at 120 bpm = 500 ms and '1/4 Triplet' at 160 bpm "
    "= 250 ms.";
const char YHostSync::PhaseHelp[] = "<name>Phase</name> defines the phase offset of the to-host synchronization.";
const char YHostSync::CountHelp[] =
    "<name>Count</name> defines the number of the units, hence multiplies of the sync length.";

YHostSync::YHostSync() noexcept
    : Length(YValueStore::Bind(LengthIndex), LengthCount, &LengthTable),
      Type(YValueStore::Bind(TypeIndex), TypeCount, &TypeTable),
      Phase(YValueStore::Bind(PhaseNumber), 0.0, 1.0),
      Count(YValueStore::Bind(CountNumber), 1, CountMax) {}

void YHostSync::Init(YAudioPluginRoot* owner) {
  InitSyncPanel(*this, owner);
  Length.Init(owner, YString("Length"), Suffixed("synclength__", Name), YString(LengthHelp), DefaultLengthIndex);
  Type.Init(owner, YString("Type"), Suffixed("synctype", Name), YString(TypeHelp), 0);
  Phase.Init(owner, YString("Phase"), Suffixed("syncphase", Name), YString(PhaseHelp));
  Count.InitWithDefault(owner, YString("Count"), Suffixed("synccount", Name), YString(CountHelp), 1);
  Count.SetHostOrder(CountHostOrder);
  UpdateRate();
}

void YHostSync::UpdatePhase(const YTransportInfo& transport, double& phase, double& increment,
                            double sampleRate) const {
  if (!IsEnabled() || transport.Tempo < 0.0) return;
  const double rate = GetRate();
  increment = transport.Tempo * rate / (sampleRate * 240.0);
  if ((transport.Flags & 0x01) != 0 && transport.Position >= 0.0) {
    phase = transport.Position * 0.25 * rate + GetPhaseOffset();
  }
}

void YHostSync::UpdateRate() {
  // Indexes are limited here too: a value set through any path stays finite.
  const int32_t length = Limit(Length.GetIndex(), 0, LengthCount - 1);
  const int32_t type = Limit(Type.GetIndex(), 0, TypeCount - 1);
  const int32_t count = (Options & HasCount) ? Limit(Count.GetIntValue().GetNumber(), 1, CountMax) : 0;
  if (length == RateLength && type == RateType && count == RateCount) return;
  double rate = std::ldexp(1.0, length - WholeNoteIndex) * TypeFactors[type];
  if (count != 0) rate /= count;
  Rate = rate;
  RateLength = length;
  RateType = type;
  RateCount = count;
}

void YHostSync::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (Enabled.IsOn()) node.SetAttribute(EnabledKey, YVariant(true));
    const int32_t length = Length.GetIndex() - WholeNoteIndex;
    if (length != 0) node.SetAttribute(LengthKey, YVariant(length));
    if (Type.GetIndex() != 0) node.SetAttribute(TypeKey, YVariant(Type.GetIndex()));
    if ((Options & HasPhase) && std::fabs(Phase.GetNumber() - DefaultPhase) >= Tolerance)
      node.SetAttribute(PhaseKey, YVariant(Phase.GetNumber()));
    if ((Options & HasCount) && Count.GetIntValue().GetNumber() != 1)
      node.SetAttribute(CountKey, YVariant(Count.GetIntValue().GetNumber()));
    return;
  }
  Enabled.GetStore().Get<int8_t>() = ReadInt(node, EnabledKey, 0) != 0 ? 1 : 0;
  Enabled.GetStore().MarkChanged();
  // Documents are not trusted: every number is limited to its range, so no
  // document gives a zero count, an infinite rate or a table index outside.
  SetIndex(Length, Limit(ReadInt(node, LengthKey, 0) + WholeNoteIndex, 0, LengthCount - 1));
  SetIndex(Type, Limit(ReadInt(node, TypeKey, 0), 0, TypeCount - 1));
  if (Options & HasPhase) {
    double phase = node.HasAttribute(PhaseKey) ? node.GetAttribute().GetDouble() : DefaultPhase;
    if (!std::isfinite(phase)) phase = DefaultPhase;
    Phase.GetDoubleValue().SetNumber(phase);
    Phase.Clamp();
    Phase.CommitProcessingValue();
  }
  if (Options & HasCount) {
    Count.GetIntValue().SetNumber(Limit(ReadInt(node, CountKey, 1), 1, CountMax));
  }
  UpdateRate();
}
