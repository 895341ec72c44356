// The product on the audio thread, as a host runs it: after set-up and a
// warm-up no block allocates, none asks for a lock in a way that could wait
// and none makes a system call, whatever the host does meanwhile (automation
// every block, edits and state loads from other threads, a second instance on
// a second thread). Allocations are counted per thread by the tests'
// allocator, waiting lock requests by the framework's lock wrappers
// (YNoWaitScope), system calls by a filter on the audio thread alone
// (SystemCallCounter): a lock's release that wakes a waiter is one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProductTestSupport.h"
#include "ReportCapture.h"
#include "core/CountingAllocator.h"
#include "core/SystemCallCounter.h"
#include "core/YBuffer.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "core/YNoWaitScope.h"
#include "editor/YPluginGuiWindow.h"
#include "graphics/YBitmap.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/skins/YSkinKnob.h"
#include "params/YLinkArray.h"
#include "params/YMultiParameter.h"
#include "params/YParameterLink.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "system/FileTestSupport.h"
#include "system/YMemoryStream.h"

// A named namespace: batched builds compile this file with its neighbours.
namespace realtime_test {

constexpr double SampleRate = 48000.0;
constexpr int32_t BlockLength = 128;
constexpr int32_t Channels = 2;
constexpr int32_t WarmUpBlocks = 50;
constexpr int32_t MeasuredBlocks = 600;

// What the audio thread did in the measured blocks.
struct AudioThreadCounts {
  int64_t Allocations = 0;
  int64_t WaitingRequests = 0;
  // -1 where the system has no counter for them.
  int64_t SystemCalls = 0;
  // The calls' names, or why they were not counted.
  std::string Calls;
};

// The counts of the audio thread over the measure's lifetime.
class AudioThreadMeasure {
 public:
  explicit AudioThreadMeasure(const SystemCallCounter& counter)
      : Counter(counter), Waits(YNoWaitScope::GetWaitingRequests()), Calls(counter) {}
  AudioThreadCounts Counts() const {
    if (!Counter.IsInstalled())
      return {Allocations.Allocations(), YNoWaitScope::GetWaitingRequests() - Waits, -1, Counter.Error()};
    return {Allocations.Allocations(), YNoWaitScope::GetWaitingRequests() - Waits, Calls.Calls(), Calls.Describe()};
  }

 private:
  const SystemCallCounter& Counter;
  const CountingAllocator::Scope Allocations;
  const int64_t Waits;
  const SystemCallCounter::Scope Calls;
};

// Runs body(counter) on an audio thread of its own whose system calls the
// counter counts (the filter goes with the thread). Where the system has no
// counter the body runs all the same, and the measures say so.
void OnAudioThread(const std::function<void(const SystemCallCounter&)>& body) {
  SystemCallCounter counter;
  std::thread audio([&] {
    counter.Install();
    body(counter);
  });
  audio.join();
}

void ExpectNoAllocationWaitOrCall(const AudioThreadCounts& counts) {
  EXPECT_EQ(counts.Allocations, 0);
  EXPECT_EQ(counts.WaitingRequests, 0);
  if (counts.SystemCalls < 0) GTEST_SKIP() << "no system call counter: " << counts.Calls;
  EXPECT_EQ(counts.SystemCalls, 0) << counts.Calls;
}

class RealTimeRig {
 public:
  RealTimeRig() {
    Host = std::make_unique<ProductTestHost>();
    Host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST3"));
    Host->SetSampleRate(SampleRate);
    Host->SetMaxBlockLength(BlockLength);
    Host->SetChannelCounts(Channels, Channels);
    Host->UpdateChannelCount(false);
    // Room for every bus the plug-in may read (main and side-chain).
    for (int32_t c = 0; c < Channels * 2; ++c) {
      In.emplace_back(size_t(BlockLength));
      Out.emplace_back(size_t(BlockLength));
      InPointers.push_back(In.back().data());
      OutPointers.push_back(Out.back().data());
    }
  }

  YAudioPlugin& Plugin() const { return *Host->GetPlugin(); }

  // The host list index of a parameter by its title.
  int32_t HostIndex(const std::string& title) const {
    const YParameterList& list = Plugin().GetParameterList();
    for (int32_t i = 0; i < Plugin().GetHostParameterCount(); ++i) {
      const YParameter* parameter = list.GetParameter(i);
      if (parameter != nullptr && Utf8Of(parameter->GetDisplayName(false)) == title) return i;
    }
    ADD_FAILURE() << "no parameter " << title;
    return -1;
  }

  // One block of drums-like signal: decaying low bursts with noise.
  void Block(int64_t block, const std::function<void(int64_t)>& beforeBlock) {
    for (int32_t i = 0; i < BlockLength; ++i) {
      const int64_t t = block * BlockLength + i;
      const double phase = double(t % 12000) / SampleRate;
      Noise = Noise * 1664525u + 1013904223u;
      const double noise = (double(Noise >> 8) / double(1u << 24) - 0.5) * 0.2;
      const float x = float(std::exp(-phase * 25.0) * (0.5 * std::sin(2.0 * M_PI * 70.0 * phase) + noise));
      for (int32_t c = 0; c < Channels; ++c) In[size_t(c)][size_t(i)] = x;
    }
    if (beforeBlock) beforeBlock(block);
    const int32_t length = Lengths.empty() ? BlockLength : Lengths[size_t(block) % Lengths.size()];
    Host->ProcessAudio(InPointers.data(), OutPointers.data(), length);
  }

  // Set while Run runs the measured blocks.
  std::atomic<bool> Measuring{false};

  // Block lengths (at most BlockLength) taken in turn; empty: BlockLength.
  std::vector<int32_t> Lengths;

  // Runs the warm-up, then the measured blocks, on an audio thread of their
  // own; counts on that thread. With enough, the measured blocks go on until
  // it answers true (another thread has done what the test needs meanwhile).
  AudioThreadCounts Run(const std::function<void(int64_t)>& beforeBlock = {},
                        const std::function<bool()>& enough = {}) {
    AudioThreadCounts counts;
    OnAudioThread([&](const SystemCallCounter& counter) {
      for (int64_t b = 0; b < WarmUpBlocks; ++b) Block(b, beforeBlock);
      const AudioThreadMeasure measure(counter);
      Measuring.store(true);
      for (int64_t b = WarmUpBlocks; b < WarmUpBlocks + MeasuredBlocks || (enough && !enough()); ++b)
        Block(b, beforeBlock);
      Measuring.store(false);
      counts = measure.Counts();
    });
    return counts;
  }

  YBuffer Save() {
    YBuffer chunk = SaveStateChunk(*Host);
    EXPECT_GT(chunk.GetSize(), 0);
    return chunk;
  }

  const std::vector<std::vector<float>>& Output() const { return Out; }

  std::unique_ptr<ProductTestHost> Host;

 private:
  std::vector<std::vector<float>> In, Out;
  std::vector<float*> InPointers, OutPointers;
  uint32_t Noise = 1;
};

// A value that sweeps 0 to 1 and back over 200 blocks.
double Sweep(int64_t block) { return std::fabs(double(block % 200) / 100.0 - 1.0); }

// Runs `work` on another thread every `periodMs` until the measured blocks end.
class Background {
 public:
  Background(int32_t periodMs, std::function<void(int64_t)> work)
      : Thread([this, periodMs, work = std::move(work)] {
          for (int64_t k = 0; !Stop.load(); ++k) {
            work(k);
            std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
          }
        }) {}
  ~Background() {
    Stop.store(true);
    Thread.join();
  }

 private:
  std::atomic<bool> Stop{false};
  std::thread Thread;
};

const char* const RampedMacros[] = {"Input gain", "Output gain", "Dry/Wet",     "Tone",
                                    "Anodize",    "Magnetize",   "Super-charge"};

TEST(TarnwickRealTime, BlocksAtDefaultsNeitherAllocateNorWait) {
  RealTimeRig rig;
  const AudioThreadCounts counts = rig.Run();
  ExpectNoAllocationWaitOrCall(counts);
}

TEST(TarnwickRealTime, BlocksOfVaryingLengthsNeitherAllocateNorWait) {
  // Shorter and longer than a share of the spectral frame's hop, and empty:
  // the frames' work spread over them stays on the audio thread as it is.
  RealTimeRig rig;
  rig.Lengths = {1, 0, 64, 7, BlockLength, 100, 33, BlockLength, 2, 0, 17};
  const AudioThreadCounts counts = rig.Run();
  ExpectNoAllocationWaitOrCall(counts);
}

TEST(TarnwickRealTime, MacrosAutomatedEveryBlockNeitherAllocateNorWait) {
  for (const char* title : RampedMacros) {
    SCOPED_TRACE(title);
    RealTimeRig rig;
    const int32_t index = rig.HostIndex(title);
    ASSERT_GE(index, 0);
    YAudioPlugin& plugin = rig.Plugin();
    const AudioThreadCounts counts = rig.Run([&](int64_t block) {
      // A ramp inside the block: one point at its start, one in its middle.
      plugin.SetParameterFromHost(0, index, Sweep(block));
      plugin.SetParameterFromHost(BlockLength / 2, index, Sweep(block) * 0.5 + 0.25);
    });
    ExpectNoAllocationWaitOrCall(counts);
  }
}

TEST(TarnwickRealTime, EditsFromAnotherThreadLeaveTheBlocksAlone) {
  RealTimeRig rig;
  const int32_t superCharge = rig.HostIndex("Super-charge");
  const int32_t tone = rig.HostIndex("Tone");
  ASSERT_GE(superCharge, 0);
  ASSERT_GE(tone, 0);
  YAudioPlugin& plugin = rig.Plugin();
  // An edit controller's changes every 5 ms, made on its own thread; forty
  // of them while the measured blocks run.
  std::atomic<int32_t> measured{0};
  Background edits(5, [&](int64_t k) {
    plugin.SetParameterFromHost(0, k % 2 == 0 ? superCharge : tone, Sweep(k));
    if (rig.Measuring.load()) measured.fetch_add(1);
  });
  const AudioThreadCounts counts = rig.Run({}, [&] { return measured.load() >= 40; });
  ExpectNoAllocationWaitOrCall(counts);
}

TEST(TarnwickRealTime, StateLoadsFromAnotherThreadLeaveTheBlocksAlone) {
  RealTimeRig rig;
  const YBuffer chunk = rig.Save();
  ProductTestHost& host = *rig.Host;
  // A host's state saves and loads in turn on its own thread, ten of them
  // while the measured blocks run.
  std::atomic<int32_t> measured{0};
  Background loads(20, [&](int64_t k) {
    if (k % 2 == 0)
      EXPECT_TRUE(host.LoadState(chunk));
    else
      EXPECT_GT(SaveStateChunk(host).GetSize(), 0);
    if (rig.Measuring.load()) measured.fetch_add(1);
  });
  const AudioThreadCounts counts = rig.Run({}, [&] { return measured.load() >= 10; });
  ExpectNoAllocationWaitOrCall(counts);
}

// A macro whose link runs an expression, automated every block, while an
// expression edit on another thread takes the link's own lock again and
// again (the block only tries it).
TEST(TarnwickRealTime, ALinkExpressionLockedFromAnotherThreadLeavesTheBlocksAlone) {
  RealTimeRig rig;
  YAudioPlugin& plugin = rig.Plugin();
  YMultiParameter* macro = nullptr;
  YParameterLink* link = nullptr;
  for (int32_t i = 0; i < plugin.GetMultiParameterCount() && link == nullptr; ++i) {
    YMultiParameter* candidate = plugin.GetMultiParameter(i);
    if (candidate == nullptr || candidate->Mode != YMultiParameter::ModeNormal) continue;
    const YLinkArray& links = candidate->GetLinks();
    for (int32_t k = 0; k < links.GetCount() && link == nullptr; ++k) {
      YParameterLink* l = links.GetData()[k];
      if (l != nullptr && l->GetTargetParameter() != nullptr) {
        macro = candidate;
        link = l;
      }
    }
  }
  ASSERT_NE(link, nullptr) << "no macro with a link";
  const int32_t index = macro->Value.GetHostIndex();
  ASSERT_GE(index, 0);
  link->ExpressionText = YString("x * x");
  link->CompileExpression(false);
  link->ExpressionEnabled = true;
  std::atomic<int32_t> measured{0};
  Background edits(0, [&](int64_t) {
    link->CompileExpression(false);
    if (rig.Measuring.load()) measured.fetch_add(1);
  });
  const AudioThreadCounts counts = rig.Run([&](int64_t block) { plugin.SetParameterFromHost(0, index, Sweep(block)); },
                                           [&] { return measured.load() >= 1000; });
  ExpectNoAllocationWaitOrCall(counts);
}

TEST(TarnwickRealTime, BlocksGoOnWhileAnotherThreadHoldsTheEventLock) {
  RealTimeRig rig;
  const int32_t index = rig.HostIndex("Dry/Wet");
  ASSERT_GE(index, 0);
  YAudioPlugin& plugin = rig.Plugin();
  // The GUI thread holds the process-wide event lock through all the measured
  // blocks (at most a few seconds, so that a block that did wait shows as a
  // count instead of hanging the test).
  std::atomic<bool> held{false};
  std::atomic<bool> done{false};
  std::thread gui([&] {
    YEventLocker lock;
    held.store(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  });
  while (!held.load()) std::this_thread::yield();
  const int64_t passedThrough = plugin.PassThroughCount.load();
  double last = 0.0;
  const AudioThreadCounts counts = rig.Run([&](int64_t block) {
    last = Sweep(block);
    plugin.SetParameterFromHost(0, index, last);
  });
  done.store(true);
  gui.join();
  ExpectNoAllocationWaitOrCall({0, counts.WaitingRequests, counts.SystemCalls, counts.Calls});
  EXPECT_EQ(plugin.PassThroughCount.load(), passedThrough) << "every block was processed";
  // After the release the deferred work arrives: the GUI tick runs what was
  // posted, and the macro shows the last automated value.
  rig.Block(WarmUpBlocks + MeasuredBlocks, {});
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_NEAR(plugin.GetParameterList().GetParameter(index)->GetNormalized(), last, 1e-6);
}

// The editor open on the GUI thread while the blocks run: the GUI thread drags
// a knob up and down, runs the editor's update and the posted events and
// paints the editor, again and again, and so meets the block's locks.
class TarnwickRealTimeEditor : public FileTest::FileTestFixture {};

TEST_F(TarnwickRealTimeEditor, TheEditorOpenAndItsKnobDraggedLeaveTheBlocksAlone) {
  RealTimeRig rig;
  GuiTest::World world;
  YControl& host = world.MakeWindow("Host", 1200, 1000);
  auto* product = dynamic_cast<CustomPlugin*>(&rig.Plugin());
  ASSERT_NE(product, nullptr);
  YPluginGuiWindow* window = product->CreateEditorWindow(&host, YString("Tarnwick"));
  ASSERT_NE(window, nullptr);
  host.RecalculateRectangles();
  window->UpdateRectangles();
  YSkinKnob* knob = nullptr;
  for (YControl* control : window->children)
    if (knob == nullptr) knob = dynamic_cast<YSkinKnob*>(control);
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(knob->value, nullptr);
  const double start = knob->value->GetNormalized();
  YBitmap picture;
  picture.Create(window->size.X, window->size.Y);
  // One turn of the GUI thread: a step of the drag (pressed on the first,
  // released on the last of eight), the editor's update, the posted events,
  // a paint.
  int64_t turns = 0;
  const YPoint at{window->position.X + knob->position.X + knob->size.X / 2,
                  window->position.Y + knob->position.Y + knob->size.Y / 2};
  auto turn = [&] {
    const int32_t step = int32_t(turns % 8);
    const int32_t y = at.Y + (step < 4 ? -4 * step : -4 * (8 - step));
    const int32_t type = step == 0   ? YControlEvent::LeftButtonDown
                         : step == 7 ? YControlEvent::LeftButtonUp
                                     : YControlEvent::MouseMove;
    GuiTest::World::Send(host, GuiTest::World::Mouse(host, type, at.X, y, type == YControlEvent::MouseMove ? 1 : 0));
    product->ProcessUpdate();
    YEventQueue::GetGlobal().ExecuteAll();
    YDrawerToYBitmap target(&picture);
    window->PaintContent(target);
    for (YControl* control : window->children) {
      target.SetClipRect(YRect::FromSize(window->size.X, window->size.Y));
      YOffsetDrawer drawer(&target, control->position, control->size.X, control->size.Y);
      if (control->Paint(drawer)) control->PaintContent(drawer);
    }
    ++turns;
  };
  // Six drags while the measured blocks run.
  std::atomic<int64_t> measuredTurns{0};
  std::atomic<bool> done{false};
  AudioThreadCounts counts;
  bool moved = false;
  std::thread blocks([&] {
    counts = rig.Run({}, [&] { return measuredTurns.load() >= 6 * 8; });
    done.store(true);
  });
  while (!done.load()) {
    turn();
    moved = moved || knob->value->GetNormalized() != start;
    if (rig.Measuring.load()) measuredTurns.fetch_add(1);
  }
  blocks.join();
  ExpectNoAllocationWaitOrCall(counts);
  EXPECT_TRUE(moved) << "the drag never moved the knob";
}

TEST(TarnwickRealTime, SuperChargeSweptFromZeroToOneAllocatesNothing) {
  RealTimeRig rig;
  const int32_t index = rig.HostIndex("Super-charge");
  ASSERT_GE(index, 0);
  YAudioPlugin& plugin = rig.Plugin();
  YMultiParameter* superCharge = plugin.GetMultiParameter(3);  // the fourth public macro
  ASSERT_NE(superCharge, nullptr);
  ASSERT_EQ(superCharge->Mode, YMultiParameter::ModeBanks);
  // Two seconds from 0 to 1, a new value every block: through every bank and
  // so through the ratio, times, threshold and shape mode it drives.
  constexpr int32_t Steps = 750;
  double value = 0.0;
  // Made once: a test's own callable must not allocate inside the count.
  const std::function<void(int64_t)> automate = [&](int64_t) { plugin.SetParameterFromHost(0, index, value); };
  AudioThreadCounts counts;
  OnAudioThread([&](const SystemCallCounter& counter) {
    for (int64_t b = 0; b < WarmUpBlocks; ++b) rig.Block(b, automate);
    const AudioThreadMeasure measure(counter);
    for (int32_t b = 0; b <= Steps; ++b) {
      value = double(b) / Steps;
      rig.Block(WarmUpBlocks + b, automate);
    }
    counts = measure.Counts();
  });
  ExpectNoAllocationWaitOrCall(counts);
  EXPECT_NEAR(superCharge->Value.GetNumber(), 1.0, 1e-9);
  for (const auto& channel : rig.Output())
    for (float v : channel) ASSERT_TRUE(std::isfinite(v));
}

TEST(TarnwickRealTime, BlocksAfterStateLoadsOnTheirOwnThreadAllocateNothing) {
  // A host that sets the state again and again between blocks: the loads size
  // what they change, the blocks after them only process.
  RealTimeRig rig;
  const int32_t index = rig.HostIndex("Super-charge");
  ASSERT_GE(index, 0);
  YAudioPlugin& plugin = rig.Plugin();
  const YBuffer chunk = rig.Save();
  constexpr int32_t BlocksPerLoad = 75;
  AudioThreadCounts total;
  int64_t block = WarmUpBlocks;
  double value = 0.0;
  const std::function<void(int64_t)> automate = [&](int64_t) { plugin.SetParameterFromHost(0, index, value); };
  OnAudioThread([&](const SystemCallCounter& counter) {
    for (int64_t b = 0; b < WarmUpBlocks; ++b) rig.Block(b, {});
    for (int32_t load = 0; load < 6; ++load) {
      ASSERT_TRUE(rig.Host->LoadState(chunk));
      const AudioThreadMeasure measure(counter);
      for (int32_t b = 0; b < BlocksPerLoad; ++b, ++block) {
        value = double(load * BlocksPerLoad + b) / 450.0;
        rig.Block(block, automate);
      }
      const AudioThreadCounts counts = measure.Counts();
      total.Allocations += counts.Allocations;
      total.WaitingRequests += counts.WaitingRequests;
      total.SystemCalls += counts.SystemCalls;
      total.Calls += counts.Calls;
    }
  });
  ExpectNoAllocationWaitOrCall(total);
}

TEST(TarnwickRealTime, TwoInstancesOnTwoAudioThreadsNeitherAllocateNorWait) {
  RealTimeRig first;
  RealTimeRig second;
  AudioThreadCounts counts[2];
  auto run = [](RealTimeRig& rig, AudioThreadCounts& out) {
    const int32_t index = rig.HostIndex("Super-charge");
    YAudioPlugin& plugin = rig.Plugin();
    out = rig.Run([&](int64_t block) { plugin.SetParameterFromHost(0, index, Sweep(block)); });
  };
  std::thread other(run, std::ref(second), std::ref(counts[1]));
  run(first, counts[0]);
  other.join();
  for (const AudioThreadCounts& c : counts) ExpectNoAllocationWaitOrCall(c);
}

}  // namespace realtime_test
