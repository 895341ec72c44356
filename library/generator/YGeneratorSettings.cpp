// The settings document of YSignalGenerator: the generator element with its
// flags, shape and step settings, the "Harmonics" element of the harmonics
// mode, the "Operations" of the advanced settings and the custom sample
// embedded as a FLAC stream. One Store per part serves both directions.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "files/YFlacReader.h"
#include "files/YFlacWriter.h"
#include "generator/YSampleAnalysis.h"
#include "generator/YSignalGenerator.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsArrays.h"
#include "system/YXmlNode.h"

namespace {

constexpr double kEpsilon = 1e-10;
constexpr int32_t kTable = YSignalGenerator::TableSize;
constexpr int32_t kSteps = YSignalGenerator::StepCapacity;
// The step editor's range of step counts.
constexpr int32_t kFewestSteps = 2;
constexpr int32_t kDefaultSteps = 8;
constexpr double kDefaultShapePosition = 5.0;
// The raw custom sample: 8192 little-endian floats.
constexpr int64_t kRawSampleBytes = int64_t(kTable) * int64_t(sizeof(float));

const char* const kModeNames[] = {"Normal", "Harmonics"};
const char* const kDetectionModeNames[] = {"Quick", "Accurate by detection", "Accurate by pitch"};

const YKeywordTable<2>& ModeTable() {
  static const YKeywordTable<2> table(kModeNames);
  return table;
}

const YKeywordTable<3>& DetectionModeTable() {
  static const YKeywordTable<3> table(kDetectionModeNames);
  return table;
}

struct Keys {
  // Generator element.
  YHashedName Mode = YHashedName::FromAscii("Mode");
  YHashedName Normalize = YHashedName::FromAscii("Normalize");
  YHashedName Invert = YHashedName::FromAscii("Invert");
  YHashedName InterpolateShapeChanges = YHashedName::FromAscii("InterpolateShapeChanges");
  YHashedName ShowHighlightPosition = YHashedName::FromAscii("ShowHighlightPosition");
  YHashedName Interpolate10 = YHashedName::FromAscii("Interpolate10");
  YHashedName Assignable = YHashedName::FromAscii("Assignable");
  YHashedName Value = YHashedName::FromAscii("value");
  YHashedName Smoothness = YHashedName::FromAscii("Smoothness");
  YHashedName EnvelopeDepth = YHashedName::FromAscii("EnvelopeDepth");
  YHashedName StepPreset = YHashedName::FromAscii("STEPPRESET");
  // "Step".
  YHashedName StepItemCount = YHashedName::FromAscii("StepItemCount");
  YHashedName StepDepth = YHashedName::FromAscii("StepDepth");
  YHashedName StepBaseLowest = YHashedName::FromAscii("StepBaseLowest");
  YHashedName StepQuantization = YHashedName::FromAscii("StepQuantization");
  // "Harmonics".
  YHashedName Count = YHashedName::FromAscii("Count");
  YHashedName Harmonicity = YHashedName::FromAscii("Harmonicity");
  YHashedName Slope = YHashedName::FromAscii("Slope");
  YHashedName Fullness = YHashedName::FromAscii("Fullness");
  YHashedName FundamentalMinimum = YHashedName::FromAscii("FundamentalMinimum");
  YHashedName SampleRatio = YHashedName::FromAscii("SampleRatio");
  YHashedName Seed = YHashedName::FromAscii("Seed");
  YHashedName SamplePosition = YHashedName::FromAscii("SamplePosition");
  YHashedName SampleAveraging = YHashedName::FromAscii("SampleAveraging");
  YHashedName DetectionMode = YHashedName::FromAscii("DetectionMode");
  YHashedName SampleFilePath = YHashedName::FromAscii("SampleFilePath");
  YHashedName SampleAvailable = YHashedName::FromAscii("SampleAvailable");
  YHashedName Sharpen = YHashedName::FromAscii("PostProcess.Sharpen");
  YHashedName Noise = YHashedName::FromAscii("PostProcess.Noise");
  YHashedName Clean = YHashedName::FromAscii("PostProcess.Clean");
  YHashedName Compress = YHashedName::FromAscii("PostProcess.Compress");
  YHashedName Harmonize = YHashedName::FromAscii("PostProcess.Harmonize");
  // "Operations".
  YHashedName Phase = YHashedName::FromAscii("Phase");
  YHashedName Skew = YHashedName::FromAscii("Skew");
  YHashedName FullSkew = YHashedName::FromAscii("FullSkew");
  YHashedName Halve = YHashedName::FromAscii("Halve");
  YHashedName PostEnable = YHashedName::FromAscii("PostEnable");
  YHashedName PostWrap = YHashedName::FromAscii("PostWrap");
  YHashedName PostScale = YHashedName::FromAscii("PostScale");
  YHashedName PostAdd = YHashedName::FromAscii("PostAdd");
  YHashedName TransformEnable = YHashedName::FromAscii("TransformEnable");
  YHashedName AmplitudeTransformEnable = YHashedName::FromAscii("AmplitudeTransformEnable");
  YHashedName Harmonic[YShapeSettings::HarmonicCount] = {
      YHashedName::FromAscii("Harmonic2"), YHashedName::FromAscii("Harmonic3"), YHashedName::FromAscii("Harmonic4"),
      YHashedName::FromAscii("Harmonic5"), YHashedName::FromAscii("Harmonic6"), YHashedName::FromAscii("Harmonic7"),
      YHashedName::FromAscii("Harmonic8")};
  YHashedName HarmonicPhase[YShapeSettings::HarmonicCount] = {YHashedName::FromAscii("HarmonicPhase2"),
                                                              YHashedName::FromAscii("HarmonicPhase3"),
                                                              YHashedName::FromAscii("HarmonicPhase4"),
                                                              YHashedName::FromAscii("HarmonicPhase5"),
                                                              YHashedName::FromAscii("HarmonicPhase6"),
                                                              YHashedName::FromAscii("HarmonicPhase7"),
                                                              YHashedName::FromAscii("HarmonicPhase8")};
  YHashedName Fundamental = YHashedName::FromAscii("Fundamental");
  // "CustomSample".
  YHashedName Depth = YHashedName::FromAscii("Depth");
  YHashedName Flac = YHashedName::FromAscii("flac");
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

// Element names.
const YString kHarmonicsElement = YString("Harmonics");
const YString kEnvelopeElement = YString("Envelope");
const YString kStepElement = YString("Step");
const YString kOperationsElement = YString("Operations");
const YString kTransformElement = YString("Transform");
const YString kAmplitudeTransformElement = YString("AmplitudeTransform");
const YString kCustomSampleElement = YString("CustomSample");
const YString kMagnitudesElement = YString("Magnitudes");
const YString kPhasesElement = YString("Phases");
const YString kSampleMagnitudesElement = YString("SampleMagnitudes");
const YString kSamplePhasesElement = YString("SamplePhases");

bool Differs(double a, double b) { return !(std::fabs(a - b) < kEpsilon); }

// ---- one attribute in either direction ----
// Written when `write`; read when present, otherwise set to `missing` (or
// left alone without one).

void StoreDouble(YXmlNode& node, bool storing, const YHashedName& key, double& value, bool write,
                 const double* missing) {
  if (storing) {
    if (write) node.SetAttribute(key, YVariant(value));
  } else if (node.HasAttribute(key)) {
    value = node.GetAttribute().GetDouble();
  } else if (missing) {
    value = *missing;
  }
}

// Written when not the default; the default when missing.
void StoreDouble(YXmlNode& node, bool storing, const YHashedName& key, double& value, double defaultValue) {
  StoreDouble(node, storing, key, value, Differs(value, defaultValue), &defaultValue);
}

// Always written; kept when missing.
void StoreDoubleAlways(YXmlNode& node, bool storing, const YHashedName& key, double& value) {
  StoreDouble(node, storing, key, value, true, nullptr);
}

// A truth value (an 8-bit 0 or 1), written when not the default.
bool StoreBool(YXmlNode& node, bool storing, const YHashedName& key, bool value, bool defaultValue) {
  if (storing) {
    if (value != defaultValue) node.SetAttribute(key, YVariant(int8_t(value ? 1 : 0)));
    return value;
  }
  return node.HasAttribute(key) ? node.GetAttribute().GetBool() : defaultValue;
}

int32_t StoreInt(YXmlNode& node, bool storing, const YHashedName& key, int32_t value, int32_t defaultValue) {
  if (storing) {
    if (value != defaultValue) node.SetAttribute(key, YVariant(value));
    return value;
  }
  return node.HasAttribute(key) ? node.GetAttribute().GetInt() : defaultValue;
}

// ---- harmonic arrays as compressed blocks of little-endian floats ----

void WriteFloatBlock(YXmlNode& node, const YString& name, const float* values, int32_t count) {
  node.GetOrAddSubItem(name).SetValueData(values, int64_t(count) * int64_t(sizeof(float)), true);
}

// Fills the first count entries; what the stored block does not reach, or
// cannot give, becomes 0.
void ReadFloatBlock(YXmlNode& node, const YString& name, float* values, int32_t count) {
  const int64_t bytes = int64_t(count) * int64_t(sizeof(float));
  try {
    node.GetOrAddSubItem(name).ReadValueData(values, bytes, true, YXmlNode::ReadZeroFill);
  } catch (const YException&) {
    std::fill(values, values + count, 0.0f);
  }
}

void ReadMagnitudesAndPhases(YXmlNode& node, const YString& magnitudes, const YString& phases, float* m, float* p,
                             int32_t count) {
  ReadFloatBlock(node, magnitudes, m, count);
  ReadFloatBlock(node, phases, p, count);
}

int32_t ReadModeName(const YVariant& value, const YKeywordTableBase& table, int32_t fallback) {
  const YString text = value.ToString();
  if (text.IsEmpty()) return fallback;
  const int32_t found = table.Find(text.View());
  return found >= 0 ? found : fallback;
}

// Removes an element that a store left empty.
void RemoveIfEmpty(YXmlNode& parent, YXmlNode& child) {
  if (child.GetAttributeCount() == 0 && child.GetSubItemCount() == 0) parent.RemoveSubItem(&child, false);
}

bool StepsAtDefaultPattern(const double* values) {
  for (int32_t k = 0; k < kSteps; ++k) {
    if (Differs(values[k], k % 2 == 0 ? 1.0 : -1.0)) return false;
  }
  return true;
}

void SetDefaultStepPattern(double* values) {
  for (int32_t k = 0; k < kSteps; ++k) values[k] = k % 2 == 0 ? 1.0 : -1.0;
}

}  // namespace

// ---- the default custom shape ----

void YSignalGenerator::SetDefaultCustomShape(YEnvelope& envelope) {
  YOptionalLocker lock(envelope.GetLock());
  envelope.MinX = 0.0;
  envelope.MaxX = 1.0;
  envelope.MinY = -1.0;
  envelope.MaxY = 1.0;
  envelope.Reset(0.0, 0.0);
  for (int32_t end : {0, 1}) envelope.GetPoint(end).Flags |= YEnvelopePoint::FixedY;
  envelope.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.25, 1.0, 0.0));
  envelope.InsertPoint(2, std::make_unique<YEnvelopePoint>(0.75, -1.0, 0.0));
  envelope.Validate();
}

bool YSignalGenerator::IsDefaultCustomShape(const YEnvelope& envelope) {
  static constexpr double kPoints[4][2] = {{0.0, 0.0}, {0.25, 1.0}, {0.75, -1.0}, {1.0, 0.0}};
  // Asked while storing, perhaps under the parameter-list lock: the shape's
  // lock (the processing lock) is only tried, and a busy one stores the shape.
  YOptionalLocker lock(envelope.GetLock(), false);
  if (envelope.GetLock() != nullptr && !lock.IsHeld()) return false;
  if (envelope.GetPointCount() != 4) return false;
  for (int32_t i = 0; i < 4; ++i) {
    const YEnvelopePoint& point = envelope.GetPoint(i);
    if (Differs(point.x, kPoints[i][0]) || Differs(point.y, kPoints[i][1])) return false;
  }
  return true;
}

// ---- the generator element ----

void YSignalGenerator::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool storing = archive.IsStoring();
  const Keys& keys = GetKeys();
  if (!storing) Reset(false);

  if (storing) {
    if (Mode > ModeNormal && Mode < ModeTable().GetCount())
      node.SetAttribute(keys.Mode, YVariant(YString::FromCString(kModeNames[Mode])));
  } else {
    Mode = node.HasAttribute(keys.Mode) ? std::max(ReadModeName(node.GetAttribute(), ModeTable(), 0), 0) : 0;
  }

  Normalize = StoreBool(node, storing, keys.Normalize, Normalize, true);
  Invert = StoreBool(node, storing, keys.Invert, Invert, false);
  InterpolateShapeChanges =
      StoreBool(node, storing, keys.InterpolateShapeChanges, InterpolateShapeChanges, !SharpRectangle);
  ShowHighlightPosition = StoreBool(node, storing, keys.ShowHighlightPosition, ShowHighlightPosition, true);
  Interpolate10 = StoreBool(node, storing, keys.Interpolate10, Interpolate10, true);
  Assignable = StoreBool(node, storing, keys.Assignable, Assignable, true);

  if (Mode == ModeHarmonics) {
    const YSettingsArchive harmonics = archive.ForSubItem(node.GetOrAddSubItem(kHarmonicsElement));
    StoreHarmonics(harmonics);
    StoreSampleHarmonics(harmonics);
  } else if (Mode == ModeNormal) {
    YShapeSettings& shape = EditedShapeSettings;
    StoreDouble(node, storing, keys.Value, shape.ShapePosition, kDefaultShapePosition);
    StoreDouble(node, storing, keys.Smoothness, shape.Smoothness, 0.0);
    if (!storing) shape.Smoothness = std::clamp(shape.Smoothness, 0.0, 1.0);
    StoreDouble(node, storing, keys.EnvelopeDepth, shape.EnvelopeDepth, 0.0);

    if (storing) {
      if (!IsDefaultCustomShape(CustomShape))
        CustomShape.Serialize(archive.ForSubItem(node.GetOrAddSubItem(kEnvelopeElement)), true);
    } else if (node.HasSubItem(kEnvelopeElement)) {
      CustomShape.Serialize(archive.ForSubItem(node.GetSubItem()), true);
    } else {
      SetDefaultCustomShape(CustomShape);
    }

    YXmlNode& step = node.GetOrAddSubItem(kStepElement);
    const YSettingsArchive steps = archive.ForSubItem(step);
    const int32_t count = StoreInt(step, storing, keys.StepItemCount, StepItemCount, kDefaultSteps);
    // The step arrays hold 32 entries and rendering divides by the count.
    if (!storing) SetStepItemCount(std::clamp(count, kFewestSteps, kSteps));
    StoreDouble(step, storing, keys.StepDepth, shape.StepDepth, 0.0);
    StepBaseLowest = StoreBool(step, storing, keys.StepBaseLowest, StepBaseLowest, true);
    StepQuantization = StoreInt(step, storing, keys.StepQuantization, StepQuantization, 1);
    bool preset;
    if (storing) {
      preset = StepsAtDefaultPattern(shape.StepValues);
      if (preset) node.SetAttribute(keys.StepPreset, YVariant(int32_t(0)));
    } else {
      preset = node.HasAttribute(keys.StepPreset);
      if (preset) SetDefaultStepPattern(shape.StepValues);
    }
    if (!preset) StoreDoubleArray(steps, shape.StepValues, StepItemCount, YString("Item"), 0, 1.0);
    StoreIntArray(steps, StepTypes, StepItemCount, YString("Types"), 0, 0);
    RemoveIfEmpty(node, step);

    StoreAdvancedSettings(archive);
  }

  CurrentPreset.Store(archive);
  if (storing) return;

  AnalysisSource.Free();
  AnalysisPeriod.Free();
  RenderPending = false;
  RegenerateHarmonics = false;
  CommitParameters();
  RenderTable();
}

// ---- "Harmonics" ----

void YSignalGenerator::StoreHarmonics(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const Keys& keys = GetKeys();
  YHarmonics& h = EditedHarmonics;
  if (archive.IsStoring()) {
    node.SetAttribute(keys.Count, YVariant(Count));
    WriteFloatBlock(node, kMagnitudesElement, h.Magnitudes, Count);
    WriteFloatBlock(node, kPhasesElement, h.Phases, Count);
  } else {
    // The arrays hold 256 entries: a count beyond them is clamped.
    if (node.HasAttribute(keys.Count)) SetCount(node.GetAttribute().GetInt());
    if (node.HasSubItem(kMagnitudesElement)) {
      ReadMagnitudesAndPhases(node, kMagnitudesElement, kPhasesElement, h.Magnitudes, h.Phases, Count);
    } else {
      StoreFloatArray(archive, h.Magnitudes, Count, YString("X"), 0);
      StoreFloatArray(archive, h.Phases, Count, YString("Y"), 0);
    }
  }
  // Only a load changes what the audio thread reads; a store takes no lock,
  // so saving never takes the processing lock after the parameter list's.
  if (archive.IsStoring()) return;
  YOptionalLocker lock(Lock);
  ActiveHarmonics = EditedHarmonics;
}

void YSignalGenerator::StoreSampleHarmonics(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool storing = archive.IsStoring();
  const Keys& keys = GetKeys();
  YHarmonics& h = EditedHarmonics;
  StoreDoubleAlways(node, storing, keys.Harmonicity, h.Harmonicity);
  StoreDoubleAlways(node, storing, keys.Slope, h.Slope);
  StoreDoubleAlways(node, storing, keys.Fullness, h.Fullness);
  StoreDoubleAlways(node, storing, keys.FundamentalMinimum, h.FundamentalMinimum);
  StoreDoubleAlways(node, storing, keys.SampleRatio, h.SampleRatio);
  if (storing) {
    node.SetAttribute(keys.Seed, YVariant(Seed));
  } else if (node.HasAttribute(keys.Seed)) {
    Seed = node.GetAttribute().GetInt64();
  }
  StoreDoubleAlways(node, storing, keys.SamplePosition, SamplePosition);
  StoreDouble(node, storing, keys.SampleAveraging, SampleAveraging, 1.0);
  if (storing) {
    if (DetectionMode != DetectionAccurateByPitch && DetectionMode >= 0 && DetectionMode < 3)
      node.SetAttribute(keys.DetectionMode, YVariant(YString::FromCString(kDetectionModeNames[DetectionMode])));
    node.SetAttribute(keys.SampleFilePath, YVariant(SampleFilePath));
  } else {
    DetectionMode = node.HasAttribute(keys.DetectionMode)
                        ? ReadModeName(node.GetAttribute(), DetectionModeTable(), DetectionAccurateByPitch)
                        : DetectionAccurateByPitch;
    if (node.HasAttribute(keys.SampleFilePath)) SampleFilePath = node.GetAttribute().ToString();
  }
  SampleAvailable = StoreBool(node, storing, keys.SampleAvailable, SampleAvailable, false);
  if (SampleAvailable) {
    if (storing) {
      WriteFloatBlock(node, kSampleMagnitudesElement, SampleMagnitudes, Count);
      WriteFloatBlock(node, kSamplePhasesElement, SamplePhases, Count);
    } else {
      ReadMagnitudesAndPhases(node, kSampleMagnitudesElement, kSamplePhasesElement, SampleMagnitudes, SamplePhases,
                              Count);
    }
  }
  StoreDouble(node, storing, keys.Sharpen, h.Sharpen, 0.0);
  StoreDouble(node, storing, keys.Noise, h.Noise, 0.0);
  StoreDouble(node, storing, keys.Clean, h.Clean, 0.0);
  StoreDouble(node, storing, keys.Compress, h.Compress, 0.0);
  StoreDouble(node, storing, keys.Harmonize, h.Harmonize, 0.0);
  if (storing) return;
  YOptionalLocker lock(Lock);
  ActiveHarmonics = EditedHarmonics;
}

// ---- "Operations" and "CustomSample" ----

void YSignalGenerator::StoreAdvancedSettings(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool storing = archive.IsStoring();
  const Keys& keys = GetKeys();
  YShapeSettings& shape = EditedShapeSettings;
  YXmlNode& operations = node.GetOrAddSubItem(kOperationsElement);
  const YSettingsArchive operationsArchive = archive.ForSubItem(operations);

  StoreDouble(operations, storing, keys.Phase, shape.Phase, 0.0);
  StoreDouble(operations, storing, keys.Skew, shape.Skew, 0.0);
  StoreDouble(operations, storing, keys.FullSkew, shape.FullSkew, 0.0);
  StoreDouble(operations, storing, keys.Halve, shape.Halve, 0.0);
  shape.PostEnable = StoreBool(operations, storing, keys.PostEnable, shape.PostEnable, false);
  shape.PostWrap = StoreBool(operations, storing, keys.PostWrap, shape.PostWrap, false);
  StoreDouble(operations, storing, keys.PostScale, shape.PostScale, 1.0);
  StoreDouble(operations, storing, keys.PostAdd, shape.PostAdd, 0.0);
  TransformEnable = StoreBool(operations, storing, keys.TransformEnable, TransformEnable, false);
  AmplitudeTransformEnable =
      StoreBool(operations, storing, keys.AmplitudeTransformEnable, AmplitudeTransformEnable, false);
  for (int32_t n = 0; n < YShapeSettings::HarmonicCount; ++n) {
    StoreDouble(operations, storing, keys.Harmonic[n], shape.HarmonicLevels[n], 0.0);
    StoreDouble(operations, storing, keys.HarmonicPhase[n], shape.HarmonicPhases[n], 0.0);
  }
  StoreDouble(operations, storing, keys.Fundamental, Fundamental, 1.0);
  if (TransformEnable)
    TransformShape.Serialize(operationsArchive.ForSubItem(operations.GetOrAddSubItem(kTransformElement)), true);
  if (AmplitudeTransformEnable)
    AmplitudeShape.Serialize(operationsArchive.ForSubItem(operations.GetOrAddSubItem(kAmplitudeTransformElement)),
                             true);

  if (storing) {
    WriteCustomSample(node);
  } else {
    ReadCustomSample(node);
  }

  if (!storing) {
    YOptionalLocker lock(Lock);
    ActiveShapeSettings = EditedShapeSettings;
  }
  RemoveIfEmpty(node, operations);
}

void YSignalGenerator::WriteCustomSample(YXmlNode& node) {
  if (!CustomSampleLoaded) return;
  const Keys& keys = GetKeys();
  YXmlNode& element = node.GetOrAddSubItem(kCustomSampleElement);
  element.SetAttribute(keys.Depth, YVariant(EditedShapeSettings.CustomSampleDepth));
  YMemoryStream stream;
  {
    // One channel of 8192 frames at the buffer's defaults (48000 Hz, 32 bits
    // and so a 24-bit stream); the encoder limits the values to -1..1.
    YSampleBuffer table;
    // The encoder only reads the channel; a loaded sample without values of
    // its own (an empty stored one) writes the shared zeros.
    float* channel = const_cast<float*>(CustomSampleTable.Read());
    table.Attach(&channel, 1, kTable, 0);
    EncodeFlac(table, stream);
  }
  element.SetValueData(stream.GetData(), stream.GetSize(), false);
  element.SetAttribute(keys.Flac, YVariant(int8_t(1)));
}

void YSignalGenerator::ReadCustomSample(YXmlNode& node) {
  const Keys& keys = GetKeys();
  YXmlNode* element = node.FindSubItem(kCustomSampleElement);
  if (element == nullptr) {
    CustomSampleLoaded = false;
    EditedShapeSettings.CustomSampleDepth = 0.0;
    return;
  }
  CustomSampleLoaded = true;
  if (element->HasAttribute(keys.Depth)) EditedShapeSettings.CustomSampleDepth = element->GetAttribute().GetDouble();

  if (element->HasAttribute(keys.Flac)) {
    YMemoryStream stream;
    element->WriteValueToStream(stream, false);
    YSampleBuffer sample;
    // One frame more than the table: a longer stream is seen as longer (and
    // gives silence) without decoding more than that.
    ReadFlacFile(sample, stream, kTable + 1);
    if (sample.GetFrames() == kTable) {
      std::copy(sample.GetChannel(0), sample.GetChannel(0) + kTable, WriteCustomSampleTable());
    } else {
      ReleaseCustomSampleTable();
    }
    return;
  }

  // The older raw form: the table's floats themselves. A short value raises
  // before the table is touched; values beyond -1..1 are limited and NaN
  // becomes 0, as the table holds one period of a sample.
  if (element->GetValue().IsEmpty()) return;
  std::vector<float> raw(kTable);
  element->ReadValueData(raw.data(), kRawSampleBytes, true, YXmlNode::ReadStrict);
  float* table = WriteCustomSampleTable();
  for (int32_t i = 0; i < kTable; ++i) {
    const float v = raw[size_t(i)];
    table[i] = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
  }
}
