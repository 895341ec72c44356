// A plug-in's parameter sections: an envelope point set or a shape section
// attached with the plug-in as its list is registered whenever the plug-in
// builds its parameter list, after the plug-in's own parameters, and leaves
// the list when it is destroyed; one attached without it is not.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LFOTestPlugin.h"
#include "envelope/YEnvelope.h"
#include "plugin/YEnvelopeParameters.h"
#include "plugin/YLFOShapeSection.h"

namespace {

// A plug-in without modulators whose list is built again on each call.
class SectionsTest : public LFOTest {
 protected:
  SectionsTest() {
    YAudioPlugin::GetGlobalConfiguration().ACM.store(1);
    plugin.Initialize();
    Rebuild();
    BaseCount = plugin.GetParameterList().GetCount();
    BaseHostCount = plugin.GetHostParameterCount();
  }
  ~SectionsTest() override { plugin.Deinitialize(); }
  void Rebuild() {
    plugin.ClearParameters();
    plugin.BuildParameterList(true);
  }
  std::string EntryName(int32_t index) { return Utf8(plugin.GetParameterList().GetEntryName(index)); }
  static std::string Utf8(const YString& text) { return NarrowAscii(text); }

  LFOPlugin plugin{0};
  int32_t BaseCount = 0;
  int32_t BaseHostCount = 0;
};

TEST_F(SectionsTest, AnAttachedPointSetIsListedAndOfferedAsItAsks) {
  YEnvelope envelope;
  envelope.Reset(0.0, 1.0);
  for (bool toList : {false, true}) {
    SCOPED_TRACE(toList ? "with the plug-in's list" : "without");
    {
      YEnvelopeParameters set;
      set.HostOrderBase = 61;
      set.HostListing = true;
      set.Attach(&plugin, &envelope, YString("Custom shape"), toList);
      ASSERT_EQ(set.GetParameterCount(), 128);
      EXPECT_EQ(plugin.GetParameterSections().GetCount(), toList ? 1 : 0);
      Rebuild();
      EXPECT_EQ(plugin.GetParameterList().GetCount(), BaseCount + (toList ? 128 : 0));
      // The first five points go to the host, at the front of the list.
      EXPECT_EQ(plugin.GetHostParameterCount(), BaseHostCount + (toList ? 20 : 0));
      const int32_t first = plugin.IndexOf(set.GetParameter(0));
      const int32_t sixth = plugin.IndexOf(set.GetParameter(20));
      if (toList) {
        ASSERT_GE(first, 0);
        ASSERT_GE(sixth, 0);
        EXPECT_LT(first, plugin.GetHostParameterCount());
        EXPECT_GE(sixth, plugin.GetHostParameterCount());
        EXPECT_EQ(EntryName(first), "Custom shape - Point 1 X");
        EXPECT_EQ(EntryName(sixth), "Custom shape - Point 6 X");
        EXPECT_TRUE(envelope.ParametersAttached);
      } else {
        EXPECT_LT(first, 0);
      }
    }
    // The set is gone: the next list holds nothing of it.
    EXPECT_EQ(plugin.GetParameterSections().GetCount(), 0);
    Rebuild();
    EXPECT_EQ(plugin.GetParameterList().GetCount(), BaseCount);
    EXPECT_EQ(plugin.GetHostParameterCount(), BaseHostCount);
  }
}

TEST_F(SectionsTest, AnAttachedShapeSectionIsListedWithTheSet) {
  YSignalGenerator generator;
  auto section = std::make_unique<YLFOShapeSection>();
  section->Attach(&plugin, &generator, YString("Shape"), true);
  YEnvelope envelope;
  envelope.Reset(0.0, 1.0);
  auto set = std::make_unique<YEnvelopeParameters>();
  set->Attach(&plugin, &envelope, YString("Points"), true);
  ASSERT_EQ(plugin.GetParameterSections().GetCount(), 2);
  Rebuild();
  const int32_t shape = plugin.IndexOf(section->Shape);
  const int32_t point = plugin.IndexOf(set->GetParameter(0));
  ASSERT_GE(shape, BaseCount);
  ASSERT_GE(point, BaseCount);
  EXPECT_EQ(EntryName(shape), "Shape - Shape");
  EXPECT_EQ(generator.ParameterSection, section.get());
  // Its four fixed rows and (with "ACM") its block, besides the set's points.
  EXPECT_GE(plugin.GetParameterList().GetCount(), BaseCount + 128 + 4);
  // Either leaves the list alone when it goes.
  section.reset();
  EXPECT_EQ(plugin.GetParameterSections().GetCount(), 1);
  Rebuild();
  EXPECT_EQ(plugin.GetParameterList().GetCount(), BaseCount + 128);
  set.reset();
  Rebuild();
  EXPECT_EQ(plugin.GetParameterList().GetCount(), BaseCount);
}

}  // namespace
