// The manual's hooks of the graph editors and the shape generator editor:
// the graph editor documents its items one level deeper and then fires its
// documentation event with the writer, not calling the items in mode 2; the
// "Advanced" button's document hook documents a temporary advanced settings
// window through DocumentSubWindow, and is not connected in mode 2.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnvelopeToolTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "core/YEventQueue.h"
#include "gui/YManualWriter.h"
#include "gui/controls/YButton.h"
#include "gui/editors/YAdvancedSettingsWindow.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YHarmonicsGeneratorWindow.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphEditor.h"
#include "generator/YSignalGenerator.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"

namespace YManualHooksTest {

using GuiTest::FindChild;

// Sets the GPU mode for the guard's life.
class ModeGuard {
 public:
  explicit ModeGuard(int32_t mode) : Saved(YGpuSettings::Get(YGpuSettings::Enable)) {
    YGpuSettings::Set(YGpuSettings::Enable, mode);
  }
  ~ModeGuard() { YGpuSettings::Set(YGpuSettings::Enable, Saved); }
  ModeGuard(const ModeGuard&) = delete;
  ModeGuard& operator=(const ModeGuard&) = delete;

 private:
  int32_t Saved;
};

// An item that logs the writer's depth while it documents itself.
class DocumentedGraph : public YGraph {
 public:
  DocumentedGraph(char name, std::string* log) : Name(name), Log(log) {}
  void Document(YGraphEditor* editor, YManualWriter& writer) override {
    *Log += Name + std::to_string(writer.Depth);
    Editor = editor;
  }
  char Name;
  std::string* Log;
  YGraphEditor* Editor = nullptr;
};

class DocumentationListener : public YEventReceiver {
 public:
  void On(YManualEventArgs* args) {
    *Log += "event" + std::to_string(args->Writer->Depth);
    Writer = args->Writer;
    Sender = args->Sender;
  }
  std::string* Log = nullptr;
  YManualWriter* Writer = nullptr;
  void* Sender = nullptr;
};

TEST(GraphEditorManual, ItemsOneLevelDeeperThenTheEventUnlessWindowsAreNotDocumented) {
  const struct {
    int32_t mode;
    const char* log;
  } cases[] = {
      {0, "a3b3event2"},
      {1, "a3b3event2"},
      {2, "event2"},
  };
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 300, 200);
  auto* editor = new YGraphEditor(&window, YString("display"));
  std::string log;
  DocumentedGraph a('a', &log), b('b', &log);
  editor->AddGraph(&a, false);
  editor->AddGraph(&b, true);
  DocumentationListener listener;
  listener.Log = &log;
  editor->DocumentationEvent.AddHandler(&listener, &DocumentationListener::On);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ModeGuard mode(c.mode);
    log.clear();
    YManualWriter writer;
    writer.Depth = 2;
    editor->Document(writer);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(writer.Depth, 2);
    EXPECT_EQ(listener.Writer, &writer);
    EXPECT_EQ(listener.Sender, editor);
    if (c.mode != 2) {
      EXPECT_EQ(a.Editor, editor);
    }
  }
}

// What the installed section writer was called with.
struct Section {
  YControl* Window = nullptr;
  std::string WindowName;
  bool OnScreen = false;
  bool CloseOnDeactivate = true;
  bool AutoSaveState = true;
  YManualWriter* Writer = nullptr;
  std::string Text;
  int32_t Option = -1;
  bool Visible = false;
  // For the envelope menu: the points it covers and whether it may insert.
  int32_t Covered = -1;
};
std::vector<Section> Sections;

void RecordSection(YControl& window, YManualWriter& writer, const YString& text, int32_t option) {
  Section s;
  s.Window = &window;
  s.WindowName = FileTest::Narrow(window.name);
  s.OnScreen = window.IsWindowOnScreen();
  s.CloseOnDeactivate = window.Has(YControl::Flag::CloseOnDeactivate);
  s.AutoSaveState = window.Has(YControl::Flag::AutoSaveState);
  s.Writer = &writer;
  s.Text = FileTest::Narrow(text);
  s.Option = option;
  s.Visible = window.Has(YControl::Flag::Visible);
  if (auto* menu = dynamic_cast<YEnvelopeGraphMenu*>(&window)) s.Covered = menu->CoveredCount();
  Sections.push_back(s);
}

class AdvancedHook : public EnvelopeToolTest::Fixture {
 protected:
  void SetUp() override {
    EnvelopeToolTest::Fixture::SetUp();
    Sections.clear();
    YManualWriter::SetSectionWriter(&RecordSection);
  }
  void TearDown() override {
    YManualWriter::SetSectionWriter(nullptr);
    EnvelopeToolTest::Fixture::TearDown();
  }
  // The editor is named apart from its "Generator" button.
  static YButton* Button(YSignalGeneratorEditor* editor, const char* panel, const char* name) {
    YControl* found = FindChild(panel != nullptr ? FindChild(editor, panel) : editor, name);
    if (found != nullptr && !found->children.IsEmpty() && FindChild(found->children[0], name) != nullptr)
      found = FindChild(found->children[0], name);
    return dynamic_cast<YButton*>(found);
  }
};

// The "Advanced", "Generator" and the two "edit" buttons each document a
// temporary window of their own, in every mode but 2.
TEST_F(AdvancedHook, TheButtonsDocumentATemporaryWindowUnlessWindowsAreNotDocumented) {
  struct Case {
    const char* panel;
    const char* button;
    const char* window;
    int32_t option;
  };
  const Case cases[] = {{nullptr, "Advanced", YAdvancedSettingsWindow::WindowName, 0},
                        {nullptr, "Generator", YHarmonicsGeneratorWindow::WindowName, 0},
                        {"Custom", "edit", YCustomShapeEditor::WindowName, -1},
                        {"Step", "edit", "SignalGenerator_StepSequencer", 0}};
  for (const Case& c : cases) {
    for (const int32_t mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.panel != nullptr ? c.panel : "") + " " + c.button + " mode " + std::to_string(mode));
      Sections.clear();
      ModeGuard guard(mode);
      auto* editor = new YSignalGeneratorEditor(window, YString("Editor"));
      GuiTest::Place(*editor, 0, 0, 400, 300);
      const int32_t windows = YWindows::GetWindowCount();
      YButton* button = Button(editor, c.panel, c.button);
      ASSERT_NE(button, nullptr);
      YManualWriter writer;
      YManualEventArgs args{nullptr, button, &writer};
      button->onDocument.ExecuteImmediately(args);
      YEventQueue::GetGlobal().ExecuteAll();
      if (mode == 2) {
        EXPECT_TRUE(Sections.empty());
      } else {
        ASSERT_EQ(Sections.size(), 1u);
        const Section& s = Sections[0];
        EXPECT_EQ(s.WindowName, c.window);
        EXPECT_TRUE(s.OnScreen);
        EXPECT_FALSE(s.CloseOnDeactivate);
        EXPECT_FALSE(s.AutoSaveState);
        EXPECT_EQ(s.Writer, &writer);
        EXPECT_EQ(s.Text, "");
        EXPECT_EQ(s.Option, c.option);
      }
      // The window was the hook's own: the editor's is not built, and none is left.
      EXPECT_EQ(editor->AdvancedSettingsWindow, nullptr);
      EXPECT_EQ(editor->HarmonicsGeneratorWindow, nullptr);
      EXPECT_EQ(editor->CustomShapeWindow, nullptr);
      EXPECT_EQ(editor->StepSequencerWindow, nullptr);
      EXPECT_EQ(YWindows::GetWindowCount(), windows);
      delete editor;
    }
  }
}

// The editor's own hook documents its harmonics panel, a control inside its
// window: in harmonics mode, the panel shown for its section (text "#",
// option 1) and hidden again afterwards, the generator back in normal mode,
// and the editor's window still open.
TEST_F(AdvancedHook, TheEditorDocumentsItsHarmonicsPanelInItsOpenWindow) {
  auto* editor = new YSignalGeneratorEditor(window, YString("Editor"));
  GuiTest::Place(*editor, 0, 0, 400, 300);
  ASSERT_TRUE(window->IsWindowOnScreen());
  YManualWriter writer;
  editor->WriteDocumentation(writer);
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_EQ(Sections.size(), 1u);
  const Section& s = Sections[0];
  EXPECT_EQ(s.Window, editor->HarmonicsPanel);
  EXPECT_EQ(s.WindowName, "ModeHarmonics");
  EXPECT_TRUE(s.Visible);
  EXPECT_TRUE(s.OnScreen);
  EXPECT_EQ(s.Writer, &writer);
  EXPECT_EQ(s.Text, "#");
  EXPECT_EQ(s.Option, 1);
  EXPECT_FALSE(editor->HarmonicsPanel->Has(YControl::Flag::Visible));
  EXPECT_EQ(editor->GetGenerator()->Mode, YSignalGenerator::ModeNormal);
  EXPECT_TRUE(window->IsWindowOnScreen()) << "documenting the panel closed the editor's window";
  delete editor;
}

}  // namespace YManualHooksTest

namespace YManualHooksTest {

// The envelope graph documents its menu, over the points the menu would
// cover (the selected ones, else all), as a window with option 1; reached
// through its editor, and not in mode 2.
TEST_F(AdvancedHook, TheEnvelopeGraphDocumentsItsMenu) {
  SetPoints({{0.0, 0.2}, {0.5, 0.8}, {1.0, 0.4}});
  struct Case {
    int32_t Mode;
    bool SelectOne;
    int32_t Covered;  // -1: no section
  };
  const Case cases[] = {{0, false, 3}, {1, true, 1}, {2, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    ModeGuard guard(c.Mode);
    Sections.clear();
    for (int32_t i = 0; i < envelope().GetPointCount(); ++i) {
      YEnvelopePoint& point = envelope().GetPoint(i);
      point.Flags = uint8_t(c.SelectOne && i == 1 ? point.Flags | YEnvelopePoint::Selected
                                                  : point.Flags & ~YEnvelopePoint::Selected);
    }
    const int32_t windows = YWindows::GetWindowCount();
    YManualWriter writer;
    editor->Document(writer);
    if (c.Covered < 0) {
      EXPECT_TRUE(Sections.empty());
      continue;
    }
    ASSERT_EQ(Sections.size(), 1u);
    const Section& s = Sections[0];
    EXPECT_EQ(s.WindowName, "EnvelopeMenu");
    EXPECT_TRUE(s.OnScreen);
    EXPECT_FALSE(s.CloseOnDeactivate);
    EXPECT_EQ(s.Writer, &writer);
    EXPECT_EQ(s.Option, 1);
    EXPECT_EQ(s.Covered, c.Covered);
    EXPECT_EQ(YWindows::GetWindowCount(), windows);
    EXPECT_EQ(Points().size(), 3u);
  }
}

}  // namespace YManualHooksTest
