// The side-chain equalizer's display set on the equalizer of a side-chain
// filter (six bands), in an editor whose plot runs from (100, 10) to (300, 210):
// attaching, detaching and attaching again; the settings the set is built
// with; NotifyDisplay; the listening graph, the cut markers and the band
// parameter group; the small members (buffer records, caption references);
// and a point drag on the GUI thread while the audio thread processes under
// the processing lock.

#include "gui/editors/YEqualizerDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/YCriticalSection.h"
#include "core/YEventQueue.h"
#include "core/YLocker.h"
#include "dsp/YSideChainFilter.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/YCaption.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraphEditor.h"
#include "params/YParameter.h"

namespace YEqualizerDisplayTest {

using GuiTest::World;

constexpr uint8_t Shift = YControlEvent::ShiftKey;

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

class EqualizerDisplays : public ::testing::Test {
 protected:
  void SetUp() override {
    filter.Reset(nullptr);
    eq.SetSampleRate(1, 48000.0);
    window = &world.MakeWindow("W", 400, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 10, 20, 380, 260);
    editor->HideAxes();
    editor->PlotArea = YRect{100, 10, 300, 210};
    editor->ItemClipArea = YRect{98, 8, 302, 212};
    editor->OverlayArea = YRect{98, 8, 302, 212};
  }
  void TearDown() override {
    display.Detach();
    YEventQueue::GetGlobal().ExecuteAll();
  }
  // Transforms after the plot was set by hand.
  void Refresh() {
    for (int32_t i = 0; i < editor->GetGraphCount(); ++i) editor->GetGraph(i)->UpdateTransform(editor);
  }
  YControlEvent Event(int32_t type, int32_t x, int32_t y, uint8_t input = 0) {
    YControlEvent event;
    event.Type = type;
    event.X = x + 10;
    event.Y = y + 20;
    event.Input = input;
    return event;
  }
  // To the items in the editor's order, until one takes it.
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t input = 0) {
    YControlEvent event = Event(type, x, y, input);
    for (int32_t i = 0; i < editor->GetGraphCount(); ++i) {
      YGraph* graph = editor->GetGraph(i);
      if ((graph->Flags & YGraph::FlagInteractive) == 0) continue;
      if (graph->OnEvent(editor, &event) != 0) return i + 1;
    }
    return 0;
  }
  // Band 3 (the one the default layout enables) in pixels.
  YPoint BandPixel(int32_t i) const {
    const YEqBand& b = *eq.Bands[i];
    return YPoint{int32_t(100 + 200 * (b.X - eq.Bands.MinX) / (eq.Bands.MaxX - eq.Bands.MinX)),
                  int32_t(210 - 200 * (b.Y + 24.0) / 48.0)};
  }

  World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YSideChainFilter filter;
  YSideChainEqualizer& eq = filter.Equalizer;
  YEqualizerDisplay display{eq};
};

TEST_F(EqualizerDisplays, AttachBuildsTheSetWithItsSettingsAndDetachTakesItAway) {
  display.Attach(*editor);
  ASSERT_TRUE(display.IsAttached());
  YEqualizerDisplayMembers& m = *display.Get();
  EXPECT_EQ(m.Points.OptionA, 0x7E);
  EXPECT_EQ(m.Points.OptionB, 0x7B);
  EXPECT_EQ(m.Points.ActivePointOutput, &eq.ListenedBand);
  EXPECT_EQ(m.Points.WidthEditOutput, &eq.ListenActive);
  EXPECT_DOUBLE_EQ(m.Points.MinY, -24.0);
  EXPECT_DOUBLE_EQ(m.Points.MaxX, std::log10(20000.0));
  EXPECT_FLOAT_EQ(m.LeftTotal.Style.FillAlpha, 0.4f);
  EXPECT_EQ(m.RightTotal.GetCurve().Channel, 1);
  ASSERT_EQ(m.Bands.size(), 6u);
  EXPECT_FLOAT_EQ(m.Bands[0]->Curve.Style.FillAlpha, 0.3f);
  EXPECT_EQ(m.Bands[0]->Curve.GetBand(), eq.Bands[0]);
  EXPECT_EQ(m.Bands[0]->Buffers.GetInlineCount(), 2);
  EXPECT_EQ(m.Buffers.GetInlineCount(), 10);
  EXPECT_EQ(m.Areas.GetAreas().RowHeight, 20);
  EXPECT_DOUBLE_EQ(m.Areas.GetAreas().Alpha, 0.5);
  EXPECT_EQ(&m.Parameters.GetParameters(), &eq.BandParameters);
  EXPECT_EQ(editor->GridX, &m.FrequencyGrid);
  EXPECT_EQ(editor->GridY, &m.GainGrid);
  // Points, listening, two cut markers, areas, the left total (one channel),
  // six band curves, labels, parameters.
  EXPECT_EQ(editor->GetGraphCount(), 14);
  EXPECT_EQ(editor->GetGraph(0), &m.Points);
  EXPECT_EQ(eq.ResponseChanged.GetHandlerCount(), 1);

  display.Detach();
  EXPECT_FALSE(display.IsAttached());
  EXPECT_EQ(editor->GetGraphCount(), 0);
  EXPECT_EQ(editor->GridX, nullptr);
  EXPECT_EQ(eq.ResponseChanged.GetHandlerCount(), 0);
  EXPECT_EQ(editor->BeforePaint.GetHandlerCount(), 0);

  display.Attach(*editor);
  EXPECT_EQ(editor->GetGraphCount(), 14);
  EXPECT_EQ(eq.ResponseChanged.GetHandlerCount(), 1);
  RecordingDrawer drawer;
  editor->PaintContent(drawer);
  display.Detach();
  EXPECT_EQ(editor->GetGraphCount(), 0);
}

TEST_F(EqualizerDisplays, AnEditorDestroyedFirstIsLeftAlone) {
  display.Attach(*editor);
  delete editor;
  editor = nullptr;
  display.Detach();
  EXPECT_FALSE(display.IsAttached());
  EXPECT_EQ(eq.ResponseChanged.GetHandlerCount(), 0);
}

TEST_F(EqualizerDisplays, NotifyDisplayClearsTheDirtyMarkOnce) {
  display.Attach(*editor);
  eq.RebuildSections();
  EXPECT_TRUE(eq.DisplayDirty);
  EXPECT_TRUE(display.NotifyDisplay());
  EXPECT_FALSE(eq.DisplayDirty);
  EXPECT_FALSE(display.NotifyDisplay());
}

TEST_F(EqualizerDisplays, APointDragDesignsTheBandAndAnnouncesTheChange) {
  display.Attach(*editor);
  Refresh();
  YEventQueue::GetGlobal().ExecuteAll();
  eq.RebuildPending = false;
  const YPoint p = BandPixel(3);
  const double x = eq.Bands[3]->X;
  ASSERT_EQ(Send(YControlEvent::LeftButtonDown, p.X, p.Y), 1);
  EXPECT_EQ(eq.ListenedBand, 3);
  Send(YControlEvent::MouseMove, p.X + 20, p.Y);
  EXPECT_NEAR(eq.Bands[3]->X, x + 20 * 3.0 / 200, 1e-12);
  EXPECT_DOUBLE_EQ(eq.Bands[3]->LastX, eq.Bands[3]->X);
  EXPECT_TRUE(eq.RebuildPending);
  EXPECT_EQ(eq.ResponseChanged.GetPendingCount(), 1);
  Send(YControlEvent::LeftButtonUp, p.X + 20, p.Y);
  EXPECT_EQ(eq.ListenedBand, -1);
  // The next paint designs the change.
  RecordingDrawer drawer;
  editor->PaintContent(drawer);
  EXPECT_FALSE(eq.RebuildPending);
  EXPECT_NEAR(eq.Sections[0]->frequency, std::pow(10.0, eq.Bands[3]->X), 1e-6);
}

TEST_F(EqualizerDisplays, ListeningStartsWithShiftOrAutoListenAndFollowsThePointer) {
  display.Attach(*editor);
  Refresh();
  YAutoListenGraph& listen = display.Get()->Listen;
  YControlEvent press = Event(YControlEvent::LeftButtonDown, 150, 150);
  EXPECT_EQ(listen.OnEvent(editor, &press), 0);
  press.Input = Shift;
  EXPECT_EQ(listen.OnEvent(editor, &press), 1);
  EXPECT_TRUE(eq.ListenBandPass);
  EXPECT_TRUE(eq.RebuildPending);
  EXPECT_NEAR(eq.ListenFrequency, 20.0 * std::pow(1000.0, 0.25), 1e-9);
  EXPECT_NEAR(eq.ListenWidth, 0.3, 1e-12);
  struct Case {
    int32_t X;
    double Frequency;
  };
  for (const Case& c : {Case{50, 20.0}, Case{350, 20000.0}}) {
    YControlEvent move = Event(YControlEvent::MouseMove, c.X, 110);
    EXPECT_EQ(listen.OnEvent(editor, &move), 1);
    EXPECT_NEAR(eq.ListenFrequency, c.Frequency, 1e-9) << c.X;
  }
  // Zoomed into the upper half of the axis the left edge is 632 Hz.
  editor->ZoomXStart = 0.5;
  YControlEvent move = Event(YControlEvent::MouseMove, 100, 110);
  listen.OnEvent(editor, &move);
  EXPECT_NEAR(eq.ListenFrequency, 20.0 * std::sqrt(1000.0), 1e-9);
  RecordingDrawer drawer;
  editor->TooltipText = YString();
  listen.Paint(editor, drawer);
  EXPECT_EQ(Narrow(editor->TooltipText).find('\n') != std::string::npos, true) << Narrow(editor->TooltipText);
  YControlEvent release = Event(YControlEvent::LeftButtonUp, 100, 110);
  EXPECT_EQ(listen.OnEvent(editor, &release), 1);
  EXPECT_FALSE(eq.ListenBandPass);
  EXPECT_EQ(listen.OnEvent(editor, &move), 0);

  // Auto-listening: a plain press starts it, and the point graph's rubber band
  // gives way.
  eq.AutoListenEnabled = true;
  listen.Paint(editor, drawer);
  EXPECT_EQ(display.Get()->Points.OptionB & YPointGraph::RubberBandSelect, 0);
  press.Input = 0;
  EXPECT_EQ(listen.OnEvent(editor, &press), 1);
  eq.AutoListenEnabled = false;
  listen.Paint(editor, drawer);
  EXPECT_NE(display.Get()->Points.OptionB & YPointGraph::RubberBandSelect, 0);
}

TEST_F(EqualizerDisplays, CutMarkersMapTheFrequencyAxisAndWriteTheCutParameters) {
  YFrequencyMarkerGraph marker;
  EXPECT_NEAR(marker.AxisToValue(0.5), 2.80103, 1e-5);
  EXPECT_DOUBLE_EQ(marker.AxisToValue(-1.0), YFrequencyMarkerGraph::LowestValue);
  EXPECT_DOUBLE_EQ(marker.AxisToValue(2.0), YFrequencyMarkerGraph::HighestValue);
  EXPECT_DOUBLE_EQ(marker.ValueToAxis(1.0), 0.0);
  EXPECT_NEAR(marker.ValueToAxis(std::log10(632.455532)), 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(marker.ValueToAxis(5.0), 1.0);

  display.Attach(*editor);
  YEqualizerDisplayMembers& m = *display.Get();
  RecordingDrawer drawer;
  editor->PaintContent(drawer);
  EXPECT_DOUBLE_EQ(m.LowCutValue, eq.HighPassF->GetNumber());
  m.LowCutValue = 2.5;
  m.LowCut.ValueChanged.ExecuteImmediately(YEventArgs{nullptr, &m.LowCut, 0});
  EXPECT_NEAR(eq.HighPassF->GetNumber(), 2.5, 1e-9);
  EXPECT_TRUE(eq.RebuildPending);
}

TEST_F(EqualizerDisplays, TheBandParameterGroupNamesGroupsEQ1To6BehindThePrefix) {
  YBandParameterGroup group(eq.BandParameters);
  std::vector<std::string> groups;
  group.AddParameters([&](YParameter&, const YString& name) { groups.push_back(Narrow(name)); });
  EXPECT_TRUE(group.AreParametersRegistered());
  ASSERT_EQ(groups.size(), 42u);
  EXPECT_EQ(groups[0], "EQ 1");
  EXPECT_EQ(groups[41], "EQ 6");
  groups.clear();
  eq.BandParameters.NamePrefix = YString("Side");
  group.AddParameters([&](YParameter&, const YString& name) { groups.push_back(Narrow(name)); });
  EXPECT_EQ(groups[7], "Side - EQ 2");
  eq.BandParameters.NamePrefix = YString("Side - ");
  groups.clear();
  group.AddParameters([&](YParameter&, const YString& name) { groups.push_back(Narrow(name)); });
  EXPECT_EQ(groups[0], "Side - EQ 1");
}

TEST(EqualizerDisplayMembers, ABufferArrayThatNeverGrewStillZeroesEveryHeader) {
  YBufferArray never(2);
  never.Clear();
  EXPECT_TRUE(never.IsInline());
  EXPECT_EQ(never.GetCount(), 0);

  YBufferArray used(2);
  ASSERT_NE(used.Reserve(1, 64), nullptr);
  EXPECT_TRUE(used.IsInline());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(used[1].Data) % YBufferArray::Alignment, 0u);
  used.Clear();
  EXPECT_TRUE(used.IsInline());
  EXPECT_EQ(used.GetCount(), 0);

  // Beyond the inline records the array moves to the heap and back on Clear.
  YBufferArray grown(2);
  grown.Reserve(0, 8);
  grown.Reserve(4, 16);
  EXPECT_FALSE(grown.IsInline());
  EXPECT_EQ(grown.GetCount(), 5);
  EXPECT_EQ(grown[0].Capacity, 8);
  EXPECT_EQ(grown[4].Count, 16);
  grown.Clear();
  EXPECT_TRUE(grown.IsInline());
  EXPECT_EQ(grown.GetCount(), 0);
}

TEST(EqualizerDisplayMembers, CaptionArrayClearWithAndWithoutDetach) {
  YCaptionRef shared(YString("20 Hz"), 0);
  YCaptionRefArray array;
  array.Add(std::make_unique<YCaptionRef>(shared));
  array.Add(std::make_unique<YCaptionRef>(shared));
  EXPECT_EQ(shared.GetShareCount(), 3);
  // Without detach the references go, the caption shared elsewhere survives,
  // the storage stays.
  array.Clear(false, false);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_GE(array.GetCapacity(), 2);
  EXPECT_EQ(shared.GetShareCount(), 1);
  // With detach the entries are only forgotten: their other owner keeps them.
  auto kept = std::make_unique<YCaptionRef>(shared);
  array.Add(std::unique_ptr<YCaptionRef>(kept.get()));
  array.Clear(true, true);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(shared.GetShareCount(), 2);
  YString text;
  kept->GetText(text);
  EXPECT_EQ(text, YString("20 Hz"));
}

TEST(EqualizerDisplayMembers, ArrayTablesGrowAndReleaseAllThirtyTwo) {
  YArrayTable table;
  for (int32_t i = 0; i < YArrayTable::ArrayCount; i += 7) ASSERT_NE(table.Resize(i, 10 + i), nullptr);
  EXPECT_EQ(table[7].Count, 17);
  table.Resize(7, 3);
  EXPECT_EQ(table[7].Count, 3);
  EXPECT_EQ(table[7].Capacity, 17);
}

// The audio thread runs its blocks holding the processing lock (taken only
// when free, as the audio path does); the GUI thread drags a point and paints
// the whole set. Every access to the equalizer's fields is under that lock.
TEST_F(EqualizerDisplays, APointDragOnTheGuiThreadRacesTheAudioThread) {
  YCriticalSection processing;
  eq.Lock = &processing;
  YEqualizerChannel channel;
  eq.ResetChannel(channel);
  display.Attach(*editor);
  Refresh();
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    float samples[64] = {};
    while (!done.load()) {
      YTryLocker hold(processing);
      if (!hold.IsHeld()) continue;
      if (eq.RebuildPending) {
        eq.RebuildPending = false;
        eq.RebuildSections();
      }
      eq.Process(0, channel, samples, samples, 64);
      blocks.fetch_add(1);
    }
  });
  const YPoint p = BandPixel(3);
  for (int32_t i = 0; i < 100; ++i) {
    Send(YControlEvent::LeftButtonDown, p.X, p.Y);
    Send(YControlEvent::MouseMove, p.X + (i % 7), p.Y - (i % 5));
    Send(YControlEvent::MouseMove, p.X, p.Y);
    Send(YControlEvent::LeftButtonUp, p.X, p.Y);
    YControlEvent wheel = Event(YControlEvent::MouseWheel, p.X, p.Y);
    wheel.Delta = i % 2 ? 120 : -120;
    display.Get()->Points.OnEvent(editor, &wheel);
    RecordingDrawer drawer;
    editor->PaintContent(drawer);
    display.NotifyDisplay();
    YEventQueue::GetGlobal().ExecuteAll();
  }
  while (blocks.load() == 0) std::this_thread::yield();
  done = true;
  audio.join();
  display.Detach();
  eq.Lock = nullptr;
  EXPECT_TRUE(eq.Bands[3]->Enabled);
}

}  // namespace YEqualizerDisplayTest
