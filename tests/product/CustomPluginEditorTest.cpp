// The product's editor built from its own description: the placements
// against the description and the committed art as PIL reads them, the
// colours handed to the GUI start-up, and a picture of the built editor
// through the software drawer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ShellCommand.h"
#include "Snapshot.h"
#include "editor/YPluginGuiWindow.h"
#include "graphics/YBitmap.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/YTextLayout.h"
#include "graphics/YTextSource.h"
#include "gui/skins/YSkinNeedle.h"
#include "gui/GuiTestSupport.h"
#include "params/YMultiParameter.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "core/YWarning.h"
#include "system/FileTestSupport.h"
#include "windows/RecordingGuiServices.h"

namespace CustomPluginEditorTest {

using FileTest::Narrow;

class CustomPluginEditorTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    World = std::make_unique<GuiTest::World>();
    Host = &World->MakeWindow("Host", 1200, 1000);
    Plugin = CreateProductPlugin("Tarnwick", "");
    ASSERT_NE(Plugin, nullptr);
    Product = dynamic_cast<CustomPlugin*>(Plugin.get());
    ASSERT_NE(Product, nullptr);
    // As a host's adapter does: the macros the editor binds exist from here.
    Plugin->Initialize();
  }
  void TearDown() override {
    World.reset();
    Plugin.reset();
    FileTestFixture::TearDown();
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Host = nullptr;
  std::unique_ptr<YAudioPlugin> Plugin;
  CustomPlugin* Product = nullptr;
};

TEST_F(CustomPluginEditorTest, EveryControlPlacedAsTheDescriptionAndTheArtSay) {
  YPluginGuiWindow* window = Product->CreateEditorWindow(Host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->placements.GetCount(), 34);
  EXPECT_EQ(window->GetBackgroundSize().X, 840);
  EXPECT_EQ(window->GetBackgroundSize().Y, 920);
  const std::string dump = Root + "/placements.txt";
  {
    std::ofstream out(dump);
    for (const YControlPlacement& p : window->placements)
      out << Narrow(p.control->name) << ' ' << p.left << ' ' << p.top << ' ' << p.right << ' ' << p.bottom << '\n';
  }
  const std::string command = std::string("/usr/bin/python3 ") + TARNWICK_SOURCE_ROOT +
                              "/tests/product/data/check_editor_placements.py " + TARNWICK_SOURCE_ROOT +
                              "/product/TarnwickDescription.xml " + TARNWICK_SOURCE_ROOT + "/product/art " + dump +
                              " 2>&1";
  EXPECT_EQ(RunCommand(command), "34 placements match\n");
}

// The preset name, the controls' names and their values at rest stand out
// from the art behind them by WCAG's 4.5:1 (the script computes the ratios).
TEST(CustomPluginEditorText, EveryTextStandsOutFromTheArtBehindIt) {
  const std::string command = std::string("/usr/bin/python3 ") + TARNWICK_SOURCE_ROOT +
                              "/tests/product/data/check_text_contrast.py " + TARNWICK_SOURCE_ROOT +
                              "/product/TarnwickDescription.xml " + TARNWICK_SOURCE_ROOT + "/product/art 2>&1";
  const std::string output = RunCommand(command);
  EXPECT_NE(output.find("presets: "), std::string::npos) << output;
  EXPECT_NE(output.find("Dry/Wet: "), std::string::npos) << output;
  EXPECT_NE(output.find("\ntexts readable\n"), std::string::npos) << output;
}

TEST_F(CustomPluginEditorTest, TheBuiltEditorThroughTheSoftwareDrawer) {
  YPluginGuiWindow* window = Product->CreateEditorWindow(Host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  // 100 %: half the background.
  EXPECT_EQ(window->size.X, 420);
  EXPECT_EQ(window->size.Y, 460);
  window->UpdateRectangles();
  YBitmap picture;
  picture.Create(window->size.X, window->size.Y);
  YDrawerToYBitmap target(&picture);
  window->PaintContent(target);
  for (YControl* control : window->children) {
    target.SetClipRect(YRect::FromSize(window->size.X, window->size.Y));
    YOffsetDrawer drawer(&target, control->position, control->size.X, control->size.Y);
    if (control->Paint(drawer)) control->PaintContent(drawer);
  }
  EXPECT_SNAPSHOT(picture, "product_editor");
}

// One control of the built editor painted alone over opaque black, at 100 %.
YBitmap PaintControlAlone(YControl& control) {
  YBitmap picture;
  picture.Create(control.size.X, control.size.Y);
  picture.Fill(YColor::FromRgba(0, 0, 0));
  YDrawerToYBitmap target(&picture);
  target.SetClipRect(YRect::FromSize(control.size.X, control.size.Y));
  YOffsetDrawer drawer(&target, YPoint{}, control.size.X, control.size.Y);
  if (control.Paint(drawer)) control.PaintContent(drawer);
  return picture;
}

YBitmap PaintAlone(YPluginGuiWindow& window, const char* target, int32_t index = 0) {
  window.UpdateRectangles();
  for (YControl* control : window.children)
    if (control->name == YString::FromCString(target) && index-- == 0) return PaintControlAlone(*control);
  return YBitmap();
}

// Pixels of the product's lit amber (the buttons' lit icons and marks): far
// redder than blue, where the unlit art is grey or grey-blue.
int32_t AmberPixels(const YBitmap& picture) {
  int32_t count = 0;
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x) {
      const YColor c = picture.GetPixel(x, y);
      count += c.Red >= 120 && c.Red > c.Blue + 80;
    }
  return count;
}

// The bypass button is lit while the sound goes through the plug-in and
// dark when it is bypassed, whichever way the state was set.
TEST_F(CustomPluginEditorTest, TheBypassButtonIsLitWhileProcessing) {
  YPluginGuiWindow* window = Product->CreateEditorWindow(Host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  const struct {
    bool bypassed;
    bool lit;
  } cases[] = {{false, true}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bypassed ? "bypassed" : "processing");
    Product->SetBypassState(c.bypassed);
    const YBitmap button = PaintAlone(*window, "bypass");
    ASSERT_GT(button.GetWidth(), 0);
    EXPECT_EQ(AmberPixels(button) > 20, c.lit) << AmberPixels(button);
  }
}

// Before any audio the two meters show nothing lit (no level has come in);
// a level lights them.
TEST_F(CustomPluginEditorTest, TheMetersAreDarkBeforeAnyAudio) {
  YPluginGuiWindow* window = Product->CreateEditorWindow(Host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  auto lit = [&](const char* meter) {
    const YBitmap picture = PaintAlone(*window, meter);
    EXPECT_GT(picture.GetWidth(), 0);
    int32_t count = 0;
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
      for (int32_t x = 0; x < picture.GetWidth(); ++x) count += picture.GetPixel(x, y).GetValue() != 0xFF000000u;
    return count;
  };
  EXPECT_EQ(lit("8"), 0);
  EXPECT_EQ(lit("9"), 0);
  // The input meter at half its range.
  YMultiParameter* input = Plugin->GetMultiParameter(7);
  ASSERT_NE(input, nullptr);
  input->Value.SetBoth(0.5);
  EXPECT_GT(lit("8"), 50);
}

// GUI services that keep the colours the style is made with, and can fail.
class ColourServices : public RecordingGuiServices {
 public:
  void CreateStyle(YWindowsModule& /*module*/, const YXmlNode* settings) override {
    Colours.clear();
    if (settings != nullptr) {
      Root = Narrow(settings->GetName());
      for (const char* key : {"MainColor0", "MainColor1", "MainColor2", "MainColor3"})
        if (settings->HasAttribute(YHashedName::FromAscii(key)))
          Colours.push_back(std::string(key) + "=" + Narrow(settings->GetAttribute().ToString()));
    }
    if (Fail) ThrowException(YString("No fonts."));
  }
  std::string Root;
  std::vector<std::string> Colours;
  bool Fail = false;
};

std::vector<std::string>& Warnings() {
  static std::vector<std::string> texts;
  return texts;
}
void KeepWarning(const YString& text) { Warnings().push_back(Narrow(text)); }

TEST_F(CustomPluginEditorTest, ApplyColorsHandsTheDescriptionsColoursToTheStartUp) {
  const struct {
    const char* name;
    const char* description;
    bool fail;
    std::vector<std::string> colours;
    bool result;
  } cases[] = {
      {"the product's four",
       nullptr,
       false,
       {"MainColor0=7F4B00FF", "MainColor1=171717FF", "MainColor2=FFFFFFFF", "MainColor3=00497FFF"},
       true},
      {"none", "<plugin/>", false, {}, true},
      {"two, texts as they stand",
       "<plugin color1=\"abc\" color3=\"00112233\"/>",
       false,
       {"MainColor1=abc", "MainColor3=00112233"},
       true},
      {"a failing start-up", "<plugin color0=\"01020304\"/>", true, {"MainColor0=01020304"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.description != nullptr) {
      const std::string text(c.description);
      Product->GetDescription().Load(text.data(), int64_t(text.size()));
    }
    ColourServices services;
    services.Fail = c.fail;
    Warnings().clear();
    const YWarningDisplay previous = SetWarningDisplay(&KeepWarning);
    YWindowsModule module;
    EXPECT_EQ(Product->ApplyColors(module, &World->System), c.result);
    SetWarningDisplay(previous);
    EXPECT_EQ(services.Root, "D");
    EXPECT_EQ(services.Colours, c.colours);
    if (c.fail) {
      ASSERT_FALSE(Warnings().empty());
      EXPECT_EQ(Warnings().back(), CustomPlugin::ReinstallMessage);
    } else {
      EXPECT_TRUE(Warnings().empty());
    }
    module.CloseYWindows();
  }
}


// ---- the captions at every editor size ----

// How much of a picture is ink: the sum of its green channel (the captions
// are drawn light over black).
int64_t Ink(const YBitmap& picture) {
  int64_t sum = 0;
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x) sum += picture.GetPixel(x, y).Green;
  return sum;
}

// The runs of blank columns between the first and the last inked column,
// from left to right, each with the column it starts at.
struct Gap {
  int32_t Start;
  int32_t Width;
};
std::vector<Gap> BlankColumnRuns(const YBitmap& picture) {
  // A faint edge of a glyph counts as ink; darker is blank.
  constexpr uint8_t InkLevel = 24;
  std::vector<bool> inked(size_t(picture.GetWidth()), false);
  for (int32_t x = 0; x < picture.GetWidth(); ++x)
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
      inked[size_t(x)] = inked[size_t(x)] || picture.GetPixel(x, y).Green > InkLevel;
  std::vector<Gap> gaps;
  int32_t lastInk = -1;
  for (int32_t x = 0; x < picture.GetWidth(); ++x) {
    if (!inked[size_t(x)]) continue;
    if (lastInk >= 0 && x - lastInk > 1) gaps.push_back(Gap{lastInk + 1, x - lastInk - 1});
    lastInk = x;
  }
  return gaps;
}

class CaptionsAtEditorSize : public CustomPluginEditorTest, public testing::WithParamInterface<int32_t> {};

// The captions under the controls ("Input gain", "Dry/Wet", "Anodize", ...)
// painted alone at the editor's size hold all the ink of the same text drawn
// with room around it: no descender (p, g, y) nor capital is cut by the
// caption's box. And the letters of a word stand closer than the words of
// "Input gain" and "Output gain" do: every blank column run inside a word is
// narrower than the run a space leaves, or a single column (the least blank
// there is, which a space at 50 % leaves too).
TEST_P(CaptionsAtEditorSize, DrawWholeAndEvenlySpaced) {
  const int32_t percent = GetParam();
  YPluginGuiWindow* window = Product->CreateEditorWindow(Host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  window->size = YPoint{420 * percent / 100, 460 * percent / 100};
  window->UpdateRectangles();
  int32_t labels = 0;
  int32_t narrowestWordGap = INT32_MAX;
  int32_t widestLetterGap = 0;
  std::string widestAt;
  for (YControl* control : window->children) {
    auto* label = dynamic_cast<YSkinLabel*>(control);
    if (label == nullptr) continue;
    ++labels;
    const std::string text = Narrow(label->text);
    SCOPED_TRACE(text + " at " + std::to_string(percent) + " %");
    const YBitmap boxed = PaintControlAlone(*label);
    ASSERT_GT(boxed.GetWidth(), 0);
    // The same text in the prepared font, its box as wide and far higher.
    YFont& font = label->fontTemplate.font;
    ASSERT_NE(font.GetFace(), nullptr);
    const int32_t room = font.GetFace()->GetLineHeight() * 2;
    YBitmap free;
    free.Create(boxed.GetWidth(), boxed.GetHeight() + 2 * room);
    free.Fill(YColor::FromRgba(0, 0, 0));
    YDrawerToYBitmap freeDrawer(&free);
    freeDrawer.SetClipRect(YRect::FromSize(free.GetWidth(), free.GetHeight()));
    const YRect freeRect{0, 0, free.GetWidth() - 1, free.GetHeight() - 1};
    freeDrawer.AlignedTextOut(&font, freeRect, label->text, label->fontTemplate.layout,
                              label->fontTemplate.GetTextColor(*label), 1);
    const int64_t whole = Ink(free);
    ASSERT_GT(whole, 0);
    EXPECT_GE(Ink(boxed) * 100, whole * 99) << "ink cut by the caption's box";
    // Each blank run is a word gap where it meets the cell of a space, else
    // a gap between two letters of a word.
    std::vector<YRect> spaces;
    YPlainTextSource source(label->text, &font);
    YTextLayout layout(freeRect, &source, label->fontTemplate.layout);
    YGlyphPosition glyph;
    for (int32_t i = 0; layout.NextGlyph(glyph); ++i)
      if (label->text[i] == u' ') spaces.push_back(glyph.Cell);
    for (const Gap& gap : BlankColumnRuns(free)) {
      bool word = false;
      for (const YRect& cell : spaces) word = word || (gap.Start <= cell.Right && gap.Start + gap.Width > cell.Left);
      if (word) {
        narrowestWordGap = std::min(narrowestWordGap, gap.Width);
      } else if (gap.Width > widestLetterGap) {
        widestLetterGap = gap.Width;
        widestAt = text + " at column " + std::to_string(gap.Start);
      }
    }
  }
  EXPECT_EQ(labels, 7);
  ASSERT_NE(narrowestWordGap, INT32_MAX);
  EXPECT_TRUE(widestLetterGap < narrowestWordGap || widestLetterGap <= 1)
      << widestLetterGap << " blank columns in " << widestAt << ", " << narrowestWordGap << " between words";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CaptionsAtEditorSize, testing::Values(50, 75, 100, 150, 200),
                         [](const testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace CustomPluginEditorTest
