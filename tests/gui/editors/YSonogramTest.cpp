// The sonogram: frames before the first paint, the strips of a 130-pixel
// plot, palette rendering, re-rendering on a palette change, height and
// width resizes keeping the ring, more lines than rows, the queue's limit,
// no allocation in the audio thread's step, and the rows of a sox chirp fed
// through the analyzer rising with the chirp.

#include "gui/editors/YSonogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ItemRecordingDrawer.h"
#include "SpectrumTestSupport.h"
#include "TestData.h"
#include "core/CountingAllocator.h"
#include "files/YSampleBuffer.h"
#include "files/YWaveReader.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YAnalyzerGraph.h"
#include "gui/editors/YGraphEditor.h"

namespace YSonogramTest {

using SpectrumTest::Columns;

// A sonogram whose next line is Next everywhere.
class TestSonogram : public Sonogram {
 public:
  void GetLine(float* out) override { std::fill(out, out + Columns, Next); }
  float Next = 0.0f;
};

class Sonograms : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 400, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 400, 300);
    SetPlot(100, 130);
  }
  void SetPlot(int32_t width, int32_t height) { editor->PlotArea = YRect{10, 5, 10 + width - 1, 5 + height - 1}; }
  void Paint(Sonogram& item) {
    ItemRecordingDrawer drawer(nullptr, 1);
    item.Paint(editor, drawer);
    Blits = drawer.Only("BitBlt");
  }
  void Frame(TestSonogram& item, float value) {
    item.Next = value;
    item.OnFrame(engine);
  }
  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YSpectrumEngine engine;
  std::vector<std::string> Blits;
};

TEST_F(Sonograms, FramesBeforeTheFirstPaintAreIgnored) {
  TestSonogram item;
  EXPECT_EQ(item.GetRowCount(), 0);
  Frame(item, 1.0f);
  EXPECT_EQ(item.GetPendingCount(), 0);
  EXPECT_EQ(item.UpdateLine(), 0.0f);
}

TEST_F(Sonograms, PlotOf130RowsUsesThreeStrips) {
  TestSonogram item;
  Paint(item);
  EXPECT_EQ(item.GetRowCount(), 130);
  ASSERT_EQ(item.GetStripCount(), 3);
  for (int32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(item.GetStrip(s)->GetWidth(), 100);
    EXPECT_EQ(item.GetStrip(s)->GetHeight(), Sonogram::StripRows);
  }
  // One blit per strip, 64 + 64 + 2 rows, the last column left out.
  ASSERT_EQ(Blits.size(), 3u);
  EXPECT_NE(Blits[0].find("(10, 5, 108, 68)"), std::string::npos) << Blits[0];
  EXPECT_NE(Blits[2].find("(10, 133, 108, 134)"), std::string::npos) << Blits[2];
}

TEST_F(Sonograms, PaletteAtZeroAndAQuarterAndWhiteFrom08) {
  TestSonogram item;
  Paint(item);
  // Without a source the floor is -80 dB: 0.001 (-60 dB) is 0.25.
  for (const float v : {0.0f, 0.001f, 0.1f}) Frame(item, v);
  Paint(item);
  const YBitmap& strip = *item.GetStrip(0);
  const uint32_t* p = YSpectrumAnalyzer::DefaultPalette;
  EXPECT_EQ(strip.GetPixel(50, 0).GetValue(), 0x00000000u);
  EXPECT_EQ(strip.GetPixel(50, 1).GetValue(), SpectrumPaletteColor(p, 0.25).GetValue());
  const YColor low = YColor::FromValue(p[1]), high = YColor::FromValue(p[2]);
  EXPECT_EQ(strip.GetPixel(50, 1).Red, (high.Red * 64 + low.Red * 191) >> 8);
  // -20 dB of -80 is 0.75; 1.0 (0 dB) and above white.
  Frame(item, 1.0f);
  Paint(item);
  EXPECT_EQ(item.GetStrip(0)->GetPixel(0, 3).GetValue(), 0xFFFFFFFFu);
}

TEST_F(Sonograms, ChangingTheFifthColourRerendersEveryRow) {
  YSpectrumAnalyzer analyzer;
  TestSonogram item;
  item.Source = &analyzer;
  Paint(item);
  const int64_t first = item.GetRenderedRows();
  EXPECT_EQ(first, 130);
  Paint(item);
  EXPECT_EQ(item.GetRenderedRows(), first);
  analyzer.Palette[4] = 0xFFFF0000u;
  Paint(item);
  EXPECT_EQ(item.GetRenderedRows(), first + 130);
}

TEST_F(Sonograms, HeightResizeKeepsTheRingOrderAndRestartsAtRowZero) {
  TestSonogram item;
  Paint(item);
  for (int32_t k = 1; k <= 5; ++k) Frame(item, 0.1f * k);
  Paint(item);
  EXPECT_EQ(item.GetWriteIndex(), 5);
  SetPlot(100, 200);
  Paint(item);
  EXPECT_EQ(item.GetRowCount(), 200);
  EXPECT_EQ(item.GetStripCount(), 4);
  EXPECT_EQ(item.GetWriteIndex(), 0);
  for (int32_t k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(item.GetRingLine(k - 1)[0], 0.1f * k);
  EXPECT_FLOAT_EQ(item.GetRingLine(199)[0], 0.0f);
  SetPlot(100, 3);
  Paint(item);
  EXPECT_EQ(item.GetRowCount(), 3);
  EXPECT_EQ(item.GetStripCount(), 1);
  EXPECT_FLOAT_EQ(item.GetRingLine(2)[0], 0.3f);
  // Only the width: the ring stays and is rendered again.
  const int64_t rendered = item.GetRenderedRows();
  SetPlot(60, 3);
  Paint(item);
  EXPECT_FLOAT_EQ(item.GetRingLine(2)[0], 0.3f);
  EXPECT_EQ(item.GetRenderedRows(), rendered + 3);
  EXPECT_EQ(item.GetStrip(0)->GetWidth(), 60);
}

TEST_F(Sonograms, MoreLinesThanRowsKeepTheNewestAndTheQueueStopsAt256) {
  TestSonogram item;
  SetPlot(100, 10);
  Paint(item);
  for (int32_t k = 0; k < 13; ++k) Frame(item, float(k));
  Paint(item);
  EXPECT_EQ(item.GetWriteIndex(), 3);
  // Rows 3 .. 9 then 0 .. 2 hold the lines 3 .. 12, oldest first.
  for (int32_t row = 0; row < 10; ++row) EXPECT_FLOAT_EQ(item.GetRingLine(row)[0], float(row < 3 ? row + 10 : row));
  for (int32_t k = 0; k < 300; ++k) Frame(item, 1.0f);
  EXPECT_EQ(item.GetPendingCount(), Sonogram::MaxPending);
}

TEST_F(Sonograms, ClearDropsEverythingUntilTheNextPaint) {
  TestSonogram item;
  Paint(item);
  Frame(item, 0.5f);
  item.Clear();
  EXPECT_EQ(item.GetRowCount(), 0);
  EXPECT_EQ(item.GetPendingCount(), 0);
  Frame(item, 0.5f);
  EXPECT_EQ(item.GetPendingCount(), 0);
  Paint(item);
  EXPECT_EQ(item.GetRowCount(), 130);
}

// The analyzer's sonogram, fed through the analyzer's block path.
class AnalyzerSonogram : public Sonograms {
 protected:
  void SetUp() override {
    Sonograms::SetUp();
    analyzer.SonogramEnabled = true;
    analyzer.FFTSizePow = 11;
    // One frame per average: each row is its own frame.
    analyzer.AverageLength = 0.0;
    analyzer.Setup(48000.0, true);
    items = std::make_unique<YAnalyzerGraphItems>(analyzer);
    items->Attach(*editor);
    items->ApplyLooks();
    SetPlot(200, 120);
  }
  void TearDown() override { items.reset(); }
  void Feed(const float* samples, int32_t count) {
    const float* channels[2] = {samples, samples};
    analyzer.AnalyzeBlock(channels, nullptr, channels, count, 2);
  }
  YSpectrumAnalyzer analyzer;
  std::unique_ptr<YAnalyzerGraphItems> items;
};

TEST_F(AnalyzerSonogram, FramesAllocateNothingOnTheAudioThread) {
  ASSERT_TRUE(analyzer.IsFed());
  Paint(items->SonogramItem);
  std::vector<float> noise(4096);
  for (size_t k = 0; k < noise.size(); ++k) noise[k] = float((k * 7919 % 1000) / 1000.0 - 0.5);
  Feed(noise.data(), 4096);
  CountingAllocator::Scope scope;
  for (int32_t block = 0; block < 20; ++block) Feed(noise.data(), 4096);
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_GT(items->SonogramItem.GetPendingCount(), 20);
}

TEST_F(AnalyzerSonogram, RowsOfASoxChirpRiseWithIt) {
  YSampleBuffer chirp;
  ReadWaveFile(chirp, YString::FromCString(TestSourcePath("tests/gui/editors/data/chirp.wav").string().c_str()));
  ASSERT_EQ(chirp.GetFrames(), 48000);
  Paint(items->SonogramItem);
  const Sonogram& sonogram = items->SonogramItem;
  std::vector<int32_t> peaks;
  const float* samples = chirp.GetChannel(0);
  constexpr int32_t Block = 512;
  for (int32_t at = 0; at + Block <= 48000; at += Block) {
    Feed(samples + at, Block);
    const int32_t before = sonogram.GetWriteIndex();
    Paint(items->SonogramItem);
    for (int32_t row = before; row != sonogram.GetWriteIndex(); row = (row + 1) % sonogram.GetRowCount()) {
      const float* line = sonogram.GetRingLine(row);
      peaks.push_back(int32_t(std::max_element(line, line + Columns) - line));
    }
  }
  // Frames that hold the start of the signal come first; from the first
  // full frame on every row's peak lies at or right of the one before.
  ASSERT_GT(peaks.size(), 60u);
  for (size_t k = 3; k < peaks.size(); ++k) EXPECT_GE(peaks[k], peaks[k - 1]) << "row " << k;
  EXPECT_LT(peaks[3], SpectrumTest::ColumnOf(400.0));
  EXPECT_GT(peaks.back(), SpectrumTest::ColumnOf(8000.0));
}

}  // namespace YSonogramTest
