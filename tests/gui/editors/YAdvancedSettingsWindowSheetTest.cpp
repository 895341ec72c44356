// A picture of the shape generator's advanced settings window in the
// built-in style (the embedded style with Debian's Roboto), painted by its
// window's own paint pass: a custom sample loaded, harmonics and
// post-processing set, the shape transformation on. The window gets its
// size before it is first shown, so its caption bar is never laid out
// narrower than its title and commands.

#include <gtest/gtest.h>

#include <cmath>

#include "Snapshot.h"
#include "files/YSampleBuffer.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/editors/YAdvancedSettingsWindow.h"
#include "generator/YSignalGenerator.h"

namespace YAdvancedSettingsWindowSheetTest {

constexpr int32_t Width = 900;
constexpr int32_t Height = 560;

class AdvancedSheet : public SheetTest::BuiltInStyleSheet {
 protected:
  // The window goes before the style and the world.
  void TearDown() override {
    Window.reset();
    BuiltInStyleSheet::TearDown();
  }
  YSignalGenerator Generator;
  std::unique_ptr<YAdvancedSettingsWindow> Window;
};

TEST_F(AdvancedSheet, SettingsWithASampleAndTheShapeTransformation) {
  YSampleBuffer sample;
  sample.Allocate(1, 512);
  for (int32_t i = 0; i < 512; ++i) sample.GetChannel(0)[i] = float(std::sin(6.283185307179586 * i / 512.0));
  Generator.SetCustomSample(sample);
  YShapeSettings& s = Generator.EditedShapeSettings;
  s.CustomSampleDepth = 0.4;
  s.Phase = 0.25;
  s.Skew = -0.3;
  s.HarmonicLevels[0] = 0.5;
  s.HarmonicPhases[0] = 0.25;
  s.HarmonicLevels[2] = -0.2;
  s.PostEnable = true;
  s.PostScale = 2.0;
  Generator.TransformEnable = true;
  Generator.CommitParameters();
  Generator.RenderTable();
  Window = std::make_unique<YAdvancedSettingsWindow>(&Generator, Owner);
  Window->ResizeTo(Width, Height);
  Window->ShowWindow();
  Window->ResizeTo(Width, Height);
  Window->Relayout();
  YBitmap picture;
  PaintWindow(*Window, picture);
  EXPECT_SNAPSHOT(picture, "advanced_settings_window");
}

}  // namespace YAdvancedSettingsWindowSheetTest
