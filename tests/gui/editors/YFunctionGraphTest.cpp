// The waveform item: the duration text, the picture kept until a zoom or a
// new plot size, a channel the buffer lacks, the channel colours (an own
// colour and the hue 40 steps on; red and green without one), the worker
// jobs' picture against the single-threaded one and their level range, and a
// picture of a stereo waveform in an editor through the software drawer.

#include "gui/editors/YFunctionGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EditorPictureSupport.h"
#include "Snapshot.h"
#include "core/YColorConversion.h"
#include "files/YSampleBuffer.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"

namespace YFunctionGraphTest {

// The recording drawer with the test font and one style colour.
class FontDrawer : public RecordingDrawer {
 public:
  explicit FontDrawer(YFont* font) : Font(font) {}
  YFont* GetFont(int32_t) override { return Font; }
  YColor GetColor(int32_t) override { return YColor::FromValue(0xFF3080E0u); }
  YFont* Font;
};

class FunctionGraph : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    YControl& window = world.MakeWindow("W", 300, 200);
    editor = new YGraphEditor(&window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 300, 200);
    editor->PlotArea = YRect{20, 10, 279, 169};
  }
  // Channels of constant values.
  void Fill(int32_t channels, int32_t frames, std::initializer_list<float> values) {
    buffer.Allocate(channels, frames);
    buffer.SetRate(48000.0);
    int32_t c = 0;
    for (const float v : values) {
      std::fill(buffer.GetChannel(c), buffer.GetChannel(c) + frames, v);
      ++c;
    }
  }
  // The most opaque pixel of a column between two rows of the picture.
  YColor StrongestIn(int32_t column, int32_t fromRow, int32_t toRow) {
    const YBitmap& picture = graph.GetPicture();
    YColor best = YColor::FromValue(0);
    for (int32_t row = fromRow; row <= toRow; ++row) {
      const YColor pixel = picture.GetPixels()[row * picture.GetWidth() + column];
      if (pixel.Alpha > best.Alpha) best = pixel;
    }
    return best;
  }

  GuiTest::World world;
  YGraphEditor* editor = nullptr;
  YSampleBuffer buffer;
  YFunctionGraph graph;
};

TEST_F(FunctionGraph, TwoAndAHalfSecondsShow2500) {
  Fill(1, 120000, {0.25f});
  graph.SampleBuffer = &buffer;
  graph.RenderFlags |= YFunctionGraph::PrintDuration;
  graph.ColourIndex = 3;
  editor->AddGraph(&graph, false);
  FontDrawer drawer(&Font);
  graph.Paint(editor, drawer);
  std::string text;
  for (const std::string& call : drawer.DrawCalls())
    if (call.rfind("DrawAlignedText", 0) == 0) text = call;
  // Right-aligned at the top of the plot, the colour index read as RGB.
  EXPECT_NE(text.find("(20, 10, 279, 169) \"2.500\" 2 0xFF000003"), std::string::npos) << text;
}

TEST_F(FunctionGraph, ThePictureIsRenderedAgainOnlyAfterAZoomOrANewPlotSize) {
  Fill(1, 4800, {0.5f});
  graph.SampleBuffer = &buffer;
  editor->AddGraph(&graph, false);
  FontDrawer drawer(&Font);
  graph.Paint(editor, drawer);
  graph.Paint(editor, drawer);
  EXPECT_EQ(graph.GetRenderCount(), 1);
  EXPECT_EQ(graph.GetPicture().GetWidth(), 260);
  EXPECT_EQ(graph.GetPicture().GetHeight(), 160);
  editor->ZoomXStart = 0.25;
  editor->RefreshItem(&graph);
  graph.Paint(editor, drawer);
  graph.Paint(editor, drawer);
  EXPECT_EQ(graph.GetRenderCount(), 2);
  editor->PlotArea = YRect{20, 10, 199, 169};
  graph.Paint(editor, drawer);
  EXPECT_EQ(graph.GetRenderCount(), 3);
  EXPECT_EQ(graph.GetPicture().GetWidth(), 180);
}

TEST_F(FunctionGraph, ChannelOneOfAMonoBufferShowsNothing) {
  Fill(1, 4800, {0.5f});
  graph.SampleBuffer = &buffer;
  graph.Channel = 1;
  editor->AddGraph(&graph, false);
  FontDrawer drawer(&Font);
  graph.Paint(editor, drawer);
  EXPECT_EQ(graph.GetPicture().GetWidth(), 0);
  for (const std::string& call : drawer.DrawCalls()) EXPECT_EQ(call.find("StretchBlt"), std::string::npos) << call;
  graph.Channel = 0;
  graph.RenderFlags |= YFunctionGraph::PictureOutOfDate;
  graph.Paint(editor, drawer);
  EXPECT_EQ(graph.GetPicture().GetWidth(), 260);
}

TEST_F(FunctionGraph, TheSecondChannelsHueIsFortyStepsOn) {
  // Channel 0 at +0.5 (upper half of the picture), channel 1 at -0.5.
  Fill(2, 4800, {0.5f, -0.5f});
  graph.SampleBuffer = &buffer;
  graph.Colour = YColor::FromValue(0xC02060D0u);
  editor->AddGraph(&graph, false);
  FontDrawer drawer(&Font);
  graph.Paint(editor, drawer);
  const YColor upper = StrongestIn(100, 0, 79);
  const YColor lower = StrongestIn(100, 80, 159);
  EXPECT_EQ(upper.WithAlpha(255).GetValue(), 0xFF2060D0u);
  uint8_t h0, s0, v0, h1, s1, v1;
  RgbToHsv(upper, h0, s0, v0);
  RgbToHsv(lower, h1, s1, v1);
  // The byte HSV round trip may lose one step of hue.
  EXPECT_NEAR(uint8_t(h1 - h0), 40, 1);
  EXPECT_NEAR(s1, s0, 1);
  EXPECT_NEAR(v1, v0, 1);

  // Without an own colour: red and green at the style colour's value.
  graph.Colour = YColor::FromValue(0);
  graph.RenderFlags |= YFunctionGraph::PictureOutOfDate;
  graph.Paint(editor, drawer);
  RgbToHsv(StrongestIn(100, 0, 79), h0, s0, v0);
  RgbToHsv(StrongestIn(100, 80, 159), h1, s1, v1);
  EXPECT_EQ(h0, 0);
  EXPECT_NEAR(h1, 96, 1);
  EXPECT_EQ(s0, 255);
  EXPECT_EQ(v0, 0xE0);
}

// The pixels of the item's picture.
std::vector<uint32_t> PicturePixels(const YFunctionGraph& graph) {
  const YBitmap& picture = graph.GetPicture();
  std::vector<uint32_t> pixels;
  for (int32_t i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
    pixels.push_back(picture.GetPixels()[i].GetValue());
  return pixels;
}

TEST_F(FunctionGraph, TheWorkerJobsDrawTheSinglethreadedPicture) {
  // Two channels of tones within full scale and a level range that lets
  // every sample through (the default floor would silence the tones' samples
  // next to zero, which can move a pixel where zero lies on a pixel's edge);
  // both orientations, the value modes, the time axis zoomed to fewer
  // samples than pixels, and a channel shown alone.
  buffer.Allocate(2, 24000);
  buffer.SetRate(48000.0);
  for (int32_t i = 0; i < 24000; ++i) {
    const double t = i / 48000.0;
    buffer.GetChannel(0)[i] = float(0.9 * std::exp(-t * 6.0) * std::sin(2.0 * M_PI * 220.0 * t));
    buffer.GetChannel(1)[i] = float(0.6 * std::sin(2.0 * M_PI * 37.0 * t + 0.4));
  }
  struct Case {
    const char* Name;
    uint8_t Flags;
    int32_t Mode;
    double ZoomXStart, ZoomXEnd, ZoomYStart, ZoomYEnd;
    int32_t Channel;
  } const cases[] = {
      {"whole", 0, 0, 0.0, 1.0, 0.0, 1.0, -1},
      {"zoomed", 0, 0, 0.25, 0.5, 0.25, 0.75, -1},
      {"vertical", YFunctionGraph::TimeAlongY, 0, 0.0, 1.0, 0.0, 1.0, -1},
      {"magnitude", 0, 1, 0.0, 1.0, 0.0, 1.0, -1},
      {"80 dB, second channel", 0, 3, 0.0, 1.0, 0.0, 1.0, 1},
      {"120 dB, vertical", YFunctionGraph::TimeAlongY, 4, 0.0, 1.0, 0.125, 1.0, -1},
      {"fewer samples than pixels", 0, 0, 0.5, 0.5078125, 0.0, 1.0, -1},
  };
  graph.LevelFloor = -HUGE_VAL;
  graph.LevelCeiling = HUGE_VAL;
  editor->AddGraph(&graph, false);
  FontDrawer drawer(&Font);
  for (const Case& c : cases) {
    graph.SampleBuffer = &buffer;
    graph.DisplayMode = c.Mode;
    graph.Channel = c.Channel;
    editor->ZoomXStart = c.ZoomXStart;
    editor->ZoomXEnd = c.ZoomXEnd;
    editor->ZoomYStart = c.ZoomYStart;
    editor->ZoomYEnd = c.ZoomYEnd;
    graph.RenderFlags = uint8_t(c.Flags | YFunctionGraph::PictureOutOfDate);
    graph.Paint(editor, drawer);
    const std::vector<uint32_t> single = PicturePixels(graph);
    graph.RenderFlags = uint8_t(c.Flags | YFunctionGraph::PictureOutOfDate | YFunctionGraph::MultiThreaded);
    graph.Paint(editor, drawer);
    EXPECT_EQ(PicturePixels(graph), single) << c.Name;
    EXPECT_TRUE(graph.GetPicture().IsChanged()) << c.Name;
  }
}

TEST_F(FunctionGraph, TheWorkerJobsShowTheLevelRange) {
  // A ceiling of -6 dB draws a 0.9 waveform as the single-threaded picture
  // of 0.9 limited to 10^(-6/20); a floor of -20 dB draws 0.05 as silence.
  editor->AddGraph(&graph, false);
  FontDrawer drawer(&Font);
  const float ceiling = float(std::pow(10.0, -6.0 / 20.0));
  struct Case {
    float Sample;
    double Floor, Ceiling;
    float Shown;
  } const cases[] = {{0.9f, -140.0, -6.0, ceiling}, {-0.9f, -140.0, -6.0, -ceiling}, {0.05f, -20.0, 0.0, 0.0f}};
  for (const Case& c : cases) {
    Fill(1, 4800, {c.Shown});
    graph.SampleBuffer = &buffer;
    graph.RenderFlags = YFunctionGraph::PictureOutOfDate;
    graph.Paint(editor, drawer);
    const std::vector<uint32_t> expected = PicturePixels(graph);
    Fill(1, 4800, {c.Sample});
    graph.LevelFloor = c.Floor;
    graph.LevelCeiling = c.Ceiling;
    graph.RenderFlags = YFunctionGraph::PictureOutOfDate | YFunctionGraph::MultiThreaded;
    graph.Paint(editor, drawer);
    EXPECT_EQ(PicturePixels(graph), expected) << c.Sample << " at " << c.Floor << " .. " << c.Ceiling << " dB";
  }
  // The single-threaded picture ignores the range.
  graph.RenderFlags = YFunctionGraph::PictureOutOfDate;
  graph.Paint(editor, drawer);
  Fill(1, 4800, {0.0f});
  YFunctionGraph silent;
  silent.SampleBuffer = &buffer;
  editor->AddGraph(&silent, false);
  silent.Paint(editor, drawer);
  EXPECT_NE(PicturePixels(graph), PicturePixels(silent));
}

TEST_F(FunctionGraph, StereoWaveformPicture) {
  GuiTest::World pictureWorld;
  YGraphEditor* shown = EditorPictures::MakeEditor(pictureWorld, 320, 200);
  buffer.Allocate(2, 2400);
  buffer.SetRate(48000.0);
  for (int32_t i = 0; i < 2400; ++i) {
    const double t = i / 48000.0;
    const double envelope = std::exp(-t * 40.0);
    buffer.GetChannel(0)[i] = float(0.9 * envelope * std::sin(2.0 * M_PI * 220.0 * t));
    buffer.GetChannel(1)[i] = float(0.5 * std::sin(2.0 * M_PI * 90.0 * t));
  }
  YFunctionGraph wave;
  wave.SampleBuffer = &buffer;
  wave.Colour = YColor::FromValue(0xFF40C0F0u);
  wave.RenderFlags |= YFunctionGraph::PrintDuration;
  wave.ColourIndex = 0xE0E0E0;
  shown->MinY = -1.0;
  shown->AddGraph(&wave, false);
  YBitmap bitmap(320, 200);
  EditorPictures::StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*shown, drawer, bitmap);
  EXPECT_SNAPSHOT(bitmap, "function_graph");
}

}  // namespace YFunctionGraphTest

#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YGraphFromAudioLevel.h"

namespace YFunctionGraphTest {

// The audio-level window's editor: a decaying tone with Start at 0.5 s and
// End at 1.5 s over a two-second sample, the time grid and the percent grid.
TEST_F(FunctionGraph, AudioLevelEditorPicture) {
  GuiTest::World pictureWorld;
  YControl& owner = pictureWorld.MakeWindow("W", 360, 220);
  YEnvelopeGraph target;
  GraphFromAudioLevel level(&owner, &target);
  level.sample.Allocate(1, 96000);
  level.sample.SetRate(48000.0);
  for (int32_t i = 0; i < 96000; ++i) {
    const double t = i / 48000.0;
    level.sample.GetChannel(0)[i] = float(0.8 * std::exp(-t * 1.5) * std::sin(2.0 * M_PI * 6.0 * t));
  }
  level.start = 0.5;
  level.end = 1.5;
  level.waveform.Colour = YColor::FromValue(0xFF60D080u);
  YGraphEditor& shown = *level.editor;
  GuiTest::Place(shown, 0, 0, 360, 220);
  shown.LabelColour = Q(230, 230, 230);
  shown.GridColour = Q(150, 140, 130, 200);
  level.UpdateSampleView();
  shown.Refresh();
  YBitmap bitmap(360, 220);
  EditorPictures::StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(shown, drawer, bitmap);
  EXPECT_SNAPSHOT(bitmap, "audio_level_editor");
}

}  // namespace YFunctionGraphTest
