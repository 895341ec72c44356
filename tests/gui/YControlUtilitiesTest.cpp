// Change notification, name paths, child order, the sorted name set, closing
// a window with its owned windows and the collapse toggle.

#include <gtest/gtest.h>

#include "XmlAttributes.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "gui/GuiTestSupport.h"
#include "gui/YSortedNameSet.h"

namespace YControlUtilitiesTest {

using GuiTest::Log;
using GuiTest::LoggingControl;
using GuiTest::World;
using Flag = YControl::Flag;

// Handlers of a change event: one counts, one raises.
class ChangeListener : public YEventReceiver {
 public:
  void OnChange(YEventArgs* args) {
    ++Count;
    Sender = args->Sender;
  }
  void Raise(YEventArgs* /*args*/) { ThrowException(YFormat::FromLiteral("refused")); }
  int32_t Count = 0;
  void* Sender = nullptr;
};

TEST(YControlUtilitiesTest, ExecuteOnChangeRunsAtOnceAndPostControlChangeOnTheNextTurn) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  EXPECT_FALSE(window.ExecuteOnChange());
  EXPECT_FALSE(window.PostControlChange());
  ChangeListener listener;
  window.onChange.AddHandler(&listener, &ChangeListener::OnChange);
  EXPECT_TRUE(window.ExecuteOnChange());
  EXPECT_EQ(listener.Count, 1);
  EXPECT_EQ(listener.Sender, &window);
  EXPECT_TRUE(window.PostControlChange());
  EXPECT_EQ(listener.Count, 1);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(listener.Count, 2);
  // A handler that raises does not stop the others, nor leave the call.
  window.onChange.AddHandler(&listener, &ChangeListener::Raise);
  EXPECT_TRUE(window.ExecuteOnChange());
  EXPECT_EQ(listener.Count, 3);
}

TEST(YControlUtilitiesTest, GetNamePathJoinsCutNamesFromTheTopNamedAncestor) {
  World world;
  LoggingControl& editor = world.MakeWindow("Editor");
  LoggingControl& unnamed = world.MakeChild(editor, "", 0, 0, 10, 10);
  LoggingControl& main = world.MakeChild(unnamed, "Main", 0, 0, 10, 10);
  LoggingControl& gain = world.MakeChild(main, "Gain", 0, 0, 10, 10);
  YControl lonely(world.PseudoRoot.get(), YString("Lonely"));
  const struct {
    const YControl* control;
    int32_t characters;
    const char* path;
  } cases[] = {{&gain, 3, "Edi_Mai_Gai"},
               {&gain, 100, "Editor_Main_Gain"},
               {&main, 2, "Ed_Ma"},
               {&lonely, 4, "Lone"},
               {&unnamed, 3, "Edi"}};
  for (const auto& c : cases) EXPECT_EQ(NarrowAscii(c.control->GetNamePath(c.characters)), c.path);
}

TEST(YControlUtilitiesTest, SortChildrenIsStableBySignedIndex) {
  const struct {
    std::vector<int8_t> indexes;
    std::string order;
  } cases[] = {{{2, 0, 2, 1}, "BDAC"}, {{2, 0, -1, 0}, "CBDA"}, {{0}, "A"}, {{-128, 127, 0}, "ACB"}};
  for (const auto& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    const char* names[] = {"A", "B", "C", "D"};
    for (size_t i = 0; i < c.indexes.size(); ++i)
      world.MakeChild(window, names[i], 0, 0, 1, 1).sortIndex = c.indexes[i];
    window.SortChildren();
    std::string order;
    for (YControl* child : window.children) order += NarrowAscii(child->name);
    EXPECT_EQ(order, c.order);
  }
}

TEST(YControlUtilitiesTest, TheSortedNameSetKeepsOneEntryRegardlessOfCaseAndAccents) {
  YSortedNameSet names;
  EXPECT_FALSE(names.Insert(YString("gain")));
  EXPECT_TRUE(names.Insert(YString("Gain")));
  EXPECT_FALSE(names.Insert(YString("Attack")));
  EXPECT_FALSE(names.Insert(YString("Gains")));
  EXPECT_TRUE(names.Insert(YString::FromCString("G\xE0IN")));
  ASSERT_EQ(names.GetCount(), 3);
  EXPECT_EQ(NarrowAscii(names[0]), "Attack");
  EXPECT_EQ(NarrowAscii(names[1]), "gain");
  EXPECT_EQ(NarrowAscii(names[2]), "Gains");
}

TEST(YControlUtilitiesTest, CloseWindowTreeClosesOwnedWindowsFirst) {
  World world;
  LoggingControl& owner = world.MakeWindow("O");
  LoggingControl& owned = world.MakeWindow("D", 100, 100);
  LoggingControl& hidden = world.MakeWindow("H", 100, 100);
  hidden.Clear(Flag::Visible);
  for (LoggingControl* window : {&owned, &hidden}) {
    window->owner = &owner;
    owner.ownedWindows.Add(window);
  }
  world.Shared.clear();
  owner.CloseWindowTree();
  Log closing;
  for (const std::string& entry : world.Events()) {
    if (entry.find("Close") != std::string::npos) closing.push_back(entry);
  }
  // The owner's own closing tells its owned windows again; the hidden window
  // gets nothing of its own.
  EXPECT_EQ(closing, (Log{"D OnCloseWindow", "D OnWindowClosed", "O OnCloseWindow", "D OnCloseWindow",
                          "H OnCloseWindow", "O OnWindowClosed"}));
  EXPECT_FALSE(world.System.IsWindowVisible(&owner));
  EXPECT_FALSE(world.System.IsWindowVisible(&owned));
  owner.ownedWindows.Clear();
  owned.owner = hidden.owner = nullptr;
  // A window that is not visible, closed alone, gets neither.
  world.Shared.clear();
  hidden.CloseWindowTree();
  EXPECT_EQ(world.Events(), Log{});
}

TEST(YControlUtilitiesTest, ClosingTheLastVisibleWindowQuitsTheLoopWhenAsked) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  YWindows::RegisterWindow(&window);
  YWindows::SetQuitWithLastWindow(true);
  window.CloseWindowTree();
  YWindows::SetQuitWithLastWindow(false);
  EXPECT_EQ(world.System.CallsOf("QuitMessageLoop").size(), 1u);
}

TEST(YControlUtilitiesTest, ToggleCollapsedTwiceReturnsAndNotifiesTwice) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 100, 50);
  world.Shared.clear();
  panel.ToggleCollapsed();
  EXPECT_TRUE(panel.IsCollapsed());
  panel.ToggleCollapsed();
  EXPECT_FALSE(panel.IsCollapsed());
  EXPECT_EQ(world.Events(), (Log{"P NotifyChange", "P NotifyChange"}));
}

TEST(YControlUtilitiesTest, CaptionActionsNeedANativeWindowAndTheirFlags) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  window.ToggleMaximizeFromCaption();
  EXPECT_TRUE(window.IsMaximized());
  window.ToggleMaximizeFromCaption();
  EXPECT_FALSE(window.IsMaximized());
  window.Clear(Flag::ResizableX);
  EXPECT_FALSE(window.CanMaximize(true));
  EXPECT_TRUE(window.CanMaximize(false));
  window.Clear(Flag::ResizableY);
  window.MaximizeFromCaption();
  EXPECT_FALSE(window.IsMaximized());
  // A hosted window is never minimised from its caption.
  window.Set(Flag::Hosted);
  window.MinimizeFromCaption();
  EXPECT_TRUE(world.System.CallsOf("MinimizeWindow").empty());
  window.Clear(Flag::Hosted);
  window.MinimizeFromCaption();
  EXPECT_EQ(world.System.CallsOf("MinimizeWindow").size(), 1u);
}

}  // namespace YControlUtilitiesTest
