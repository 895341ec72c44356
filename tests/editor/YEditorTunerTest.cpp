// The editor's "tuner" control: the builder's tuner (its slot, the
// element's notes and poly-tuner choice, its look), its display's link with
// the slot through a second tuner of the same source, a rebuild and the
// editor's teardown; then the block path's feed reaching the detector only
// through its try-lock, and the GUI tick's refresh while the tuner is on.

#include "editor/YEditorTuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/DisplayFeedFixture.h"
#include "editor/EditorTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/skins/YSkinConventions.h"

namespace YEditorTunerTest {

double NoteHz(int32_t note) { return 440.0 * std::exp2((note - 69) / 12.0); }

// ---- the builder ----

class TunerControlTest : public EditorTest::PluginEditorFixture {
 protected:
  YEditorTunerDisplay* Slot(int32_t index) {
    return dynamic_cast<YEditorTunerDisplay*>(Plugin->GetPresetDescription()->TunerDisplays[index].get());
  }
};

TEST_F(TunerControlTest, BuildsTheTunerInTheSlotOfItsSource) {
  ASSERT_EQ(BuildEditor("<control type=\"tuner\" source=\"4\" notes=\"41,-1,52\" pos=\"10,20\" size=\"300,120\"/>"),
            "");
  YEditorTunerDisplay* display = Slot(3);
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(Plugin->GetPresetDescription()->DisplaysPresent.load());
  ASSERT_EQ(Window->placements.GetCount(), 1);
  YEditorTuner* tuner = display->GetTuner();
  ASSERT_NE(tuner, nullptr);
  EXPECT_EQ(Window->placements[0].control, tuner);
  EXPECT_EQ(Window->placements[0].right - Window->placements[0].left + 1, 300);
  EXPECT_EQ(tuner->GetSlotDisplay(), display);
  // Its own analyses, reading the control's record.
  EXPECT_EQ(tuner->GetDetector(), &tuner->OwnDetector);
  EXPECT_EQ(tuner->GetPolyTuner(), &tuner->OwnPolyTuner);
  EXPECT_EQ(&tuner->OwnDetector.GetSettings(), &tuner->GetSettings());
  EXPECT_EQ(&tuner->OwnPolyTuner.GetSettings(), &tuner->GetSettings());
  EXPECT_EQ(&display->GetTunerSettings(), &tuner->GetSettings());
  // The look: own fonts, rows, the strings picture allowed.
  EXPECT_EQ(tuner->DisplayFlags, YTunerControl::OwnFonts | YTunerControl::AutoPoly);
  EXPECT_FALSE(display->IsSingleTuner());
  EXPECT_EQ(tuner->controlType, SkinTypeNoBackground);
  // The notes and their frequencies; the other slots keep theirs.
  const int32_t notes[YTunerSettings::StringCount] = {41, -1, 52, 50, 55, 59, 64, -1};
  for (int32_t slot = 0; slot < YTunerSettings::StringCount; ++slot) {
    EXPECT_EQ(tuner->GetSettings().GetNote(slot), notes[slot]) << slot;
    EXPECT_DOUBLE_EQ(tuner->OwnPolyTuner.GetStringFrequency(slot), notes[slot] < 0 ? -1.0 : NoteHz(notes[slot]))
        << slot;
  }
}

// Built while the plug-in has a rate, the analyses are planned for it
// before the slot holds them; without one they wait for the set-up.
TEST_F(TunerControlTest, PlannedAtThePluginsRate) {
  for (const double rate : {0.0, 44100.0}) {
    MakePlugin("<plugin publicmulti=\"4\"><control type=\"tuner\" source=\"1\"/></plugin>", 4);
    Plugin->InternalSampleRate = rate;
    Window = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
    Window->BuildEditorFromDescription();
    ASSERT_NE(Slot(0), nullptr);
    const YEditorTuner& tuner = *Slot(0)->GetTuner();
    EXPECT_EQ(tuner.OwnDetector.BlockSize, rate > 0.0 ? 4096 : 0) << rate;
    EXPECT_EQ(tuner.OwnPolyTuner.BlockSize, rate > 0.0 ? 16384 : 0) << rate;
    EXPECT_DOUBLE_EQ(tuner.OwnDetector.GetSampleRate(), rate) << rate;
    delete Window;
    Window = nullptr;
  }
}

TEST_F(TunerControlTest, PolyTunerAndNotesOfTheElement) {
  const struct {
    const char* Attributes;
    bool Single;
    int32_t Notes[YTunerSettings::StringCount];
  } cases[] = {
      {"", false, {-1, 40, 45, 50, 55, 59, 64, -1}},
      {" polytuner=\"1\"", false, {-1, 40, 45, 50, 55, 59, 64, -1}},
      {" polytuner=\"0\"", true, {-1, 40, 45, 50, 55, 59, 64, -1}},
      // Only six notes are read; "x" and an empty entry read as 0.
      {" notes=\"30,31,32,33,34,35,36,37\"", false, {30, 31, 32, 33, 34, 35, 64, -1}},
      {" notes=\"-5,x,,7a\"", false, {-5, 0, 0, 7, 55, 59, 64, -1}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(BuildEditor(std::string("<control type=\"tuner\" source=\"1\"") + c.Attributes + "/>"), "")
        << c.Attributes;
    YEditorTunerDisplay* display = Slot(0);
    ASSERT_NE(display, nullptr) << c.Attributes;
    EXPECT_EQ(display->IsSingleTuner(), c.Single) << c.Attributes;
    EXPECT_EQ((display->GetTuner()->DisplayFlags & YTunerControl::NoPolyDisplay) != 0, c.Single) << c.Attributes;
    for (int32_t slot = 0; slot < YTunerSettings::StringCount; ++slot)
      EXPECT_EQ(display->GetTuner()->GetSettings().GetNote(slot), c.Notes[slot]) << c.Attributes << " " << slot;
    delete Window;
    Window = nullptr;
  }
}

TEST_F(TunerControlTest, SourceOutsideOneToSixteenMakesNoTuner) {
  for (const char* source : {"0", "17"}) {
    EXPECT_NE(BuildEditor(std::string("<control type=\"tuner\" source=\"") + source + "\"/>")
                  .find(YPluginGuiWindow::TunerSourceText),
              std::string::npos)
        << source;
    for (int32_t slot = 0; slot < YPluginDescription::DisplaySlotCount; ++slot) EXPECT_EQ(Slot(slot), nullptr);
    EXPECT_EQ(Window->children.GetCount(), 0);
    delete Window;
    Window = nullptr;
  }
}

// A later tuner of the same source takes the slot; the earlier stays in the
// window, unfed and unlinked, and goes with it without touching the slot.
TEST_F(TunerControlTest, ASecondTunerOfTheSameSourceTakesTheSlot) {
  ASSERT_EQ(BuildEditor("<control type=\"tuner\" source=\"2\" pos=\"0,0\" size=\"300,100\"/>"
                        "<control type=\"tuner\" source=\"2\" pos=\"0,200\" size=\"300,100\"/>"),
            "");
  ASSERT_EQ(Window->placements.GetCount(), 2);
  auto* first = dynamic_cast<YEditorTuner*>(Window->placements[0].control);
  auto* second = dynamic_cast<YEditorTuner*>(Window->placements[1].control);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->GetTuner(), second);
  EXPECT_EQ(first->GetSlotDisplay(), nullptr);
  delete first;
  EXPECT_EQ(Slot(1)->GetTuner(), second);
  delete second;
  EXPECT_EQ(Slot(1), nullptr);
}

TEST_F(TunerControlTest, RebuildAndTeardownLeaveNoDeadTunerInTheSlot) {
  ASSERT_EQ(BuildEditor("<control type=\"tuner\" source=\"5\"/>"), "");
  // The rebuild deletes the window's children (the tuner taking its display
  // out of the slot) and builds a new tuner into it.
  YEditorTuner* before = Slot(4)->GetTuner();
  Window->RebuildContents(nullptr);
  ASSERT_NE(Slot(4), nullptr);
  YEditorTuner* after = Slot(4)->GetTuner();
  EXPECT_EQ(after->GetSlotDisplay(), Slot(4));
  ASSERT_EQ(Window->children.GetCount(), 1);
  EXPECT_EQ(Window->children[0], after);
  static_cast<void>(before);
  // Deleting the control alone empties its slot.
  delete after;
  EXPECT_EQ(Slot(4), nullptr);
  Window->RebuildContents(nullptr);
  after = Slot(4)->GetTuner();
  // The editor's teardown empties the slots first; the window then goes
  // with a control that has nothing to unlink.
  Plugin->DestroyEditorContents();
  EXPECT_EQ(Slot(4), nullptr);
  EXPECT_EQ(after->GetSlotDisplay(), nullptr);
  delete Window;
  Window = nullptr;
}

// ---- the block path and the GUI tick ----

class TunerFeedTest : public EditorTest::DisplayFeedFixture {
 protected:
  void SetUp() override {
    MakeWindow(400, 200);
    tuner = new YEditorTuner(window, YString());
    GuiTest::Place(*tuner, 0, 0, 400, 200);
    MarkLaidOut();
    tuner->AttachToSlot(rig.Description, Slot, 0.0);
    rig.Plugin->CapturedSlots.push_back(Slot);
    rig.Plugin->UpdateDisplaySampleRates(true);
  }

  static constexpr int32_t Slot = 6;
  YEditorTuner* tuner = nullptr;
};

TEST_F(TunerFeedTest, SetUpPlansTheAnalysesAndTheFeedReachesTheDetector) {
  EXPECT_EQ(tuner->OwnDetector.BlockSize, 4096);
  EXPECT_EQ(tuner->OwnPolyTuner.BlockSize, 16384);
  YTunerDisplay* display = rig.Description.TunerDisplays[Slot].get();
  ASSERT_EQ(display, tuner->GetSlotDisplay());
  {
    // Only tried: a held detector lock loses the block, nothing waits.
    DisplayFeedTest::HeldElsewhere held(tuner->OwnDetector.GetLock());
    FeedSine(440.0, 1);
    EXPECT_EQ(display->SkippedBlocks.load(), 1);
    EXPECT_EQ(tuner->OwnDetector.GetFillPosition(), 0);
  }
  FeedSine(440.0, 100);
  EXPECT_EQ(display->SkippedBlocks.load(), 1);
  double hz = 0.0, deviation = 0.0;
  YString note;
  ASSERT_TRUE(tuner->OwnDetector.GetReading(hz, deviation, note));
  EXPECT_NEAR(hz, 440.0, 2.0);
  EXPECT_EQ(note, YString("A4"));
}

// The block path's channel goes through the control's feed: the poly tuner
// takes it while enabled, or for a tuner without the strings picture while
// the single-note tuner is on.
TEST_F(TunerFeedTest, ThePolyTunerIsFedByTheControlsRule) {
  const struct {
    bool Tuner, Poly, NoPolyDisplay, Fed;
  } cases[] = {
      {true, true, false, true},   {true, false, false, false}, {true, false, true, true},
      {false, false, true, false}, {false, true, false, true},
  };
  for (const auto& c : cases) {
    tuner->GetSettings().SetTunerEnabled(c.Tuner);
    tuner->GetSettings().SetPolyTunerEnabled(c.Poly);
    tuner->DisplayFlags = uint8_t(c.NoPolyDisplay ? tuner->DisplayFlags | YTunerControl::NoPolyDisplay
                                                  : tuner->DisplayFlags & ~YTunerControl::NoPolyDisplay);
    const int32_t before = tuner->OwnPolyTuner.GetFillPosition();
    FeedSine(440.0, 1);
    EXPECT_EQ(tuner->OwnPolyTuner.GetFillPosition() != before, c.Fed) << c.Tuner << c.Poly << c.NoPolyDisplay;
  }
}

TEST_F(TunerFeedTest, TheTickRefreshesTheTunerWhileItIsOn) {
  TakeRepaint();
  rig.Plugin->ProcessUpdate();
  EXPECT_FALSE(TakeRepaint()) << "closed editor";
  OpenEditor();
  rig.Plugin->ProcessUpdate();
  EXPECT_TRUE(TakeRepaint());
  tuner->GetSettings().SetTunerEnabled(false);
  rig.Plugin->ProcessUpdate();
  EXPECT_FALSE(TakeRepaint()) << "tuner off";
}

}  // namespace YEditorTunerTest
