#pragma once
// YSideChainDynamicsDetector: the dynamics detector of the spectral dynamics
// module, extended by a side-chain filter, channel linking and a look-ahead
// delay. One detector serves every channel record (YSideChainDetectorChannel:
// one per audio channel and frequency column), which the module keeps in a
// YSideChainDetectorChannelArray.
//
// ConfigureWithSideChain, AttachChannel, ResetChannel, SetSideChainSampleRate,
// StoreSideChain and ResetSideChain belong to the owner's set-up; IsSettled
// runs on the audio thread.

#include <cstdint>

#include "core/YArray.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YDelayLine.h"
#include "dsp/YDynamicsDetector.h"
#include "dsp/YLevelDetector.h"
#include "dsp/YSideChainFilter.h"

class YSettingsArchive;

// One detector channel. Records move with their move constructors.
struct YSideChainDetectorChannel {
  YSideChainDetectorChannel() = default;
  YSideChainDetectorChannel(YSideChainDetectorChannel&&) noexcept = default;
  YSideChainDetectorChannel& operator=(YSideChainDetectorChannel&&) noexcept = default;

  // Releases every memory the channel holds: the level detector's windows,
  // the equalizer record, the work array and the look-ahead line.
  void Free();

  YLevelDetector Level;
  YSideChainChannel SideChain;
  YAlignedFloatArray Work;
  // Delays the channel by the detector's LookAheadDelay.
  YDelayLine LookAheadLine;
};

class YSideChainDynamicsDetector : public YDynamicsDetector {
 public:
  // Levels below this count as settled.
  static constexpr double SettledLevel = 1e-5;

  // TrueRMS from TrueRMSEnabled and the floor from SuperFastAttack into the
  // settings, ConfigureDynamics, then (unless NoSideChain) the side-chain
  // filters and the look-ahead state.
  void ConfigureWithSideChain(YDynamicsDetectorSettings& settings);
  // The same for the level half alone (Configure in place of
  // ConfigureDynamics): the gain curve and gains stay as they are, and
  // nothing is compiled or allocated but what the level half needs.
  void ConfigureLevelsWithSideChain(YLevelDetectorSettings& settings);
  // The level detector's attachment plus the look-ahead line.
  void AttachChannel(YSideChainDetectorChannel& channel);
  // Clears a channel for a new stream; the look-ahead line becomes an empty
  // pass-through.
  void ResetChannel(YSideChainDetectorChannel& channel);
  void SetSideChainSampleRate(double sampleRate);
  // Audio thread: whether every channel's level is below SettledLevel (so the
  // plug-in may sleep). Records each channel's lowest level seen in
  // LowestLevel. Levels, when given, stand for the channels' own (a column
  // bank's, which holds the channels' state).
  bool IsSettled(int32_t count, YLevelDetector* const* channels, const double* levels = nullptr);
  // Reads or writes the side-chain options, then the filter's keys.
  void StoreSideChain(const YSettingsArchive& archive, bool withFilterKeys);
  // The filter back to its defaults inside a new owner.
  void ResetSideChain(void* owner);

  double LinkChannels = 1.0;
  // In samples; 0 or less means none.
  int32_t LookAheadDelay = 0;
  bool TrueRMSEnabled = true;
  // The detector's floor is its threshold: the level never falls below it.
  bool SuperFastAttack = false;
  YSideChainFilter SideChain;
  bool SideChainPlay = false;
  bool SideChainSecondaryChannel = false;
  bool SideChainSecondaryChannelActive = false;
  bool LookAheadActive = false;

 private:
  // The settings' fields the detector overrides, before a configuration.
  void PrepareSettings(YLevelDetectorSettings& settings) const;
  // The side-chain filters and the look-ahead state, after one.
  void ConfigureSideChainState(double sampleRate);
};

// The module's channel records: two inline, on the heap above.
class YSideChainDetectorChannelArray {
 public:
  // Only shrinks: the channels from count on are freed (their memory
  // released) unless keepChannels, then removed; the capacity follows the
  // count (itself below 3, else the next power of two). A larger count does
  // nothing.
  void SetCount(int32_t count, bool keepChannels);
  // Moves the records to storage of the new capacity (inline up to 2); 0
  // frees the heap block.
  void SetCapacity(int32_t capacity);
  // Appends a new channel; returns it.
  YSideChainDetectorChannel& Append();
  // Frees every channel unless keepChannels, then empties the array; the heap
  // block is released with freeStorage.
  void Clear(bool keepChannels, bool freeStorage);

  int32_t GetCount() const { return Channels.GetCount(); }
  int32_t GetCapacity() const { return Channels.GetCapacity(); }
  YSideChainDetectorChannel& operator[](int32_t index) { return Channels[index]; }

 private:
  YArray<YSideChainDetectorChannel, 2> Channels;
};
