#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GeneratorTestSupport.h"
#include "core/YEventQueue.h"
#include "generator/YSignalGenerator.h"

namespace {

using GeneratorTest::Ascii;

struct MorphCase {
  double position;
  const char* text;
};

class ShapeMorphTextTest : public testing::TestWithParam<MorphCase> {};

TEST_P(ShapeMorphTextTest, NamesThePosition) {
  EXPECT_EQ(Ascii(YSignalGenerator::ShapeMorphText(GetParam().position)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Positions, ShapeMorphTextTest,
                         testing::Values(MorphCase{5.0, "Sine"}, MorphCase{15.0, "Mess"}, MorphCase{14.999, "Mess"},
                                         MorphCase{0.004, "Exponential"},
                                         MorphCase{2.5, "50% Sine power 8, 50% Sine power 4"},
                                         MorphCase{5.3, "70% Sine, 30% Harmonics"}, MorphCase{-3.0, "Exponential"},
                                         MorphCase{40.0, "Mess"}));

class YSignalGeneratorTest : public testing::Test {
 protected:
  GeneratorTest::RandomStateGuard Random;
  YSignalGenerator Generator;
};

TEST_F(YSignalGeneratorTest, NewGeneratorHoldsTheSineWithGuardEntries) {
  const float* sine = YShapeCatalogue::GetPeriodic(YShapeCatalogue::SineIndex);
  for (int32_t n = 0; n < YSignalGenerator::TableSize; ++n) ASSERT_EQ(Generator.Table[n], sine[n]) << n;
  EXPECT_EQ(Generator.Table[2048], 1.0f);
  EXPECT_EQ(Generator.Table[6144], -1.0f);
  EXPECT_EQ(Generator.Table[-1], Generator.Table[8191]);
  EXPECT_EQ(Generator.Table[8192], Generator.Table[0]);
  EXPECT_EQ(Generator.Table[8193], Generator.Table[1]);
  EXPECT_EQ(Generator.Lock, &Generator.OwnLock);
  EXPECT_EQ(Generator.GetCount(), 32);
  EXPECT_EQ(Generator.GetStepItemCount(), 8);
}

TEST_F(YSignalGeneratorTest, WithoutInterpolate10TheEndsHoldTheirOwnEntries) {
  Generator.Interpolate10 = false;
  Generator.ActiveShapeSettings.ShapePosition = YShapeCatalogue::SawIndex;
  Generator.RenderTable();
  EXPECT_EQ(Generator.Table[-1], Generator.Table[0]);
  EXPECT_EQ(Generator.Table[8192], Generator.Table[8191]);
  EXPECT_EQ(Generator.Table[8193], Generator.Table[8191]);
  // A reader just below phase 1 gets entry 8191, not a blend with entry 0.
  const double x = 8192.0 * 0.99999;
  const int32_t i = int32_t(x);
  const float value = Generator.Table[i] + (Generator.Table[i + 1] - Generator.Table[i]) * float(x - i);
  EXPECT_EQ(value, Generator.Table[8191]);
}

TEST_F(YSignalGeneratorTest, ResetWithoutRenderKeepsTheTable) {
  Generator.EditedShapeSettings.ShapePosition = 13.0;
  Generator.CommitParameters();
  Generator.RenderTable();
  const float saw0 = Generator.Table[0];
  Generator.EditedShapeSettings.Phase = 0.5;
  Generator.ActiveShapeSettings.Skew = 0.5;
  Generator.SetStepItemCount(3);
  Generator.Reset(false);
  EXPECT_EQ(Generator.EditedShapeSettings.Phase, 0.0);
  EXPECT_EQ(Generator.ActiveShapeSettings.Skew, 0.0);
  EXPECT_EQ(Generator.ActiveShapeSettings.ShapePosition, 5.0);
  EXPECT_EQ(Generator.GetStepItemCount(), 8);
  EXPECT_EQ(Generator.Table[0], saw0);
}

TEST_F(YSignalGeneratorTest, CommitCopiesEditedToActiveWhole) {
  Generator.EditedShapeSettings.StepValues[31] = 0.25;
  Generator.EditedShapeSettings.PostEnable = true;
  Generator.EditedHarmonics.Magnitudes[255] = 0.5f;
  Generator.EditedHarmonics.Harmonize = 0.3;
  Generator.CommitParameters();
  Generator.CommitParameters();
  EXPECT_EQ(Generator.ActiveShapeSettings.StepValues[31], 0.25);
  EXPECT_TRUE(Generator.ActiveShapeSettings.PostEnable);
  EXPECT_EQ(Generator.ActiveHarmonics.Magnitudes[255], 0.5f);
  EXPECT_EQ(Generator.ActiveHarmonics.Harmonize, 0.3);
}

TEST_F(YSignalGeneratorTest, CountsStayWithinTheirArrays) {
  struct Case {
    int32_t requested;
    int32_t count;
    int32_t steps;
  };
  for (const Case& c : {Case{-5, 0, 1}, Case{0, 0, 1}, Case{1, 1, 1}, Case{32, 32, 32}, Case{300, 256, 32}}) {
    Generator.SetCount(c.requested);
    Generator.SetStepItemCount(c.requested);
    EXPECT_EQ(Generator.GetCount(), c.count) << c.requested;
    EXPECT_EQ(Generator.GetStepItemCount(), c.steps) << c.requested;
  }
  // A count of 0 still renders the fundamental.
  Generator.SetCount(0);
  Generator.Mode = YSignalGenerator::ModeHarmonics;
  Generator.RenderTable();
  EXPECT_NEAR(Generator.Table[2048], 1.0f, 1e-6);
}

TEST_F(YSignalGeneratorTest, OtherModesLeaveTheTable) {
  const float before = Generator.Table[100];
  Generator.Mode = 7;
  Generator.ActiveShapeSettings.ShapePosition = 13.0;
  Generator.RenderTable();
  EXPECT_EQ(Generator.Table[100], before);
}

class Listener : public YEventReceiver {
 public:
  void OnEvent(YEventArgs*) { ++Calls; }
  int32_t Calls = 0;
};

TEST_F(YSignalGeneratorTest, PresetLoadedSetsBothFlagsAndPostsOnlyToListeners) {
  Generator.OnPresetLoaded(nullptr);
  EXPECT_TRUE(Generator.RenderPending);
  EXPECT_TRUE(Generator.RegenerateHarmonics);
  EXPECT_EQ(Generator.SettingsChanged.GetPendingCount(), 0);

  Listener listener;
  Generator.SettingsChanged.AddHandler(&listener, &Listener::OnEvent);
  Generator.OnPresetLoaded(nullptr);
  Generator.OnPresetLoaded(nullptr);
  EXPECT_EQ(Generator.SettingsChanged.GetPendingCount(), 1);
  Generator.SettingsChanged.CancelPending();
}

TEST_F(YSignalGeneratorTest, EditsArePublishedAtOnceOrLeftToTheOwner) {
  Listener listener;
  Generator.SettingsChanged.AddHandler(&listener, &Listener::OnEvent);
  // No editor: committed and rendered now.
  Generator.EditedShapeSettings.ShapePosition = YShapeCatalogue::SawIndex;
  Generator.PublishEdit(false);
  EXPECT_EQ(Generator.Table[0], 1.0f);
  EXPECT_FALSE(Generator.RenderPending);
  EXPECT_EQ(Generator.SettingsChanged.GetPendingCount(), 0);

  // An editor on an assignable generator: the owner renders before its next use.
  int editor = 0;
  Generator.Editor = &editor;
  Generator.EditedShapeSettings.ShapePosition = YShapeCatalogue::SineIndex;
  Generator.PublishEdit(true);
  EXPECT_TRUE(Generator.RenderPending);
  EXPECT_TRUE(Generator.RegenerateHarmonics);
  EXPECT_EQ(Generator.Table[0], 1.0f);
  EXPECT_EQ(Generator.SettingsChanged.GetPendingCount(), 1);
  Generator.SettingsChanged.CancelPending();

  // Not assignable (a modulator's own generator): at once again.
  Generator.Assignable = false;
  Generator.RenderPending = false;
  Generator.PublishEdit(false);
  EXPECT_EQ(Generator.Table[0], 0.0f);
  EXPECT_FALSE(Generator.RenderPending);
}

TEST_F(YSignalGeneratorTest, TableRenderedIsPostedAfterARender) {
  Listener listener;
  Generator.TableRendered.AddHandler(&listener, &Listener::OnEvent);
  Generator.RenderTable();
  Generator.RenderTable();
  EXPECT_EQ(Generator.TableRendered.GetPendingCount(), 1);
  Generator.TableRendered.CancelPending();
}

TEST_F(YSignalGeneratorTest, RandomizeHarmonicShapeActsOnlyInTheHarmonicsMode) {
  const YHarmonics before = Generator.EditedHarmonics;
  const uint64_t state = YRandom::GetState();
  Generator.RandomizeHarmonicShape();
  EXPECT_EQ(YRandom::GetState(), state);
  EXPECT_EQ(Generator.EditedHarmonics.Harmonicity, before.Harmonicity);

  Generator.Mode = YSignalGenerator::ModeHarmonics;
  Generator.RandomizeHarmonicShape();
  EXPECT_NE(YRandom::GetState(), state);
  EXPECT_EQ(Generator.ActiveHarmonics.Harmonicity, Generator.EditedHarmonics.Harmonicity);
  EXPECT_EQ(Generator.ActiveHarmonics.Magnitudes[0], Generator.EditedHarmonics.Magnitudes[0]);
}

}  // namespace
