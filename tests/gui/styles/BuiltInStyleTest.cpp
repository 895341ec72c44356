// The built-in style: every font the definition names is served by a Roboto
// file of the system (Debian's fonts-roboto-unhinted), in its own weight and
// slant, not imitated; the embedded style gives every control type its
// element, sets the metrics its controls read and carries masks that decode;
// and one painted sheet of its looks and icons at scale 1 and 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Snapshot.h"
#include "TestData.h"
#include "graphics/FontTestSupport.h"
#include "graphics/YFont.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "params/YDoubleValue.h"
#include "gui/styles/ControlTestSupport.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YCaptionBar.h"
#include "gui/styles/YStyleArtTables.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"

namespace BuiltInStyleTest {

using FontTest::FromUtf8;
using FontTest::ToUtf8;

constexpr char RobotoFolder[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

class BuiltInFontsTest : public FontTest::FontWorldFixture {
 protected:
  void SetUp() override {
    FontWorldFixture::SetUp();
    // The package's Roboto files, as a system font folder holds them.
    ASSERT_TRUE(std::filesystem::is_directory(RobotoFolder)) << "fonts-roboto-unhinted is in tools/packages-test.txt";
    for (const auto& entry : std::filesystem::directory_iterator(RobotoFolder))
      Copy(entry.path(), Path("system-fonts"));
    LoadFromFile(Definition, FromUtf8(TestSourcePath("product/style/TarnwickStyle.xml").string()));
  }

  static int32_t Integer(const YXmlNode& node, const char* key) {
    const YHashedName name = YHashedName::FromAscii(key);
    return node.HasAttribute(name) ? node.GetRequiredAttribute(name).GetInt() : 0;
  }

  YXmlNode Definition;
};

TEST_F(BuiltInFontsTest, EveryFontIsAnInstalledRobotoFace) {
  struct Expected {
    const char* Name;
    int32_t Height;
    const char* File;
  };
  const Expected fonts[] = {{"normal", 11, "Roboto-Regular.ttf"}, {"bold", 12, "Roboto-Bold.ttf"},
                            {"italic", 11, "Roboto-Italic.ttf"},  {"small", 9, "Roboto-Regular.ttf"},
                            {"large1", 16, "Roboto-Bold.ttf"},    {"large2", 19, "Roboto-Bold.ttf"},
                            {"large3", 21, "Roboto-Bold.ttf"},    {"large4", 58, "Roboto-Bold.ttf"}};
  const YXmlNode& list = Definition.GetRequiredSubItem(YString("fonts"));
  for (const Expected& expected : fonts) {
    SCOPED_TRACE(expected.Name);
    const YXmlNode& element = list.GetRequiredSubItem(YString::FromCString(expected.Name));
    const YXmlNode& face = element.GetRequiredSubItem(YString("face"));
    EXPECT_EQ(Integer(element, "height"), expected.Height);
    EXPECT_EQ(Integer(element, "width"), 0);

    YFontDescription description;
    description.FaceName = face.GetRequiredAttribute(YHashedName::FromAscii("name")).ToString();
    description.Bold = Integer(face, "bold") != 0;
    description.Italic = Integer(face, "italic") != 0;
    description.Height = Integer(element, "height");
    YFont font;
    font.Set(description);
    ASSERT_NE(font.GetFace(), nullptr);
    EXPECT_EQ(std::filesystem::path(ToUtf8(font.GetFace()->Path)).filename().string(), expected.File);
    EXPECT_GT(font.GetTextWidth(YString("Tarnwick")), 0);
  }
  EXPECT_EQ(Integer(list.GetRequiredSubItem(YString("large4")), "verticalshift"), 3);
}


// ---- the embedded style ----

using ControlTest::TestControl;
using ControlTest::Window;

// The icons the framework's controls and help texts use, by index.
constexpr int32_t UsedIcons[] = {1,  3,  8,  9,  11,  12,  13,  30,  36,  42,  44,  47,  48,
                                 49, 50, 56, 57, 61,  63,  64,  82,  83,  84,  89,  90,  91,
                                 92, 93, 95, 96, 109, 111, 112, 113, 116, 121, 126, 134, 137};
// ... and by name (in the order of the icon list).
constexpr const char* UsedIconNames[] = {"presets",       "lefttriangle",   "righttriangle", "randomize",
                                         "clipboardcopy", "clipboardpaste", "heartfull",     "network",
                                         "export",        "import",         "graph",         "analyse",
                                         "search"};

class EmbeddedStyleTest : public StyleTest::StyleFixture {
 protected:
  // The embedded style at the display scale, made for a module of its own
  // (the fixture's for the first).
  YTexturedStyle& Create(double scale) {
    YWindows::SetDisplayScale(scale);
    YWindowsModule& module = Module->Style == nullptr ? *Module : AnotherModule();
    CreateStyle(module, nullptr);
    return static_cast<YTexturedStyle&>(*module.Style);
  }
  static int32_t IconIndex(const char* name) {
    for (int32_t i = 0; i < StyleIconCount; ++i)
      if (std::string(StyleIconsSmall[i].Name) == name) return i;
    return -1;
  }
  static int64_t Coverage(const YAlphaMask& mask) {
    int64_t sum = 0;
    for (int32_t y = 0; y < mask.GetHeight(); ++y)
      for (int32_t x = 0; x < mask.GetWidth(); ++x) sum += mask.GetRow(y)[x];
    return sum;
  }
};

// Every control type that has an element gets one with something to paint,
// and the sections the product sets apart are records of their own.
TEST_F(EmbeddedStyleTest, EveryControlTypeHasAPaintedElement) {
  YTexturedStyle& style = Create(1.0);
  for (int32_t type = 0; type < YStyle::ControlTypeCount; ++type) {
    SCOPED_TRACE(type);
    const YTexturedElement* element = style.GetControlTypeEntry(type).element;
    const bool none = type == 0 || type == 1 || type == 7;
    ASSERT_EQ(element == nullptr, none);
    if (none) continue;
    const YElementImage& look = element->normal;
    // Check boxes paint their marks over a clear background.
    const bool paints = !look.bitmaps.IsEmpty() || look.color.Alpha != 0 || look.rectangleColor.Alpha != 0;
    EXPECT_TRUE(paints || type == 9 || type == 10);
  }
  EXPECT_NE(style.display, &style.control);
  EXPECT_NE(style.editor, &style.control);
  EXPECT_NE(style.value, &style.edit.image);
  EXPECT_NE(style.selector, &style.edit.image);

  // The art of each section is loaded, and every bitmap has pixels.
  const YElementImage* art[] = {&style.button.image.normal,         &style.button.image.hl,
                                &style.button.image.clicked,        &style.checkbox.on.normal,
                                &style.checkbox.off.normal,         &style.checkbox.grayed.normal,
                                &style.radiobutton.on.normal,       &style.radiobutton.off.normal,
                                &style.radiobutton.grayed.normal,   &style.tracker.image.normal,
                                &style.tracker.selector.normal,     &style.tracker.pointer.normal,
                                &style.vtracker.image.normal,       &style.progressbar.image.normal,
                                &style.progressbar.selector.normal, &style.knob.image.normal,
                                &style.knob.imagearc.normal,        &style.knob.imagebackground.normal,
                                &style.rotator.image.normal,        &style.rotator.imagearc.normal,
                                &style.hscrollbar.image.normal,     &style.hscrollbar.locator.normal,
                                &style.hscrollbar.imageDark.normal, &style.hscrollbar.locatorDark.normal,
                                &style.vscrollbar.image.normal,     &style.vscrollbar.locator.normal,
                                &style.vscrollbar.imageDark.normal, &style.vscrollbar.locatorDark.normal,
                                &style.splitterVImage.normal,       &style.splitterHImage.normal};
  for (size_t i = 0; i < std::size(art); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(art[i]->bitmaps.GetCount(), 1);
    EXPECT_FALSE(art[i]->bitmaps[0].bitmap.IsEmpty());
  }
  // The vertical tracker is the tracker turned: its groove stands upright.
  EXPECT_GT(style.vtracker.image.normal.bitmaps[0].bitmap.GetHeight(),
            style.vtracker.image.normal.bitmaps[0].bitmap.GetWidth());
  EXPECT_NE(style.listSelectedItem.normal.color.Alpha, 0);
  EXPECT_NE(style.menuSelector.normal.color.Alpha, 0);
  EXPECT_NE(style.tabset.selectedItem.normal.color.Alpha, 0);
  EXPECT_GT(style.window.normal.captionheight, 0);
}

// The named metrics the controls read are set by the definition itself (not
// left to their defaults), and the style reads them.
TEST_F(EmbeddedStyleTest, TheControlsMetricsAreSet) {
  YTexturedStyle& style = Create(1.0);
  YXmlNode& root = style.GetResources();
  const int32_t indices[] = {1,  2,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                             17, 18, 22, 23, 34, 38, 39, 40, 43, 44, 45, 46, 47, 49};
  for (int32_t index : indices) {
    const char* name = YStyle::GetMetricName(index);
    SCOPED_TRACE(name);
    const YHashedName key = YHashedName::FromAscii(name);
    ASSERT_TRUE(root.HasAttribute(key));
    const int32_t value = root.GetRequiredAttribute(key).GetInt();
    // DefLayoutSpace grows by the scaled excess of 2 pixels, none at scale 1.
    EXPECT_EQ(style.GetMetric(index), value);
  }
  EXPECT_EQ(style.GetMetric(10), 18);  // the tree's row height
}

// Every listed icon and every built-in mask decodes to a mask with coverage;
// the window icon is square.
TEST_F(EmbeddedStyleTest, IconsAndMasksDecode) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    YTexturedStyle& style = Create(scale);
    std::vector<int32_t> indices(std::begin(UsedIcons), std::end(UsedIcons));
    for (const char* name : UsedIconNames) {
      const int32_t index = IconIndex(name);
      ASSERT_GE(index, 0) << name;
      indices.push_back(index);
    }
    for (int32_t index : indices) {
      const YAlphaMask* icon = style.GetStyleIcon(index);
      ASSERT_NE(icon, nullptr);
      EXPECT_GT(Coverage(*icon), 0) << index;
      EXPECT_EQ(icon->GetWidth(), scale == 1.0 ? StyleIconSmallSize : StyleIconLargeSize) << index;
    }
  }
  struct Expected {
    int32_t Index;
    const char* Name;
    int32_t Width, Height;
  };
  const Expected masks[] = {{StyleMaskKeyboard, "keyboard", 20, 15},
                            {StyleMaskEnter, "enter", 20, 14},
                            {StyleMaskBackSpace, "backspace", 20, 14},
                            {StyleMaskSine, "sine", 16, 12},
                            {StyleMaskRectangle, "rectangle", 16, 12},
                            {StyleMaskTriangle, "triangle", 16, 12},
                            {StyleMaskSaw, "saw", 16, 12},
                            {StyleMaskWindowIcon, "windowicon", 48, 48}};
  for (const Expected& expected : masks) {
    SCOPED_TRACE(expected.Name);
    EXPECT_STREQ(StyleMasks[expected.Index].Name, expected.Name);
    YAlphaMask mask;
    YStyle::LoadStandardMask(expected.Index, mask);
    EXPECT_EQ(mask.GetWidth(), expected.Width);
    EXPECT_EQ(mask.GetHeight(), expected.Height);
    EXPECT_GT(Coverage(mask), 0);
  }
  YAlphaMask outside;
  YStyle::LoadStandardMask(StyleMaskCount, outside);
  EXPECT_TRUE(outside.IsEmpty());
}

// The eight colour schemes, in the category order, each a full set of main
// colours; merged into the definition as a scheme preset would be, the
// scheme's highlight colour reaches the selections and the bars while the
// surfaces stay dark.
TEST_F(EmbeddedStyleTest, ColourSchemesReachTheLooks) {
  struct Scheme {
    const char* Name;
    int Dominant;  // the accent's largest channel: 0 red, 1 green, 2 blue, -1 none
  };
  const Scheme schemes[] = {{"Blue", 2}, {"Green", 1},       {"Brown", 0},       {"Grey blue", -1},
                            {"Red", 0},  {"Cyan yellow", 0}, {"Purple pink", 0}, {"Grey", -1}};
  YXmlNode definition;
  LoadFromFile(definition, FromUtf8(TestSourcePath("product/style/TarnwickStyle.xml").string()));
  const YXmlNode& list = definition.GetRequiredSubItem(YString("colorschemes"));
  const YXmlNode* preset = list.GetFirstSubItem();
  for (const Scheme& scheme : schemes) {
    SCOPED_TRACE(scheme.Name);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(ToUtf8(preset->GetRequiredAttribute(YHashedName::FromAscii("name")).ToString()), scheme.Name);
    YXmlNode override{YString("ystyle")};
    for (const char* key :
         {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4", "InvertColors", "EnableUpperCase"}) {
      const YHashedName name = YHashedName::FromAscii(key);
      ASSERT_TRUE(preset->HasAttribute(name)) << key;
      override.SetAttribute(name, preset->GetRequiredAttribute(name));
    }
    YWindowsModule& module = AnotherModule();
    CreateStyle(module, &override);
    auto& style = static_cast<YTexturedStyle&>(*module.Style);
    const YColor accent = style.listSelectedItem.normal.color;
    const int channels[] = {accent.Red, accent.Green, accent.Blue};
    for (int c = 0; c < 3; ++c) {
      if (scheme.Dominant >= 0 && c != scheme.Dominant) {
        EXPECT_GT(channels[scheme.Dominant], channels[c]) << c;
      }
    }
    EXPECT_EQ(style.menuSelector.normal.color.GetValue(), accent.GetValue());
    const YColor surface = style.panel.image.normal.color;
    EXPECT_LT(std::max({surface.Red, surface.Green, surface.Blue}), 64);
    preset = preset->GetNext();
  }
  EXPECT_EQ(preset, nullptr);
}

// The style sheet: each control type in five states (normal, hot, pressed,
// focused, disabled), list and menu rows, tree boxes, tabs, menu bar items,
// splitters, the listed icons and the masks, at scale 1 and 2.
constexpr int32_t SheetTypes[] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr uint8_t SheetStates[] = {YControl::StateEnabled, YControl::StateEnabled | YControl::StateHot,
                                   YControl::StateEnabled | YControl::StateHot | YControl::StatePressed,
                                   YControl::StateEnabled | YControl::StateFocused, 0};

// The rectangle of the size with its top left at (x, y).
YRect At(int32_t x, int32_t y, int32_t width, int32_t height) { return YRect{x, y, x + width - 1, y + height - 1}; }

// Knobs, rotators and the vertical tracker get rows of the height they are
// drawn for.
int32_t CellHeight(int32_t type) { return type == 12 || type == 13 || type == 14 ? 52 : 28; }

void PaintSheet(YTexturedStyle& style, int32_t k, YBitmap& sheet) {
  const int32_t cellW = 64 * k, pad = 4 * k;
  const int32_t width = pad + 5 * (cellW + pad);
  int32_t top = pad;
  for (int32_t type : SheetTypes) top += CellHeight(type) * k + pad;
  const int32_t rowH = 18 * k;
  const int32_t extrasH = 8 * (rowH + pad);
  const int32_t iconStep = 24 * k, iconsPerRow = (width - pad) / iconStep;
  const int32_t iconCount = int32_t(std::size(UsedIcons) + std::size(UsedIconNames));
  const int32_t iconRows = (iconCount + iconsPerRow - 1) / iconsPerRow + 1 + 2;  // the masks, the window icon
  sheet.Create(width, top + extrasH + iconRows * iconStep + pad);
  sheet.Fill(YColor::FromRgba(23, 23, 23));
  YDrawerToYBitmap target(&sheet, nullptr, 0, nullptr);
  Window window(style, 3);
  window.Root.size = YPoint{width, sheet.GetHeight()};
  std::vector<std::unique_ptr<YDoubleValue>> values;
  int32_t rowTop = pad;
  for (int32_t type : SheetTypes) {
    const int32_t cellH = CellHeight(type) * k;
    for (int32_t column = 0; column < 5; ++column) {
      TestControl& control = window.Add(type, {cellW, cellH});
      control.State = SheetStates[column];
      // Check boxes: on, off, grayed, on, and a disabled radio button.
      control.CheckState = column % 3 == 0 ? 1 : column % 3 == 1 ? 0 : 2;
      control.Radio = type == 10 && column == 4;
      control.Sources = 1;
      control.Value1 = 0.2 * (column + 1);
      values.push_back(std::make_unique<YDoubleValue>(YValueStore::Own<double>(0.2 * (column + 1)), 0.0, 1.0));
      // The arc runs from the default to the value.
      values.back()->SetDefault(0.0);
      control.KnobValue = values.back().get();
      control.captionType = type >= 2 && type <= 4 ? 2 : 0;
      const bool vertical = type == 16;
      control.LocatorStart = vertical ? 6 * k : 14 * k;
      control.LocatorEnd = vertical ? 14 * k : 34 * k;
      const YPoint at{pad + column * (cellW + pad), rowTop};
      YOffsetDrawer drawer(&target, at, cellW, cellH);
      drawer.SetClipRect(YRect::FromSize(cellW, cellH));
      style.PrepareControl(&control);
      style.PaintControlBackground(&control, drawer);
    }
    rowTop += cellH + pad;
  }
  // List rows (idle, selected, hot, selected and hot), tabs, menu bar items
  // (the last disabled), tree boxes and splitters.
  TestControl& list = window.Add(3, {width, extrasH});
  YOffsetDrawer extras(&target, YPoint{0, top}, width, extrasH);
  extras.SetClipRect(YRect::FromSize(width, extrasH));
  const int32_t itemW = (width - pad) / 4 - pad;
  for (int32_t i = 0; i < 4; ++i) {
    const uint8_t flags = uint8_t(YTexturedStyle::RowEnabled | (i % 2 == 1 ? YTexturedStyle::RowSelected : 0));
    style.PaintListRow(&list, extras, At(pad + i * (itemW + pad), 0, itemW, rowH), flags, i >= 2);
    style.PaintTabItem(&list, extras, At(pad + i * (itemW + pad), rowH + pad, itemW, rowH), i == 1);
    style.PaintMenuBarItem(&list, extras, At(pad + i * (itemW + pad), 2 * (rowH + pad), itemW, rowH), i == 1, i != 3);
    style.PaintTreeExpander(&list, extras, At(pad + i * 16 * k, 3 * (rowH + pad), 9 * k, 9 * k), 0, 0, i % 2 == 0);
  }
  style.PaintSplitter(&list, extras, At(pad, 4 * (rowH + pad), width - 2 * pad, 6 * k), 1, false);
  style.PaintSplitter(&list, extras, At(pad, 4 * (rowH + pad) + 10 * k, 6 * k, rowH + 4 * k),
                      YTexturedStyle::SplitterVertical, true);
  // A caption bar with its title, drawn with the style's fonts.
  {
    const int32_t barW = width - 2 * pad, barH = 2 * rowH;
    TestControl& bar = window.Add(2, {barW, barH});
    bar.captionType = 2;
    bar.captionText = YString("Tarnwick");
    TestControl& panel = window.Add(bar, 3, {barW - 20 * k, 16 * k});
    panel.windowPosition = YPoint{10 * k, 3 * k};
    TestControl& area = window.Add(panel, 7, {barW - 20 * k, 16 * k});
    area.clientRect = YRect{0, 0, barW - 20 * k - 1, 16 * k - 1};
    auto caption = std::make_unique<YCaptionBar>();
    caption->Panel = &panel;
    caption->TitleArea = &area;
    bar.SetTag(YCaptionBar::Tag, caption.release(), true);
    YDrawerToYBitmap styled(&sheet, &bar, YControl::StateEnabled, &style);
    YOffsetDrawer drawer(&styled, YPoint{pad, top + 6 * (rowH + pad)}, barW, barH);
    drawer.SetClipRect(YRect::FromSize(barW, barH));
    style.PrepareControl(&bar);
    style.PaintControlBackground(&bar, drawer);
  }
  // The listed icons, then the masks on a row of their own.
  target.SetClipRect(YRect::FromSize(width, sheet.GetHeight()));
  const int32_t iconTop = top + extrasH;
  int32_t slot = 0;
  auto place = [&](YAlphaMask* mask) {
    const int32_t x = pad + (slot % iconsPerRow) * iconStep, y = iconTop + (slot / iconsPerRow) * iconStep;
    target.AlphaMaskExact(At(x, y, mask->GetWidth(), mask->GetHeight()), mask, YPoint{0, 0},
                          YColor::FromRgba(225, 228, 232), 1);
    ++slot;
  };
  for (int32_t index : UsedIcons) place(style.GetStyleIcon(index));
  for (const char* name : UsedIconNames)
    for (int32_t i = 0; i < StyleIconCount; ++i)
      if (std::string(StyleIconsSmall[i].Name) == name) place(style.GetStyleIcon(i));
  slot = (slot + iconsPerRow - 1) / iconsPerRow * iconsPerRow;
  YAlphaMask masks[StyleMaskCount];
  for (int32_t i = 0; i < StyleMaskCount; ++i) {
    YStyle::LoadStandardMask(i, masks[i]);
    if (i != StyleMaskWindowIcon) place(&masks[i]);
  }
  YAlphaMask& icon = masks[StyleMaskWindowIcon];
  target.AlphaMaskExact(At(width - pad - icon.GetWidth(), sheet.GetHeight() - pad - icon.GetHeight(), icon.GetWidth(),
                           icon.GetHeight()),
                        &icon, YPoint{0, 0}, YColor::FromRgba(0, 161, 158), 1);
}

TEST_F(EmbeddedStyleTest, StyleSheet) {
  for (int32_t k : {1, 2}) {
    SCOPED_TRACE(k);
    YTexturedStyle& style = Create(double(k));
    YBitmap sheet;
    PaintSheet(style, k, sheet);
    EXPECT_SNAPSHOT(sheet, k == 1 ? "builtin_style_sheet" : "builtin_style_sheet_x2");
  }
}

}  // namespace BuiltInStyleTest
