// The editor main window: sizes, the layout pass, the command buttons and
// the builder of the description's controls, over a settings plug-in with
// its own description and images made in the test.

#include "editor/YPluginGuiWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/YException.h"
#include "editor/EditorTestSupport.h"
#include "graphics/YBitmap.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/YImageLibrary.h"
#include "gui/skins/YSkinKnob.h"
#include "gui/GuiTestSupport.h"
#include "gui/presets/YPresetBackupCommands.h"
#include "gui/skins/YSkinControls.h"
#include "plugin/PluginTestFixture.h"
#include "plugin/PresetTestPlugin.h"
#include "plugin/YPluginConfiguration.h"
#include "system/FileTestSupport.h"
#include "system/YXmlNode.h"

namespace YPluginGuiWindowTest {

using FileTest::Narrow;
using PresetTest::PresetPlugin;

using EditorTest::AddImage;

class PluginGuiWindowTest : public EditorTest::PluginEditorFixture {
 protected:
  // A plug-in with the description and an 800 x 600 "plugin" background
  // (with the given one instead when width is not 800) and a 40 x 40 "btn".
  PresetPlugin& Make(const std::string& description, int32_t width = 800, int32_t height = 600) {
    return MakePlugin(description, 4, width, height);
  }
  YPluginGuiWindow& MakeWindow() {
    Window = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
    return *Window;
  }
  YPluginGuiWindow& Build(const std::string& description) {
    Make(description);
    MakeWindow().BuildEditorFromDescription();
    return *Window;
  }
  static std::string Raised(YPluginGuiWindow& window) {
    try {
      window.BuildEditorFromDescription();
    } catch (const YException& error) {
      return Narrow(error.GetMessage());
    }
    return "(none)";
  }
  void StoreLayoutIndex(int32_t index) {
    YXmlNode node;
    LoadGlobalConfigurationFile(*Plugin, node, false);
    node.SetAttribute(YHashedName::FromAscii("GUI"), YVariant(index));
    SaveGlobalConfigurationFile(*Plugin, node);
  }
  int32_t StoredLayoutIndex() {
    YXmlNode node;
    LoadGlobalConfigurationFile(*Plugin, node, false);
    const YHashedName key = YHashedName::FromAscii("GUI");
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : -99;
  }
  static std::vector<std::string> ChildNames(YControl& control) {
    std::vector<std::string> out;
    for (YControl* child : control.children) out.push_back(Narrow(child->name));
    return out;
  }
};

// ---- sizes ----

TEST_F(PluginGuiWindowTest, FirstSizeFromTheRememberedSizeOrHalfTheBackground) {
  const struct {
    const char* name;
    int32_t rememberedW, rememberedH;
    YPoint expected;
  } cases[] = {
      {"none: half the background at scale 1", 0, 0, {400, 300}},
      {"width 0 counts as none", 0, 500, {400, 300}},
      {"a remembered size, its aspect corrected", 600, 600, {600, 450}},
      // The work area is 1920 x 1040: clamped, then the aspect of 800 x 600.
      {"larger than the work area", 5000, 5000, {1920, 1440}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make("<plugin/>");
    Plugin->EditorWidth = c.rememberedW;
    Plugin->EditorHeight = c.rememberedH;
    YPluginGuiWindow& window = MakeWindow();
    window.BuildEditorFromDescription();
    EXPECT_EQ(window.size.X, c.expected.X);
    EXPECT_EQ(window.size.Y, c.expected.Y);
    EXPECT_DOUBLE_EQ(window.scaleX, 0.5);
    EXPECT_EQ(window.minimalSize.X, 200);
    EXPECT_EQ(window.minimalSize.Y, 150);
    EXPECT_TRUE(window.Has(YControl::Flag::ResizableX));
    EXPECT_TRUE(window.Has(YControl::Flag::ResizableY));
    if (c.rememberedW > 0) {
      EXPECT_EQ(Plugin->EditorWidth, c.expected.X);
    }
    delete Window;
    Window = nullptr;
  }
}

TEST_F(PluginGuiWindowTest, EdgeDragKeepsTheBackgroundsAspect) {
  Build("<plugin/>");
  // Landscape: the height follows the width, truncated (600 x 333 / 800).
  EXPECT_EQ(Window->ConstrainWindowSize(YPoint{333, 999}).Y, 249);
  EXPECT_EQ(Window->ConstrainWindowSize(YPoint{333, 999}).X, 333);
  delete Window;
  Window = nullptr;
  // Portrait: the width follows the height.
  Make("<plugin/>", 300, 700);
  MakeWindow().BuildEditorFromDescription();
  EXPECT_EQ(Window->ConstrainWindowSize(YPoint{999, 500}).X, 214);
  EXPECT_EQ(Window->ConstrainWindowSize(YPoint{999, 500}).Y, 500);
}

TEST_F(PluginGuiWindowTest, ConstrainWithoutBackgroundKeepsTheSize) {
  Make("<plugin/>");
  YPluginGuiWindow& window = MakeWindow();
  EXPECT_EQ(window.ConstrainWindowSize(YPoint{123, 45}).X, 123);
  EXPECT_EQ(window.ConstrainWindowSize(YPoint{123, 45}).Y, 45);
}

TEST_F(PluginGuiWindowTest, LayoutPassPlacesControlsAtTheWidthsScale) {
  Build(
      "<plugin><control target=\"undo\" pos=\"100,41\" image=\"btn\"/>"
      "<control target=\"redo\" pos=\"10;20\" size=\"30,40\" image=\"btn\"/></plugin>");
  ASSERT_EQ(Window->placements.GetCount(), 2);
  Window->size = YPoint{400, 300};
  Window->UpdateRectangles();
  EXPECT_DOUBLE_EQ(Window->layoutScaleX, 0.5);
  YControl* undo = Window->placements[0].control;
  // 41 x 0.5 = 20.5 rounds to even.
  EXPECT_EQ(undo->position.X, 50);
  EXPECT_EQ(undo->position.Y, 20);
  EXPECT_EQ(undo->size.X, 20);
  EXPECT_EQ(undo->size.Y, 20);
  YControl* redo = Window->placements[1].control;
  EXPECT_EQ(redo->position.X, 5);
  EXPECT_EQ(redo->position.Y, 10);
  EXPECT_EQ(redo->size.X, 15);
  EXPECT_EQ(redo->size.Y, 20);
  // Each placed control's own scale pair takes the layout scale, both halves.
  const auto* undoSwitch = dynamic_cast<const YSkinSwitch*>(undo);
  ASSERT_NE(undoSwitch, nullptr);
  EXPECT_EQ(Window->placements[0].zoom, &undoSwitch->scale);
  for (const YControlPlacement& placement : Window->placements) {
    ASSERT_NE(placement.zoom, nullptr);
    EXPECT_DOUBLE_EQ(placement.zoom->X, 0.5);
    EXPECT_DOUBLE_EQ(placement.zoom->Y, 0.5);
  }
  EXPECT_EQ(Plugin->EditorWidth, 400);
  EXPECT_EQ(Plugin->EditorHeight, 300);
  EXPECT_EQ(Window->content.Right, 399);
  EXPECT_EQ(Window->content.Bottom, 299);
}

// ---- painting ----

// The window's background painted into a bitmap of the window's size.
YBitmap PaintBackground(YPluginGuiWindow& window) {
  YBitmap picture;
  picture.Create(window.size.X, window.size.Y);
  picture.Fill(YColor::FromRgba(1, 2, 3, 255));
  YDrawerToYBitmap drawer(&picture);
  window.PaintContent(drawer);
  return picture;
}

TEST_F(PluginGuiWindowTest, WithoutBackgroundTheWindowIsBlack) {
  Make("<plugin/>");
  YPluginGuiWindow& window = MakeWindow();
  window.size = YPoint{12, 8};
  const YBitmap picture = PaintBackground(window);
  for (const YPoint at : {YPoint{0, 0}, YPoint{11, 7}, YPoint{5, 4}})
    EXPECT_EQ(picture.GetPixel(at.X, at.Y).GetValue(), 0xFF000000u);
}

// An 80 x 60 background (red its column, green its row) in windows of other
// proportions: all of it shows at 1:1, centred, the rest of the window in the
// bottom colour or black; a bottom stretch fills a taller window's height
// with the image's last rows instead, and is centred like any other in a
// wider one.
TEST_F(PluginGuiWindowTest, TheWholeBackgroundShowsCentredAndTheMarginsTakeTheBottomColour) {
  const struct {
    const char* layout;
    YPoint window;
    YRect content;
    uint32_t margin;
  } cases[] = {
      {"", {80, 60}, {0, 0, 79, 59}, 0},
      {"", {120, 60}, {20, 0, 99, 59}, 0xFF000000u},
      {"", {80, 100}, {0, 20, 79, 79}, 0xFF000000u},
      {"BottomColor=\"00FF00FF\"", {80, 100}, {0, 20, 79, 79}, 0xFF00FF00u},
      {"BottomColor=\"00FF00FF\"", {121, 61}, {20, 0, 100, 60}, 0xFF00FF00u},
      {"BottomColor=\"00FF00FF\" BottomStretch=\"10\"", {120, 60}, {20, 0, 99, 59}, 0xFF00FF00u},
      {"BottomColor=\"00FF00FF\" BottomStretch=\"10\"", {80, 100}, {0, 0, 79, 99}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.window.X) + "x" + std::to_string(c.window.Y));
    Make(std::string("<plugin ") + c.layout + "/>", 80, 60);
    MakeWindow().BuildEditorFromDescription();
    Window->size = c.window;
    Window->UpdateRectangles();
    EXPECT_EQ(Window->content, c.content);
    const YBitmap picture = PaintBackground(*Window);
    int64_t wrong = 0;
    for (int32_t y = 0; y < c.window.Y; ++y)
      for (int32_t x = 0; x < c.window.X; ++x)
        if ((x < c.content.Left || x > c.content.Right || y < c.content.Top || y > c.content.Bottom) &&
            picture.GetPixel(x, y).GetValue() != c.margin)
          ++wrong;
    EXPECT_EQ(wrong, 0) << "margin pixels not in the margin colour";
    // The image's first and last rows and columns, none cut.
    const YColor first = picture.GetPixel(c.content.Left, c.content.Top);
    EXPECT_EQ(first.Red, 0);
    EXPECT_EQ(first.Green, 0);
    EXPECT_EQ(first.Blue, 90);
    const YColor last = picture.GetPixel(c.content.Right, c.content.Bottom);
    EXPECT_NEAR(last.Red, 79, 1);
    EXPECT_NEAR(last.Green, 59, 1);
    EXPECT_EQ(last.Blue, 90);
    if (c.content.GetHeight() > 61) {
      EXPECT_GE(picture.GetPixel(5, c.content.Top + 80).Green, 50) << "stretched rows";
    }
    delete Window;
    Window = nullptr;
  }
}

// A strip of four 60 x 40 frames, each transparent in a 10-pixel margin and
// half see-through inside, a colour of its own per frame.
void AddAnimationStrip(YImageLibrary& library) {
  auto entry = std::make_unique<YImageEntry>();
  entry->Image.Create(60, 160);
  for (int32_t y = 0; y < 160; ++y)
    for (int32_t x = 0; x < 60; ++x) {
      const int32_t v = y % 40;
      const bool inside = x >= 10 && x < 50 && v >= 10 && v < 30;
      entry->Image.SetPixel(x, y,
                            inside ? YColor::FromRgba(uint8_t(60 * (y / 40)), uint8_t(3 * x), 200, uint8_t(100 + v))
                                   : YColor::FromValue(0));
    }
  entry->SetKnownSize(60, 160);
  entry->Loaded = true;
  library.Add(YString::FromCString("anim"), std::move(entry));
}

// A blended strip on the background leaves its lettering's box out of the
// window's background pass and fills it itself (with the frame laid over the
// background once), the same pixels as the background with the knob painted
// over it; with a control before it over its place, the window paints all
// of its background as before. At the description's size and at 150 %.
TEST_F(PluginGuiWindowTest, ABlendedStripFillsItsBoxWhereNothingPaintsUnderIt) {
  const struct {
    const char* before;  // a control before the knob
    bool taken;
  } cases[] = {{"", true}, {"<control target=\"undo\" pos=\"120,110\" image=\"btn\"/>", false}};
  for (const auto& c : cases) {
    for (const double zoom : {1.0, 1.5}) {
      SCOPED_TRACE(std::string(c.before) + " at " + std::to_string(zoom));
      Make(std::string("<plugin publicmulti=\"4\">") + c.before +
           "<control target=\"1\" pos=\"100,100\" image=\"anim\" count=\"4\" blend=\"1\"/></plugin>");
      AddAnimationStrip(Plugin->ImageLibrary);
      MakeWindow().BuildEditorFromDescription();
      Window->size = YPoint{int32_t(800 * zoom), int32_t(600 * zoom)};
      Window->UpdateRectangles();
      YSkinKnob* knob = nullptr;
      for (const YControlPlacement& placement : Window->placements)
        if (auto* k = dynamic_cast<YSkinKnob*>(placement.control)) knob = k;
      ASSERT_NE(knob, nullptr);
      ASSERT_TRUE(knob->TakesBackdrop());
      auto paintKnob = [&](YBitmap& picture) {
        YDrawerToYBitmap target(&picture);
        YOffsetDrawer drawer(&target, knob->windowPosition, knob->size.X, knob->size.Y);
        if (knob->Paint(drawer)) knob->PaintContent(drawer);
      };
      // Between two frames, so that both are blended.
      ASSERT_NE(knob->value, nullptr);
      knob->value->SetNormalized(0.4);
      // The background alone (the knob hidden takes nothing), then the knob
      // over it, taking nothing.
      knob->SetVisible(false);
      YBitmap expected = PaintBackground(*Window);
      const YBitmap backgroundOnly = expected;
      knob->SetVisible(true);
      knob->TakeBackdrop(YSkinKnob::Backdrop{});
      paintKnob(expected);
      // Twice, the second paint from the frame laid over the background.
      for (int32_t pass = 0; pass < 2; ++pass) {
        YBitmap picture = PaintBackground(*Window);
        int64_t left = 0;
        for (int32_t y = 0; y < picture.GetHeight(); ++y)
          for (int32_t x = 0; x < picture.GetWidth(); ++x)
            left += picture.GetPixel(x, y) != backgroundOnly.GetPixel(x, y);
        // The box left out holds the frames' 40 x 20 pixels at the size (and
        // the stretch's margin around them) inside the knob.
        if (c.taken) {
          EXPECT_GE(left, std::lround(40 * zoom) * std::lround(20 * zoom)) << pass;
          EXPECT_LT(left, int64_t(knob->size.X) * knob->size.Y) << pass;
        } else {
          EXPECT_EQ(left, 0) << pass;
        }
        paintKnob(picture);
        int64_t differing = 0;
        for (int32_t y = 0; y < picture.GetHeight(); ++y)
          for (int32_t x = 0; x < picture.GetWidth(); ++x)
            differing += picture.GetPixel(x, y) != expected.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << pass;
      }
      EXPECT_EQ(knob->GetComposedBytes() > 0, c.taken);
      delete Window;
      Window = nullptr;
    }
  }
}

// ---- the builder ----

TEST_F(PluginGuiWindowTest, PlacementRectanglesFromPosAndSize) {
  Build(
      "<plugin><control target=\"undo\" pos=\"10,20\" size=\"30,40\" image=\"btn\"/>"
      "<control target=\"redo\" pos=\"7\" image=\"btn\"/>"
      "<control target=\"a\" image=\"btn\"/>"
      "<control target=\"b\" pos=\"3;4\" size=\"5;6\" image=\"btn\"/></plugin>");
  const struct {
    int32_t left, top, right, bottom;
  } expected[] = {{10, 20, 39, 59}, {7, 0, 46, 39}, {0, 0, 39, 39}, {3, 4, 7, 9}};
  ASSERT_EQ(Window->placements.GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const YControlPlacement& p = Window->placements[i];
    EXPECT_EQ(p.left, expected[i].left);
    EXPECT_EQ(p.top, expected[i].top);
    EXPECT_EQ(p.right, expected[i].right);
    EXPECT_EQ(p.bottom, expected[i].bottom);
  }
}

TEST_F(PluginGuiWindowTest, SortIndexIsSignedEightBitAndTheSortStable) {
  Build(
      "<plugin><control target=\"a\" image=\"btn\"/><control target=\"b\" image=\"btn\" sortindex=\"300\"/>"
      "<control target=\"undo\" image=\"btn\" sortindex=\"-1\"/><control target=\"redo\" image=\"btn\"/></plugin>");
  EXPECT_EQ(ChildNames(*Window), (std::vector<std::string>{"undo", "a", "redo", "b"}));
  EXPECT_EQ(Window->placements[1].control->sortIndex, 44);
  EXPECT_EQ(Window->placements[2].control->sortIndex, -1);
}

TEST_F(PluginGuiWindowTest, LayoutChoiceFromGuiModuloGuiCount) {
  const std::string description =
      "<plugin GUICount=\"2\"><control target=\"a\" image=\"btn\"/>"
      "<GUI0><control target=\"b\" image=\"btn\"/></GUI0><gui1><control target=\"undo\" image=\"btn\"/></gui1>"
      "</plugin>";
  const struct {
    int32_t stored;
    const char* built;
    int32_t index;
  } cases[] = {{0, "b", 0}, {5, "undo", 1}, {-2, "b", 0}, {-1, "a", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Make(description);
    StoreLayoutIndex(c.stored);
    MakeWindow().BuildEditorFromDescription();
    EXPECT_EQ(ChildNames(*Window), (std::vector<std::string>{c.built}));
    EXPECT_EQ(Plugin->Description.LayoutIndex, c.index);
    delete Window;
    Window = nullptr;
  }
}

TEST_F(PluginGuiWindowTest, GuiCountBelowOneCountsAsOne) {
  Make("<plugin GUICount=\"0\"><control target=\"a\" image=\"btn\"/></plugin>");
  StoreLayoutIndex(3);
  MakeWindow().BuildEditorFromDescription();
  EXPECT_EQ(Plugin->Description.LayoutIndex, 0);
  EXPECT_EQ(ChildNames(*Window), (std::vector<std::string>{"a"}));
}

TEST_F(PluginGuiWindowTest, UnknownTypeWithNumericTargetMakesNothing) {
  Build(
      "<plugin><control target=\"3\" type=\"nosuchtype\" pos=\"1,1\"/><control target=\"a\" image=\"btn\"/></plugin>");
  EXPECT_EQ(ChildNames(*Window), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Window->placements.GetCount(), 1);
}

TEST_F(PluginGuiWindowTest, BuildErrors) {
  const struct {
    const char* description;
    const char* message;
  } cases[] = {
      {"<plugin Background=\"missing\"/>", "Main image is not available."},
      {"<plugin><control pos=\"12,34\" image=\"btn\"/></plugin>",
       "Error loading control  of type .\n\nError: Control at position 12,34 has no target."},
      {"<plugin><GUI0 Background=\"none\"/></plugin>", "Main image is not available."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Make(c.description);
    EXPECT_EQ(Raised(MakeWindow()), c.message);
    EXPECT_EQ(Plugin->EditorBuildInProgress.load(), 0);
    delete Window;
    Window = nullptr;
  }
}

TEST_F(PluginGuiWindowTest, FailedBuildThenASuccessfulOne) {
  Make(
      "<plugin GUICount=\"2\"><GUI0 Background=\"missing\"/><GUI1><control target=\"a\" "
      "image=\"btn\"/></GUI1></plugin>");
  YPluginGuiWindow& window = MakeWindow();
  EXPECT_EQ(Raised(window), "Main image is not available.");
  StoreLayoutIndex(1);
  EXPECT_EQ(Raised(window), "(none)");
  EXPECT_EQ(ChildNames(window), (std::vector<std::string>{"a"}));
}

TEST_F(PluginGuiWindowTest, SecondBuildWhileOneRunsReturnsAtOnce) {
  Make("<plugin><control target=\"a\" image=\"btn\"/></plugin>");
  YPluginGuiWindow& window = MakeWindow();
  Plugin->EditorBuildInProgress = 1;
  window.BuildEditorFromDescription();
  EXPECT_TRUE(window.children.IsEmpty());
  EXPECT_EQ(window.background->GetCount(), 0);
  EXPECT_EQ(Plugin->EditorBuildInProgress.load(), 1);
}

TEST_F(PluginGuiWindowTest, RebuildKeepsZoomAndSizeAndWritesTheIndex) {
  Build("<plugin><control target=\"a\" image=\"btn\"/></plugin>");
  Window->size = YPoint{640, 480};
  Window->scaleX = Window->scaleY = 0.75;
  Window->RebuildContents(nullptr);
  EXPECT_EQ(Window->size.X, 640);
  EXPECT_EQ(Window->size.Y, 480);
  EXPECT_DOUBLE_EQ(Window->scaleX, 0.75);
  // "GUICount" 1: "GUI" is written as 1 and read back as 0.
  EXPECT_EQ(StoredLayoutIndex(), 1);
  EXPECT_EQ(Plugin->Description.LayoutIndex, 0);
  EXPECT_EQ(ChildNames(*Window), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Window->placements.GetCount(), 1);
}

// ---- buttons ----

TEST_F(PluginGuiWindowTest, UndoAndRedoButtonsFollowTheHistory) {
  Build("<plugin><control target=\"undo\" image=\"btn\"/><control target=\"redo\" image=\"btn\"/></plugin>");
  ASSERT_NE(Window->undoButton, nullptr);
  ASSERT_NE(Window->redoButton, nullptr);
  const struct { bool canUndo, canRedo; } cases[] = {{true, false}, {false, true}, {false, false}, {true, true}};
  for (const auto& c : cases) {
    Plugin->UpdateUndoButtons(c.canUndo, c.canRedo);
    EXPECT_EQ(Window->undoButton->Has(YControl::Flag::Enabled), c.canUndo);
    EXPECT_EQ(Window->redoButton->Has(YControl::Flag::Enabled), c.canRedo);
  }
  delete Window;
  Window = nullptr;
  // A closed editor is no longer told.
  Plugin->UpdateUndoButtons(true, true);
}

TEST_F(PluginGuiWindowTest, ClickingAbSwitchesTheSnapshot) {
  Build("<plugin publicmulti=\"3\"><control target=\"b\" image=\"btn\"/></plugin>");
  ASSERT_EQ(Window->placements.GetCount(), 1);
  EXPECT_EQ(Plugin->Description.CurrentSnapshot, YPluginDescription::SnapshotA);
  YControlPointArgs args;
  Window->placements[0].control->onClick.ExecuteImmediately(args);
  EXPECT_EQ(Plugin->Description.CurrentSnapshot, YPluginDescription::SnapshotB);
}

// A host interface that counts the bypass reports.
class BypassHost : public FakePluginInterface {
 public:
  void SendBypassAutomation() override { ++Reports; }
  int32_t Reports = 0;
};

TEST_F(PluginGuiWindowTest, BypassReportsToTheHostInterfaceWhenThereIsOne) {
  Build("<plugin><control target=\"bypass\" image=\"btn\"/></plugin>");
  ASSERT_EQ(Window->placements.GetCount(), 1);
  YControl& button = *Window->placements[0].control;
  // Without an interface nothing happens.
  button.onChange.ExecuteImmediately(YEventArgs{nullptr, &button, 0});
  BypassHost host;
  Plugin->PluginInterface = &host;
  button.onChange.ExecuteImmediately(YEventArgs{nullptr, &button, 0});
  button.onChange.ExecuteImmediately(YEventArgs{nullptr, &button, 0});
  EXPECT_EQ(host.Reports, 2);
  Plugin->PluginInterface = nullptr;
}

TEST_F(PluginGuiWindowTest, ThePresetBackupNamesTheDescriptionsCompany) {
  Build("<plugin company=\"Acme Audio\"><control target=\"a\" image=\"btn\"/></plugin>");
  EXPECT_EQ(Narrow(GetBackupTitle()), "Backup presets for all Acme Audio software");
  // A rebuild without one names the vendor.
  Plugin->Description.Load("<plugin><control target=\"a\" image=\"btn\"/></plugin>", 50);
  Window->BuildEditorFromDescription();
  EXPECT_EQ(Narrow(GetBackupTitle()), "Backup presets for all Corvane software");
}

}  // namespace YPluginGuiWindowTest
