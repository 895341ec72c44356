// The vector editor: "value" in both forms and normalised, the same pair
// again (no repaint, no normalising), drags across the centre and a press on
// it, the inverted y axis, the radius and the painted line, state, help,
// that only the mouse posts the change event, and "vector2deditor" in a GUI
// description.

#include "gui/controls/YVectorEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YEventQueue.h"
#include "core/YVariant.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/controls/YControlBuilders.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YVectorEditorTest {

using ControlText::Text;
using Event = YControlEvent;
using Vector = YVectorEditor::Vector;

struct Rig {
  explicit Rig(int32_t width = 64, int32_t height = 64, YValueLink<Vector> link = YValueLink<Vector>())
      : Window(World.MakeWindow("W")), Editor(*new YVectorEditor(&Window, Text("V"), link)), Changes(Editor) {
    GuiTest::Place(Editor, 10, 20, width, height);
    // Every repaint request marks the window dirty.
    Window.Set(YControl::Flag::FullRepaint);
    Window.dirty = false;
  }
  ~Rig() { Run(); }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }
  bool Repainted() {
    const bool was = Window.dirty;
    Window.dirty = false;
    return was;
  }
  void Describe(const char* xml) {
    YXmlNode node;
    LoadXmlTextFromString(node, YString::FromCString(xml));
    Editor.LoadDescription(node);
  }
  // A mouse event at a point of the editor.
  int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t input) {
    Event event = GuiTest::World::Mouse(Window, type, 10 + x, 20 + y, input);
    return Editor.OnEvent(&event);
  }

  GuiTest::World World;
  YControl& Window;
  YVectorEditor& Editor;
  ValueControls::ChangeCounter Changes;
};

void ExpectVector(const Vector& v, double x, double y, const std::string& what) {
  EXPECT_NEAR(v.X, x, 1e-12) << what;
  EXPECT_NEAR(v.Y, y, 1e-12) << what;
}

TEST(YVectorEditorTest, TheDescriptionValueInBothFormsIsNormalised) {
  struct Case {
    const char* Xml;
    double X;
    double Y;
  } cases[] = {
      {R"(<v value="3,4"/>)", 0.6, 0.8},   {R"(<v value="3;4"/>)", 0.6, 0.8},   {R"(<v value="0,0"/>)", 0.0, 0.0},
      {R"(<v value="-2;0"/>)", -1.0, 0.0}, {R"(<v value="0.5;0"/>)", 1.0, 0.0}, {R"(<v value="nothing"/>)", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.Describe(c.Xml);
    ExpectVector(rig.Editor.GetVector(), c.X, c.Y, c.Xml);
    EXPECT_TRUE(rig.Editor.vector.HasValue()) << c.Xml;
    rig.Run();
    EXPECT_EQ(rig.Changes.Count, 0) << c.Xml;
  }
  // Without "value" the pair stays unset, pointing right.
  Rig rig;
  rig.Describe("<v/>");
  EXPECT_FALSE(rig.Editor.vector.HasValue());
  ExpectVector(rig.Editor.GetVector(), 1.0, 0.0, "fresh");
}

TEST(YVectorEditorTest, TheSamePairAgainNeitherRepaintsNorNormalises) {
  // An outside pair that is not of length 1.
  Vector outside{3.0, 4.0};
  Rig rig(64, 64, YValueLink<Vector>::Outside(&outside));
  YXmlNode state;
  state.SetAttribute(YHashedName(Text("x")), YVariant(3.0 + 1e-11));
  state.SetAttribute(YHashedName(Text("y")), YVariant(4.0));
  rig.Editor.LoadState(state);
  EXPECT_FALSE(rig.Repainted());
  ExpectVector(outside, 3.0, 4.0, "kept");
  // A pair that differs is normalised into the outside variable.
  state.SetAttribute(YHashedName(Text("x")), YVariant(0.0));
  rig.Editor.LoadState(state);
  EXPECT_TRUE(rig.Repainted());
  ExpectVector(outside, 0.0, 1.0, "set");
  rig.Run();
  EXPECT_EQ(rig.Changes.Count, 0);
}

TEST(YVectorEditorTest, ADragAcrossTheCentreFlipsAndAPressOnItGivesZero) {
  Rig rig;
  // Centre (31, 31) of a 64 x 64 client area.
  EXPECT_EQ(rig.Editor.GetCentre(), (YPoint{31, 31}));
  EXPECT_EQ(rig.Mouse(Event::LeftButtonDown, 41, 31, Event::LeftButton), 1);
  ExpectVector(rig.Editor.GetVector(), 1.0, 0.0, "right of the centre");
  EXPECT_EQ(rig.Mouse(Event::MouseMove, 31, 41, Event::LeftButton), 1);
  ExpectVector(rig.Editor.GetVector(), 0.0, 1.0, "below");
  EXPECT_EQ(rig.Mouse(Event::MouseMove, 28, 27, Event::LeftButton), 1);
  ExpectVector(rig.Editor.GetVector(), -0.6, -0.8, "across the centre");
  EXPECT_EQ(rig.Mouse(Event::LeftButtonDown, 31, 31, Event::LeftButton), 1);
  ExpectVector(rig.Editor.GetVector(), 0.0, 0.0, "on the centre");
  rig.Run();
  EXPECT_EQ(rig.Changes.Count, 4);
  // A move without the button repaints and changes nothing.
  rig.Repainted();
  EXPECT_EQ(rig.Mouse(Event::MouseMove, 50, 31, 0), 1);
  EXPECT_TRUE(rig.Repainted());
  ExpectVector(rig.Editor.GetVector(), 0.0, 0.0, "no button");
  rig.Run();
  EXPECT_EQ(rig.Changes.Count, 4);
  // With y upwards a point above the centre is +y.
  rig.Editor.invertY = true;
  rig.Mouse(Event::LeftButtonDown, 31, 21, Event::LeftButton);
  ExpectVector(rig.Editor.GetVector(), 0.0, 1.0, "inverted");
}

TEST(YVectorEditorTest, TheRadiusAndTheLine) {
  Rig rig(64, 40);
  EXPECT_EQ(rig.Editor.GetRadius(), 20);
  rig.Describe(R"(<v value="3,4"/>)");
  RecordingDrawer drawer;
  rig.Editor.PaintContent(drawer);
  // "shape" is colour 1, opaque: the circles at (1 + 255) x 120 / 256.
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillCircle (31, 19) 3 0x78000001 1", "Circle (31, 19) 20 0x78000001 1",
                                       "Line (31, 19) (43, 35) 0xFF000001 w1 1"}));
  rig.Editor.invertY = true;
  RecordingDrawer inverted;
  rig.Editor.PaintContent(inverted);
  EXPECT_EQ(inverted.DrawCalls().back(), "Line (31, 19) (43, 3) 0xFF000001 w1 1");
}

TEST(YVectorEditorTest, StateHelpAndSettings) {
  Rig rig;
  rig.Describe(R"(<v value="0;-5"/>)");
  YXmlNode saved(Text("S"));
  EXPECT_TRUE(rig.Editor.SaveState(saved));
  ASSERT_TRUE(saved.HasAttribute(YHashedName(Text("x"))));
  EXPECT_EQ(saved.GetAttribute().GetDouble(), 0.0);
  ASSERT_TRUE(saved.HasAttribute(YHashedName(Text("y"))));
  EXPECT_EQ(saved.GetAttribute().GetDouble(), -1.0);
  // A state with only "x" keeps the current y.
  YXmlNode partial;
  partial.SetAttribute(YHashedName(Text("x")), YVariant(1.0));
  rig.Editor.LoadState(partial);
  ExpectVector(rig.Editor.GetVector(), std::sqrt(0.5), -std::sqrt(0.5), "x only");
  rig.Run();
  EXPECT_EQ(rig.Changes.Count, 0);

  int32_t width = 0;
  int32_t height = 0;
  rig.Editor.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  EXPECT_TRUE(rig.Editor.QueryTraitB());
  EXPECT_TRUE(rig.Editor.Has(YControl::Flag::TabStop));
  EXPECT_EQ(rig.Editor.controlType, YControl::TypeDisplay);
  EXPECT_EQ(rig.Editor.layoutRatio, (YPoint{0, 0}));
  EXPECT_EQ(rig.Editor.layoutPlacement, 0);

  YXmlNode node(Text("V"));
  rig.Editor.StoreInfo(node);
  ASSERT_TRUE(node.HasAttribute(YHashedName(Text("controlname"))));
  EXPECT_EQ(NarrowAscii(node.GetAttribute().ToString()), "Vector editor");
  ASSERT_TRUE(node.HasAttribute(YHashedName(Text("control"))));
  EXPECT_EQ(NarrowAscii(node.GetAttribute().ToString()),
            "Vector editor is a simple control used to specify a 2D vector.");
  const YXmlNode* item = node.GetFirstSubItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(NarrowAscii(item->GetValue().ToString()),
            "<control>Click and drag using the left mouse button</control> to set the vector direction.");
}

TEST(YVectorEditorTest, AGuiDescriptionMakesItAsVector2dEditor) {
  RegisterStandardControlMakers();
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString(R"(<c><Vector2DEditor value="3;4"/></c>)"));
  CreateDescriptionElements(&window, node, false);
  ASSERT_EQ(window.children.GetCount(), 1);
  auto* made = dynamic_cast<YVectorEditor*>(window.children[0]);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->name.IsEmpty());
  ExpectVector(made->GetVector(), 0.6, 0.8, "described");
}

}  // namespace YVectorEditorTest
