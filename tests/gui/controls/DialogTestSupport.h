#pragma once
// The boxes' and dialogs' tests: the authored test font at 12 pixels (a-z and
// 0-9 advance 6 pixels, A-Z 9, blank 3; lines of 12) as the recording
// style's font, an owner window with a child control that asks, and the
// scripted answers that stand in for the modal loops.

#include <memory>
#include <string>

#include "ControlTextSupport.h"
#include "core/YEventQueue.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YModalScript.h"

namespace DialogTest {

using ControlText::Text;
using ControlText::TextOf;

inline std::string Narrow(const YString& text) { return NarrowAscii(text); }

class DialogFixture : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    World = std::make_unique<GuiTest::World>();
    World->Style.Font = &Font;
    Owner = &World->MakeWindow("Owner", 400, 300);
    Asker = &World->MakeChild(*Owner, "Asker", 20, 20, 100, 24);
  }
  void TearDown() override {
    YEventQueue::GetGlobal().ExecuteAll();
    World.reset();
    TextTest::TextFontFixture::TearDown();
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Owner = nullptr;
  YControl* Asker = nullptr;
};

}  // namespace DialogTest
