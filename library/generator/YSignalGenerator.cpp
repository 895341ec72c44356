#include "generator/YSignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YEventLock.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YRandom.h"

std::atomic<bool> YSignalGenerator::ShowHighlightPosition{true};

namespace {

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

// Posts an event for later when it has a handler and no call is pending. With
// tryOnly the event lock is only tried, so the audio thread never waits for it.
void PostOnce(YPlainEvent& event, void* sender, bool tryOnly) {
  if (tryOnly) {
    YEventTryLocker lock;
    if (!lock.IsAcquired()) return;
    if (event.GetHandlerCount() != 0 && event.GetPendingCount() == 0)
      event.ExecuteLater(nullptr, YEventArgs{nullptr, sender, 0});
    return;
  }
  YEventLocker lock;
  if (event.GetHandlerCount() != 0 && event.GetPendingCount() == 0)
    event.ExecuteLater(nullptr, YEventArgs{nullptr, sender, 0});
}

}  // namespace

const char* const* const YSignalGenerator::StepTypeNames = YShapeCatalogue::GetStepTypeNames();

YSignalGenerator::YSignalGenerator() : Table(TableStorage + 1) {
  std::fill(std::begin(TableStorage), std::end(TableStorage), 0.0f);
  BuildShapeCatalogue();
  // The first render runs before the lock is in place: nobody else can see
  // the generator yet.
  Reset(true);
  Lock = &OwnLock;
}

YSignalGenerator::~YSignalGenerator() {
  DisconnectAll();
  TableCache.Clear(false, true);
}

const float* YCustomSampleTable::Zeros() {
  alignas(64) static const float zeros[Size] = {};
  return zeros;
}

float* YSignalGenerator::WriteCustomSampleTable() {
  if (!CustomSampleTable.HasStorage()) {
    std::unique_ptr<float[]> values = YCustomSampleTable::MakeZeros();
    YOptionalLocker lock(Lock);
    CustomSampleTable.Install(std::move(values));
  }
  return CustomSampleTable.Write();
}

void YSignalGenerator::ReleaseCustomSampleTable() {
  std::unique_ptr<float[]> values;
  {
    YOptionalLocker lock(Lock);
    values = CustomSampleTable.Take();
  }
}

void YSignalGenerator::Reset(bool commitAndRender) {
  Mode = ModeNormal;
  SetDefaultCustomShape(CustomShape);
  CustomSampleLoaded = false;
  ReleaseCustomSampleTable();
  StepItemCount = 8;
  std::fill(std::begin(StepTypes), std::end(StepTypes), 0);
  StepBaseLowest = true;
  StepQuantization = 1;
  Fundamental = 1.0;
  TransformEnable = false;
  AmplitudeTransformEnable = false;
  {
    YOptionalLocker lock(TransformShape.GetLock());
    TransformShape.MinX = TransformShape.MinY = 0.0;
    TransformShape.MaxX = TransformShape.MaxY = 1.0;
    TransformShape.Reset(0.0, 1.0);
  }
  {
    YOptionalLocker lock(AmplitudeShape.GetLock());
    AmplitudeShape.MinX = AmplitudeShape.MinY = -1.0;
    AmplitudeShape.MaxX = AmplitudeShape.MaxY = 1.0;
    AmplitudeShape.Reset(-1.0, 1.0);
  }
  EditedShapeSettings = YShapeSettings();
  ActiveShapeSettings = YShapeSettings();
  Count = 32;
  const uint32_t draw = YRandom::Next();
  Seed = draw == kAllOnes ? 0 : int64_t(draw);
  SamplePosition = 0.2;
  SampleAveraging = 1.0;
  DetectionMode = 2;
  SampleAvailable = false;
  std::fill(std::begin(SampleMagnitudes), std::end(SampleMagnitudes), 0.0f);
  std::fill(std::begin(SamplePhases), std::end(SamplePhases), 0.0f);
  EditedHarmonics = YHarmonics();
  ActiveHarmonics = YHarmonics();
  if (!commitAndRender) return;
  CommitParameters();
  RenderTable();
}

YString YSignalGenerator::GetShapeName(int32_t index) const {
  return YString::FromCString(YShapeCatalogue::GetName(index));
}

void YSignalGenerator::CommitParameters() {
  // The audio thread may be rendering from the active copies.
  YOptionalLocker lock(Lock);
  ActiveShapeSettings = EditedShapeSettings;
  ActiveHarmonics = EditedHarmonics;
}

void YSignalGenerator::SetCount(int32_t count) { Count = std::clamp(count, 0, HarmonicCapacity); }

void YSignalGenerator::SetStepItemCount(int32_t count) { StepItemCount = std::clamp(count, 1, StepCapacity); }

void YSignalGenerator::RenderTable() {
  {
    YOptionalLocker lock(Lock);
    if (Mode == ModeHarmonics) {
      if (RegenerateHarmonics) {
        RegenerateHarmonics = false;
        GenerateHarmonics(ActiveHarmonics);
      }
      RenderFromHarmonics(ActiveHarmonics, Table, true);
    } else if (Mode == ModeNormal) {
      RegenerateHarmonics = false;
      RenderBasicShape(ActiveShapeSettings, Table, true);
    }
    SetGuardEntries();
  }
  PostOnce(TableRendered, this, true);
}

void YSignalGenerator::SetGuardEntries() {
  if (Interpolate10) {
    Table[-1] = Table[TableSize - 1];
    Table[TableSize] = Table[0];
    Table[TableSize + 1] = Table[1];
  } else {
    Table[-1] = Table[0];
    Table[TableSize] = Table[TableSize - 1];
    Table[TableSize + 1] = Table[TableSize - 1];
  }
}

void YSignalGenerator::RenderPreview(float* destination) {
  // The renderers share the compiled envelopes with RenderTable.
  YOptionalLocker lock(Lock);
  if (Mode == ModeHarmonics) {
    if (RegenerateHarmonics) {
      RegenerateHarmonics = false;
      GenerateHarmonics(EditedHarmonics);
    }
    RenderFromHarmonics(EditedHarmonics, destination, false);
  } else if (Mode == ModeNormal) {
    RenderBasicShape(EditedShapeSettings, destination, false);
  }
}

YString YSignalGenerator::ShapeMorphText(double position) {
  const double x = std::clamp(position, 0.0, 15.0);
  int32_t a;
  double f;
  if (x == 15.0) {
    a = 14;
    f = 100.0;
  } else {
    a = int32_t(std::floor(x));
    f = 100.0 * (x - a);
  }
  const int32_t c = int32_t(std::nearbyint(f));
  if (c == 100) return YString::FromCString(YShapeCatalogue::GetName(a + 1));
  if (c == 0) return YString::FromCString(YShapeCatalogue::GetName(a));
  YFormat format = YFormat::FromLiteral("{0}% {1}, {2}% {3}");
  format << (100 - c) << YString::FromCString(YShapeCatalogue::GetName(a)) << c
         << YString::FromCString(YShapeCatalogue::GetName(a + 1));
  return format.GetText();
}

void YSignalGenerator::PostSettingsChanged() { PostOnce(SettingsChanged, this, false); }

void YSignalGenerator::PublishEdit(bool harmonicsSettings) {
  if (Editor != nullptr && Assignable) {
    RenderPending = true;
    RegenerateHarmonics = harmonicsSettings;
    PostSettingsChanged();
    return;
  }
  CommitParameters();
  if (harmonicsSettings) {
    YOptionalLocker lock(Lock);
    RegenerateHarmonics = true;
  }
  RenderTable();
}

void YSignalGenerator::OnPresetLoaded(YEventArgs*) {
  RenderPending = true;
  RegenerateHarmonics = true;
  PostSettingsChanged();
}

void YSignalGenerator::RandomizeHarmonicShape() {
  if (Mode != ModeHarmonics) return;
  Randomize(1.0);
  GenerateHarmonics(EditedHarmonics);
  CommitParameters();
}
