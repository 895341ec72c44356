// The analyzer's displays with the audio thread feeding: blocks go through
// the analyzer (engines, frames, the sonogram's queue) on one thread while
// the editor's thread updates the lines, paints the curves and the sonogram
// and changes the plot's size. The audio thread never waits and allocates
// nothing once the sonogram's ring exists.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "ItemRecordingDrawer.h"
#include "core/CountingAllocator.h"
#include "core/YNoWaitScope.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YAnalyzerGraph.h"
#include "gui/editors/YGraphEditor.h"

namespace YAnalyzerDisplayThreadTest {

TEST(AnalyzerDisplayThreadTest, AudioFeedsWhileTheEditorPaintsWithoutWaiting) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 600, 300);
  YSpectrumAnalyzer analyzer;
  analyzer.Options = 0xAD;
  analyzer.Source = 2;
  analyzer.SonogramEnabled = true;
  analyzer.FFTSizePow = 10;
  analyzer.Setup(48000.0, true);
  YAnalyzerGraphItems items(analyzer);
  YGraphEditor* graph = CreateAnalyzerGraph(items, &window);
  GuiTest::Place(*graph, 0, 0, 600, 300);
  graph->PlotArea = YRect{10, 10, 509, 209};
  ItemRecordingDrawer drawer(nullptr, 1);
  items.SonogramItem.Paint(graph, drawer);
  ASSERT_TRUE(analyzer.IsFed());

  std::atomic<bool> done{false};
  int64_t waits = 0, allocations = 0;
  std::thread audio([&] {
    std::vector<float> block(256);
    const float* channels[2] = {block.data(), block.data()};
    YNoWaitScope scope;
    const int64_t before = YNoWaitScope::GetWaitingRequests();
    CountingAllocator::Scope counting;
    for (int32_t b = 0; b < 400; ++b) {
      for (int32_t k = 0; k < 256; ++k) block[size_t(k)] = float(0.5 * std::sin(0.05 * (b * 256 + k)));
      analyzer.AnalyzeBlock(channels, nullptr, channels, 256, 2);
    }
    waits = YNoWaitScope::GetWaitingRequests() - before;
    allocations = counting.Allocations();
    done = true;
  });
  int32_t frames = 0;
  while (!done) {
    items.OnAnalyzerGraphPaint(nullptr);
    for (YSpectrumGraph& curve : items.Curves) {
      if (curve.IsShown()) curve.Paint(graph, drawer);
    }
    // Every tenth frame the plot changes height: the ring is rebuilt.
    graph->PlotArea.Bottom = 209 - (frames / 10) % 3;
    items.SonogramItem.Paint(graph, drawer);
    ++frames;
  }
  audio.join();
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(frames, 0);
}

}  // namespace YAnalyzerDisplayThreadTest
