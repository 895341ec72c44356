// The colour editor: grey and black keeping the hue and saturation shown,
// the field's presses and clamped drags, the hexadecimal field's three forms
// and a text without digits, the random commands against glibc's jrand48,
// the mode change that only repaints, presets (the current box only, the
// caption bitmap, a value without digits) and the previous box; the palette,
// swatches and "coloreditor" in a GUI description.

#include "gui/colors/YColorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "ColorTestSupport.h"
#include "Jrand48Reference.h"
#include "ShellCommand.h"
#include "core/YColorConversion.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/colors/YColorBox.h"
#include "gui/colors/YColorField.h"
#include "gui/colors/YColorSwatchButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuCommand.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YColorEditorTest {

using Component = YColorEditor::Component;
using ColorTest::Counter;
using ColorTest::RunQueue;

std::string Narrow(const YString& text) {
  std::string out;
  const YTextView view = text.View();
  for (int32_t i = 0; i < view.Length; ++i) out += char(view[i]);
  return out;
}

std::string Hex(uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", color);
  return text;
}

uint32_t Hsv(uint8_t h, uint8_t s, uint8_t v) {
  YColor color{0, 0, 0, 255};
  HsvToRgb(color, h, s, v);
  return color.GetValue();
}

struct Rig {
  Rig()
      : Window(StyledWindow(World, Style)),
        Editor(*new YColorEditor(&Window, YString("Editor"), YValueLink<uint32_t>())),
        Changes(Editor.onChange) {
    RunQueue();
    Changes.Senders.clear();
  }
  ~Rig() { RunQueue(); }
  int32_t Number(Component c) const { return Editor.values[c].GetNumber(); }
  std::string HexText() const { return Narrow(Editor.hexEdit->GetText()); }
  void TypeHex(const char* text) {
    Editor.hexEdit->SetText(YString::FromCString(text));
    Editor.OnHexAccepted(nullptr);
  }

  static YControl& StyledWindow(GuiTest::World& world, YStyleBase& style) {
    YControl& window = world.MakeWindow("W", 900, 700);
    window.style = &style;
    return window;
  }

  ColorTest::CaptionStyle Style;
  GuiTest::World World;
  YControl& Window;
  YColorEditor& Editor;
  Counter Changes;
};

TEST(YColorEditorTest, GreyAndBlackKeepTheHueAndSaturationShown) {
  Rig rig;
  rig.Editor.SetColor(0xFF336699u, true, false);  // hue 148, saturation 170, value 153
  uint8_t h = 0, s = 0, v = 0;
  RgbToHsv(YColor::FromValue(0xFF336699u), h, s, v);
  EXPECT_EQ(rig.Number(Component::Hue), h);
  EXPECT_EQ(rig.Number(Component::Saturation), s);

  rig.Editor.SetColor(0xFF808080u, true, false);  // grey: saturation 0, value 128
  EXPECT_EQ(rig.Number(Component::Hue), h);
  EXPECT_EQ(rig.Number(Component::Saturation), 0);
  EXPECT_EQ(rig.Number(Component::Value), 128);
  EXPECT_EQ(rig.Editor.field->hue, h);

  rig.Editor.SetColor(0xFF336699u, true, false);
  rig.Editor.SetColor(0x80000000u, true, false);  // black: value 0
  EXPECT_EQ(rig.Number(Component::Hue), h);
  EXPECT_EQ(rig.Number(Component::Saturation), s);
  EXPECT_EQ(rig.Number(Component::Value), 0);
  EXPECT_EQ(rig.Number(Component::Alpha), 0x80);
  EXPECT_EQ(rig.Editor.field->hue, h);
  EXPECT_EQ(rig.Editor.field->saturation, s);
  EXPECT_EQ(rig.Changes.Count(), 0);  // SetColor posts nothing
}

// The field alone, at (10, 20) of its window; presses and moves with the
// left button held unless said otherwise.
struct FieldRig {
  FieldRig() : Window(World.MakeWindow("F", 400, 300)), Field(*new YColorField(&Window, YString("field"))) {
    GuiTest::Place(Field, 10, 20, 312, 256);
  }
  ~FieldRig() { RunQueue(); }
  int32_t Send(int32_t type, int32_t x, int32_t y, bool held = true) {
    Field.Set(YControl::Flag::LeftPressed, held);
    YControlEvent event = GuiTest::World::Mouse(Window, type, 10 + x, 20 + y, held ? YControlEvent::LeftButton : 0);
    return Field.OnEvent(&event);
  }
  GuiTest::World World;
  YControl& Window;
  YColorField& Field;
};

TEST(YColorFieldTest, PressesPickTheSquareUpTo263AndTheStripBeyond) {
  struct Case {
    int32_t X, Y;
    int32_t Hue, Saturation, Value;  // mode 0: strip hue, square x saturation, y value
  } cases[] = {
      {0, 0, 0, 0, 255},        {100, 155, 0, 100, 100}, {255, 255, 0, 255, 0},
      {256, 10, 0, 255, 245},   {263, 10, 0, 255, 245},  // the gap picks the right column
      {264, 55, 200, 128, 128}, {290, 0, 255, 128, 128},
  };
  for (const Case& c : cases) {
    FieldRig rig;
    Counter changes(rig.Field.onChange);
    EXPECT_EQ(rig.Send(YControlEvent::LeftButtonDown, c.X, c.Y), 1);
    EXPECT_EQ(rig.Field.hue, c.Hue) << c.X << "," << c.Y;
    EXPECT_EQ(rig.Field.saturation, c.Saturation) << c.X << "," << c.Y;
    EXPECT_EQ(rig.Field.value, c.Value) << c.X << "," << c.Y;
    RunQueue();
    EXPECT_EQ(changes.Count(), 1);
  }
}

TEST(YColorFieldTest, DragsOutsideClampAndMovesWithoutTheButtonChangeNothing) {
  FieldRig rig;
  Counter changes(rig.Field.onChange);
  rig.Send(YControlEvent::LeftButtonDown, 50, 50);
  rig.Send(YControlEvent::MouseMove, -40, 900);  // left of and below the square
  EXPECT_EQ(rig.Field.saturation, 0);
  EXPECT_EQ(rig.Field.value, 0);
  rig.Send(YControlEvent::MouseMove, 200, -30);
  EXPECT_EQ(rig.Field.saturation, 200);
  EXPECT_EQ(rig.Field.value, 255);
  rig.Send(YControlEvent::MouseMove, 2000, 100);  // far right: the strip
  EXPECT_EQ(rig.Field.hue, 155);
  EXPECT_EQ(rig.Field.saturation, 200);
  RunQueue();
  EXPECT_EQ(changes.Count(), 4);

  EXPECT_EQ(rig.Send(YControlEvent::MouseMove, 10, 10, false), 1);
  EXPECT_EQ(rig.Field.saturation, 200);
  RunQueue();
  EXPECT_EQ(changes.Count(), 4);
}

TEST(YColorFieldTest, TheBitmapsFollowTheMode) {
  FieldRig rig;
  rig.Field.hue = 85;  // green
  rig.Field.saturation = 255;
  rig.Field.value = 255;
  rig.Field.FillStrip();
  rig.Field.FillField();
  // Mode 0: the strip is the hue circle (top 255), the square the hue's
  // saturation across and value down.
  EXPECT_EQ(rig.Field.strip.GetPixel(0, 255).GetValue(), Hsv(0, 255, 255));
  EXPECT_EQ(rig.Field.strip.GetPixel(23, 0).GetValue(), Hsv(255, 255, 255));
  EXPECT_EQ(rig.Field.square.GetPixel(255, 0).GetValue(), Hsv(85, 255, 255));
  EXPECT_EQ(rig.Field.square.GetPixel(0, 0).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(rig.Field.square.GetPixel(100, 255).GetValue(), 0xFF000000u);
  rig.Field.mode = 2;  // strip value, square hue across and saturation down
  rig.Field.FillStrip();
  rig.Field.FillField();
  EXPECT_EQ(rig.Field.strip.GetPixel(5, 255).GetValue(), 0xFF000000u);
  EXPECT_EQ(rig.Field.strip.GetPixel(5, 0).GetValue(), Hsv(85, 255, 255));
  EXPECT_EQ(rig.Field.square.GetPixel(0, 0).GetValue(), Hsv(0, 255, 255));
  EXPECT_EQ(rig.Field.square.GetPixel(170, 0).GetValue(), Hsv(170, 255, 255));
  EXPECT_EQ(rig.Field.square.GetPixel(0, 255).GetValue(), 0xFFFFFFFFu);
}

TEST(YColorEditorTest, TheHexFieldReadsSixOrEightDigitsAndRewritesIt) {
  struct Case {
    const char* Typed;
    uint32_t Color;
  } cases[] = {
      {"FF0000", 0xFFFF0000u},
      {"FF000080", 0x80FF0000u},
      {"12G?", 0xFF000012u},  // digits up to the first other character; not eight long
      {"ff8000", 0xFFFF8000u},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.TypeHex(c.Typed);
    EXPECT_EQ(Hex(rig.Editor.GetColor()), Hex(c.Color)) << c.Typed;
    EXPECT_EQ(rig.HexText(), Hex(c.Color << 8 | c.Color >> 24)) << c.Typed;  // RRGGBBAA
    EXPECT_EQ(rig.Editor.currentBox->GetColor().GetValue(), c.Color);
    RunQueue();
    EXPECT_EQ(rig.Changes.Count(), 1);
  }
}

TEST(YColorEditorTest, AHexTextWithoutDigitsChangesNothing) {
  Rig rig;
  rig.Editor.SetColor(0xFF336699u, true, true);
  for (const char* typed : {"", "xyz", " FF0000", "#FF0000"}) {
    rig.TypeHex(typed);
    EXPECT_EQ(Hex(rig.Editor.GetColor()), "FF336699") << typed;
  }
  RunQueue();
  EXPECT_EQ(rig.Changes.Count(), 0);
}

// What glibc's jrand48 draws from the state: the low byte of four draws and
// the state after them.
std::vector<uint64_t> Jrand48(uint64_t state) {
  std::vector<uint64_t> values = Jrand48Draws(state, 4);
  for (size_t i = 0; i + 1 < values.size(); ++i) values[i] &= 0xFF;
  return values;
}

TEST(YColorEditorTest, RandomColoursTakeFourStepsOfTheSharedStateAsJrand48) {
  for (uint64_t seed : {uint64_t(1), uint64_t(0x123456789ABCull), uint64_t(0xFFFFFFFFFFFFull)}) {
    const std::vector<uint64_t> drawn = Jrand48(seed);
    ASSERT_EQ(drawn.size(), 5u) << seed;
    {
      Rig rig;
      rig.Editor.SetColor(0x40102030u, true, false);
      YRandom::SetState(seed);
      rig.Editor.OnRandom(nullptr);
      EXPECT_EQ(YRandom::GetState(), drawn[4]);
      // The first draw is dropped; blue, green, red; alpha kept.
      const uint32_t expected = 0x40000000u | uint32_t(drawn[3]) << 16 | uint32_t(drawn[2]) << 8 | uint32_t(drawn[1]);
      EXPECT_EQ(Hex(rig.Editor.GetColor()), Hex(expected)) << seed;
      RunQueue();
      EXPECT_EQ(rig.Changes.Count(), 1);
    }
    {
      Rig rig;
      YRandom::SetState(seed);
      rig.Editor.OnRandomWithAlpha(nullptr);
      EXPECT_EQ(YRandom::GetState(), drawn[4]);
      const uint32_t expected = uint32_t(drawn[0]) << 24 | uint32_t(drawn[3]) << 16 | uint32_t(drawn[2]) << 8 |
                                uint32_t(drawn[1]);
      EXPECT_EQ(Hex(rig.Editor.GetColor()), Hex(expected)) << seed;
    }
  }
}

TEST(YColorEditorTest, AModeChangeOnlyRepaintsTheField) {
  Rig rig;
  rig.Editor.SetColor(0xC0336699u, true, false);
  RunQueue();
  rig.Changes.Senders.clear();
  const YColor before = rig.Editor.field->square.GetPixel(10, 10);
  YCheckBox* valueBox = rig.Editor.modeGroup.members[2];
  valueBox->Toggle();
  RunQueue();
  EXPECT_EQ(rig.Editor.modeGroup.selected, valueBox);
  EXPECT_EQ(rig.Editor.field->mode, 2);
  EXPECT_NE(rig.Editor.field->square.GetPixel(10, 10), before);
  EXPECT_EQ(Hex(rig.Editor.GetColor()), "C0336699");
  EXPECT_EQ(Hex(rig.Editor.GetRgbaColor()), "C0336699");
  EXPECT_EQ(rig.Changes.Count(), 0);
}

TEST(YColorEditorTest, SlidersAndTheFieldMakeTheColour) {
  Rig rig;
  rig.Editor.SetColor(0xFF000000u, true, true);
  rig.Editor.values[Component::Red].SetNumber(0x12);
  rig.Editor.values[Component::Alpha].SetNumber(0x34);
  rig.Editor.OnRgbaChanged(nullptr);
  EXPECT_EQ(Hex(rig.Editor.GetColor()), "34120000");
  rig.Editor.values[Component::Hue].SetNumber(85);
  rig.Editor.values[Component::Saturation].SetNumber(255);
  rig.Editor.values[Component::Value].SetNumber(255);
  rig.Editor.OnHsvChanged(nullptr);
  EXPECT_EQ(Hex(rig.Editor.GetColor()), Hex(0x34000000u | (Hsv(85, 255, 255) & 0xFFFFFFu)));
  rig.Editor.field->hue = 170;
  rig.Editor.OnFieldChanged(nullptr);
  EXPECT_EQ(Hex(rig.Editor.GetColor()), Hex(0x34000000u | (Hsv(170, 255, 255) & 0xFFFFFFu)));
  EXPECT_EQ(rig.Number(Component::Hue), 170);
  EXPECT_EQ(rig.Editor.previousBox->GetColor().GetValue(), 0xFF000000u);
  RunQueue();
  EXPECT_EQ(rig.Changes.Count(), 3);
}

TEST(YColorEditorTest, APresetChangesTheCurrentBoxAndThePreviousBoxBringsItBack) {
  Rig rig;
  rig.Editor.SetColor(0xFF102030u, true, true);
  YXmlNode preset{YString("preset")};
  preset.SetAttribute(YHashedName(YString("value")), YVariant(YString("FF000080")));
  EXPECT_TRUE(rig.Editor.presets.ApplyPreset(preset, nullptr));
  EXPECT_EQ(Hex(rig.Editor.GetColor()), "80FF0000");
  EXPECT_EQ(rig.Editor.currentBox->GetColor().GetValue(), 0x80FF0000u);
  EXPECT_EQ(rig.Editor.previousBox->GetColor().GetValue(), 0xFF102030u);
  RunQueue();
  EXPECT_EQ(rig.Changes.Count(), 1);  // through the manager's loaded event

  // A value without digits is refused and changes nothing.
  preset.SetAttribute(YHashedName(YString("value")), YVariant(YString("none")));
  EXPECT_FALSE(rig.Editor.LoadPreset(preset, nullptr));
  EXPECT_EQ(Hex(rig.Editor.GetColor()), "80FF0000");

  rig.Editor.OnPreviousClicked(nullptr);
  EXPECT_EQ(Hex(rig.Editor.GetColor()), "FF102030");
  YXmlNode saved{YString("preset")};
  EXPECT_TRUE(rig.Editor.SavePreset(saved, 0, nullptr, true, YString()));
  EXPECT_EQ(saved.GetAttributeText(YHashedName(YString("value")), YString()), YString("102030FF"));
}

TEST(YColorEditorTest, APresetCaptionIsItsColour) {
  Rig rig;
  YXmlNode preset{YString("preset")};
  preset.SetAttribute(YHashedName(YString("value")), YVariant(YString("00FF0080")));
  YCaptionRef caption(YString("kept"), 0);
  EXPECT_TRUE(rig.Editor.GetPresetCaption(preset, caption));
  const YCaption* made = caption.Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Text, YString("kept"));
  auto* held = dynamic_cast<YCaptionBitmap*>(made->GetAttachment());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(made->GetAttachmentOwnership(), YCaption::AttachmentOwned);
  EXPECT_EQ(held->Bitmap.GetWidth(), 48);
  EXPECT_EQ(held->Bitmap.GetHeight(), 24);
  EXPECT_EQ(held->Bitmap.GetPixel(47, 23).GetValue(), 0x8000FF00u);
}

TEST(YColorEditorTest, ThePaletteHasNineGreysAndEightyHues) {
  Rig rig;
  std::vector<uint32_t> swatches;
  for (YControl* child : rig.Editor.children) {
    if (auto* swatch = dynamic_cast<YColorSwatchButton*>(child)) swatches.push_back(swatch->GetColor());
  }
  ASSERT_EQ(swatches.size(), 89u);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(swatches[i], uint32_t(i * 255 / 8) * 0x010101u + 0xFF000000u) << i;
  YColor first{0, 0, 0, 255};
  HsvToRgb(first, 25, 255, 255);
  EXPECT_EQ(swatches[10], first.GetValue());
  YColor last{0, 0, 0, 255};
  HsvToRgb(last, 229, 127, 63);
  EXPECT_EQ(swatches[88], last.GetValue());

  auto* swatch = dynamic_cast<YColorSwatchButton*>(rig.Editor.children[20]);
  ASSERT_NE(swatch, nullptr);
  YButtonClickArgs click{nullptr, swatch, swatch, YPoint{}, false};
  rig.Editor.OnSwatchClicked(&click);
  EXPECT_EQ(rig.Editor.GetColor(), swatch->GetColor());
}

TEST(YColorEditorTest, TheCommandsAreAttached) {
  Rig rig;
  std::vector<std::string> names;
  for (YControlAttachment* attachment : rig.Editor.attachments) {
    if (auto* command = dynamic_cast<YMenuCommand*>(attachment)) {
      names.push_back(Narrow(command->name));
    }
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "Random"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "RandomizeWithAlpha"), names.end());
}

TEST(YColorEditorTest, TheDescriptionNamesTheEditorAndItsColour) {
  ColorTest::CaptionStyle style;
  GuiTest::World world;
  YControl& window = world.MakeWindow("D");
  window.style = &style;
  RegisterColorEditorMakers();
  YXmlNode node;
  LoadXmlTextFromString(node, YString(R"(<d><coloreditor name="picked" color="11223344"/>)"
                                      R"(<colorselectbutton name="button" color="55667788"/></d>)"));
  CreateDescriptionElements(&window, node, false);
  YColorEditor* editor = nullptr;
  YColorSwatchButton* button = nullptr;
  for (YControl* child : window.children) {
    if (editor == nullptr) editor = dynamic_cast<YColorEditor*>(child);
    if (button == nullptr) button = dynamic_cast<YColorSwatchButton*>(child);
  }
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Hex(editor->GetColor()), "44112233");
  EXPECT_EQ(Hex(editor->GetPreviousColor()), "44112233");
  EXPECT_EQ(Hex(button->GetColor()), "88556677");
  RunQueue();
}

}  // namespace YColorEditorTest
