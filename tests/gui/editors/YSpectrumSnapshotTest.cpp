// The analyzer's pictures through the software drawer: a filled spectrum
// curve with its peak labels and colour strip over the frequency and level
// grids, and a sonogram of a rising tone. Captions are in the authored test
// font (every glyph a box).

#include <gtest/gtest.h>

#include <cmath>

#include "EditorPictureSupport.h"
#include "Snapshot.h"
#include "SpectrumTestSupport.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YAnalyzerGraph.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YSonogram.h"
#include "params/YLogFrequencyParameter.h"

namespace YSpectrumSnapshotTest {

using EditorPictures::StyledDrawer;
using SpectrumTest::Columns;

class SpectrumSnapshot : public TextTest::TextFontFixture {
 protected:
  // An editor over log10 20 .. 20000 Hz with the frequency grid below and a
  // -60 .. 0 dB grid on the right.
  YGraphEditor* MakeEditor(int32_t width, int32_t height) {
    YGraphEditor* editor = EditorPictures::MakeEditor(world, width, height);
    editor->MinX = YLogFrequencyValue::Min20Hz;
    editor->MaxX = YLogFrequencyValue::Max20kHz;
    editor->SetFormatterX(FormatFrequencyLabel);
    editor->GridX = &frequencies;
    levels.BuildLinear(-60.0, 0.0, 10, YString("dB"));
    editor->MinY2 = -60.0;
    editor->MaxY2 = 0.0;
    editor->GridY2 = &levels;
    editor->ModeFlags = uint8_t((editor->ModeFlags | YGraphEditor::ModeLabelsY2) & ~YGraphEditor::ModeLabelsY);
    editor->SetFormatterY2(FormatDecibelLabel);
    editor->Refresh();
    return editor;
  }
  GuiTest::World world;
  YGraphGrid frequencies{20, 20000};
  YGraphGrid levels;
};

TEST_F(SpectrumSnapshot, FilledCurveWithPeakLabels) {
  YGraphEditor* editor = MakeEditor(480, 260);
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, true);
  SpectrumTest::QuietEditor quiet;
  SpectrumTest::SetFloor(analyzer, quiet, -60);
  SpectrumTest::FixedCurve curve;
  curve.Source = &analyzer;
  curve.ColourIndex = 2;
  curve.FillOpacity = 0.4f;
  curve.OwnPeaks = true;
  curve.ShowColorValues = true;
  // A falling floor with three tones: 100 Hz, 1 kHz (the highest), 5 kHz.
  for (int32_t c = 0; c < Columns; ++c) {
    double db = -30.0 - 20.0 * c / 1023.0;
    for (const auto& [hertz, level] : {std::pair{100.0, -9.0}, std::pair{1000.0, -2.0}, std::pair{5000.0, -15.0}}) {
      const double d = (c - SpectrumTest::ColumnOf(hertz)) / 6.0;
      db = std::max(db, level - 12.0 * d * d);
    }
    curve.Line[c] = SpectrumTest::FromDb(db);
  }
  editor->AddGraph(&curve, false);
  YBitmap bitmap(480, 260);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);
  EXPECT_SNAPSHOT(bitmap, "spectrum_curve");
  analyzer.DetachEditor(&quiet);
}

// Rows of a tone rising from 50 Hz to 15 kHz with a quieter octave above.
class ToneSonogram : public Sonogram {
 public:
  void GetLine(float* out) override {
    const double column = 60.0 + Row * 8.0;
    for (int32_t c = 0; c < Columns; ++c) {
      const double d = (c - column) / 10.0, e = (c - column - 102.3) / 10.0;
      out[c] = float(0.8 * std::exp(-d * d) + 0.05 * std::exp(-e * e) + 0.0005);
    }
    ++Row;
  }
  int32_t Row = 0;
};

TEST_F(SpectrumSnapshot, SonogramOfARisingTone) {
  YGraphEditor* editor = MakeEditor(360, 200);
  ToneSonogram sonogram;
  editor->AddGraph(&sonogram, false);
  YBitmap bitmap(360, 200);
  StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);
  YSpectrumEngine engine;
  for (int32_t k = 0; k < 100; ++k) sonogram.OnFrame(engine);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);
  EXPECT_SNAPSHOT(bitmap, "sonogram");
}

}  // namespace YSpectrumSnapshotTest
