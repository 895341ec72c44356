// YADSR's data model, its settings element ("MIDIEnvelope") and its preset
// operations.

#include "modulation/YADSR.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "generator/YSignalGenerator.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

// log10(6): a free tremolo rate of 6 Hz.
const YADSR::ValueInfo YADSR::ValueTable[ValueCount] = {
    {"Delay", 0.0, 0.0, 10.0},        {"Attack", 0.01, 0.0, 10.0},
    {"Hold", 0.0, 0.0, 10.0},         {"Decay", 0.01, 0.0, 10.0},
    {"Release", 0.05, 0.0, 10.0},     {"TremoloFadeIn", 0.0, 0.0, 10.0},
    {"Sustain", 0.5, 0.0, 1.0},       {"Smoothing", 0.0, 0.0, 1.0},
    {"HoldLevel", 1.0, 0.0, 1.0},     {"Tremolo", 0.0, 0.0, 1.0},
    {"AttackShape", 0.0, -1.0, 1.0},  {"DecayShape", 0.0, -1.0, 1.0},
    {"ReleaseShape", 0.0, -1.0, 1.0}, {"TremoloRate", 0.7781512503836436, -2.0, 2.0},
};

namespace {

struct Keys {
  YHashedName Values[YADSR::ValueCount];
  YHashedName CustomShape = YHashedName::FromAscii("CustomShape");
  YHashedName ImmediateRelease = YHashedName::FromAscii("ImmediateRelease");
  YHashedName TremoloInDecayStage = YHashedName::FromAscii("TremoloInDecayStage");
  YHashedName TremoloInReleaseStage = YHashedName::FromAscii("TremoloInReleaseStage");
  YHashedName TremoloRandomPhase = YHashedName::FromAscii("TremoloRandomPhase");
  YHashedName TremoloBySustain = YHashedName::FromAscii("TremoloBySustain");
  YHashedName TempoSync = YHashedName::FromAscii("TempoSync");
  YHashedName ADSRTempoSync = YHashedName::FromAscii("ADSRTempoSync");
  YHashedName Name = YHashedName::FromAscii("name");

  Keys() {
    for (int32_t k = 0; k < YADSR::ValueCount; ++k) Values[k] = YHashedName::FromAscii(YADSR::ValueTable[k].Key);
  }
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

const YString kEnvelopeAttackElement = YString("EnvelopeAttack");
const YString kEnvelopeReleaseElement = YString("EnvelopeRelease");
const YString kTremoloShapeElement = YString("TremoloShape");

// The values the settings element holds whatever the custom-shape switch says,
// and those it holds only for the standard shape, in the order they are kept.
constexpr int32_t kAlwaysFirst[] = {YADSR::ValueAttack, YADSR::ValueRelease};
constexpr int32_t kStandardOnly[] = {YADSR::ValueDelay,        YADSR::ValueHold,        YADSR::ValueHoldLevel,
                                     YADSR::ValueDecay,        YADSR::ValueAttackShape, YADSR::ValueDecayShape,
                                     YADSR::ValueReleaseShape, YADSR::ValueSustain,     YADSR::ValueSmoothing};
constexpr int32_t kTremoloValues[] = {YADSR::ValueTremolo, YADSR::ValueTremoloRate, YADSR::ValueTremoloFadeIn};

// A keyword in either direction: written as its name when not 0, read by name
// (without case), an empty, unknown or missing name giving 0.
template <int32_t N>
void StoreKeyword(const YSettingsArchive& archive, const YHashedName& key, int32_t& index,
                  const YKeywordTable<N>& table) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (index > 0 && index < N) node.SetAttribute(key, YVariant(YString::FromCString(table.GetKeyword(index))));
    return;
  }
  index = 0;
  if (!node.HasAttribute(key)) return;
  const YString text = node.GetAttribute().ToString();
  if (text.IsEmpty()) return;
  index = std::max(table.Find(text.View()), int32_t(0));
}

}  // namespace

// ---- construction ----

namespace {

// The table of a signal generator at its defaults, which every generator
// without a tremolo shape of its own plays. Made at the first generator's
// construction (set-up, never a block); the catalogue it draws on is made
// first, so it goes before that at exit.
const float* DefaultTremoloTable() {
  static const YSignalGenerator shape;
  return shape.Table;
}

}  // namespace

YADSR::YADSR() : TremoloTable(DefaultTremoloTable()) {
  for (int32_t k = 0; k < ValueCount; ++k) ActiveValues[k] = EditedValues[k] = ValueTable[k].Default;
  SetDefaultAttackShape(CustomAttackShape);
  SetDefaultReleaseShape(CustomReleaseShape);
  // A standard envelope has at most eight points: with these at hand no
  // rebuild on the audio thread allocates one.
  for (auto& point : SparePoints) point = std::make_unique<YEnvelopePoint>();
  SpareCount = SparePointCount;
}

YADSR::~YADSR() { DisconnectAll(); }

void YADSR::SetDefaultAttackShape(YEnvelope& envelope) {
  envelope.MinX = 0.0;
  envelope.MaxX = 1.0;
  envelope.Reset(0.0, 0.5);
  envelope.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.5, 1.0, 0.0));
  envelope.Validate();
}

void YADSR::SetDefaultReleaseShape(YEnvelope& envelope) {
  envelope.MinX = 0.0;
  envelope.MaxX = 1.0;
  envelope.Reset(1.0, 0.0);
}

// ---- values and events ----

void YADSR::CommitParameters() { std::copy(std::begin(EditedValues), std::end(EditedValues), ActiveValues); }

void YADSR::SetValue(int32_t index, double value) {
  if (index < 0 || index >= ValueCount) return;
  EditedValues[index] = ActiveValues[index] = value;
  RebuildNeeded = 1;
  ValueChanged[index].ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

YPlainEvent& YADSR::GetEvent(int32_t index) {
  if (index == EventParameterRelay) return ChangeEvent;
  if (index == EventTempoChanged) return TempoChanged;
  if (index < 0 || index >= ValueCount) YArrayDetail::ThrowIndexError();
  return ValueChanged[index];
}

// ---- tremolo shape and lock ----

YSignalGenerator& YADSR::EnsureTremoloShape() {
  if (!TremoloShape) {
    auto shape = std::make_unique<YSignalGenerator>();
    if (Lock != nullptr) shape->Lock = Lock;
    TremoloShape = std::move(shape);
    TremoloTable.store(TremoloShape->Table, std::memory_order_release);
  }
  return *TremoloShape;
}

void YADSR::SetLock(YLockable* lock) {
  Lock = lock;
  if (TremoloShape) TremoloShape->Lock = lock != nullptr ? lock : &TremoloShape->OwnLock;
}

// ---- settings element ----

void YADSR::Store(const YSettingsArchive& archive) {
  using namespace YSettingsValues;
  YXmlNode& node = archive.GetNode();
  const bool loading = archive.IsLoading();
  const Keys& keys = GetKeys();
  auto number = [&](int32_t k) { StoreNumber(archive, keys.Values[k], EditedValues[k], ValueTable[k].Default); };

  for (int32_t k : kAlwaysFirst) number(k);
  StoreBool(archive, keys.CustomShape, CustomShape, false);
  StoreBool(archive, keys.ImmediateRelease, ImmediateRelease, true);

  if (CustomShape) {
    // The nine stage values play no part in a custom-shape envelope and stay
    // as they are.
    CustomAttackShape.Serialize(archive.ForSubItem(node.GetOrAddSubItem(kEnvelopeAttackElement)), true);
    CustomReleaseShape.Serialize(archive.ForSubItem(node.GetOrAddSubItem(kEnvelopeReleaseElement)), true);
  } else {
    for (int32_t k : kStandardOnly) number(k);
    if (loading) {
      SetDefaultAttackShape(CustomAttackShape);
      SetDefaultReleaseShape(CustomReleaseShape);
    }
  }

  for (int32_t k : kTremoloValues) number(k);
  StoreBool(archive, keys.TremoloInDecayStage, TremoloInDecayStage, false);
  StoreBool(archive, keys.TremoloInReleaseStage, TremoloInReleaseStage, false);
  StoreBool(archive, keys.TremoloRandomPhase, TremoloRandomPhase, false);
  StoreBool(archive, keys.TremoloBySustain, TremoloBySustain, false);
  StoreKeyword(archive, keys.TempoSync, TremoloSync, TempoSyncKeywords());
  StoreKeyword(archive, keys.ADSRTempoSync, EnvelopeSync, ADSRTempoSyncKeywords());
  if (loading) LimitEditedValues();

  YSignalGenerator& shape = EnsureTremoloShape();
  YXmlNode& shapeNode = node.GetOrAddSubItem(kTremoloShapeElement);
  shape.Store(archive.ForSubItem(shapeNode));
  if (shapeNode.GetAttributeCount() == 0 && shapeNode.GetSubItemCount() == 0) node.RemoveSubItem(&shapeNode, false);

  CommitParameters();
  CurrentPreset.Store(archive);
  if (!loading) return;
  RebuildNeeded = 1;
  Update();
}

void YADSR::LimitEditedValues() {
  // A stored document is not trusted: a time outside 0..10 s (or a negative
  // one under tempo sync) must not reach the envelope building.
  for (int32_t k = 0; k < ValueCount; ++k) {
    double& value = EditedValues[k];
    value = std::isfinite(value) ? std::clamp(value, ValueTable[k].Min, ValueTable[k].Max) : ValueTable[k].Default;
  }
  TremoloSync = std::clamp(TremoloSync, int32_t(0), TremoloSyncCount - 1);
  EnvelopeSync = std::clamp(EnvelopeSync, int32_t(0), EnvelopeSyncCount - 1);
}

// ---- presets ----

void YADSR::PostProcessRandom() {
  if (YRandom::Next() % 3 == 0) return;
  EditedValues[ValueTremolo] = ActiveValues[ValueTremolo] = 0.0;
  SharedEnvelope.TremoloOn = false;
}
