// Audio blocks with a 440 Hz tone on one thread; on the GUI thread editor
// tuners made into a slot, ticked, read, re-planned by the settings handlers
// and deleted (by themselves or after the editor's teardown emptied the
// slots). The audio thread never asks to wait, and the slot never feeds a
// deleted tuner (ThreadSanitizer and AddressSanitizer watch).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "core/YNoWaitScope.h"
#include "editor/DisplayFeedFixture.h"
#include "editor/YEditorTuner.h"
#include "midi/YTunerSettingsUpdates.h"

namespace YEditorTunerThreadTest {

class EditorTunerThreadTest : public EditorTest::DisplayFeedFixture {};

TEST_F(EditorTunerThreadTest, AudioBlocksRaceTunersMadeChangedAndDeleted) {
  constexpr int32_t Slot = 2;
  constexpr int32_t Block = 256;
  rig.Plugin->CapturedSlots = {Slot};
  MakeWindow(400, 200);
  OpenEditor();
  std::atomic<bool> stop{false}, started{false};
  std::atomic<int64_t> waits{-1};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    const YNoWaitScope noWait;
    const int64_t before = YNoWaitScope::GetWaitingRequests();
    int64_t n = 0;
    while (!stop.load() || blocks.load() < 100) {
      for (int32_t k = 0; k < Block; ++k, ++n)
        rig.InL[size_t(k)] = rig.InR[size_t(k)] =
            float(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * double(n) / 48000.0));
      rig.Run(Block);
      blocks.fetch_add(1);
      started.store(true);
    }
    waits.store(YNoWaitScope::GetWaitingRequests() - before);
  });
  while (!started.load()) std::this_thread::yield();

  for (int32_t round = 0; round < 40; ++round) {
    auto* tuner = new YEditorTuner(window, YString());
    tuner->AttachToSlot(rig.Description, Slot, 48000.0);
    for (int32_t tick = 0; tick < 4; ++tick) {
      rig.Plugin->ProcessUpdate();
      double hz = 0.0, deviation = 0.0;
      YString note;
      tuner->OwnDetector.GetReading(hz, deviation, note);
      static_cast<void>(tuner->OwnPolyTuner.GetStringDeviation(1));
      std::this_thread::yield();
    }
    YTunerSettings& settings = tuner->GetSettings();
    settings.SetHighAccuracy(round % 2 == 0);
    TunerSettings::OnHighAccuracyChanged(&tuner->OwnDetector);
    settings.SetPitchDetectionMode(round % 3);
    TunerSettings::OnDetectionModeChanged(&tuner->OwnDetector);
    settings.SetNote(0, 40 + round % 12);
    TunerSettings::OnStringNoteChanged(&tuner->OwnPolyTuner);
    settings.SetTunerEnabled(round % 4 != 3);
    rig.Plugin->ProcessUpdate();
    if (round % 2 == 1) rig.Description.DestroyDisplays();
    delete tuner;
    EXPECT_EQ(rig.Description.TunerDisplays[Slot], nullptr);
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(waits.load(), 0);
  EXPECT_GT(blocks.load(), 0);
}

}  // namespace YEditorTunerThreadTest
