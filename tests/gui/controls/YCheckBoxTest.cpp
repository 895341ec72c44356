// The check box: the state cycles with two and three states, normalising a
// linked byte, description keys limited to 0 and 1, groups (a click on the
// checked member, adding a checked box, members and groups that go first),
// reset with Ctrl and the reset menu, the state key, the state images, and
// the titled check box's caption.

#include "gui/controls/YCheckBox.h"

#include <gtest/gtest.h>

#include "core/YException.h"
#include "graphics/YContent.h"
#include "graphics/YContentParagraph.h"
#include "ControlTextSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YValueControl.h"
#include "gui/styles/YStyle.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YCheckBoxTest {

using ControlText::Text;
using GuiTest::World;
using Event = YControlEvent;

// Counts the change listeners' runs.
class Changes : public YEventReceiver {
 public:
  void OnChange(YEventArgs* /*args*/) { ++Count; }
  void Watch(YControl& control) { control.onChange.AddHandler(this, &Changes::OnChange); }
  int32_t Count = 0;
};

struct Fixture {
  Fixture() : Window(world.MakeWindow("W")) {}
  // A box at (10, 10 + 30 i), 80 x 20.
  YCheckBox& Make(const YLinkedValue<uint8_t>& state = YLinkedValue<uint8_t>()) {
    auto* box = new YCheckBox(&Window, Text("C"), YCaptionRef(), state);
    GuiTest::Place(*box, 10, 10 + 30 * Made++, 80, 20);
    return *box;
  }
  void Press(const YCheckBox& box) {
    const YPoint at{box.windowPosition.X + 5, box.windowPosition.Y + 5};
    World::Send(Window, World::Mouse(Window, Event::LeftButtonDown, at.X, at.Y, Event::LeftButton));
    World::Send(Window, World::Mouse(Window, Event::LeftButtonUp, at.X, at.Y));
  }

  World world;
  YControl& Window;
  int32_t Made = 0;
};

TEST(YCheckBoxTest, ClicksCycleTheStates) {
  Fixture f;
  YCheckBox& box = f.Make();
  Changes changes;
  changes.Watch(box);
  std::vector<int32_t> seen;
  box.options = YCheckBox::OptionThreeState;
  for (int32_t i = 0; i < 4; ++i) {
    f.Press(box);
    seen.push_back(box.GetState());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
  EXPECT_EQ(changes.Count, 4);
  // A two-state box in the third state (set from outside) goes to unchecked.
  box.options = 0;
  box.state.Put(YCheckBox::Grayed);
  f.Press(box);
  EXPECT_EQ(box.GetState(), YCheckBox::Unchecked);
  // Enter toggles on the key down.
  box.SetFocus();
  World::Send(f.Window, World::Key(f.Window, Event::KeyDown, 13));
  EXPECT_EQ(box.GetState(), YCheckBox::Checked);
  EXPECT_EQ(World::Send(f.Window, World::Key(f.Window, Event::KeyUp, 13)), 1);
}

TEST(YCheckBoxTest, ALinkedByteIsNormalisedAndShared) {
  struct Case {
    uint8_t Stored;
    uint8_t Normalised;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {127, 2}, {128, 1}, {255, 1}};
  for (const Case& c : cases) {
    Fixture f;
    uint8_t setting = c.Stored;
    YCheckBox& box = f.Make(YLinkedValue<uint8_t>::Outside(&setting));
    EXPECT_EQ(setting, c.Normalised) << int(c.Stored);
    EXPECT_EQ(box.defaultState, c.Normalised) << int(c.Stored);
  }
  Fixture f;
  uint8_t setting = 0;
  YCheckBox& box = f.Make(YLinkedValue<uint8_t>::Outside(&setting));
  f.Press(box);
  EXPECT_EQ(setting, 1);
  // A value given in the box's own storage.
  YCheckBox& own = f.Make(YLinkedValue<uint8_t>(uint8_t(1)));
  EXPECT_EQ(own.GetState(), 1);
  EXPECT_FALSE(own.state.IsOutside());
}

TEST(YCheckBoxTest, DescriptionKeysGiveOnlyZeroOrOne) {
  struct Case {
    const char* Xml;
    int32_t State;
    int32_t Default;
    uint8_t Options;
  };
  const Case cases[] = {
      {"<checkbox check=\"2\" default=\"2\"/>", 1, 1, 0},
      {"<checkbox check=\"0\" default=\"0\"/>", 0, 0, 0},
      {"<checkbox threestate=\"1\" radiobutton=\"1\"/>", 0, 0, 3},
  };
  for (const Case& c : cases) {
    Fixture f;
    YCheckBox& box = f.Make();
    YXmlNode node;
    LoadXmlTextFromString(node, Text(c.Xml));
    box.LoadDescription(node);
    EXPECT_EQ(box.GetState(), c.State) << c.Xml;
    EXPECT_EQ(box.defaultState, c.Default) << c.Xml;
    EXPECT_EQ(box.options, c.Options) << c.Xml;
  }
}

TEST(YCheckBoxTest, Groups) {
  Fixture f;
  YCheckBoxGroup group;
  YCheckBox& a = f.Make(YLinkedValue<uint8_t>(uint8_t(1)));
  YCheckBox& b = f.Make();
  YCheckBox& c = f.Make(YLinkedValue<uint8_t>(uint8_t(1)));
  group.Add(&a);
  group.Add(&b);
  // A checked box joining a group with a selected member is unchecked.
  group.Add(&c);
  EXPECT_EQ(c.GetState(), 0);
  EXPECT_EQ(group.selected, &a);
  EXPECT_TRUE(b.IsRadioButton());
  f.Press(b);
  EXPECT_EQ(a.GetState(), 0);
  EXPECT_EQ(b.GetState(), 1);
  EXPECT_EQ(group.selected, &b);
  // The checked member stays checked and its listeners run.
  Changes changes;
  changes.Watch(b);
  f.Press(b);
  EXPECT_EQ(b.GetState(), 1);
  EXPECT_EQ(changes.Count, 1);
  // A member that goes leaves the group.
  delete &c;
  EXPECT_EQ(group.members.GetCount(), 2);
}

TEST(YCheckBoxTest, AGroupThatGoesFirstLeavesNoPointerBehind) {
  Fixture f;
  YCheckBox& box = f.Make();
  {
    YCheckBoxGroup group;
    group.Add(&box);
  }
  EXPECT_EQ(box.group, nullptr);
  f.Press(box);
  EXPECT_EQ(box.GetState(), 1);
}

TEST(YCheckBoxTest, ResetWithCtrlOrThroughTheMenu) {
  Fixture f;
  YCheckBox& box = f.Make();
  Changes changes;
  changes.Watch(box);
  // The default already in place: nothing, no listeners, not handled.
  Event ctrl = World::Mouse(f.Window, Event::RightButtonUp, 15, 15, Event::ControlKey);
  EXPECT_FALSE(box.ResetToDefault(&ctrl));
  EXPECT_EQ(changes.Count, 0);
  box.state.Put(1);
  EXPECT_TRUE(box.ResetToDefault(&ctrl));
  EXPECT_EQ(box.GetState(), 0);
  EXPECT_EQ(changes.Count, 1);

  // A plain right click opens the menu; "Help" only with a help text.
  std::vector<int32_t> offered;
  int32_t answer = YValueControl::CommandDefault;
  YValueControl::RunMenu = [&](YControl& parent, const std::vector<YValueControl::MenuEntry>& entries) {
    EXPECT_EQ(&parent, &box);
    offered.clear();
    for (const auto& entry : entries) offered.push_back(entry.Command);
    return answer;
  };
  box.state.Put(1);
  Event plain = World::Mouse(f.Window, Event::RightButtonUp, 15, 15);
  EXPECT_TRUE(box.ResetToDefault(&plain));
  EXPECT_EQ(box.GetState(), 0);
  EXPECT_EQ(offered, (std::vector<int32_t>{1}));
  box.helpText = Text("Some help");
  answer = YValueControl::CommandHelp;
  EXPECT_TRUE(box.ResetToDefault(&plain));
  EXPECT_EQ(offered, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(f.world.Module->Helped, (std::vector<YControl*>{&box}));
  answer = 0;
  EXPECT_FALSE(box.ResetToDefault(&plain));
  YValueControl::RunMenu = nullptr;
}

TEST(YCheckBoxTest, TheStateKey) {
  Fixture f;
  YCheckBox& box = f.Make(YLinkedValue<uint8_t>(uint8_t(1)));
  box.state.Put(2);
  YXmlNode state;
  EXPECT_TRUE(box.SaveState(state));
  ASSERT_TRUE(state.HasAttribute(YHashedName(Text("check"))));
  EXPECT_EQ(state.GetAttribute().GetInt(), 2);
  box.state.Put(0);
  box.LoadState(state);
  EXPECT_EQ(box.GetState(), 2);
  // Without "check" the default comes back.
  box.LoadState(YXmlNode());
  EXPECT_EQ(box.GetState(), 1);
  box.state.Put(0);
  box.ResetState();
  EXPECT_EQ(box.GetState(), 1);
}

TEST(YCheckBoxTest, StateImages) {
  Fixture f;
  YCheckBox& box = f.Make();
  for (int32_t state : {0, 1, 2}) EXPECT_EQ(box.GetStateImage(state), nullptr) << state;
  box.SetStateImage(2, YCaptionRef(Text("?"), 24));
  ASSERT_NE(box.GetStateImage(2), nullptr);
  EXPECT_EQ(box.GetStateImage(2), box.GetCheckStateImage(2));
  try {
    box.GetStateImage(3);
    FAIL() << "no exception";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetMessage(), Text("Invalid checkbox state to get image to."));
  }
  EXPECT_EQ(box.GetCheckStateImage(3), nullptr);
}

// The caption's content as text: each paragraph's runs joined, paragraphs
// parted by '/'.
std::string ContentText(const YCheckBox& box) {
  const YCaption* shown = box.caption.Get();
  if (shown == nullptr || shown->Content == nullptr) return "(none)";
  std::string text;
  for (int32_t i = 0; i < shown->Content->GetCount(); ++i) {
    if (i > 0) text += '/';
    const auto* paragraph = dynamic_cast<const YContentParagraph*>(shown->Content->GetChild(i));
    if (paragraph == nullptr) continue;
    for (int32_t r = 0; r < paragraph->GetRunCount(); ++r) {
      const YString& run = paragraph->GetRun(r).Text;
      for (int32_t k = 0; k < run.GetLength(); ++k) text += char(run[k]);
    }
  }
  return text;
}

TEST(YCheckBoxTest, TitledCheckBoxes) {
  Fixture f;
  YTitledCheckBox markup(&f.Window, Text("T"), Text("Lock<i>ed</i>"), Text("Keeps <b>points</b>"), nullptr);
  YTitledCheckBox plain(&f.Window, Text("P"), Text("Lock<i>ed</i>"), Text("a < b & c"), nullptr,
                        YTitledCheckBox::Texts::Plain);
  EXPECT_EQ(markup.caption.Get()->BlockAlignment, YCaption::BlockLeft);
  EXPECT_EQ(markup.styleFlags & YStyle::StyleFlagUpperCase, 0);
  // The program's own texts are markup; outside texts are shown as typed.
  EXPECT_EQ(ContentText(markup), "Locked/Keeps points");
  EXPECT_EQ(ContentText(plain), "Lock<i>ed</i>/a < b & c");
}

}  // namespace YCheckBoxTest
