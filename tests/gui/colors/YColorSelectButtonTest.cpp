// The colour select button's window: it opens with the button's colour in
// both boxes, the button follows random colours and presets live, "Cancel"
// (and the system's close) puts the starting colour back with a final change
// event, "Ok" keeps the chosen one, "Ok" without a change repaints nothing,
// and the previous box brings the opening colour back.

#include "gui/colors/YColorSelectButton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ColorTestSupport.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "gui/GuiTestSupport.h"
#include "gui/colors/YColorEditor.h"
#include "gui/controls/YModalScript.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YColorSelectButtonTest {

using ColorTest::Counter;
using ColorTest::RunQueue;

constexpr uint32_t Start = 0xFF204060u;

// The button, counting its repaint requests.
class CountingButton : public YColorSelectButton {
 public:
  using YColorSelectButton::YColorSelectButton;
  void Invalidate(const YRect* rect = nullptr) override {
    ++Repaints;
    YColorSelectButton::Invalidate(rect);
  }
  int32_t Repaints = 0;
};

struct Rig {
  Rig()
      : Window(StyledWindow(World, Style)),
        Button(*new CountingButton(&Window, YString("pick"), YValueLink<uint32_t>::Outside(&Color))),
        Changes(Button.onChange) {
    GuiTest::Place(Button, 10, 10, 40, 20);
    Button.Set(YControl::Flag::Visible);
  }
  ~Rig() { RunQueue(); }
  // Clicks the button; the answer acts on the window's editor.
  void Click(YModalScript::Answer answer, int32_t resultIfOpen = 2) {
    YModalScript script;
    script.Then(std::move(answer), resultIfOpen);
    Button.Click(nullptr);
    EXPECT_EQ(script.GetAnswered(), 1);
    RunQueue();
  }
  static YColorEditor& EditorOf(YControl& window) { return dynamic_cast<YColorEditor&>(window); }

  static YControl& StyledWindow(GuiTest::World& world, YStyleBase& style) {
    YControl& window = world.MakeWindow("W");
    window.style = &style;
    return window;
  }

  uint32_t Color = Start;
  ColorTest::CaptionStyle Style;
  GuiTest::World World;
  YControl& Window;
  CountingButton& Button;
  Counter Changes;
};

TEST(YColorSelectButtonTest, CancelAfterLiveChangesRestoresTheStartingColour) {
  for (const char* close : {"Cancel", ""}) {
    Rig rig;
    std::vector<uint32_t> followed;
    rig.Click([&](YControl& window) {
      YColorEditor& editor = Rig::EditorOf(window);
      EXPECT_EQ(std::string("Select a color"), std::string(YColorSelectButton::WindowTitle));
      EXPECT_EQ(editor.GetColor(), Start);
      EXPECT_EQ(editor.GetPreviousColor(), Start);
      YRandom::SetState(99);
      editor.OnRandom(nullptr);
      RunQueue();
      followed.push_back(rig.Color);
      editor.SetColor(0x80112233u, true, false);
      editor.PostControlChange();
      RunQueue();
      followed.push_back(rig.Color);
      if (*close != 0) {
        EXPECT_TRUE(YModalScript::ClickButton(window, close));
      } else {
        window.CancelWindow();
      }
    });
    ASSERT_EQ(followed.size(), 2u);
    EXPECT_NE(followed[0], Start);
    EXPECT_EQ(followed[0] & 0xFF000000u, Start & 0xFF000000u);  // Random keeps alpha
    EXPECT_EQ(followed[1], 0x80112233u);
    EXPECT_EQ(rig.Color, Start) << close;
    // The click, two live changes and the final one; the last carries the start.
    EXPECT_EQ(rig.Changes.Count(), 4) << close;
    EXPECT_EQ(rig.Changes.Senders.back(), static_cast<void*>(static_cast<YControl*>(&rig.Button)));
  }
}

TEST(YColorSelectButtonTest, OkKeepsTheChosenColour) {
  Rig rig;
  rig.Click([&](YControl& window) {
    YColorEditor& editor = Rig::EditorOf(window);
    editor.SetColor(0xFF00FF00u, true, false);
    EXPECT_TRUE(YModalScript::ClickButton(window, "Ok"));
  });
  EXPECT_EQ(rig.Color, 0xFF00FF00u);
  EXPECT_EQ(rig.Button.Repaints, 1);
}

TEST(YColorSelectButtonTest, OkWithoutAChangeRepaintsNothingButTellsTheListeners) {
  Rig rig;
  rig.Click([&](YControl& window) { EXPECT_TRUE(YModalScript::ClickButton(window, "Ok")); });
  EXPECT_EQ(rig.Color, Start);
  EXPECT_EQ(rig.Button.Repaints, 0);
  EXPECT_EQ(rig.Changes.Count(), 2);  // the click and the close
}

TEST(YColorSelectButtonTest, PresetsActLiveAndThePreviousBoxBringsTheOpeningColourBack) {
  Rig rig;
  uint32_t live = 0;
  rig.Click([&](YControl& window) {
    YColorEditor& editor = Rig::EditorOf(window);
    YXmlNode preset{YString("preset")};
    preset.SetAttribute(YHashedName(YString("value")), YVariant(YString("0000FFFF")));
    EXPECT_TRUE(editor.presets.ApplyPreset(preset, nullptr));
    RunQueue();
    live = rig.Color;
    EXPECT_EQ(editor.GetPreviousColor(), Start);
    editor.OnPreviousClicked(nullptr);
    RunQueue();
    EXPECT_TRUE(YModalScript::ClickButton(window, "Ok"));
  });
  EXPECT_EQ(live, 0xFF0000FFu);
  EXPECT_EQ(rig.Color, Start);
}

}  // namespace YColorSelectButtonTest
