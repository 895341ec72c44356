// The side-chain filter's equalizer stage against band edits on another
// thread: the edits write the bands under the equalizer's lock, the block only
// tries that lock, and a block that finds it busy leaves the stage out.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YCriticalSection.h"
#include "core/YEventLock.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "dsp/YSideChainFilter.h"

namespace ysidechainfilterthread_test {

namespace {

constexpr int32_t kBlock = 256;

class SideChainFilterThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    filter.Reset(nullptr);
    filter.EnableEqualizer(true);
    for (YEqBand* band : filter.Equalizer.Bands) {
      band->Enabled = true;
      band->Y = 6.0;
    }
    filter.SetSampleRate(48000.0);
    filter.ResetChannel(channel);
    filter.Equalizer.Lock = &lock;
  }
  void TearDown() override { filter.Equalizer.Lock = nullptr; }

  // The coefficients of the designed band sections.
  std::vector<double> Coefficients() const {
    std::vector<double> out;
    const YSideChainEqualizer& eq = filter.Equalizer;
    for (int32_t i = 0; i < eq.SectionCount; ++i) {
      const YFilterSection& s = *eq.Sections[i];
      out.insert(out.end(), {s.b0, s.b1, s.b2, s.feedback1, s.feedback2});
    }
    return out;
  }

  YCriticalSection lock;
  YSideChainFilter filter;
  YSideChainChannel channel;
};

// The audio thread runs blocks in a no-wait scope without holding the lock
// itself; this thread moves every band through its parameters and, now and
// then, designs pending changes the way the response display does.
TEST_F(SideChainFilterThreadTest, BandEditsThroughTheParametersRaceBlocks) {
  YSideChainEqualizer& eq = filter.Equalizer;
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<int64_t> allocations{0};
  std::atomic<int64_t> waits{0};
  std::thread audio([&] {
    const YNoWaitScope noWait;
    std::vector<float> samples(kBlock, 0.25f);
    const int64_t waited = YNoWaitScope::GetWaitingRequests();
    CountingAllocator::Scope scope;
    while (!done.load()) {
      filter.Process(channel, samples.data(), samples.data(), kBlock, false);
      blocks.fetch_add(1);
      // A host's audio thread is idle between its blocks. Without a pause the
      // block that releases the lock takes it again before the woken editing
      // thread runs (the mutex is not fair), and under a slow build the edits
      // could starve for minutes.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    allocations = scope.Allocations();
    waits = YNoWaitScope::GetWaitingRequests() - waited;
  });
  for (int32_t i = 0; i < 300; ++i) {
    YEqBandParameters& band = eq.BandParameters[i % eq.BandParameters.GetCount()];
    band.Frequency.SetNormalized(double(i % 29) / 28.0);
    band.Gain.SetNormalized(double(i % 13) / 12.0);
    band.Q.SetNormalized(double(i % 7) / 6.0);
    band.Type.SetNormalized(double(i % 4) / 9.0);
    band.Harmonics.SetProcessingNormalized(double(i % 3) / 2.0);
    if (i % 10 == 0) {
      YLocker hold(&lock);
      if (eq.RebuildPending.exchange(false)) eq.RebuildSections();
    }
    if (i % 50 == 0)
      for (const int32_t seen = blocks.load(); blocks.load() == seen;) std::this_thread::yield();
  }
  for (const int32_t seen = blocks.load(); blocks.load() < seen + 2;) std::this_thread::yield();
  done = true;
  audio.join();
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(waits.load(), 0);
  // The last rebuild saw the final bands: designing them again changes nothing.
  EXPECT_FALSE(eq.RebuildPending.load());
  const std::vector<double> designed = Coefficients();
  eq.RebuildSections();
  EXPECT_EQ(Coefficients(), designed);
  EXPECT_GT(eq.SectionCount, 0);
}

// While another thread holds the lock, a block returns at once with the
// stage left out and the rebuild still marked; the next block does both.
TEST_F(SideChainFilterThreadTest, ABlockFindingTheLockBusyLeavesTheStageOut) {
  YSideChainEqualizer& eq = filter.Equalizer;
  const std::vector<float> input(kBlock, 0.25f);
  std::vector<float> output(kBlock, 0.0f);
  std::atomic<int64_t> waits{-1};
  const auto block = [&] {
    std::thread audio([&] {
      const YNoWaitScope noWait;
      const int64_t waited = YNoWaitScope::GetWaitingRequests();
      filter.Process(channel, input.data(), output.data(), kBlock, false);
      waits = YNoWaitScope::GetWaitingRequests() - waited;
    });
    audio.join();
  };
  const int32_t sections = eq.SectionCount;
  {
    YLocker hold(&lock);
    eq.Bands[0]->Y = 12.0;
    eq.RebuildPending = true;
    block();
  }
  EXPECT_EQ(waits.load(), 0);
  EXPECT_EQ(output, input);
  EXPECT_TRUE(eq.RebuildPending.load());
  EXPECT_EQ(eq.SectionCount, sections);
  block();
  EXPECT_FALSE(eq.RebuildPending.load());
  EXPECT_EQ(eq.SectionCount, int32_t(eq.Bands.GetCount()));
  EXPECT_NE(output, input);
}

// A band parameter changed on a thread in a no-wait scope while the lock is
// busy drops the change (as the host's changes do) instead of writing the
// band under a rebuild.
TEST_F(SideChainFilterThreadTest, ABandChangeFromAnotherThreadFindingTheLockBusyIsDropped) {
  YSideChainEqualizer& eq = filter.Equalizer;
  YEqBandParameters& band = eq.BandParameters[2];
  const double before = eq.Bands[2]->Y;
  eq.RebuildPending = false;
  const auto change = [&](double x) {
    std::thread host([&] {
      const YNoWaitScope noWait;
      band.Gain.SetNormalized(x);
    });
    host.join();
  };
  {
    YLocker hold(&lock);
    change(1.0);
  }
  EXPECT_EQ(eq.Bands[2]->Y, before);
  EXPECT_FALSE(eq.RebuildPending.load());
  change(1.0);
  EXPECT_DOUBLE_EQ(eq.Bands[2]->Y, 24.0);
  EXPECT_TRUE(eq.RebuildPending.load());
}

// The rebuild's change notice with event locking on (as while the library
// state is started): a block hands it over without waiting for the event
// lock, and one that finds the lock busy leaves it for the next block.
class SideChainFilterEventThreadTest : public SideChainFilterThreadTest {
 protected:
  struct Listener : YEventReceiver {
    void OnChanged(YEventArgs*) {}
  };
  void SetUp() override {
    SideChainFilterThreadTest::SetUp();
    WasActive = YEventLock::Get().IsActive();
    YEventLock::Get().SetActive(true);
    filter.Equalizer.ResponseChanged.AddHandler(&listener, &Listener::OnChanged);
    filter.Equalizer.ResponseChanged.CancelPending();
  }
  void TearDown() override {
    filter.Equalizer.ResponseChanged.CancelPending();
    filter.Equalizer.ResponseChanged.Disconnect(&listener);
    YEventLock::Get().SetActive(WasActive);
    SideChainFilterThreadTest::TearDown();
  }
  // One block with a rebuild marked, on a thread in a no-wait scope; returns
  // the waiting requests it made.
  int64_t RebuildingBlock() {
    filter.Equalizer.RebuildPending = true;
    std::atomic<int64_t> waits{-1};
    std::thread audio([&] {
      const YNoWaitScope noWait;
      std::vector<float> samples(kBlock, 0.25f);
      const int64_t waited = YNoWaitScope::GetWaitingRequests();
      filter.Process(channel, samples.data(), samples.data(), kBlock, false);
      waits = YNoWaitScope::GetWaitingRequests() - waited;
    });
    audio.join();
    return waits.load();
  }
  Listener listener;
  bool WasActive = false;
};

TEST_F(SideChainFilterEventThreadTest, ARebuildInABlockPostsItsNoticeWithoutWaiting) {
  EXPECT_EQ(RebuildingBlock(), 0);
  EXPECT_FALSE(filter.Equalizer.RebuildPending.load());
  EXPECT_EQ(filter.Equalizer.ResponseChanged.GetPendingCount(), 1);
  // Posted once: a second rebuild before the GUI ran adds nothing.
  EXPECT_EQ(RebuildingBlock(), 0);
  EXPECT_EQ(filter.Equalizer.ResponseChanged.GetPendingCount(), 1);
}

TEST_F(SideChainFilterEventThreadTest, ANoticeFindingTheEventLockBusyIsPostedByTheNextBlock) {
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread gui([&] {
    const YEventLocker lock;
    held = true;
    while (!release.load()) std::this_thread::yield();
  });
  while (!held.load()) std::this_thread::yield();
  EXPECT_EQ(RebuildingBlock(), 0);
  release = true;
  gui.join();
  EXPECT_EQ(filter.Equalizer.ResponseChanged.GetPendingCount(), 0);
  // The next block has nothing to rebuild, yet hands the notice over.
  std::thread audio([&] {
    const YNoWaitScope noWait;
    std::vector<float> samples(kBlock, 0.25f);
    filter.Process(channel, samples.data(), samples.data(), kBlock, false);
  });
  audio.join();
  EXPECT_EQ(filter.Equalizer.ResponseChanged.GetPendingCount(), 1);
}

}  // namespace

}  // namespace ysidechainfilterthread_test
