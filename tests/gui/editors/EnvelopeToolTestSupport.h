#pragma once
// The envelope tools' tests: a private folder (HOME and the XDG folders point
// into it), a window of the recording window system with an editor over an
// envelope graph, the graph's menu, scripted answers for the file windows
// and message boxes, and the output of outside programs (Python, sox).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/YEventQueue.h"
#include "envelope/YEnvelope.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/EnvelopeTestSupport.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "XmlAttributes.h"
#include "system/FileTestSupport.h"

namespace EnvelopeToolTest {

// The standard output of a shell command, trailing newlines removed.
inline std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  ::pclose(pipe);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The frame style whose caption bar takes the windows' commands and shows
// nothing.
class ToolStyle : public GuiTest::FrameStyle {
 public:
  void UpdateCaptionBar(YControl* /*control*/) override {}
};

class Fixture : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTest::FileTestFixture::SetUp();
    window = &world.MakeWindow("W", 400, 300);
    window->style = &style;
    editor = MakeEnvelopeEditor(*window, graph);
  }
  void TearDown() override {
    menu.reset();
    YEventQueue::GetGlobal().ExecuteAll();
    FileTest::FileTestFixture::TearDown();
  }

  YEnvelope& envelope() { return *graph.GetEnvelope(); }
  // The envelope's points in place of its points (default settings).
  void SetPoints(const std::vector<std::pair<double, double>>& points) {
    YEnvelope& e = envelope();
    while (e.GetPointCount() > 0) e.RemovePoint(0, false, false);
    for (const auto& [x, y] : points) e.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
    e.Validate();
  }
  std::vector<std::pair<double, double>> Points() {
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < envelope().GetPointCount(); ++i)
      out.emplace_back(envelope().GetPoint(i).x, envelope().GetPoint(i).y);
    return out;
  }
  YEnvelopeGraphMenu& Menu() {
    covered.Clear();
    menu = std::make_unique<YEnvelopeGraphMenu>(editor, &graph, YPoint{150, 60}, &covered, true);
    return *menu;
  }

  // Makes the window's state folder, once.
  static void StateFolder(YControl& window) {
    const std::string path = NarrowAscii(window.GetWindowStateFileName());
    std::filesystem::create_directories(path.substr(0, path.rfind('/')));
  }
  // An answer for a file selection window: the file (a full path) chosen,
  // then Ok; before that, act on the window.
  YModalScript::Answer Choose(const std::string& path, std::function<void(YFileSelectionWindow&)> before = nullptr) {
    return [path, before](YControl& shown) {
      StateFolder(shown);
      auto& files = static_cast<YFileSelectionWindow&>(shown);
      if (before) before(files);
      files.selector->ShowFile(FileTest::ToYString(path));
      EXPECT_TRUE(YModalScript::ClickButton(shown, "ok"));
      YEventQueue::GetGlobal().ExecuteAll();
    };
  }
  // An answer for a save window: the name typed, then Ok.
  YModalScript::Answer SaveAs(const std::string& folder, const std::string& name) {
    return [folder, name](YControl& shown) {
      StateFolder(shown);
      auto& files = static_cast<YFileSelectionWindow&>(shown);
      files.selector->ShowFile(FileTest::ToYString(folder));
      files.fileNameBox->SetText(YString::FromCString(name.c_str()));
      EXPECT_TRUE(YModalScript::ClickButton(shown, "ok"));
      YEventQueue::GetGlobal().ExecuteAll();
    };
  }
  // An answer for a message box: its text recorded.
  YModalScript::Answer Record() {
    return [this](YControl& box) {
      YString text;
      static_cast<YMessageBox&>(box).info->caption.GetText(text);
      Shown.push_back(NarrowAscii(text));
    };
  }

  ToolStyle style;
  GuiTest::World world;
  YControl* window = nullptr;
  YEnvelopeGraph graph;
  YGraphEditor* editor = nullptr;
  YEnvelopePointList covered;
  std::unique_ptr<YEnvelopeGraphMenu> menu;
  std::vector<std::string> Shown;
};

}  // namespace EnvelopeToolTest
