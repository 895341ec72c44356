// A picture of the harmonics generator window in the built-in style (the
// embedded style with Debian's Roboto), painted by its window's own paint
// pass: a computed two-tone sample analysed at 30 %, its period and report.

#include <gtest/gtest.h>

#include <cmath>

#include "Snapshot.h"
#include "files/YSampleBuffer.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/editors/YHarmonicsGeneratorWindow.h"
#include "generator/YSignalGenerator.h"

namespace YHarmonicsGeneratorSheetTest {

class HarmonicsSheet : public SheetTest::BuiltInStyleSheet {
 protected:
  void TearDown() override {
    window.reset();
    BuiltInStyleSheet::TearDown();
  }
  YSignalGenerator generator;
  std::unique_ptr<YHarmonicsGeneratorWindow> window;
};

TEST_F(HarmonicsSheet, AnAnalysedSample) {
  // Half a second at 48 kHz: 200 Hz with its third harmonic, fading in.
  constexpr int32_t frames = 24000;
  YSampleBuffer& sample = generator.AnalysisSource;
  sample.SetFormat(1, 48000.0, frames, false);
  float* x = sample.GetChannel(0);
  for (int32_t i = 0; i < frames; ++i) {
    const double t = i / 48000.0;
    const double fade = std::min(1.0, 4.0 * t);
    x[i] = float(fade * (0.6 * std::sin(2.0 * M_PI * 200.0 * t) + 0.25 * std::sin(2.0 * M_PI * 600.0 * t + 0.5)));
  }
  generator.Mode = YSignalGenerator::ModeHarmonics;
  generator.SamplePosition = 0.3;
  window = std::make_unique<YHarmonicsGeneratorWindow>(&generator, Owner);
  window->OnAnalysisParameterChanged(nullptr);
  ASSERT_TRUE(generator.SampleAvailable);
  // Sized before it is shown: the caption bar must be wider than the title
  // and the preset commands together.
  window->ResizeTo(1100, 560);
  window->ShowWindow();
  window->ResizeTo(1100, 560);
  window->Relayout();
  YBitmap picture;
  PaintWindow(*window, picture);
  EXPECT_SNAPSHOT(picture, "harmonics_generator_window");
}

}  // namespace YHarmonicsGeneratorSheetTest
