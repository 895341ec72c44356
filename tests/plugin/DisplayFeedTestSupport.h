#pragma once
// Test displays for the block path's display feeds, and a rig that runs a
// plug-in whose description holds them.
//
// CountingLock: a lock that counts waits (all, and those of a watched
// thread) and tries that found it busy.
// RecordingAnalyzer: an analyser display that records each signal it is fed
// (which list, which curve, how many samples) into room reserved up front.
// RecordingTuner: a tuner display with real tuner settings that counts what
// its detector and its poly-tuner processor take.
// FeedRig: a stereo plug-in attached to a fake host whose every sub-block
// captures its output for the listed display slots.
//
//   FeedRig rig;
//   auto& analyzer = rig.AddAnalyzer(0);
//   rig.Run(256);   // analyzer.Fed now holds the output, as curve -1

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "PluginTestFixture.h"
#include "core/YLockable.h"
#include "midi/YTunerSettings.h"
#include "plugin/EditorWindowTestSupport.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YDisplayFeeds.h"
#include "plugin/YPluginDescription.h"

namespace DisplayFeedTest {

class CountingLock final : public YLockable {
 public:
  bool Lock(bool wait, int32_t, bool) override {
    if (wait) {
      Waits.fetch_add(1);
      if (std::this_thread::get_id() == Watched.load()) WatchedWaits.fetch_add(1);
      Mutex.lock();
      return true;
    }
    if (Mutex.try_lock()) return true;
    Contended.fetch_add(1);
    return false;
  }
  void Unlock(int32_t) override { Mutex.unlock(); }
  std::atomic<int64_t> Waits{0};
  std::atomic<int64_t> Contended{0};
  // Waits of one thread (the audio thread of a test).
  std::atomic<std::thread::id> Watched{};
  std::atomic<int64_t> WatchedWaits{0};

 private:
  std::mutex Mutex;
};

// Holds a lock on a thread of its own for its lifetime.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(YLockable& lock)
      : Holder([this, &lock] {
          lock.Lock(true, YLockable::Exclusive, false);
          {
            std::unique_lock<std::mutex> guard(Mutex);
            Held = true;
            Changed.notify_all();
            Changed.wait(guard, [this] { return Release; });
          }
          lock.Unlock(YLockable::Exclusive);
        }) {
    std::unique_lock<std::mutex> guard(Mutex);
    Changed.wait(guard, [this] { return Held; });
  }
  ~HeldElsewhere() {
    {
      std::lock_guard<std::mutex> guard(Mutex);
      Release = true;
    }
    Changed.notify_all();
    Holder.join();
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

 private:
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Held = false;
  bool Release = false;
  std::thread Holder;
};

class RecordingAnalyzer : public YAnalyzerDisplay {
 public:
  struct Feed {
    const float* const* Channels;
    int32_t Count;
    int32_t ChannelCount;
    int32_t Curve;
  };
  RecordingAnalyzer() { Fed.reserve(Room); }
  bool WantsSamples() const override { return Wants; }
  int32_t GetSource() const override { return Source; }
  bool HasInputSource() const override { return InputFlag; }
  bool HasSideChainSource() const override { return SideChainFlag; }
  YLockable& GetFeedLock() override { return Lock; }
  void AddSamples_Locked(const float* const* channels, int32_t count, int32_t channelCount, int32_t curve) override {
    if (Fed.size() < Room) Fed.push_back(Feed{channels, count, channelCount, curve});
    Samples.fetch_add(count);
  }
  void Repaint() override { Repaints.fetch_add(1); }

  static constexpr size_t Room = 1 << 16;
  bool Wants = true;
  int32_t Source = 1;
  bool InputFlag = true;
  bool SideChainFlag = false;
  CountingLock Lock;
  std::vector<Feed> Fed;
  std::atomic<int64_t> Samples{0};
  std::atomic<int32_t> Repaints{0};
};

class RecordingTuner : public YTunerDisplay {
 public:
  const YTunerSettings& GetTunerSettings() const override { return Settings; }
  bool IsSingleTuner() const override { return Single; }
  bool FeedDetector(const float*, int32_t count) override {
    if (!Lock.Lock(false, YLockable::Exclusive, false)) return false;
    DetectorSamples.fetch_add(count);
    Lock.Unlock(YLockable::Exclusive);
    return true;
  }
  void FeedProcessor(const float*, int32_t count) override { ProcessorSamples.fetch_add(count); }
  void Repaint() override { Repaints.fetch_add(1); }

  YTunerSettings Settings;
  bool Single = false;
  CountingLock Lock;
  std::atomic<int64_t> DetectorSamples{0};
  std::atomic<int64_t> ProcessorSamples{0};
  std::atomic<int32_t> Repaints{0};
};

// Captures its output for each listed slot in every sub-block.
class CapturingPlugin : public GainFixturePlugin {
 public:
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    GainFixturePlugin::ProcessBasicPlugin(inputs, outputs, length);
    for (int32_t slot : CapturedSlots) GetSettingsContext().CaptureForDisplay(slot, outputs, length);
  }
  // An editor of fake windows.
  bool PrepareEditor() override { return true; }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString&) override {
    return std::make_unique<FakeEditorWindow>();
  }
  std::vector<int32_t> CapturedSlots;
};

class FeedRig {
 public:
  explicit FeedRig(int32_t maxBlock = 512) {
    auto plugin = std::make_unique<CapturingPlugin>();
    plugin->PresetDescription = &Description;
    Plugin = &AttachForBlocks(Host, std::move(plugin), maxBlock, 2);
    for (auto* v : {&InL, &InR, &OutL, &OutR}) v->assign(size_t(maxBlock), 0.25f);
  }
  ~FeedRig() {
    Description.DestroyDisplays();
    Plugin->PresetDescription = nullptr;
  }

  RecordingAnalyzer& AddAnalyzer(int32_t slot) {
    auto display = std::make_unique<RecordingAnalyzer>();
    RecordingAnalyzer& made = *display;
    Description.SetAnalyzerDisplay(slot, std::move(display));
    Plugin->CapturedSlots.push_back(slot);
    return made;
  }
  RecordingTuner& AddTuner(int32_t slot) {
    auto display = std::make_unique<RecordingTuner>();
    RecordingTuner& made = *display;
    Description.SetTunerDisplay(slot, std::move(display));
    Plugin->CapturedSlots.push_back(slot);
    return made;
  }

  void Run(int32_t n) {
    float* inputs[2] = {InL.data(), InR.data()};
    float* outputs[2] = {OutL.data(), OutR.data()};
    Host.ProcessAudio(inputs, outputs, n);
  }

  YPluginDescription Description;
  FakePluginInterface Host;
  CapturingPlugin* Plugin = nullptr;
  std::vector<float> InL, InR, OutL, OutR;
};

}  // namespace DisplayFeedTest
