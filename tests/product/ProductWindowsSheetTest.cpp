// Pictures of the windows the product's editor opens, in the built-in style
// with the colours the product starts its GUI with, at 100 % and 150 %: the
// preset window, the main menu, the value entry of Dry/Wet, the F1 help box,
// and the framework's step-sequencer and colour windows, each painted by its
// own paint pass through the software drawer. The goldens are the place to
// see the windows; a check of every text's room in the laid-out windows says
// that none is cut or lies under another.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Snapshot.h"
#include "editor/YControlHelp.h"
#include "editor/YEditorMainMenu.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YPluginPresetWindow.h"
#include "gui/controls/ControlPaintSupport.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YEditDialog.h"
#include "graphics/YControlDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "gui/controls/YStatic.h"
#include "gui/colors/ColorSheetSupport.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/editors/StepSequenceSheetSupport.h"
#include "gui/skins/YSkinKnob.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YCaptionBar.h"
#include "gui/styles/YStyleCreation.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "system/FileTestSupport.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"

namespace ProductWindowsSheetTest {

// A control's one-line caption measured in its own font and style, as its
// paint pass draws it; (0, 0) for none.
YPoint TextExtent(YControl& control, const YCaptionRef& caption) {
  const YCaption* shown = caption.Get();
  if (shown == nullptr || caption.IsEmpty()) return YPoint{};
  YString text;
  caption.GetText(text);
  if (text.IsEmpty()) return YPoint{};
  YControlDrawer measure(nullptr, YPoint{}, 0, 0, &control, YStyleBase::StateEnabled, control.GetStyle(), 255,
                         control.GetFontIndex());
  YPoint extent;
  shown->GetSize(caption, measure, extent.X, extent.Y);
  return extent;
}

// The window's rectangle of a control (right and bottom inclusive).
YRect WindowRect(const YControl& control) {
  const YPoint size = control.GetEffectiveSize();
  return YRect{control.windowPosition.X, control.windowPosition.Y, control.windowPosition.X + size.X - 1,
               control.windowPosition.Y + size.Y - 1};
}

// True when inner lies inside outer (or is it).
bool Inside(const YControl* inner, const YControl* outer) {
  for (const YControl* c = inner; c != nullptr; c = c->parent)
    if (c == outer) return true;
  return false;
}

bool Overlap(const YRect& a, const YRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// No text of a laid-out window is cut or lies under another: every
// button's and label's one-line text fits the room its control draws it in
// (the client rectangle), the title fits the caption bar's title area, and
// no two controls that show a text overlap. Texts that wrap (a box's
// message) and controls that scroll or draw their own texts are not asked.
void ExpectTextsFit(YControl& window) {
  struct Shown {
    YControl* Control;
    YRect Rect;
  };
  std::vector<Shown> shown;
  const std::function<void(YControl&)> walk = [&](YControl& control) {
    for (YControl* child : control.children) {
      if (!child->Has(YControl::Flag::Visible) || child->GetEffectiveSize().X <= 0) continue;
      auto* captioned = dynamic_cast<YCaptionControl*>(child);
      const bool labelled = dynamic_cast<YButtonBase*>(child) != nullptr || dynamic_cast<YStatic*>(child) != nullptr ||
                            dynamic_cast<YLabel*>(child) != nullptr;
      // The caption its paint pass draws.
      const YCaptionRef painted = captioned != nullptr ? captioned->GetCaptionCopy() : YCaptionRef();
      const YCaption* caption = painted.Get();
      const bool oneLine = caption != nullptr && (caption->TextLayoutFlags & 16) != 0;
      if (labelled && (oneLine || dynamic_cast<YButtonBase*>(child) != nullptr)) {
        const YPoint text = TextExtent(*child, painted);
        if (text.X > 0) {
          EXPECT_LE(text.X, child->clientRect.GetWidth()) << "cut: " << StyleTest::ToUtf8(child->name);
          shown.push_back(Shown{child, WindowRect(*child)});
        }
      }
      walk(*child);
    }
  };
  walk(window);
  if (const YCaptionBar* bar = YCaptionBar::Find(&window); bar != nullptr && bar->TitleArea != nullptr &&
                                                           bar->Panel != nullptr &&
                                                           bar->Panel->Has(YControl::Flag::Visible)) {
    const int32_t wanted = bar->TitleArea->minimalSize.X;
    EXPECT_LE(wanted, bar->TitleArea->GetEffectiveSize().X) << "the title is cut";
    shown.push_back(Shown{bar->TitleArea, WindowRect(*bar->TitleArea)});
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      // A text-bearing control inside another (a button's label) is its part.
      if (Inside(shown[i].Control, shown[j].Control) || Inside(shown[j].Control, shown[i].Control)) continue;
      EXPECT_FALSE(Overlap(shown[i].Rect, shown[j].Rect))
          << StyleTest::ToUtf8(shown[i].Control->name) << " over " << StyleTest::ToUtf8(shown[j].Control->name);
    }
}

// The window wears the product's colours: its highlights take the product's
// blue (colour 3, "00497F"), and no pixel has the built-in style's own teal
// highlights ("007F7D", "00A19E"), which its colour scheme replaces.
void ExpectProductColours(const YBitmap& picture) {
  const YColor teals[] = {YColor::FromValue(0xFF007F7Du), YColor::FromValue(0xFF00A19Eu)};
  int64_t teal = 0;
  int64_t blue = 0;
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x) {
      const YColor c = picture.GetPixel(x, y);
      for (const YColor& t : teals)
        if (std::abs(c.Red - t.Red) <= 12 && std::abs(c.Green - t.Green) <= 12 && std::abs(c.Blue - t.Blue) <= 12)
          ++teal;
      if (c.Blue > c.Red + 60 && c.Blue > c.Green + 30) ++blue;
    }
  EXPECT_EQ(teal, 0);
  EXPECT_GT(blue, 0);
}

class ProductWindowsSheet : public StyleTest::StyleFixture, public testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallCaptionBars();
    Plugin = CreateProductPlugin("Tarnwick", "");
    ASSERT_NE(Plugin, nullptr);
    Product = dynamic_cast<CustomPlugin*>(Plugin.get());
    ASSERT_NE(Product, nullptr);
    Plugin->Initialize();
    YWindows::SetDisplayScale(GetParam() / 100.0);
    YXmlNode colors;
    Product->GetStyleColors(colors);
    CreateStyle(*Module, &colors);
    ASSERT_NE(Module->Style, nullptr);
    World = std::make_unique<GuiTest::World>();
    World->System.Recording = false;
    Module->PseudoRoot = World->PseudoRoot.get();
    Owner = &World->MakeWindow("Owner", 1300, 1400);
    Owner->style = Module->Style;
    Owner->guiModule = Module.get();
    Editor = Product->CreateEditorWindow(Owner, YString("Tarnwick"));
    ASSERT_NE(Editor, nullptr);
  }
  // The windows go before the style, the plug-in after them.
  void TearDown() override {
    if (Plugin != nullptr) Plugin->PresetWindow.reset();
    World.reset();
    Module->PseudoRoot = nullptr;
    Plugin.reset();
    YWindows::SetDisplayScale(1.0);
    StyleFixture::TearDown();
  }
  // The editor at 100 % of its size, laid out: the windows it opens take
  // that size.
  void AtNormalSize() {
    YEditorMainMenu::ExecuteCommand(*Editor, YEditorMainMenu::SizeFirst + 2, {});
    Editor->Relayout();
  }
  std::string Name(const char* window) const {
    return std::string("product_") + window + "_" + std::to_string(GetParam());
  }
  void Paint(YControl& window, YBitmap& picture) {
    window.style = Module->Style;
    window.Relayout();
    ControlPaint::PaintOpenWindow(*World, window, picture);
    ExpectTextsFit(window);
  }
  // The main menu's picture, opened from the editor at the size of the entry.
  YBitmap PaintMainMenuAt(int32_t sizeEntry) {
    YEditorMainMenu::ExecuteCommand(*Editor, YEditorMainMenu::SizeFirst + sizeEntry, {});
    Editor->Relayout();
    YBitmap picture;
    YModalScript script;
    script.Then([&](YControl& menu) { Paint(menu, picture); });
    ShowEditorMainMenu(*Editor);
    return picture;
  }

  std::unique_ptr<YAudioPlugin> Plugin;
  CustomPlugin* Product = nullptr;
  std::unique_ptr<GuiTest::World> World;
  YControl* Owner = nullptr;
  YPluginGuiWindow* Editor = nullptr;
};

// Dry/Wet's knob in the editor.
YSkinKnob* DryWetKnob(YControl& editor) {
  for (YControl* control : editor.children)
    if (auto* candidate = dynamic_cast<YSkinKnob*>(control); candidate != nullptr && candidate->images.GetCount() > 0)
      if (candidate->name == YString("3")) return candidate;
  return nullptr;
}

// A new user's window after saving presets: INIT (the name the editor shows,
// selected) among them, more rows than fit, so the thumb is the share shown.
TEST_P(ProductWindowsSheet, ThePresetWindow) {
  AtNormalSize();
  const std::string folder = FileTest::Narrow(Plugin->GetPresetFolder(YString(), false));
  for (const char* name : {"Air",  "Bite", "Bloom",  "Crush", "Drift", "Edge", "Fold", "Glow", "Grit", "Haze",
                           "Iron", "Lift", "Mellow", "Noise", "Punch", "Rust", "Silk", "Tape", "Warm", "Zinc"})
    FileTest::WriteFile(folder + "/" + name + ".preset", "<preset 1=\"0.5\"/>");
  ShowPluginPresetWindow(*Plugin, Editor, YString());
  auto* window = dynamic_cast<YPluginPresetWindow*>(Plugin->PresetWindow.get());
  ASSERT_NE(window, nullptr);
  YBitmap picture;
  Paint(*window, picture);
  ASSERT_GT(picture.GetWidth(), 100);
  ASSERT_EQ(window->presetList->GetCount(), 21);
  EXPECT_EQ(FileTest::Narrow(window->presetNames[window->presetList->GetCurrent()]), "INIT");
  const YScrollBar& bar = *window->presetList->scrollBar;
  EXPECT_LT(bar.pageSize, bar.maximum - bar.minimum + 1) << "more rows than fit";
  EXPECT_SNAPSHOT(picture, Name("preset_window"));
}

TEST_P(ProductWindowsSheet, TheMainMenu) {
  // Opened from the editor at 100 %.
  const YBitmap picture = PaintMainMenuAt(2);
  ASSERT_GT(picture.GetWidth(), 100);
  EXPECT_SNAPSHOT(picture, Name("main_menu"));
  ExpectProductColours(picture);
}

// Opened from the editor at 50 %, where its text is 5.5 and 6 pixels high:
// the letters of each word evenly spaced.
TEST_P(ProductWindowsSheet, TheMainMenuAtHalfSize) {
  const YBitmap picture = PaintMainMenuAt(0);
  ASSERT_GT(picture.GetWidth(), 50);
  EXPECT_SNAPSHOT(picture, Name("main_menu_half"));
}

// The main menu takes the editor's size: at 150 % and 200 % its rows are 1.5
// and 2 times as tall as at 100 % (within a pixel), at any display scale;
// where the screen holds the editor's window smaller than its size (200 % at
// a display scale of 1.5 is taller than the test's screen), the menu takes
// the scale the art is shown at.
TEST_P(ProductWindowsSheet, TheMainMenuTakesTheEditorsSize) {
  double zoom = 0.0;
  const auto rowAt = [&](int32_t sizeEntry, double factor) {
    YEditorMainMenu::ExecuteCommand(*Editor, YEditorMainMenu::SizeFirst + sizeEntry, {});
    Editor->Relayout();
    zoom = Editor->GetContentZoom();
    EXPECT_LE(zoom, factor + 0.01);
    EXPECT_GT(zoom, factor * 0.7);
    int32_t row = 0;
    YModalScript script;
    script.Then([&](YControl& shown) {
      auto* menu = dynamic_cast<YPopupMenu*>(&shown);
      ASSERT_NE(menu, nullptr);
      menu->style = Module->Style;
      menu->Relayout();
      row = menu->rowHeight;
    });
    ShowEditorMainMenu(*Editor);
    EXPECT_EQ(script.GetAnswered(), 1);
    return row;
  };
  const int32_t normal = rowAt(2, 1.0);
  ASSERT_GT(normal, 0);
  EXPECT_NEAR(zoom, 1.0, 0.01);
  const int32_t larger = rowAt(3, 1.5);
  EXPECT_NEAR(larger, normal * zoom, 1.0);
  // A scale the screen chose rounds the style's metrics once more.
  const int32_t largest = rowAt(4, 2.0);
  EXPECT_NEAR(largest, normal * zoom, zoom > 1.99 ? 1.0 : 2.0);
  // Back at 100 % the menu is as it was.
  EXPECT_EQ(rowAt(2, 1.0), normal);
}

// The dialogs opened from the editor take its size as the menus do: the
// value entry, the preset window and the help box are drawn in the style
// of the editor's size at 50 %, 75 %, 100 % and 200 %, so each is larger at
// each larger size; the main menu's rows are that much of their height at
// 100 % (within a tenth and a pixel: a font's line height rounds up at each
// size), separators included.
TEST_P(ProductWindowsSheet, TheDialogsTakeTheEditorsSize) {
  const std::string folder = FileTest::Narrow(Plugin->GetPresetFolder(YString(), false));
  FileTest::WriteFile(folder + "/Air.preset", "<preset 1=\"0.5\"/>");
  double zoom = 0.0;
  const auto sizesAt = [&](int32_t sizeEntry) {
    YEditorMainMenu::ExecuteCommand(*Editor, YEditorMainMenu::SizeFirst + sizeEntry, {});
    Editor->Relayout();
    zoom = Editor->GetContentZoom();
    std::vector<YPoint> sizes;
    const auto measure = [&](YControl& window) {
      EXPECT_NEAR(window.GetStyleZoom(), zoom, 1e-9) << StyleTest::ToUtf8(window.captionText);
      window.style = Module->Style;
      window.Relayout();
      sizes.push_back(window.size);
    };
    YSkinKnob* knob = DryWetKnob(*Editor);
    if (knob == nullptr) return sizes;
    knob->EditValueAsText(false);
    if (knob->textDialog != nullptr) measure(*knob->textDialog);
    knob->textDialog.reset();
    ShowPluginPresetWindow(*Plugin, Editor, YString());
    if (auto* presets = dynamic_cast<YPluginPresetWindow*>(Plugin->PresetWindow.get())) measure(*presets);
    Plugin->PresetWindow.reset();
    YModalScript script;
    script.Then([&](YControl& box) { measure(box); });
    ShowControlHelp(knob);
    YModalScript menuScript;
    menuScript.Then([&](YControl& shown) {
      auto* menu = dynamic_cast<YPopupMenu*>(&shown);
      if (menu == nullptr) return;
      menu->style = Module->Style;
      menu->Relayout();
      sizes.push_back(YPoint{menu->rowHeight, menu->rowHeight});
    });
    ShowEditorMainMenu(*Editor);
    return sizes;
  };
  const char* names[] = {"value entry", "preset window", "help box"};
  const std::vector<YPoint> normal = sizesAt(2);
  ASSERT_EQ(normal.size(), 4u);
  std::vector<YPoint> previous;
  for (const int32_t entry : {0, 1, 2, 4}) {
    const std::vector<YPoint> scaled = sizesAt(entry);
    ASSERT_EQ(scaled.size(), normal.size());
    SCOPED_TRACE("at " + std::to_string(zoom));
    for (size_t i = 0; i < 3 && !previous.empty(); ++i) {
      EXPECT_GT(scaled[i].X, previous[i].X) << names[i];
      EXPECT_GT(scaled[i].Y, previous[i].Y) << names[i];
    }
    EXPECT_NEAR(scaled[3].Y, normal[3].Y * zoom, normal[3].Y * zoom * 0.1 + 1.0) << "main menu row";
    previous = scaled;
  }
}

TEST_P(ProductWindowsSheet, TheValueEntryOfDryWet) {
  AtNormalSize();
  YSkinKnob* knob = DryWetKnob(*Editor);
  ASSERT_NE(knob, nullptr);
  knob->EditValueAsText(false);
  ASSERT_NE(knob->textDialog, nullptr);
  // The knob's art names it; the title names its macro.
  EXPECT_EQ(FileTest::Narrow(knob->textDialog->title), "Enter new value : Dry/Wet");
  YBitmap picture;
  Paint(*knob->textDialog, picture);
  ASSERT_GT(picture.GetWidth(), 100);
  EXPECT_SNAPSHOT(picture, Name("value_entry"));
  ExpectProductColours(picture);
}

// F1 over Dry/Wet: the help box with the macro's help.
TEST_P(ProductWindowsSheet, TheHelpBoxOfDryWet) {
  AtNormalSize();
  YSkinKnob* knob = DryWetKnob(*Editor);
  ASSERT_NE(knob, nullptr);
  YBitmap picture;
  YModalScript script;
  script.Then([&](YControl& box) { Paint(box, picture); });
  ShowControlHelp(knob);
  ASSERT_EQ(script.GetAnswered(), 1);
  ASSERT_GT(picture.GetWidth(), 100);
  EXPECT_SNAPSHOT(picture, Name("help_box"));
}

// The help box is no wider than the editor at any of its sizes: the help
// text wraps within it (it ran as one line past the editor's left edge).
TEST_P(ProductWindowsSheet, TheHelpBoxWrapsWithinTheEditor) {
  for (const int32_t entry : {0, 1, 2, 4}) {
    YEditorMainMenu::ExecuteCommand(*Editor, YEditorMainMenu::SizeFirst + entry, {});
    Editor->Relayout();
    SCOPED_TRACE("at " + std::to_string(Editor->GetContentZoom()));
    YSkinKnob* knob = DryWetKnob(*Editor);
    ASSERT_NE(knob, nullptr);
    int32_t width = 0;
    int32_t lineHeights = 0;
    YModalScript script;
    script.Then([&](YControl& box) {
      box.style = Module->Style;
      box.Relayout();
      width = box.size.X;
      YControl* info = nullptr;
      for (YControl* child : box.children)
        if (child->name == YString("Info")) info = child;
      ASSERT_NE(info, nullptr);
      YFont* font = info->GetStyle()->GetFont(info->GetFontIndex(), info);
      ASSERT_NE(font, nullptr);
      lineHeights = info->clientRect.GetHeight() / std::max(1, font->GetFace()->GetLineHeight());
    });
    ShowControlHelp(knob);
    ASSERT_EQ(script.GetAnswered(), 1);
    EXPECT_LE(width, Editor->size.X);
    EXPECT_GE(lineHeights, 2) << "the text wraps";
  }
}

// The shape generator's step-sequencer window (eight steps of mixed types).
TEST_P(ProductWindowsSheet, TheStepSequencerWindow) {
  YStepSequence* window = StepSequenceSheet::OpenMixedSteps(Owner);
  ASSERT_NE(window, nullptr);
  YBitmap picture;
  Paint(*window, picture);
  ASSERT_GT(picture.GetWidth(), 200);
  EXPECT_SNAPSHOT(picture, Name("step_sequencer_window"));
  ExpectProductColours(picture);
}

// The colour window a colour select button opens ("Select a color").
TEST_P(ProductWindowsSheet, TheColourWindow) {
  uint32_t color = 0xFF3A8FD0u;
  YBitmap picture;
  ColorSelectSheet::ShowSelectWindow(Owner, color, [&](YControl& window) { Paint(window, picture); });
  EXPECT_EQ(color, ColorSelectSheet::ShownColor);
  ASSERT_GT(picture.GetWidth(), 312);
  EXPECT_SNAPSHOT(picture, Name("color_window"));
}

INSTANTIATE_TEST_SUITE_P(Scales, ProductWindowsSheet, testing::Values(100, 150),
                         [](const testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace ProductWindowsSheetTest
