// Target slots and parameter links on a real plug-in base: the plug-in as the
// links' owner, host automation of a slot on the audio thread, and the lock
// order between a slot's change handlers and the processing lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "PluginTestFixture.h"
#include "core/YLocker.h"
#include "params/YModulationSource.h"
#include "core/YNoWaitScope.h"

namespace {

class SlotPluginTest : public ::testing::Test {
 protected:
  SlotPluginTest() : Source(&Plugin) {
    Plugin.Initialize();
    auto* link = new YParameterLink(nullptr);
    link->SetTargetName(YString("Gain"));
    Source.GetLinks().Add(link);
    Source.AttachLinks();
    link->ResolveTarget();
    Source.SetRangesEnabled(true);
    Source.CreateTargets();
    Plugin.PublishParameter(Plugin.GetParameterList(), Source.GetTargetSlot(0, 0), YString("Macro"), 0, 1, false);
    SlotIndex = Plugin.GetParameterList().GetCount() - 1;
  }

  YParameterLink& Link() { return *Source.GetLinks()[0]; }
  YTargetSlotParameter& Slot() { return *Source.GetTargetSlot(0, 0); }
  void RunBlock() {
    int32_t maxStep = 64;
    Plugin.InterpolationPrepare(64, &maxStep, 32);
    Plugin.InterpolationFinish();
  }

  FixturePlugin Plugin;
  YModulationSource Source;
  int32_t SlotIndex = -1;
};

TEST_F(SlotPluginTest, PluginResolvesLinkTargetsInItsHostList) {
  EXPECT_EQ(Link().GetTargetIndex(), Plugin.IndexOfParameter(&Plugin.Gain));
  EXPECT_EQ(Link().GetTargetParameter(), &Plugin.Gain);
  EXPECT_EQ(Plugin.GetLinkProcessingLock(), &Plugin.GetProcessingLock());
  EXPECT_EQ(Plugin.GetMultiParameterCount(), 0);
  Link().SetTargetName(YString("Output - Level"));
  Link().ResolveTarget();
  EXPECT_EQ(Link().GetTargetParameter(), &Plugin.Level);
  Link().SetTargetName(YString("Nothing like it at all"));
  Link().ResolveTarget();
  EXPECT_EQ(Link().GetTargetIndex(), -1);
  EXPECT_EQ(Plugin.GetParameterList().GetParameter(SlotIndex), &Slot());
}

TEST_F(SlotPluginTest, HostChangeOfASlotReachesTheLink) {
  Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, SlotIndex, 0.75);
  EXPECT_DOUBLE_EQ(Link().Value.GetNumber(), 0.75);
  EXPECT_FALSE(Slot().HasDeferredChange());
}

// ---- threads ----

using SlotPluginThreadTest = SlotPluginTest;

// Another thread (a settings load) holds the lock until Release.
class LockHolder {
 public:
  explicit LockHolder(YCriticalSection& lock)
      : Thread([this, &lock] {
          YLocker hold(&lock);
          Held = true;
          while (!Released) std::this_thread::yield();
        }) {
    while (!Held) std::this_thread::yield();
  }
  ~LockHolder() { Release(); }
  void Release() {
    Released = true;
    if (Thread.joinable()) Thread.join();
  }

 private:
  std::atomic<bool> Held{false};
  std::atomic<bool> Released{false};
  std::thread Thread;
};

TEST_F(SlotPluginThreadTest, HostChangeWhileAnotherThreadHoldsTheSourceLockWaitsForTheNextBlock) {
  Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, SlotIndex, 0.4);
  LockHolder loader(Source.GetLock());
  Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, SlotIndex, 0.75);
  EXPECT_DOUBLE_EQ(Link().Value.GetNumber(), 0.4);
  EXPECT_TRUE(Slot().HasDeferredChange());
  {
    // The audio thread reads the last value it knows, not a 0.
    const YNoWaitScope noWait;
    EXPECT_DOUBLE_EQ(Slot().GetNormalized(), 0.4);
  }
  // A block while the lock is still busy keeps the change waiting.
  RunBlock();
  EXPECT_TRUE(Slot().HasDeferredChange());
  loader.Release();
  RunBlock();
  EXPECT_DOUBLE_EQ(Link().Value.GetNumber(), 0.75);
  EXPECT_FALSE(Slot().HasDeferredChange());
}

TEST_F(SlotPluginThreadTest, ADeferredChangeNeverOverwritesANewerOne) {
  LockHolder loader(Source.GetLock());
  Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, SlotIndex, 0.3);
  loader.Release();
  Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, SlotIndex, 0.6);
  RunBlock();
  EXPECT_DOUBLE_EQ(Link().Value.GetNumber(), 0.6);
}

// Blocks inside a change of link 0's "Value" until told to go on.
struct BlockingListener : YEventReceiver {
  void OnNotify(YEventArgs*) {
    Inside = true;
    while (!Go) std::this_thread::yield();
  }
  std::atomic<bool> Inside{false};
  std::atomic<bool> Go{false};
};

TEST_F(SlotPluginThreadTest, ASetFromAnotherThreadWaitsInsteadOfBeingDropped) {
  BlockingListener listener;
  Link().Value.NotifyEvent.AddHandler(&listener, &BlockingListener::OnNotify);
  std::thread editor([&] { Slot().SetProcessingNormalized(0.2); });
  while (!listener.Inside) std::this_thread::yield();
  std::atomic<bool> answered{false};
  bool changed = false;
  std::thread other([&] {
    changed = Slot().SetNormalized(0.6);
    answered = true;
  });
  // The other thread is not turned away as if it were nested: it waits for
  // the source's lock, which the editor thread holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(answered);
  listener.Go = true;
  editor.join();
  other.join();
  EXPECT_TRUE(changed);
  EXPECT_DOUBLE_EQ(Link().Value.GetNumber(), 0.6);
}

// Asks another thread whether the source's lock is free while the slot
// reports its change.
struct LockProbe : YEventReceiver {
  void OnNotify(YEventArgs*) {
    std::thread probe([this] {
      YTryLocker attempt(*Lock);
      Free = attempt.IsHeld();
    });
    probe.join();
    ++Calls;
  }
  YCriticalSection* Lock = nullptr;
  bool Free = false;
  int32_t Calls = 0;
};

TEST_F(SlotPluginThreadTest, TheSlotsOwnEventFiresAfterAnotherThreadCouldTakeTheSourceLock) {
  LockProbe probe;
  probe.Lock = &Source.GetLock();
  Slot().NotifyEvent.AddHandler(&probe, &LockProbe::OnNotify);
  Slot().SetProcessingNormalized(0.3);
  EXPECT_EQ(probe.Calls, 1);
  EXPECT_TRUE(probe.Free);
}

// Takes the plug-in's processing lock whenever the slot reports a change, as
// an editor that refreshes under the plug-in's locks would.
struct ProcessingLockTaker : YEventReceiver {
  void OnNotify(YEventArgs*) {
    YLocker lock(&Plugin->GetProcessingLock());
    ++Calls;
  }
  YAudioPluginBase* Plugin = nullptr;
  int32_t Calls = 0;
};

TEST_F(SlotPluginThreadTest, SlotHandlerTakingTheProcessingLockWhileTheAudioThreadAutomatesFinishes) {
  ProcessingLockTaker taker;
  taker.Plugin = &Plugin;
  Slot().NotifyEvent.AddHandler(&taker, &ProcessingLockTaker::OnNotify);
  constexpr int32_t Rounds = 2000;
  std::atomic<bool> editorDone{false};
  std::thread editor([&] {
    for (int32_t i = 0; i < Rounds; ++i) Slot().SetProcessingNormalized(double(i % 100) / 100.0);
    editorDone = true;
  });
  std::thread audio([&] {
    int32_t i = 0;
    while (!editorDone || i < Rounds) {
      // As a host's process call: the processing lock is held around the
      // block, and automation of the slot arrives inside it.
      YTryLocker processing(Plugin.GetProcessingLock());
      if (processing.IsHeld()) {
        Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, SlotIndex, double(i % 50) / 50.0);
        RunBlock();
      }
      ++i;
    }
  });
  editor.join();
  audio.join();
  // The editor's changes, and those of the host path.
  EXPECT_GE(taker.Calls, Rounds);
  // Whatever was deferred is applied by the next free block.
  Plugin.SetParameterFromHost(YAudioPluginBase::EndOfBlock, SlotIndex, 0.5);
  RunBlock();
  EXPECT_DOUBLE_EQ(Link().Value.GetNumber(), 0.5);
}

}  // namespace
