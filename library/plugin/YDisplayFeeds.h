#pragma once
// YAnalyzerDisplay, YTunerDisplay: the editor's spectrum-analyser and tuner
// displays as the block path sees them. The editor builder makes them for its
// "analyzer" and "tuner" controls and puts them into the description's
// display slots (YPluginDescription::AnalyzerDisplays, TunerDisplays); the
// block path feeds each processed sub-block to them, and the GUI tick has
// them repaint.
//
// The feeds run on the audio thread: they only try each lock and leave a
// block out when one is busy, and allocate nothing.

#include <atomic>
#include <cstdint>

class YLockable;
class YTunerDetector;
class YTunerProcessor;
class YTunerSettings;

class YAnalyzerDisplay {
 public:
  virtual ~YAnalyzerDisplay() = default;

  // Audio thread: one block's input, side-chain and output channel lists.
  // Nothing unless the analyser wants samples; under its feed lock (only
  // tried: false when busy) the signals that "Source" and the two source
  // flags choose go to AddSamples_Locked. A "Source" outside 0 .. 5 with both
  // flags set feeds nothing.
  bool AddPluginSamples(const float* const* input, const float* const* sideChain, const float* const* output,
                        int32_t count, int32_t channels);

  // GUI tick: an active analyser has its display controls repaint.
  virtual void Repaint() {}
  // Set-up: the internal sample rate; the processing lock becomes the
  // analyser's owner lock (set-up and settings only).
  virtual void SetSampleRate(double /*rate*/, YLockable& /*processingLock*/) {}

  // Whether the analyser takes samples now ("EnableWhenHidden", or shown,
  // enabled and not frozen).
  virtual bool WantsSamples() const = 0;
  // "Source" and the source flags (an input, a side chain to choose from).
  virtual int32_t GetSource() const = 0;
  virtual bool HasInputSource() const = 0;
  virtual bool HasSideChainSource() const = 0;
  virtual YLockable& GetFeedLock() = 0;
  // Under the feed lock: one signal as a single curve (-1) or as curve 0 or 1.
  virtual void AddSamples_Locked(const float* const* channels, int32_t count, int32_t channelCount, int32_t curve) = 0;

  // Blocks left out because the feed lock was busy.
  std::atomic<int64_t> SkippedBlocks{0};
};

class YTunerDisplay {
 public:
  virtual ~YTunerDisplay() = default;

  // Audio thread: one channel of a block. With "TunerEnabled" the pitch
  // detector takes it (its lock only tried); with "PolyTunerEnabled", or a
  // single tuner ("polytuner" 0) while "TunerEnabled" is on, the poly
  // tuner's processor takes it as well. A display whose control feeds its
  // analyses itself (by the same rule) replaces this.
  virtual void AddSamples(const float* samples, int32_t count);

  // GUI tick: the tuner control repaints.
  virtual void Repaint() {}
  // Set-up, with the block path held off (processing and display locks): the
  // internal sample rate.
  virtual void SetSampleRate(double /*rate*/) {}

  virtual const YTunerSettings& GetTunerSettings() const = 0;
  // The control's description set "polytuner" to 0.
  virtual bool IsSingleTuner() const = 0;
  // The detector's try-lock feed (false when its lock was busy).
  virtual bool FeedDetector(const float* samples, int32_t count) = 0;
  // The poly tuner's processor, which needs no lock.
  virtual void FeedProcessor(const float* samples, int32_t count) = 0;

  // Blocks the detector left out because its lock was busy.
  std::atomic<int64_t> SkippedBlocks{0};
};

// A tuner display over the tuner's own pitch detector and poly tuner, read
// by the detector's settings record: the detector through its try-lock feed
// (YTunerDetector::TryFeed), the processor directly.
class YTunerDetectorDisplay : public YTunerDisplay {
 public:
  YTunerDetectorDisplay(YTunerDetector& detector, YTunerProcessor& processor, bool singleTuner)
      : Detector(detector), Processor(processor), SingleTuner(singleTuner) {}
  // Both analyses re-planned for the rate.
  void SetSampleRate(double rate) override;
  const YTunerSettings& GetTunerSettings() const override;
  bool IsSingleTuner() const override { return SingleTuner; }
  bool FeedDetector(const float* samples, int32_t count) override;
  void FeedProcessor(const float* samples, int32_t count) override;

 private:
  YTunerDetector& Detector;
  YTunerProcessor& Processor;
  bool SingleTuner;
};

// What the block path captured for one display slot in the current
// sub-block: the channel pointers (the plug-in's processed channels) and the
// sample count waiting for the feeds. Audio thread only.
struct YDisplayCapture {
  int32_t Pending = 0;
  const float* const* Channels = nullptr;
};
