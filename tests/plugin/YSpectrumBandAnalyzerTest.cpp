// The multiband plug-in's spectrum analyzer: created with the plug-in, given
// the multiband options, carried through the host state chunk in
// "CrossoverAnalyzer2" (with the zoom range), and fed by the block path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "MultibandTestFixture.h"
#include "PluginTestFixture.h"
#include "XmlAttributes.h"
#include "core/YBuffer.h"
#include "core/YEventQueue.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YSpectrumBandAnalyzer.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YSpectrumBandAnalyzerTest {

YSpectrumBandAnalyzer& AnalyzerOf(YAudioPluginMB& plugin) {
  auto* adapter = dynamic_cast<YSpectrumBandAnalyzer*>(plugin.BandAnalyzer.get());
  EXPECT_NE(adapter, nullptr);
  return *adapter;
}

TEST(YSpectrumBandAnalyzerTest, TheMultibandInitialisationChoosesSourcesAxisAndOpacity) {
  YEventQueue::GetGlobal().ExecuteAll();
  IdentityMultiband plugin;
  plugin.Start();
  YSpectrumAnalyzer& analyzer = AnalyzerOf(plugin).GetAnalyzer();
  // One input bus: input and output as two curves, no side chain.
  EXPECT_EQ(analyzer.Source, 2);
  EXPECT_EQ(analyzer.Options & YSpectrumAnalyzer::InputSource, YSpectrumAnalyzer::InputSource);
  EXPECT_EQ(analyzer.Options & YSpectrumAnalyzer::SideChainSource, 0);
  EXPECT_EQ(analyzer.Options & YSpectrumAnalyzer::LeftLevelAxis, 0);
  EXPECT_EQ(analyzer.Options & YSpectrumAnalyzer::RightLevelAxis, YSpectrumAnalyzer::RightLevelAxis);
  EXPECT_FLOAT_EQ(analyzer.Alpha, 0.3f);
  EXPECT_FLOAT_EQ(analyzer.DefaultAlpha, 0.3f);
  // Set up with the plug-in's processing lock and rate.
  EXPECT_EQ(analyzer.GetOwnerLock(), &plugin.GetProcessingLock());
  EXPECT_EQ(analyzer.GetInputRate(), 48000.0);
  EXPECT_TRUE(analyzer.Active);
  const YBandAnalyzerFeedState state = plugin.BandAnalyzer->GetFeedState();
  EXPECT_TRUE(state.SpectrumOn);
  EXPECT_TRUE(state.InputAnalysable);
  EXPECT_FALSE(state.SideChainPresent);
  EXPECT_EQ(YBandAnalyzer::FeedMode(state.Source, state.InputAnalysable, state.SideChainPresent), 3);
  YEventQueue::GetGlobal().ExecuteAll();
}

YBuffer SaveChunk(FakePluginInterface& host) {
  YMemoryStream stream;
  EXPECT_TRUE(host.SaveState(stream));
  YBuffer chunk;
  stream.Detach(chunk);
  return chunk;
}

TEST(YSpectrumBandAnalyzerTest, AnalyzerSettingsTravelInTheStateChunk) {
  YEventQueue::GetGlobal().ExecuteAll();
  FakePluginInterface saving;
  auto plugin = std::make_unique<IdentityMultiband>(3);
  IdentityMultiband& source = *plugin;
  saving.AttachPlugin(std::move(plugin), YString("VST3"));
  YSpectrumBandAnalyzer& adapter = AnalyzerOf(source);
  YSpectrumAnalyzer& analyzer = adapter.GetAnalyzer();
  analyzer.Slope = 4.5;
  analyzer.FFTSizePow = 13;
  analyzer.ChannelMode = YSpectrumAnalyzer::LeftAndRight;
  analyzer.WindowType = YSignalWindow::Blackman;
  analyzer.CurveEnabled[2] = true;
  analyzer.ResolutionDb = -90;
  analyzer.ComparisonEnabled = true;
  analyzer.ComparisonLine[7] = 0.5f;
  analyzer.SonogramEnabled = true;
  adapter.GetZoom().MinX = 0.25;
  adapter.GetZoom().MaxY = 0.75;

  // The element is filled.
  YXmlNode node(YString("MB"));
  YSettingsArchive saveArchive(YSettingsArchive::Storing, node);
  source.Store(saveArchive);
  const YXmlNode* element = node.FindSubItem(YString("CrossoverAnalyzer2"));
  ASSERT_NE(element, nullptr);
  EXPECT_NE(AttributeLine(*element).find("WindowType=Blackman"), std::string::npos) << AttributeLine(*element);
  const YXmlNode* zoom = element->FindSubItem(YString("Zoom"));
  ASSERT_NE(zoom, nullptr);
  EXPECT_NE(AttributeLine(*zoom).find("MinX=0.25"), std::string::npos) << AttributeLine(*zoom);

  const YBuffer chunk = SaveChunk(saving);
  FakePluginInterface loading;
  auto fresh = std::make_unique<IdentityMultiband>(3);
  IdentityMultiband& target = *fresh;
  loading.AttachPlugin(std::move(fresh), YString("VST3"));
  ASSERT_TRUE(loading.LoadState(chunk));
  YSpectrumBandAnalyzer& loadedAdapter = AnalyzerOf(target);
  const YSpectrumAnalyzer& loaded = loadedAdapter.GetAnalyzer();
  EXPECT_EQ(loaded.Slope, 4.5);
  EXPECT_EQ(loaded.FFTSizePow, 13);
  EXPECT_EQ(loaded.ChannelMode, int32_t(YSpectrumAnalyzer::LeftAndRight));
  EXPECT_EQ(loaded.WindowType, int32_t(YSignalWindow::Blackman));
  EXPECT_TRUE(loaded.CurveEnabled[0] && loaded.CurveEnabled[2]);
  EXPECT_EQ(loaded.ResolutionDb, -90);
  EXPECT_TRUE(loaded.ComparisonEnabled);
  EXPECT_EQ(loaded.ComparisonLine[7], 0.5f);
  EXPECT_TRUE(loaded.SonogramEnabled);
  EXPECT_EQ(loadedAdapter.GetZoom().MinX, 0.25);
  EXPECT_EQ(loadedAdapter.GetZoom().MaxY, 0.75);

  // The same settings write the same element again.
  YXmlNode again(YString("MB"));
  YSettingsArchive againArchive(YSettingsArchive::Storing, again);
  target.Store(againArchive);
  EXPECT_EQ(element->CompareTree(*again.FindSubItem(YString("CrossoverAnalyzer2"))), 0);
  YEventQueue::GetGlobal().ExecuteAll();
}

TEST(YSpectrumBandAnalyzerTest, TheBlockPathFeedsTheAnalyzerWhileItShowsOrIsEnabledWhenHidden) {
  YEventQueue::GetGlobal().ExecuteAll();
  IdentityMultiband plugin;
  YSpectrumAnalyzer& analyzer = AnalyzerOf(plugin).GetAnalyzer();
  analyzer.EnableWhenHidden = true;
  plugin.Start();
  std::vector<float> left(512), right(512), outLeft(512), outRight(512);
  for (int32_t i = 0; i < 512; ++i) left[size_t(i)] = right[size_t(i)] = float(std::sin(0.13 * i));
  std::vector<float*> in(size_t(plugin.BufferChannelCount), nullptr), out(size_t(plugin.BufferChannelCount), nullptr);
  in[0] = left.data();
  in[1] = right.data();
  out[0] = outLeft.data();
  out[1] = outRight.data();
  for (int32_t block = 0; block < 32; ++block) {
    plugin.PrepareBlock(512);
    plugin.ProcessBasicPlugin(in.data(), out.data(), 512);
  }
  // Input in the first engine, output in the second: both carry the sine.
  for (int32_t engine = 0; engine < 2; ++engine) {
    std::vector<float> line(1024);
    analyzer.ComputeLine(analyzer.GetEngine(engine), line.data(), 0, 0.0);
    EXPECT_GT(*std::max_element(line.begin(), line.end()), 0.1f) << engine;
  }
  YEventQueue::GetGlobal().ExecuteAll();
}

}  // namespace YSpectrumBandAnalyzerTest
