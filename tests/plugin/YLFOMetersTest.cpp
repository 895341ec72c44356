// The modulators' meters panels ("Meters2" under "Envelope" in mode
// "Envelope" and under "AudioEnvelope" in mode "MIDI Envelope"): kept as
// they were loaded while no display shows them, read by a display that
// shows them and written back by it.

#include <gtest/gtest.h>

#include <string>

#include "LFOTestPlugin.h"
#include "core/YVariant.h"
#include "modulation/modulator/YModulatorGraphSource.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YLFOMetersTest {

using LFO = YAudioPlugin::YLFO;

YHashedName MeterKey(const char* name) { return YHashedName::FromAscii(name); }

// Where each mode keeps its panel.
struct PanelPlace {
  int32_t Mode;
  const char* Parent;
};
constexpr PanelPlace Places[] = {{LFO::ModeEnvelope, "Envelope"}, {LFO::ModeMIDIEnvelope, "AudioEnvelope"}};

YXmlNode& Panel(YXmlNode& element, const char* parent) {
  return element.GetOrAddSubItem(YString::FromCString(parent)).GetOrAddSubItem(YString("Meters2"));
}

// A display that shows the panel: it reads the kept node and writes its own
// setting back.
class Display : public YGraphView {
 public:
  bool IsActive() const override { return true; }
  bool IsActiveOrForced() const override { return true; }
  int32_t GetChannelCount() const override { return 1; }
  void SyncSettings(YXmlNode& kept, bool loading) override {
    if (loading) {
      Loaded = kept.HasAttribute(MeterKey("SecondsPerPixel")) ? kept.GetAttribute().GetDouble() : -1.0;
    } else {
      kept.SetAttribute(MeterKey("SecondsPerPixel"), YVariant(Shown));
    }
  }
  double Loaded = 0.0;
  double Shown = 0.02;
};

YGraphView*& MeterDisplayOf(LFO& lfo, int32_t mode) {
  return mode == LFO::ModeEnvelope ? lfo.Follower.MeterDisplay : lfo.Envelope.MeterDisplay;
}

TEST_F(LFOTest, MeterPanelsRoundTripWithoutADisplay) {
  for (const PanelPlace& place : Places) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Mode = place.Mode;
    YXmlNode document(YString("LFO0"));
    lfo.Serialize(YSettingsArchive(YSettingsArchive::Storing, document));
    YXmlNode& panel = Panel(document, place.Parent);
    panel.SetAttribute(MeterKey("SecondsPerPixel"), YVariant(0.01));
    panel.AddSubItem(YString("Level1T")).SetAttribute(MeterKey("Alpha"), YVariant(0.25));
    lfo.Serialize(YSettingsArchive(0, document));
    YXmlNode again(YString("LFO0"));
    lfo.Serialize(YSettingsArchive(YSettingsArchive::Storing, again));
    EXPECT_EQ(Panel(again, place.Parent).CompareTree(panel), 0) << place.Parent;
  }
}

TEST_F(LFOTest, MeterPanelsGoThroughAnOpenDisplay) {
  for (const PanelPlace& place : Places) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Mode = place.Mode;
    Display display;
    MeterDisplayOf(lfo, place.Mode) = &display;
    YXmlNode document(YString("LFO0"));
    lfo.Serialize(YSettingsArchive(YSettingsArchive::Storing, document));
    Panel(document, place.Parent).SetAttribute(MeterKey("SecondsPerPixel"), YVariant(0.04));
    lfo.Serialize(YSettingsArchive(0, document));
    EXPECT_DOUBLE_EQ(display.Loaded, 0.04) << place.Parent;
    YXmlNode saved(YString("LFO0"));
    lfo.Serialize(YSettingsArchive(YSettingsArchive::Storing, saved));
    ASSERT_TRUE(Panel(saved, place.Parent).HasAttribute(MeterKey("SecondsPerPixel")));
    EXPECT_DOUBLE_EQ(Panel(saved, place.Parent).GetAttribute().GetDouble(), 0.02) << place.Parent;
    MeterDisplayOf(lfo, place.Mode) = nullptr;
  }
}

TEST_F(LFOTest, ADocumentWithoutMeterPanelsKeepsTheDefaults) {
  for (const PanelPlace& place : Places) {
    LFOPlugin plugin(1, 1);
    plugin.Initialize();
    LFO& lfo = plugin.Lfo(0);
    lfo.Mode = place.Mode;
    YXmlNode& kept = place.Mode == LFO::ModeEnvelope ? lfo.Follower.MeterSettings : lfo.Envelope.MeterSettings;
    kept.SetAttribute(MeterKey("Enabled"), YVariant(false));
    YXmlNode document(YString("LFO0"));
    document.SetAttribute(MeterKey("Mode"), YVariant(YString::FromCString(
                                                place.Mode == LFO::ModeEnvelope ? "Envelope" : "MIDI Envelope")));
    lfo.Serialize(YSettingsArchive(0, document));
    EXPECT_EQ(kept.GetAttributeCount(), 0) << place.Parent;
    EXPECT_EQ(kept.GetSubItemCount(), 0) << place.Parent;
    EXPECT_EQ(kept.GetName(), YString("Meters"));
    // Written always, empty at the defaults.
    YXmlNode saved(YString("LFO0"));
    lfo.Serialize(YSettingsArchive(YSettingsArchive::Storing, saved));
    ASSERT_NE(saved.FindSubItem(YString::FromCString(place.Parent)), nullptr);
    EXPECT_TRUE(saved.FindSubItem(YString::FromCString(place.Parent))->HasSubItem(YString("Meters2")));
    EXPECT_EQ(Panel(saved, place.Parent).GetAttributeCount(), 0);
  }
}

}  // namespace YLFOMetersTest
