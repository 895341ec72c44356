// The settings form of envelopes and points (YEnvelope::Serialize,
// YEnvelope::SerializePoints, YEnvelopePoint::Serialize).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "EnvelopeTestSupport.h"
#include "envelope/YEnvelope.h"
#include "system/SettingsTestSupport.h"
#include "system/XmlTextTestSupport.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextWriter.h"

namespace {

using namespace EnvelopeTest;
using P = YEnvelopePoint;
using V = std::vector<double>;
using namespace SettingsTest;

namespace fs = std::filesystem;

// A "Point" element with attributes given as text, as a document would have them.
YXmlNode& AddPointElement(YXmlNode& envelope, const Attributes& attributes) {
  YXmlNode& point = envelope.AddSubItem(YString("Point"));
  for (const auto& [name, text] : attributes) SetText(point, name.c_str(), text.c_str());
  return point;
}

// Loads one point element written as text.
P LoadPoint(const Attributes& attributes) {
  YXmlNode root;
  YXmlNode& element = AddPointElement(root, attributes);
  P point(0.7, 0.7, 0.7);
  point.Serialize(Loading(element));
  return point;
}

Attributes StorePoint(P point) {
  YXmlNode node;
  point.Serialize(Storing(node));
  return AttributesOf(node);
}

// ---- the short form ----

TEST(YEnvelopeSettingsTest, StraightTwoPointEnvelopesStoreAsPresetCodes) {
  struct Case {
    double Start;
    double End;
    const char* Code;
  };
  for (const Case& test :
       {Case{0, 1, "8"}, Case{1, 0, "2"}, Case{0.5, 0.5, "5"}, Case{0, 0, "0"}, Case{1, 1, "10"}, Case{0.5, 1, "9"}}) {
    YEnvelope envelope;
    envelope.Reset(test.Start, test.End);
    YXmlNode node;
    envelope.Serialize(Storing(node), true);
    EXPECT_EQ(AttributesOf(node), (Attributes{{"ENVPRESET", test.Code}})) << test.Start << " " << test.End;
    EXPECT_EQ(node.GetSubItemCount(), 0);
  }
}

TEST(YEnvelopeSettingsTest, ShortFormIsUsedOnlyWhenNothingElseWouldBeLost) {
  struct Case {
    const char* Name;
    void (*Change)(YEnvelope&);
    bool Short;
  };
  const Case cases[] = {
      {"default", [](YEnvelope&) {}, true},
      {"second point curved", [](YEnvelope& e) { e.GetPoint(1).Type = 3, e.GetPoint(1).c = 0.7; }, true},
      {"first point selected and locked", [](YEnvelope& e) { e.GetPoint(0).Flags |= P::Selected | P::Locked; }, true},
      {"ends within 1e-8", [](YEnvelope& e) { e.GetPoint(0).x = 5e-9, e.GetPoint(1).y = 1 - 5e-9; }, true},
      {"three points", [](YEnvelope& e) { e.AppendPoint(std::make_unique<P>(1.0, 1.0, 0.0)); }, false},
      {"first point curved", [](YEnvelope& e) { e.GetPoint(0).c = 0.2; }, false},
      {"first point cx", [](YEnvelope& e) { e.GetPoint(0).cx = 0.2; }, false},
      {"first point type", [](YEnvelope& e) { e.GetPoint(0).Type = 0; }, false},
      {"first point smoothing", [](YEnvelope& e) { e.GetPoint(0).SmoothX2 = 0.1; }, false},
      {"first point free count", [](YEnvelope& e) { e.GetPoint(0).Flags &= ~P::IntegralCurvature; }, false},
      {"second point not proportional", [](YEnvelope& e) { e.GetPoint(1).Flags &= ~P::Proportional; }, false},
      {"second point smoothing type", [](YEnvelope& e) { e.GetPoint(1).SmoothingType = 1; }, false},
      {"start inside", [](YEnvelope& e) { e.GetPoint(0).x = 0.1; }, false},
      {"value between levels", [](YEnvelope& e) { e.GetPoint(1).y = 0.7; }, false},
      {"drawing mode", [](YEnvelope& e) { e.DrawingMode = true; }, false},
      {"grid units", [](YEnvelope& e) { e.OverrideUnitsY = 4; }, false},
  };
  for (const Case& test : cases) {
    YEnvelope envelope;
    envelope.Reset(0, 1);
    test.Change(envelope);
    YXmlNode node;
    envelope.Serialize(Storing(node), true);
    EXPECT_EQ(node.HasAttribute(YHashedName(YString("ENVPRESET"))), test.Short) << test.Name;
    EXPECT_EQ(node.GetSubItemCount(), test.Short ? 0 : envelope.GetPointCount()) << test.Name;
  }
}

TEST(YEnvelopeSettingsTest, ShortFormReloadsAsPlainPinnedEnds) {
  YEnvelope envelope;
  envelope.Reset(0, 1);
  envelope.GetPoint(0).Flags |= P::Selected | P::Locked;
  envelope.GetPoint(1).Type = P::TypeFree1;
  envelope.GetPoint(1).c = 0.7;
  YXmlNode node;
  envelope.Serialize(Storing(node), true);
  EXPECT_EQ(AttributesOf(node), (Attributes{{"ENVPRESET", "8"}}));

  YEnvelope loaded;
  loaded.DrawingMode = true;
  loaded.OverrideUnitsX = 7;
  loaded.Serialize(Loading(node), true);
  ASSERT_EQ(loaded.GetPointCount(), 2);
  EXPECT_EQ(Ys(loaded), (V{0, 1}));
  EXPECT_EQ(loaded.GetPoint(0).Flags, 0x8D);
  EXPECT_EQ(loaded.GetPoint(1).Flags, 0x8D);
  EXPECT_EQ(loaded.GetPoint(1).Type, 1);
  EXPECT_EQ(loaded.GetPoint(1).c, 0.0);
  EXPECT_FALSE(loaded.DrawingMode);
  EXPECT_EQ(loaded.OverrideUnitsX, 0);
}

TEST(YEnvelopeSettingsTest, PresetCodesLoadOntoTheRanges) {
  struct Case {
    const char* Code;
    V Y;
  };
  // Y range -2 to 6: 0 the bottom, 1 and 3 the middle, 2 the top.
  for (const Case& test : {Case{"8", {-2, 6}}, Case{"2", {6, -2}}, Case{"5", {2, 2}}, Case{"15", {2, 2}},
                           Case{"3", {2, -2}}, Case{"12", {-2, 2}}}) {
    YEnvelope envelope;
    envelope.MinY = -2;
    envelope.MaxY = 6;
    envelope.MinX = 10;
    envelope.MaxX = 20;
    YXmlNode node;
    SetText(node, "ENVPRESET", test.Code);
    envelope.Serialize(Loading(node), true);
    EXPECT_EQ(Xs(envelope), (V{10, 20})) << test.Code;
    EXPECT_EQ(Ys(envelope), test.Y) << test.Code;
    EXPECT_EQ(envelope.GetPoint(0).Flags, 0x8D) << test.Code;
  }
  YEnvelope middle;
  YXmlNode node;
  SetText(node, "ENVPRESET", "15");
  middle.Serialize(Loading(node), true);
  EXPECT_EQ(Ys(middle), (V{0.5, 0.5}));
}

TEST(YEnvelopeSettingsTest, AssignableIsWrittenFirstAndOnlyWhenOff) {
  YEnvelope envelope;
  envelope.Reset(0, 1);
  envelope.Assignable = false;
  YXmlNode node;
  envelope.Serialize(Storing(node), true);
  EXPECT_EQ(AttributesOf(node), (Attributes{{"Assignable", "0"}, {"ENVPRESET", "8"}}));

  YEnvelope loaded;
  loaded.Serialize(Loading(node), true);
  EXPECT_FALSE(loaded.Assignable);
  YXmlNode none;
  SetText(none, "ENVPRESET", "8");
  loaded.Serialize(Loading(none), true);
  EXPECT_TRUE(loaded.Assignable);
}

// ---- the full form ----

TEST(YEnvelopeSettingsTest, FullFormWritesEditorSettingsThenPoints) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.25, P::DefaultFlags | P::FixedX}, {0.5, 0.75}, {1.0, 0.0}});
  envelope.DrawingMode = true;
  envelope.SnapToGridY = true;
  envelope.OverrideUnitsX = 16;
  YXmlNode node;
  const int32_t stamp = envelope.GetChangeStamp();
  envelope.Serialize(Storing(node), true);
  EXPECT_EQ(AttributesOf(node), (Attributes{{"DrawingMode", "1"}, {"SnapToGridY", "1"}, {"OverrideUnitsX", "16"}}));
  ASSERT_EQ(node.GetSubItemCount(), 3);
  EXPECT_EQ(AttributesOf(*node.GetFirstSubItem()), (Attributes{{"y", "0.25"}, {"FlagsB", "-115"}}));
  EXPECT_EQ(AttributesOf(*node.GetLastSubItem()), (Attributes{{"x", "1"}, {"FlagsB", "-116"}}));
  EXPECT_EQ(envelope.GetChangeStamp(), stamp);  // storing changes nothing

  YEnvelope loaded;
  loaded.Serialize(Loading(node), true);
  EXPECT_TRUE(loaded.DrawingMode);
  EXPECT_FALSE(loaded.SnapToGridX);
  EXPECT_TRUE(loaded.SnapToGridY);
  EXPECT_EQ(loaded.OverrideUnitsX, 16);
  EXPECT_EQ(loaded.OverrideUnitsY, 0);
  EXPECT_EQ(Xs(loaded), (V{0.0, 0.5, 1.0}));
  EXPECT_EQ(Ys(loaded), (V{0.25, 0.75, 0.0}));
  EXPECT_EQ(loaded.GetPoint(0).Flags, P::DefaultFlags | P::FixedX);
  EXPECT_EQ(loaded.GetCachedPoint(1).y, 0.75);
}

TEST(YEnvelopeSettingsTest, EveryPointFieldSurvivesARoundTrip) {
  YEnvelope envelope;
  SetPoints(envelope, {{0.0, 0.0}, {0.3, 0.6}, {0.6, 0.2}, {1.0, 1.0}});
  P& a = envelope.GetPoint(1);
  a.c = -0.4;
  a.cx = 0.8;
  a.Type = P::TypeFree1;
  a.SmoothingType = 1;
  a.Flags = P::Proportional | P::UnnamedBit | P::FixedY;  // sides free
  a.SmoothX1 = 0.2;
  a.SmoothX2 = 0.6;
  P& b = envelope.GetPoint(2);
  b.c = 0.9;
  b.Type = P::TypeSines;
  b.Flags = 0xFF & ~P::FixedX & ~P::Locked;
  b.SmoothX1 = 0.05;
  YXmlNode node;
  envelope.Serialize(Storing(node), true);
  YEnvelope loaded;
  loaded.Serialize(Loading(node), true);
  ASSERT_EQ(loaded.GetPointCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    const P& want = envelope.GetPoint(i);
    const P& got = loaded.GetPoint(i);
    EXPECT_EQ(got.x, want.x) << i;
    EXPECT_EQ(got.y, want.y) << i;
    EXPECT_EQ(got.c, want.c) << i;
    EXPECT_EQ(got.cx, want.cx) << i;
    EXPECT_EQ(got.Type, want.Type) << i;
    EXPECT_EQ(got.SmoothingType, want.SmoothingType) << i;
    EXPECT_EQ(got.Flags, want.Flags) << i;
    EXPECT_EQ(got.SmoothX1, want.SmoothX1) << i;
    EXPECT_EQ(got.SmoothX2, want.SmoothX2) << i;
  }
}

// ---- point attributes ----

TEST(YEnvelopeSettingsTest, PointAttributesWrittenOnlyWhereTheyDifferFromDefaults) {
  struct Case {
    const char* Name;
    double C;
    int32_t Type;
    Attributes Expected;
  };
  const Case cases[] = {
      {"default point", 0.0, 1, {{"FlagsB", "-116"}}},
      {"curved, default curved type", 0.5, 2, {{"c", "0.5"}, {"FlagsB", "-116"}}},
      {"curved, straight type named", 0.5, 1, {{"c", "0.5"}, {"Type", "Mode 2"}, {"FlagsB", "-116"}}},
      {"straight, curved type named", 0.0, 2, {{"Type", "Mode 3"}, {"FlagsB", "-116"}}},
      {"below the threshold counts as straight", 5e-11, 2, {{"Type", "Mode 3"}, {"FlagsB", "-116"}}},
      {"periodic", -0.25, 9, {{"c", "-0.25"}, {"Type", "Pulses"}, {"FlagsB", "-116"}}},
  };
  for (const Case& test : cases) {
    P point(0.0, 0.0, test.C);
    point.Type = test.Type;
    EXPECT_EQ(StorePoint(point), test.Expected) << test.Name;
  }
  P tiny(5e-11, -5e-11, 0.0);
  tiny.cx = 5e-11;
  EXPECT_EQ(StorePoint(tiny), (Attributes{{"FlagsB", "-116"}}));
  P faster(0.25, 0.5, 0.0);
  faster.SmoothingType = 1;
  EXPECT_EQ(StorePoint(faster),
            (Attributes{{"x", "0.25"}, {"y", "0.5"}, {"FlagsB", "-116"}, {"SmoothingType", "Mode 2"}}));
}

TEST(YEnvelopeSettingsTest, LockedSidesStoreOneWidthAndAlignTheOther) {
  P point(0, 0, 0);
  point.SmoothX1 = 0.3;
  point.SmoothX2 = 0.1;
  YXmlNode node;
  point.Serialize(Storing(node));
  EXPECT_EQ(AttributesOf(node), (Attributes{{"FlagsB", "-116"}, {"SmoothX1", "0.3"}}));
  EXPECT_EQ(point.SmoothX2, 0.3);

  point.Flags = P::Proportional;
  point.SmoothX2 = 0.1;
  EXPECT_EQ(StorePoint(point), (Attributes{{"FlagsB", "8"}, {"SmoothX1", "0.3"}, {"SmoothX2", "0.1"}}));

  // Loading: with locked sides a stored right width is ignored.
  const P locked = LoadPoint({{"FlagsB", "-116"}, {"SmoothX1", "0.4"}, {"SmoothX2", "0.9"}});
  EXPECT_EQ(locked.SmoothX2, 0.4);
  const P free = LoadPoint({{"FlagsB", "8"}, {"SmoothX1", "0.4"}, {"SmoothX2", "0.9"}});
  EXPECT_EQ(free.SmoothX2, 0.9);
}

TEST(YEnvelopeSettingsTest, FlagsComeFromTheNewestAttributePresent) {
  struct Case {
    Attributes Stored;
    uint8_t Flags;
  };
  const Case cases[] = {
      {{{"FlagsB", "-116"}}, 0x8C},
      {{{"FlagsB", "5"}, {"Flags", "64"}, {"fixed", "2"}}, 0x05},
      {{{"Flags", "5"}}, 0x85},
      {{{"Flags", "5"}, {"fixed", "2"}}, 0x85},
      {{{"fixed", "1"}}, 0x0D},
      {{{"fixed", "3"}}, 0x0F},
      {{}, 0x0C},
      {{{"FlagsB", "-1"}}, 0xFF},
      {{{"FlagsB", "300"}}, 0x2C},  // the low eight bits
  };
  for (const Case& test : cases) EXPECT_EQ(LoadPoint(test.Stored).Flags, test.Flags) << test.Stored.size();
}

TEST(YEnvelopeSettingsTest, TypeDefaultsFollowTheLoadedCurvature) {
  struct Case {
    Attributes Stored;
    int32_t Type;
    double C;
  };
  const Case cases[] = {
      {{}, 1, 0.0},
      {{{"c", "0.3"}}, 2, 0.3},
      {{{"c", "0.3"}, {"Type", "Mode 2"}}, 1, 0.3},
      {{{"Type", "sInes"}}, 12, 0.0},
      {{{"Type", "Tri\xC3\xA1ngles"}}, 11, 0.0},  // accents do not count
      {{{"c", "0.3"}, {"Type", "Mode 9"}}, 1, 0.3},
      {{{"c", "0.3"}, {"Type", ""}}, 1, 0.3},
      {{{"c", "0.3"}, {"Type", "3"}}, 1, 0.3},  // a number is a name too
      {{{"c", "2"}}, 2, 1.0},
      {{{"c", "-7.5"}}, 2, -1.0},
      {{{"c", "0,5"}}, 2, 0.5},  // a comma as decimal point
  };
  for (const Case& test : cases) {
    const P point = LoadPoint(test.Stored);
    EXPECT_EQ(point.Type, test.Type) << test.Stored.size();
    EXPECT_EQ(point.c, test.C) << test.Stored.size();
  }
  EXPECT_EQ(LoadPoint({{"cx", "-3"}}).cx, -1.0);
}

TEST(YEnvelopeSettingsTest, SmoothingTypeNames) {
  struct Case {
    const char* Text;
    int32_t Type;
  };
  for (const Case& test : {Case{"Mode 2", 1}, Case{"MODE 2", 1}, Case{"Mode 1", 0}, Case{"Faster", 0}, Case{"1", 0}}) {
    EXPECT_EQ(LoadPoint({{"SmoothingType", test.Text}}).SmoothingType, test.Type) << test.Text;
  }
}

TEST(YEnvelopeSettingsTest, NumbersThatAreNotFiniteReadAsAbsent) {
  const P point = LoadPoint({{"x", "nan"},
                             {"y", "inf"},
                             {"c", "-inf"},
                             {"cx", "nan"},
                             {"FlagsB", "8"},
                             {"SmoothX1", "nan"},
                             {"SmoothX2", "-inf"}});
  EXPECT_EQ(point.x, 0.0);
  EXPECT_EQ(point.y, 0.0);
  EXPECT_EQ(point.c, 0.0);
  EXPECT_EQ(point.cx, 0.0);
  EXPECT_EQ(point.Type, 1);  // the default of a straight segment
  EXPECT_EQ(point.SmoothX1, 0.0);
  EXPECT_EQ(point.SmoothX2, 0.0);

  // Numbers that are not finite in memory are not written either.
  P broken(std::nan(""), 0.5, 0.0);
  broken.SmoothX1 = HUGE_VAL;
  EXPECT_EQ(StorePoint(broken), (Attributes{{"y", "0.5"}, {"FlagsB", "-116"}}));
}

// ---- loading whole envelopes ----

TEST(YEnvelopeSettingsTest, LoadingNormalisesAndMergesCoincidentNeighbours) {
  struct Case {
    const char* Name;
    std::vector<Attributes> Points;
    bool Attached;
    V X;
  };
  const Case cases[] = {
      {"coincident unpinned points merge",
       {{{"x", "0.5"}, {"y", "0.5"}}, {{"x", "0.5"}, {"y", "0.5"}}, {{"x", "0.5"}, {"y", "0.5"}}},
       false,
       {0.5}},
      {"kept while parameters are attached",
       {{{"x", "0.5"}, {"y", "0.5"}}, {{"x", "0.5"}, {"y", "0.5"}}},
       true,
       {0.5, 0.5}},
      {"same pinning merges, different pinning keeps both",
       {{{"x", "0.5"}, {"y", "0.5"}, {"FlagsB", "-114"}},
        {{"x", "0.5"}, {"y", "0.5"}, {"FlagsB", "-114"}},
        {{"x", "0.5"}, {"y", "0.5"}, {"FlagsB", "-116"}}},
       false,
       {0.5, 0.5}},
      {"saved out of order", {{{"x", "0.9"}}, {{"x", "0.1"}}, {{"x", "1.5"}}}, false, {0.9, 1.0}},
      {"clamped into the range", {{{"x", "-1"}, {"y", "0.3"}}, {{"x", "3"}, {"y", "0.3"}}}, false, {0.0, 1.0}},
  };
  for (const Case& test : cases) {
    YXmlNode node;
    for (const Attributes& point : test.Points) AddPointElement(node, point);
    node.AddSubItem(YString("Other")).AddSubItem(YString("Point"));  // not a point of this envelope
    YEnvelope envelope;
    envelope.ParametersAttached = test.Attached;
    envelope.Serialize(Loading(node), true);
    EXPECT_EQ(Xs(envelope), test.X) << test.Name;
  }
}

TEST(YEnvelopeSettingsTest, LoadingWithoutValidationKeepsPositionsAsStored) {
  YXmlNode node;
  AddPointElement(node, {{"x", "0.9"}});
  AddPointElement(node, {{"x", "1.5"}, {"y", "-2"}});
  NextDrawIs(20u);
  YEnvelope envelope;
  envelope.Serialize(Loading(node), false);
  EXPECT_EQ(Xs(envelope), (V{0.9, 1.5}));
  EXPECT_EQ(Ys(envelope), (V{0.0, -2.0}));
  EXPECT_EQ(envelope.GetChangeStamp(), 21);

  // Coincident neighbours still merge when they agree in their pinning.
  YXmlNode pinned;
  AddPointElement(pinned, {{"x", "0.5"}, {"FlagsB", "-115"}});
  AddPointElement(pinned, {{"x", "0.5"}, {"FlagsB", "-116"}});
  AddPointElement(pinned, {{"x", "0.5"}, {"FlagsB", "-116"}});
  envelope.Serialize(Loading(pinned), false);
  EXPECT_EQ(Xs(envelope), (V{0.5, 0.5}));
  EXPECT_EQ(envelope.GetPoint(0).Flags, 0x8D);
}

TEST(YEnvelopeSettingsTest, PresetDocumentsRescaleFromTheirStoredRanges) {
  struct Case {
    const char* Name;
    Attributes Ranges;
    bool Preset;
    V X;
    V Y;
  };
  const Case cases[] = {
      {"lower-case names", {{"minx", "0"}, {"maxx", "10"}}, true, {0.0, 0.25, 1.0}, {0.0, 0.5, 1.0}},
      {"no preset mark", {{"minx", "0"}, {"maxx", "10"}}, false, {0.0, 1.0, 1.0}, {0.0, 0.5, 1.0}},
      {"both axes",
       {{"MinX", "0"}, {"MaxX", "10"}, {"MinY", "-1"}, {"MaxY", "1"}},
       true,
       {0.0, 0.25, 1.0},
       {0.5, 0.75, 1.0}},
      {"zero width leaves the axis alone",
       {{"minx", "4"}, {"maxx", "4"}, {"miny", "0"}, {"maxy", "2"}},
       true,
       {0.0, 1.0, 1.0},
       {0.0, 0.25, 0.5}},
      {"a stored range that is not a number counts as absent",
       {{"minx", "nan"}, {"maxx", "10"}},
       true,
       {0.0, 0.25, 1.0},
       {0.0, 0.5, 1.0}},
  };
  for (const Case& test : cases) {
    YXmlNode root(YString("preset"));
    if (test.Preset) root.SetFlags(YXmlNode::PresetDocument);
    YXmlNode& node = root.AddSubItem(YString("Envelope"));
    for (const auto& [name, text] : test.Ranges) SetText(node, name.c_str(), text.c_str());
    AddPointElement(node, {{"x", "0"}, {"y", "0"}});
    AddPointElement(node, {{"x", "2.5"}, {"y", "0.5"}});
    AddPointElement(node, {{"x", "10"}, {"y", "1"}});
    YEnvelope envelope;
    envelope.Serialize(Loading(node), true);
    EXPECT_EQ(Xs(envelope), test.X) << test.Name;
    EXPECT_EQ(Ys(envelope), test.Y) << test.Name;
  }
}

TEST(YEnvelopeSettingsTest, SerializePointsAppendsWithoutReplace) {
  YXmlNode node;
  AddPointElement(node, {{"x", "0.5"}});
  AddPointElement(node, {{"x", "0.75"}});
  node.AddSubItem(YString("Knot"));
  YEnvelope envelope;
  SetPoints(envelope, {{0.1, 0.1}});
  YEnvelope::SerializePoints(Loading(node), envelope, YString("Point"), false);
  EXPECT_EQ(Xs(envelope), (V{0.1, 0.5, 0.75}));
  YEnvelope::SerializePoints(Loading(node), envelope, YString("Point"), true);
  EXPECT_EQ(Xs(envelope), (V{0.5, 0.75}));
  YEnvelope::SerializePoints(Loading(node), envelope, YString("Knot"), true);
  EXPECT_EQ(Xs(envelope), (V{0.0}));
}

TEST(YEnvelopeSettingsTest, LoadingLocksExclusivelyStoringShared) {
  RecordingLock lock;
  YEnvelope envelope;
  envelope.SetLock(&lock);
  envelope.Reset(0, 1);
  YXmlNode node;
  envelope.Serialize(Storing(node), true);
  EXPECT_EQ(lock.Taken[0], 1);
  EXPECT_EQ(lock.Taken[1], 0);
  EXPECT_EQ(lock.Held, 0);
  envelope.Serialize(Loading(node), true);
  EXPECT_EQ(lock.Taken[0], 1);
  EXPECT_EQ(lock.Taken[1], 1);
  EXPECT_EQ(lock.Held, 0);
}

// ---- read by a parser nobody here wrote ----
//
// settings-*.xml are this form's output written as XML text; make_fixtures.py
// parsed them with Python's ElementTree into settings-*.tree. Set
// TARNWICK_REGENERATE_ENVELOPE_FIXTURES=1 to rewrite the .xml files, then run
// data/make_fixtures.py.

void BuildDocument(YXmlNode& root) {
  root.SetName(YString("settings"));
  {
    YEnvelope preset;
    preset.Reset(1, 0);
    preset.Assignable = false;
    preset.Serialize(Storing(root.AddSubItem(YString("Short"))), true);
  }
  YEnvelope full;
  SetPoints(full, {{0.0, 0.125, P::DefaultFlags | P::FixedX}, {0.375, 0.75}, {1.0, 0.5}});
  P& middle = full.GetPoint(1);
  middle.c = -0.5;
  middle.cx = 0.25;
  middle.Type = P::TypeFree1;
  middle.SmoothingType = 1;
  middle.SmoothX1 = 0.2;
  P& last = full.GetPoint(2);
  last.Flags = P::Proportional | P::Selected;
  last.SmoothX1 = 0.5;
  last.SmoothX2 = 0.0625;
  last.Type = P::TypeStairs;
  full.SnapToGridX = true;
  full.OverrideUnitsY = 8;
  full.Serialize(Storing(root.AddSubItem(YString("Full"))), true);
}

TEST(YEnvelopeSettingsTest, ElementTreeReadsTheStoredAttributes) {
  const fs::path data = TestSourcePath("tests/envelope/data");
  ASSERT_TRUE(fs::exists(data)) << data;
  YXmlNode root;
  BuildDocument(root);
  YMemoryStream stream;
  WriteXmlText(root, stream, false, false);
  const std::string written = XmlTextTest::Contents(stream);
  if (std::getenv("TARNWICK_REGENERATE_ENVELOPE_FIXTURES") != nullptr)
    XmlTextTest::WriteBytes(data / "settings-envelopes.xml", written);
  EXPECT_EQ(written, XmlTextTest::ReadBytes(data / "settings-envelopes.xml"));
  EXPECT_EQ(XmlTextTest::DumpTree(root), XmlTextTest::ReadBytes(data / "settings-envelopes.tree"));

  // The text loads back into the same envelopes.
  YMemoryStream input;
  XmlTextTest::Fill(input, written);
  YXmlNode reread;
  LoadFromStream(reread, input);
  ASSERT_TRUE(reread.HasSubItem(YString("Full")));
  YEnvelope full;
  full.Serialize(Loading(reread.GetSubItem()), true);
  ASSERT_EQ(full.GetPointCount(), 3);
  EXPECT_EQ(full.GetPoint(1).Type, P::TypeFree1);
  EXPECT_EQ(full.GetPoint(1).cx, 0.25);
  EXPECT_EQ(full.GetPoint(2).SmoothX2, 0.0625);
  EXPECT_EQ(full.GetPoint(2).Flags, P::Proportional | P::Selected);
  EXPECT_TRUE(full.SnapToGridX);
  EXPECT_EQ(full.OverrideUnitsY, 8);
  ASSERT_TRUE(reread.HasSubItem(YString("Short")));
  YEnvelope preset;
  preset.Serialize(Loading(reread.GetSubItem()), true);
  EXPECT_FALSE(preset.Assignable);
  EXPECT_EQ(Ys(preset), (V{1, 0}));
}

}  // namespace
