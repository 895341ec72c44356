// The modulators' link records: their order, and that a block writes from
// them exactly what the link list writes, before and after a change that
// the records have not yet followed.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LFOTestPlugin.h"

namespace {

using LFO = YAudioPlugin::YLFO;

void UseRamp(LFO& lfo) {
  for (int32_t i = 0; i <= YSignalGenerator::TableSize; ++i)
    lfo.ShapeGenerator.Table[i] = float(i) / float(YSignalGenerator::TableSize);
  lfo.ShapeGenerator.RenderPending = false;
}

// A plug-in set up with both modulators on a ramp at 1 Hz.
class LinkRecordsTest : public LFOTest {
 protected:
  LinkRecordsTest() {
    Plugin.Initialize();
    Prepare(Plugin, 48000.0);
    for (int32_t i = 0; i < 2; ++i) {
      UseRamp(Plugin.Lfo(i));
      Plugin.Lfo(i).Frequency.GetDoubleValue().SetNumber(1.0);
    }
  }
  void Block(LFOPlugin& plugin, int32_t n = 64) {
    plugin.GetSettingsContext().RestartPhaseGroups();
    for (int32_t i = 0; i < 2; ++i) plugin.Lfo(i).Process(nullptr, n, 2);
  }
  LFOPlugin Plugin{2, 1};
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(LinkRecordsTest, RecordsFollowTheBlocksWritingOrderInOneArray) {
  const int32_t mix = Plugin.IndexOf(Plugin.Mix);
  const int32_t tone = Plugin.IndexOf(Plugin.Tone);
  AddLink(Plugin.Lfo(0), mix);
  AddLink(Plugin.Lfo(0), tone).ParameterEnabled = false;
  AddLink(Plugin.Lfo(0), mix);
  AddLink(Plugin.Lfo(0), Plugin.GetParameterList().GetCount());
  AddLink(Plugin.Lfo(1), tone);
  Plugin.RefreshLinkRecords();
  ASSERT_TRUE(Plugin.LinkRecords.IsCurrent());

  const struct {
    const LFO* Source;
    int32_t LinkIndex;
    YParameter* Target;
    bool WrittenLater;
  } expected[] = {
      {&Plugin.Lfo(0), 0, &Plugin.Mix, true},
      {&Plugin.Lfo(0), 2, &Plugin.Mix, false},
      {&Plugin.Lfo(0), 3, nullptr, false},
      {&Plugin.Lfo(1), 0, &Plugin.Tone, false},
  };
  const std::vector<YLinkRecord>& records = Plugin.LinkRecords.GetRecords();
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t k = 0; k < records.size(); ++k) {
    const auto& e = expected[k];
    EXPECT_EQ(records[k].Link, e.Source->GetLinks().GetData()[e.LinkIndex]) << k;
    EXPECT_EQ(records[k].LinkIndex, e.LinkIndex) << k;
    EXPECT_EQ(records[k].Target, e.Target) << k;
    EXPECT_EQ(records[k].WrittenLater, e.WrittenLater) << k;
  }
  // Each modulator finds its own run of the one array.
  int32_t count = 0;
  EXPECT_EQ(Plugin.LinkRecords.Find(&Plugin.Lfo(0), count), records.data());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Plugin.LinkRecords.Find(&Plugin.Lfo(1), count), records.data() + 3);
  EXPECT_EQ(count, 1);
}

// Two plug-ins alike, one writing from current records, the other from its
// link list (its records out of date every block), give their targets the
// same values bit for bit and tell them of the changes the same way.
TEST_F(LinkRecordsTest, ABlockWritesFromRecordsWhatTheLinkListWrites) {
  LFOPlugin listed{2, 1};
  listed.Initialize();
  Prepare(listed, 48000.0);
  for (LFOPlugin* plugin : {&Plugin, &listed}) {
    for (int32_t i = 0; i < 2; ++i) {
      UseRamp(plugin->Lfo(i));
      plugin->Lfo(i).Frequency.GetDoubleValue().SetNumber(1.0 + 0.5 * i);
    }
    // Two links of one modulator share "Mix"; the other modulator drives
    // "Tone" inverted.
    const int32_t mix = plugin->IndexOf(plugin->Mix);
    const int32_t tone = plugin->IndexOf(plugin->Tone);
    AddLink(plugin->Lfo(0), mix).RangeMode = YParameterLink::ModeUpward;
    AddLink(plugin->Lfo(0), tone);
    AddLink(plugin->Lfo(0), mix);
    AddLink(plugin->Lfo(1), tone).Invert = true;
  }
  Plugin.RefreshLinkRecords();
  int32_t mixNotices[2] = {0, 0};
  struct Counter : YEventReceiver {
    explicit Counter(int32_t& count) : Count(count) {}
    void OnNotify(YEventArgs*) { ++Count; }
    int32_t& Count;
  } fromRecords(mixNotices[0]), fromList(mixNotices[1]);
  Plugin.Mix.NotifyEvent.AddHandler(&fromRecords, &Counter::OnNotify);
  listed.Mix.NotifyEvent.AddHandler(&fromList, &Counter::OnNotify);
  for (int32_t b = 0; b < 40; ++b) {
    ASSERT_TRUE(Plugin.LinkRecords.IsCurrent()) << b;
    Block(Plugin, 37 + b);
    // Out of date now: the list path runs.
    YLinkEdits::Note();
    Block(listed, 37 + b);
    EXPECT_TRUE(SameBits(Plugin.Mix.GetNormalized(), listed.Mix.GetNormalized())) << b;
    EXPECT_TRUE(SameBits(Plugin.Tone.GetNormalized(), listed.Tone.GetNormalized())) << b;
    Plugin.RefreshLinkRecords();
  }
  EXPECT_EQ(mixNotices[0], mixNotices[1]);
  EXPECT_GT(mixNotices[0], 0);
}

// A change between blocks that the records have not followed yet (no
// refresh ran) and one they have: either way the next block writes what the
// link list says now, never the target the records held.
TEST_F(LinkRecordsTest, AChangeBetweenBlocksWritesWhatTheLinksSayNow) {
  enum class Change { SwitchedOff, Retargeted, Removed, ListRebuilt };
  const struct {
    Change What;
    bool Refreshed;
    bool MixWritten, ToneWritten;
  } cases[] = {
      {Change::SwitchedOff, false, false, false}, {Change::SwitchedOff, true, false, false},
      {Change::Retargeted, false, false, true},   {Change::Retargeted, true, false, true},
      {Change::Removed, false, false, false},     {Change::Removed, true, false, false},
      {Change::ListRebuilt, false, false, true},  {Change::ListRebuilt, true, false, true},
  };
  constexpr double Untouched = 0.123;
  for (const auto& c : cases) {
    // A parameter that stands first in a rebuilt list (made before the
    // plug-in, which goes first).
    double fillerNumber = 0.0;
    YDoubleParameter filler{YValueStore::Bind(fillerNumber), 0.0, 1.0};
    LFOPlugin plugin{2, 1};
    plugin.Initialize();
    Prepare(plugin, 48000.0);
    UseRamp(plugin.Lfo(0));
    plugin.Lfo(0).Frequency.GetDoubleValue().SetNumber(1.0);
    const int32_t mix = plugin.IndexOf(plugin.Mix);
    YParameterLink& link = AddLink(plugin.Lfo(0), mix);
    plugin.RefreshLinkRecords();
    Block(plugin);
    ASSERT_NE(plugin.Mix.GetNormalized(), 0.0);
    plugin.Mix.SetNormalized(Untouched);
    plugin.Tone.SetNormalized(Untouched);
    switch (c.What) {
      case Change::SwitchedOff:
        link.ParameterEnabled = false;
        break;
      case Change::Retargeted:
        link.SetTargetIndex(plugin.IndexOf(plugin.Tone));
        break;
      case Change::Removed:
        plugin.Lfo(0).GetLinks().RemoveAt(0);
        break;
      case Change::ListRebuilt: {
        // The link's index now names "Tone".
        YParameterList& list = plugin.GetParameterList();
        list.Clear();
        for (int32_t i = 0; i < mix; ++i) list.AddParameter(&filler, YString("Filler"));
        list.AddParameter(&plugin.Tone, YString("Test"));
        list.AddParameter(&plugin.Mix, YString("Test"));
        break;
      }
    }
    if (c.Refreshed) plugin.RefreshLinkRecords();
    EXPECT_EQ(plugin.LinkRecords.IsCurrent(), c.Refreshed);
    Block(plugin);
    Block(plugin);
    const auto what = int32_t(c.What);
    EXPECT_EQ(plugin.Mix.GetNormalized() != Untouched, c.MixWritten) << what << " " << c.Refreshed;
    EXPECT_EQ(plugin.Tone.GetNormalized() != Untouched, c.ToneWritten) << what << " " << c.Refreshed;
    EXPECT_EQ(fillerNumber, 0.0) << what;
  }
}

}  // namespace
