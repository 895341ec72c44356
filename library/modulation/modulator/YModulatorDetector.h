#pragma once
// YModulatorDetector: the audio detector of a modulator's audio-driven modes
// ("Envelope", "MIDI Envelope", and the level mixed into them by pitch and
// transient modulation). It is the side-chain filter that shapes what the
// modulator listens to, plus
//   - one record per plug-in channel with that channel's filter memory and
//     its peak-hold window;
//   - a dynamics detector with its level-detector settings and one level
//     channel, which turn the summed power of the channels into a level;
//   - the delay line of the follower's "Delay";
//   - the transient detector;
//   - the level buffer of the current block, which only grows.
// The modulator makes it off the audio thread (set-up, loading, a mode
// change) and keeps it until the modulator goes.
//
//   YModulatorDetector detector(owner);
//   detector.Setup(channels, sampleRate, &processingLock);   // set-up
//   detector.Configure(sampleRate, delaySamples, channels);  // set-up
//
// Threads: everything here belongs to the owner's set-up, under its locks;
// the modulator's block step reads the prepared state on the audio thread.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YDelayLine.h"
#include "dsp/YDynamicsDetector.h"
#include "dsp/YLevelDetector.h"
#include "dsp/YLevelDetectorSettings.h"
#include "dsp/YPeakHoldWindow.h"
#include "dsp/YSideChainFilter.h"
#include "modulation/modulator/YTransientDetector.h"

class YLockable;

// The memory of one input channel: its side-chain filter state and, once the
// channel was set up, its peak-hold window.
struct YModulatorDetectorChannel {
  YModulatorDetectorChannel() = default;
  YModulatorDetectorChannel(YModulatorDetectorChannel&&) noexcept = default;
  YModulatorDetectorChannel& operator=(YModulatorDetectorChannel&&) noexcept = default;

  YSideChainChannel SideChain;
  std::unique_ptr<YPeakHoldWindow> HoldWindow;
};

class YModulatorDetector : public YSideChainFilter {
 public:
  // The side-chain filter's second quality value, which the modulator's
  // "Bandpass Q" does not reach.
  static constexpr double SecondQuality = 0.5;

  // The side-chain part in its default state inside the owner (handed to the
  // equalizer), no channels, the level settings and shapes at their
  // defaults, both transient windows one sample long.
  explicit YModulatorDetector(void* owner = nullptr);
  ~YModulatorDetector() override;
  YModulatorDetector(const YModulatorDetector&) = delete;
  YModulatorDetector& operator=(const YModulatorDetector&) = delete;

  // The three groups of stored settings back to their defaults: the level
  // settings, the custom attack and release shapes, the side-chain filter's
  // settings (the sample rate stays).
  void SetDefaults();

  // Set-up for the plug-in's channel count and rate: the level state
  // cleared, the lock handed on, the side-chain filter prepared, one record
  // per channel (each initialised), the transient windows sized.
  void Setup(int32_t channels, double sampleRate, YLockable* processingLock);
  // Set-up with the modulator's timing in LevelSettings: the level detector
  // re-derives its coefficients and restarts, the delay line takes its
  // length, the side-chain filter is redesigned and the records follow the
  // channel count (new ones uninitialised).
  void Configure(double sampleRate, int32_t delaySamples, int32_t channels);
  // Resizes the records to count: new ones are empty, removed ones free
  // their memory; the capacity is the count up to 2, else the next power of
  // two.
  void SetChannelCount(int32_t count);

  int32_t GetChannelCount() const { return Channels.GetCount(); }
  YModulatorDetectorChannel& GetChannel(int32_t index) { return Channels[index]; }

  // Whether Setup ran since construction.
  // What a block reads comes first, on the page after the side-chain
  // filter's: the readiness, the records, the level channel, the delay, the
  // buffers, then the dynamics detector, whose numbers lead its curves and
  // shapes (about 18 KiB) that a block does not read.
  bool Prepared = false;
  YArray<YModulatorDetectorChannel, 2> Channels;
  YLevelDetector Level;
  YDelayLine Delay;
  YAlignedFloatArray LevelBuffer;
  // One sub-block's work area: the filtered copies of the analysed channels,
  // then the transient curve. Reserved with the level buffer, so a block
  // takes nothing from a shared pool.
  YAlignedFloatArray WorkBuffer;
  YTransientDetector Transient;
  YLevelDetectorSettings LevelSettings;
  YDynamicsDetector Dynamics;

 private:
  // The record's filter memory zeroed and its peak-hold window made.
  void InitializeChannel(YModulatorDetectorChannel& channel);
};
