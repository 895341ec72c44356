// The information viewer's fit rule (the table's values from the rule
// worked through by hand), its layout without fit, a text taller than half
// the screen, the scale, and the information window's title and buttons.

#include "gui/controls/YInformationViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YStatic.h"

namespace YInformationViewerTest {

using DialogTest::Narrow;
using DialogTest::Text;

class Viewers : public DialogTest::DialogFixture {};

// A text of a fixed area: its height at a width is area / width, rounded up.
int32_t AreaText(int32_t area, int32_t width) { return (area + width - 1) / std::max(width, 1); }

TEST(FitSize, TheRuleOfHalfTheScreen) {
  struct Case {
    const char* Name;
    int32_t Width, Height;  // natural
    int32_t AreaWidth, AreaHeight;
    double Scale;
    YPoint Expected;
  };
  const std::vector<Case> cases = {
      // One word: sqrt(960 * 12 * 30 / 540) = 25.3, the height at 25 is 15.
      {"one word", 30, 12, 1920, 1080, 1.0, {25, 15}},
      // Wider than half the screen and 36000 / 960 = 38 high there:
      // sqrt(960 * 38 * 960 / 540) = 254.7, height 36000 / 254 = 142.
      {"one long line", 3000, 12, 1920, 1080, 1.0, {254, 142}},
      // Taller than half the screen at half its width: exactly half.
      {"a long text", 40000, 20, 1920, 1080, 1.0, {960, 540}},
      // An odd work area: (1919 + 1) / 2 and (1079 + 1) / 2.
      {"odd area", 40000, 20, 1919, 1079, 1.0, {960, 540}},
      // Scale 2 stores half sizes, halves to even: 960 / 2, 540 / 2.
      {"scale 2", 40000, 20, 1920, 1080, 2.0, {480, 270}},
      // 25 / 2 = 12.5 and 15 / 2 = 7.5: to even.
      {"scale 2, halves", 30, 12, 1920, 1080, 2.0, {12, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t area = c.Width * c.Height;
    const YPoint fitted = YInformationViewer::ComputeFitSize(c.Width, c.Height, c.AreaWidth, c.AreaHeight, c.Scale,
                                                             [area](int32_t w) { return AreaText(area, w); });
    EXPECT_EQ(fitted, c.Expected);
  }
}

TEST_F(Viewers, OneWordGivesASmallBoxInPlaceOfTheMinimumWidth) {
  YInformationViewer viewer(Owner, Text("viewer"), YCaptionRef(Text("Word"), 24), true);
  ASSERT_NE(viewer.text, nullptr);
  EXPECT_EQ(Narrow(viewer.text->name), "static");
  // The single-line flag is cleared: the text wraps.
  EXPECT_EQ(viewer.text->caption.Get()->TextLayoutFlags, 8);
  EXPECT_LT(viewer.text->minClientSize.X, YInformationViewer::MinTextWidth);
  EXPECT_GT(viewer.text->minClientSize.X, 0);
  EXPECT_EQ(viewer.minClientSize, viewer.text->minClientSize);
  EXPECT_TRUE(viewer.Wants(ScrollerContainer::VerticalBar));
  EXPECT_FALSE(viewer.Wants(ScrollerContainer::HorizontalBar));
  EXPECT_NE(viewer.options & ScrollerContainer::PlainWheel, 0);
  EXPECT_EQ(viewer.controlType, YInformationViewer::LookPanel);
  EXPECT_EQ(viewer.content->clientControl, viewer.text);
}

TEST_F(Viewers, WithoutFitTheTextKeepsItsMinimumWidth) {
  YInformationViewer viewer(Owner, Text("viewer"), YCaptionRef(Text("Word"), 24), false);
  EXPECT_EQ(viewer.text->minClientSize, (YPoint{200, 0}));
  EXPECT_EQ(viewer.minClientSize, (YPoint{0, 0}));
}

TEST_F(Viewers, ALongTextTakesHalfTheScreenAndScrolls) {
  std::string longText;
  for (int32_t i = 0; i < 4000; ++i) longText += "abcde ";
  YInformationWindow window(Asker, Text("Report"), YCaptionRef(Text(longText.c_str()), 24), YString(), false);
  // The recording screen's work area: 1920 x 1040.
  EXPECT_EQ(window.viewer->minClientSize, (YPoint{960, 520}));
  window.ShowWindow();
  EXPECT_GT(window.viewer->content->minimalSize.Y, window.viewer->clientRect.GetHeight());
  EXPECT_TRUE(window.viewer->verticalBar->Has(YControl::Flag::Visible));
}

TEST_F(Viewers, TheWindowsTitleButtonsAndOwner) {
  {
    YInformationWindow window(Asker, Text("Info"), YCaptionRef(Text("Some text."), 24), YString(), false);
    EXPECT_EQ(Narrow(window.title), "Information");
    EXPECT_EQ(window.owner, Owner);
    EXPECT_EQ(window.clientControl, window.viewer);
    EXPECT_EQ(Narrow(window.viewer->name), "viewer");
    EXPECT_EQ(window.viewer->controlType, 1);
    ASSERT_NE(window.okButton, nullptr);
    EXPECT_EQ(window.cancelButton, nullptr);
    EXPECT_EQ(window.okButton->modalValue, 1);
  }
  {
    // Owned by the desktop: no owner window.
    YInformationWindow window(World->PseudoRoot.get(), Text("Info"), YCaptionRef(Text("Text."), 24), Text("Backup"),
                              true);
    EXPECT_EQ(Narrow(window.title), "Backup");
    EXPECT_EQ(window.owner, nullptr);
    ASSERT_NE(window.cancelButton, nullptr);
    EXPECT_EQ(window.okButton->modalValue, 1);
    EXPECT_EQ(window.cancelButton->modalValue, 2);
  }
}

}  // namespace YInformationViewerTest
