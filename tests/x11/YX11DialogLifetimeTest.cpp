// Dialogs open while what they stand on goes, under Xvfb (and the sanitizers
// of the test build): two plug-in instances, each a GUI module with an
// editor window, as the plug-in makes them (the services installed once an
// instance); real boxes waiting on the host's turns and the warning
// display's boxes. Closing an editor, deleting an instance and the last
// instance's uninstall (the library's unload) end each wait and let its
// caller unwind first; one instance's dialogs are its own. The host's turns
// are its timer callbacks (OnHostTimer): our own poll loop resumes no wait.

#include <memory>
#include <string>
#include <vector>

#include "X11GuiTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "gui/controls/YMessageBox.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WarningBox.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace yx11dialoglifetime_test {

class DialogLifetimeTest : public ::testing::Test {
 protected:
  struct Instance {
    std::unique_ptr<YWindowsModule> Module;
    std::unique_ptr<YControl> Editor;
    YControl* Asker = nullptr;
  };

  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    for (int32_t i = 0; i < 2; ++i) {
      Instance& instance = Instances[i];
      instance.Module = X11Test::StartModule();
      instance.Editor = std::make_unique<YControl>(instance.Module->PseudoRoot, YString("Editor"));
      instance.Editor->style = instance.Module->Style;
      instance.Editor->root = instance.Editor.get();
      X11Test::PlaceTopLevel(*instance.Editor, 100 + 350 * i, 100, 300, 200);
      instance.Asker = new YControl(instance.Editor.get(), YString("Asker"));
      GuiTest::Place(*instance.Asker, 20, 20, 100, 24);
      X11Test::ShowInPlace(*instance.Editor);
    }
    Loop = YX11Gui::GetEventLoop();
    System = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
  }
  void TearDown() override {
    for (int32_t i = 1; i >= 0; --i)
      if (Instances[i].Module) DeleteInstance(Instances[i]);
  }

  // As the plug-in closes its editor: the editor's dialogs end first.
  void CloseEditor(Instance& instance) {
    System->EndModalLoopsOf(instance.Editor.get());
    instance.Editor.reset();
    instance.Asker = nullptr;
  }
  // As the plug-in's instance goes: the editor, the module, its install.
  void DeleteInstance(Instance& instance) {
    if (instance.Editor) CloseEditor(instance);
    instance.Module.reset();
    YX11Gui::Uninstall();
  }

  // On a host's turn: asks the question in the box, with the asker given
  // (the editor's control, or the instance's desktop), and writes down the
  // answer when it comes.
  void Ask(YControl* asker, const std::string& name) {
    Loop->Post([this, asker, name] {
      Log.push_back(name + " opens");
      const bool yes = AskYesNoQuestion(asker, YCaptionRef(YString("Delete the preset?"), 24), true);
      Log.push_back(name + (yes ? " yes" : " no"));
    });
    Loop->OnHostTimer();
  }
  // The module the open warning box belongs to (none without a box).
  const YWindowsModule* WarningBoxModule() const {
    const YMessageBox* box = System->GetWarningBox()->GetOpenBox();
    return box != nullptr ? box->guiModule : nullptr;
  }

  bool Ready = false;
  Instance Instances[2];
  YX11EventLoop* Loop = nullptr;
  YX11WindowSystem* System = nullptr;
  std::vector<std::string> Log;
};

#define NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()

// Closing the older instance's editor ends its question and leaves the
// younger instance's question, asked later, open; that one ends with its
// own editor.
TEST_F(DialogLifetimeTest, ClosingAnEditorEndsItsOwnDialogsOnly) {
  NEEDS_DISPLAY();
  Ask(Instances[0].Asker, "first's");
  Ask(Instances[1].Asker, "second's");
  EXPECT_EQ(Loop->GetWaitingCount(), 2);
  CloseEditor(Instances[0]);
  EXPECT_EQ(Log, (std::vector<std::string>{"first's opens", "second's opens", "first's no"}));
  EXPECT_EQ(Loop->GetWaitingCount(), 1);
  Loop->OnHostTimer();
  EXPECT_EQ(Log.size(), 3u);
  CloseEditor(Instances[1]);
  EXPECT_EQ(Log.back(), "second's no");
  EXPECT_EQ(Loop->GetWaitingCount(), 0);
}

// An instance deleted with a question asked on its desktop (owned by no
// editor) and a warning's box open: the question ends before the module
// goes, the box goes with its desktop and opens again on the other
// instance's; the other instance's question stays open. The last
// instance's deletion uninstalls the GUI with its own question and the box
// open: both end, the warning goes to standard error and the GUI tick runs
// again.
TEST_F(DialogLifetimeTest, DeletingAnInstanceOrTheLastOneEndsItsDialogsFirst) {
  NEEDS_DISPLAY();
  Ask(Instances[0].Module->PseudoRoot, "first's");
  Ask(Instances[1].Module->PseudoRoot, "second's");
  System->GetWarningBox()->Open(YString("Could not open the preset."));
  EXPECT_EQ(WarningBoxModule(), Instances[1].Module.get());
  EXPECT_TRUE(YWindows::IsWarningBoxOpen());

  DeleteInstance(Instances[1]);
  EXPECT_EQ(Log, (std::vector<std::string>{"first's opens", "second's opens", "second's no"}));
  EXPECT_EQ(Loop->GetWaitingCount(), 1);
  EXPECT_EQ(WarningBoxModule(), nullptr);
  Loop->OnHostTimer();
  EXPECT_EQ(WarningBoxModule(), Instances[0].Module.get());
  EXPECT_TRUE(YWindows::IsWarningBoxOpen());
  EXPECT_EQ(Log.size(), 3u);

  testing::internal::CaptureStderr();
  DeleteInstance(Instances[0]);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open the preset.\n");
  EXPECT_EQ(Log.back(), "first's no");
  EXPECT_EQ(YX11Gui::GetEventLoop(), nullptr);
  EXPECT_FALSE(YWindows::IsWarningBoxOpen());
}

}  // namespace yx11dialoglifetime_test
