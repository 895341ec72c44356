#pragma once
// What the tests of the editor's display controls share: a plug-in that
// captures its output for a display slot (DisplayFeedTest::FeedRig), a test
// window for the display's control, an editor that can be shown to the GUI
// tick, and a sine fed through the block path in blocks of 512.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "gui/GuiTestSupport.h"
#include "plugin/DisplayFeedTestSupport.h"
#include "plugin/EditorWindowTestSupport.h"

namespace EditorTest {

class DisplayFeedFixture : public ::testing::Test {
 protected:
  // The window of the display's control, `width` x `height`. The test
  // windows have no painter: a whole-window repaint marks them dirty.
  void MakeWindow(int32_t width, int32_t height) { window = &world.MakeWindow("W", width, height); }
  // A control just placed in the window left it to be laid out: it is, by hand.
  void MarkLaidOut() {
    window->Set(YControl::Flag::LaidOut);
    window->Set(YControl::Flag::FullRepaint);
  }
  void OpenEditor() {
    rig.Plugin->BorrowedEditorWindow = &editorWindow;
    rig.Plugin->GetWindowContext().EditorOpen.store(true);
  }
  void TearDown() override {
    rig.Plugin->GetWindowContext().EditorOpen.store(false);
    rig.Plugin->BorrowedEditorWindow = nullptr;
  }
  // The window had a repaint requested since the last call.
  bool TakeRepaint() {
    const bool pending = window->dirty;
    window->dirty = false;
    return pending;
  }
  void FeedSine(double hertz, int32_t blocks) {
    constexpr int32_t Block = 512;
    for (int32_t b = 0; b < blocks; ++b) {
      for (int32_t k = 0; k < Block; ++k) {
        const double t = double(sampleIndex++) / 48000.0;
        rig.InL[size_t(k)] = rig.InR[size_t(k)] = float(0.5 * std::sin(2.0 * std::numbers::pi * hertz * t));
      }
      rig.Run(Block);
    }
  }

  // The rig before the windows: a display's control goes first and may still
  // reach the rig's description.
  DisplayFeedTest::FeedRig rig;
  GuiTest::World world;
  YControl* window = nullptr;
  FakeEditorWindow editorWindow;
  int64_t sampleIndex = 0;
};

}  // namespace EditorTest
