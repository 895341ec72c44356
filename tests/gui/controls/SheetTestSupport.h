#pragma once
// Pictures of windows in the built-in style (the embedded style with
// Debian's Roboto): a world of the recording window system whose owner
// window wears the style, and each window painted by its own paint pass
// through the software drawer, caption bar and all.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/YBitmap.h"
#include "gui/controls/ControlPaintSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YStyleCreation.h"

namespace SheetTest {

class BuiltInStyleSheet : public StyleTest::StyleFixture {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    InstallCaptionBars();
    BeforeStyle();
    CreateStyle(*Module, nullptr);
    ASSERT_NE(Module->Style, nullptr);
    World = std::make_unique<GuiTest::World>();
    World->System.Recording = false;
    Owner = &World->MakeWindow("Owner", 400, 300);
    Owner->style = Module->Style;
  }
  // What a sheet installs before the style is made.
  virtual void BeforeStyle() {}
  // The windows go before the style.
  void TearDown() override {
    World.reset();
    StyleFixture::TearDown();
  }

  // The window at its size, painted in full.
  void PaintWindow(YControl& window, YBitmap& picture) { ControlPaint::PaintOpenWindow(*World, window, picture); }

  std::unique_ptr<GuiTest::World> World;
  YControl* Owner = nullptr;
};

}  // namespace SheetTest
