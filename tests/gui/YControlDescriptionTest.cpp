// Control descriptions: the keys every control reads from its element, with
// their fallbacks and quirks, and the control-structure document, which
// xmllint (libxml2's checker) must accept.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "../ShellCommand.h"
#include "../TestTemp.h"
#include "../XmlAttributes.h"
#include "GuiTestSupport.h"
#include "gui/YControlDescription.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "system/YXmlDocument.h"
#include "system/YXmlTextReader.h"

namespace YControlDescriptionTest {

using namespace GuiTest;
using Flag = YControl::Flag;

void Load(YControl& control, const char* xml) {
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString(xml));
  control.LoadDescription(node);
}

// A child of a window that is not laid out yet, as descriptions meet them.
struct Fixture {
  Fixture() : Window(World.MakeWindow("W")) { Window.Clear(Flag::LaidOut); }
  YControl& Child(const char* name = "C") { return *new YControl(&Window, YString::FromCString(name)); }

  GuiTest::World World;
  LoggingControl& Window;
};

TEST(YControlDescriptionTest, AnElementWithoutAttributesOnlySetsTheHelpFlag) {
  Fixture f;
  YControl& control = f.Child();
  control.styleFlags = 0;
  const uint64_t words[2] = {control.FlagWords[0], control.FlagWords[1]};
  Load(control, "<control/>");
  EXPECT_EQ(control.styleFlags, YControl::StyleShowHelp);
  EXPECT_EQ(control.FlagWords[0], words[0]);
  EXPECT_EQ(control.FlagWords[1], words[1]);
  EXPECT_EQ(control.name, YString("C"));
  EXPECT_EQ(control.controlType, YControl::TypeControl);
  EXPECT_EQ(control.layoutPlacement, YControl::PlaceLeft);
  EXPECT_EQ(control.captionType, 0);
}

TEST(YControlDescriptionTest, HelpKeysNeverClearWhatWasSet) {
  struct Row {
    const char* Xml;
    uint8_t StyleBefore;
    bool ParentHelpBefore;
    uint8_t StyleAfter;
    bool ParentHelpAfter;
  };
  const Row rows[] = {
      {"<c showhelp=\"0\"/>", YControl::StyleShowHelp, false, YControl::StyleShowHelp, false},
      {"<c showhelp=\"0\"/>", 0, false, 0, false},
      {"<c showhelp=\"2\"/>", 0, false, YControl::StyleShowHelp, false},
      {"<c showhelp=\"0\" help=\"\"/>", 0, true, 0, true},
      {"<c showhelp=\"0\" help=\"Turns it.\"/>", 0, true, YControl::StyleShowHelp, false},
      // "useparenthelp" comes after "help" and has the last word.
      {"<c showhelp=\"0\" help=\"Turns it.\" useparenthelp=\"1\"/>", 0, false, YControl::StyleShowHelp, true},
  };
  for (const Row& row : rows) {
    Fixture f;
    YControl& control = f.Child();
    control.styleFlags = row.StyleBefore;
    control.Set(Flag::UseParentHelp, row.ParentHelpBefore);
    Load(control, row.Xml);
    EXPECT_EQ(control.styleFlags, row.StyleAfter) << row.Xml;
    EXPECT_EQ(control.Has(Flag::UseParentHelp), row.ParentHelpAfter) << row.Xml;
  }
}

TEST(YControlDescriptionTest, KeywordsFallBackAndTruthIsANumber) {
  struct Row {
    const char* Xml;
    int32_t (*Read)(const YControl&);
    int32_t Expected;
  };
  auto type = [](const YControl& c) { return c.controlType; };
  auto font = [](const YControl& c) { return c.font; };
  auto placement = [](const YControl& c) { return int32_t(c.layoutPlacement); };
  auto caption = [](const YControl& c) { return c.captionType; };
  auto visible = [](const YControl& c) { return int32_t(c.Has(Flag::Visible)); };
  const Row rows[] = {
      {"<c controltype=\"knob\"/>", type, 14},
      {"<c controltype=\"MENUBAR\"/>", type, 24},
      {"<c controltype=\"dial\"/>", type, YControl::TypeWindow},
      {"<c controltype=\"\"/>", type, YControl::TypeWindow},
      {"<c font=\"large2\"/>", font, 5},
      {"<c font=\"text\"/>", font, 0},
      {"<c font=\"blue\"/>", font, 0},
      {"<c layoutplacement=\"yyy\"/>", placement, 3},
      {"<c layoutplacement=\"right,bottom\"/>", placement, 10},
      {"<c layoutplacement=\"middle\"/>", placement, 0},
      {"<c captiontype=\"small\"/>", caption, 1},
      {"<c captiontype=\"huge\"/>", caption, 0},
      {"<c caption=\"Gain\"/>", caption, 2},
      {"<c caption=\"Gain\" captiontype=\"large\"/>", caption, 3},
      {"<c visible=\"true\"/>", visible, 0},
      {"<c visible=\"1\"/>", visible, 1},
      {"<c visible=\"0\"/>", visible, 0},
  };
  for (const Row& row : rows) {
    Fixture f;
    YControl& control = f.Child();
    Load(control, row.Xml);
    EXPECT_EQ(row.Read(control), row.Expected) << row.Xml;
  }
}

TEST(YControlDescriptionTest, NumbersColoursAndFlagsReachTheirFields) {
  Fixture f;
  YControl& control = f.Child();
  Load(control,
       "<c id=\"Gain\" posx=\"3\" posy=\"4\" sizex=\"50\" sizey=\"20.6\" minclientsizex=\"7\" minclientsizey=\"8\""
       " layoutratiox=\"0\" layoutratioy=\"30\" layoutborderx=\"2\" layoutbordery=\"x\" colorize=\"FF000080\""
       " autodetectminimalsize=\"0\" plastic=\"1\" overlaycontrol=\"1\" tabstop=\"0\" enabled=\"0\""
       " collapsable=\"1\" collapsed=\"1\" layoutsaveratioy=\"1\" savewindowsize=\"0\"/>");
  EXPECT_EQ(control.name, YString("Gain"));
  EXPECT_EQ(control.position, (YPoint{3, 4}));
  // A text is read as a decimal integer: "20.6" stops at the point.
  EXPECT_EQ(control.size, (YPoint{50, 20}));
  EXPECT_EQ(control.minClientSize, (YPoint{7, 8}));
  EXPECT_EQ(control.layoutRatio, (YPoint{0, 30}));
  EXPECT_EQ(control.layoutBorder, (YPoint{2, 0}));
  EXPECT_EQ(control.colorize.GetValue(), 0x80FF0000u);
  EXPECT_FALSE(control.Has(Flag::AutoMinimalWidth));
  EXPECT_FALSE(control.Has(Flag::AutoMinimalHeight));
  EXPECT_TRUE(control.Has(Flag::Plastic));
  EXPECT_TRUE(control.Has(Flag::OverlayControl));
  EXPECT_FALSE(control.Has(Flag::TabStop));
  EXPECT_FALSE(control.Has(Flag::Enabled));
  EXPECT_TRUE(control.IsCollapsed());
  EXPECT_FALSE(control.Has(Flag::LayoutSaveRatioX));
  EXPECT_TRUE(control.Has(Flag::LayoutSaveRatioY));
  EXPECT_FALSE(control.Has(Flag::SaveWindowSize));
  EXPECT_TRUE(control.Has(Flag::SaveWindowPos));

  Load(control, "<c colorize=\"00ff00\"/>");
  EXPECT_EQ(control.colorize.GetValue(), 0xFF00FF00u);
}

TEST(YControlDescriptionTest, ClientLayoutMovesTheClientMark) {
  Fixture f;
  YControl& first = f.Child("A");
  YControl& second = f.Child("B");
  Load(first, "<c clientlayout=\"1\"/>");
  EXPECT_EQ(f.Window.clientControl, &first);
  EXPECT_TRUE(first.Has(Flag::PlacedByParent));
  Load(second, "<c clientlayout=\"0\"/>");
  EXPECT_EQ(f.Window.clientControl, &first);
  Load(second, "<c clientlayout=\"5\"/>");
  EXPECT_EQ(f.Window.clientControl, &second);
  EXPECT_FALSE(first.Has(Flag::PlacedByParent));
  EXPECT_TRUE(second.Has(Flag::PlacedByParent));
  // A window's root has no parent to mark.
  Load(f.Window, "<c clientlayout=\"1\"/>");
  EXPECT_EQ(f.Window.clientControl, &second);
}

TEST(YControlDescriptionTest, ACaptionTypeOnALaidOutWindowRelaysIt) {
  Fixture f;
  f.Window.Set(Flag::LaidOut);
  YControl& control = f.Child();
  Place(control, 0, 0, 40, 20);
  Load(control, "<c captiontype=\"normal\"/>");
  EXPECT_EQ(control.captionType, 2);
  Load(f.Window, "<c captiontype=\"large\"/>");
  EXPECT_EQ(f.Window.captionType, 3);
}

// ---- the control-structure document ----

TEST(YControlDescriptionTest, TheStructureDocumentListsStatesGeometryLayoutsAndChildren) {
  Fixture f;
  YControl& host = f.Child("Host");
  Place(host, 5, 6, 100, 50);
  YControl& a = *new YControl(&host, YString("a"));
  YControl& b = *new YControl(&host, YString("b"));
  YControl& hidden = *new YControl(&host, YString("hidden"));
  Place(a, 1, 2, 10, 10);
  auto* grid = new YGridLayout(&host, 2);
  grid->InsertControl(&a);
  grid->InsertControl(&b);
  new YGridLayout(&host, 1);
  hidden.Clear(Flag::Visible);
  hidden.Set(Flag::Plastic);
  hidden.Clear(Flag::ShowSubControlHelp);
  host.SetClientControl(&hidden);
  host.layoutRatio = YPoint{0, 100};

  YXmlNode root(YString("ControlStructure"));
  WriteControlStructure(&host, root);
  EXPECT_EQ(AttributeLine(root),
            "ID=Host SUBCONTROLS=3 Visible=1 ResizableX=0 ResizableY=0 Pos=5,6 MinSize=0,0 Size=100,50 TotalPos=5,6"
            " LayoutRatio=0,100 ClientLayout=hidden");
  YXmlNode* layout = root.GetFirstSubItem();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(NarrowAscii(layout->GetName()), "layout");
  EXPECT_EQ(NarrowAscii(layout->GetValue().ToString()), "a, b, ");
  layout = layout->GetNext();
  EXPECT_EQ(NarrowAscii(layout->GetName()), "layout");
  EXPECT_EQ(NarrowAscii(layout->GetValue().ToString()), "");
  YXmlNode* child = layout->GetNext();
  EXPECT_EQ(NarrowAscii(child->GetName()), "control");
  EXPECT_EQ(AttributeLine(*child),
            "ID=a SUBCONTROLS=0 Visible=1 ResizableX=0 ResizableY=0 Pos=1,2 MinSize=0,0"
            " Size=10,10 TotalPos=6,8 LayoutRatio=100,100");
  child = child->GetNext()->GetNext();
  EXPECT_EQ(AttributeLine(*child),
            "ID=hidden SUBCONTROLS=0 Visible=0 VisibleControl=0 Plastic=1 ShowSubControlHelp=0 ResizableX=0"
            " ResizableY=0 Pos=0,0 MinSize=0,0 Size=0,0 TotalPos=0,0 LayoutRatio=100,100");
}

TEST(YControlDescriptionTest, XmllintAcceptsTheStructureDocument) {
  Fixture f;
  YControl& host = f.Child("Host <&> \"1\"");
  auto* side = new YSideLayout(&host, YSideLayout::Top);
  for (const char* name : {"x", "y&z"}) side->InsertControl(new YControl(&host, YString::FromCString(name)));
  YXmlNode root(YString("ControlStructure"));
  WriteControlStructure(&f.Window, root);

  std::string path = TestTemp::Pattern("ControlStructure_XXXXXX");
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  close(fd);
  SaveXmlTextToFile(root, YString::FromCString(path.c_str()), false);
  const std::string verdict = RunCommand("xmllint --noout '" + path + "' 2>&1; echo status=$?");
  std::remove(path.c_str());
  EXPECT_EQ(verdict, "status=0\n");
}

}  // namespace YControlDescriptionTest
