#pragma once
// YSideChainEqualizer: the parametric equalizer inside the side-chain filter.
// Its bands (YEqBand) become a flat list of filter sections (RebuildSections);
// Process runs that list, then a low cut and a high cut of selectable slope,
// over one channel whose filter memory lives in a YEqualizerChannel. A listen
// mode solos one band or replaces the bands by one band-pass.
//
// YEqualizerChannel: the filter memory of one channel, owned by the caller.
//
// Threads: Process and RebuildSections run on the owner's audio thread;
// RebuildSections holds Lock while it rewrites the sections. The bands are
// written under Lock too (the band parameters, the graph editors), and
// RebuildPending is set after them, so a rebuild under Lock sees whole band
// sets; the side-chain filter only tries Lock on the audio thread, and the
// rebuild's ResponseChanged only tries the event lock there. Every
// section record and every state the bands can need is made at set-up
// (ResetBands, ResetChannel), so the audio path allocates nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "dsp/YEqBand.h"
#include "dsp/YEqBandParameters.h"
#include "dsp/YFilterSectionArray.h"
#include "dsp/YGraphAreas.h"
#include "kernels/IIRSection.h"

class YLockable;
class YSettingsArchive;

struct YEqualizerChannel {
  static constexpr int32_t CutCapacity = 10;
  // One state per band section in use; capacity reserved at set-up.
  std::vector<SectionState> SectionStates;
  SectionState LowCutStates[CutCapacity] = {};
  SectionState HighCutStates[CutCapacity] = {};
};

class YSideChainEqualizer : public YEventReceiver {
 public:
  static constexpr int32_t CutCapacity = YEqualizerChannel::CutCapacity;
  // Twelve cut slopes: off, one first-order section, then 1 .. 10 Butterworth
  // second-order sections.
  static constexpr int32_t SlopeCount = 12;
  // A band makes at most one section plus sixteen harmonics, or Order + 1 pass
  // sections with Order at most 16; listening to a pass band makes one more.
  static constexpr int32_t MaxSectionsPerBand = 17;

  enum ParallelModes : int32_t { Serial = 0, ParallelAveraged = 1, ParallelSummed = 2 };

  YSideChainEqualizer();
  ~YSideChainEqualizer() override;
  YSideChainEqualizer(const YSideChainEqualizer&) = delete;
  YSideChainEqualizer& operator=(const YSideChainEqualizer&) = delete;

  // Stores both, snaps every band's targets and marks a rebuild.
  virtual void SetSampleRate(int32_t channelCount, double sampleRate);
  // Redesigns the cut filters and the band sections; nothing below 1 Hz.
  virtual void RebuildSections();
  // The cut-filter part of the rebuild; posts ResponseChanged once.
  void RebuildCutFilters();
  // Band sections, then low cut, then high cut; in place when input is output.
  void Process(int32_t channelIndex, YEqualizerChannel& channel, const float* input, float* output, int32_t count);
  // Zeroes every state of the channel and reserves room for every section the
  // bands can make (set-up only: may allocate).
  virtual void ResetChannel(YEqualizerChannel& channel);
  // Makes the band array hold BandCount bands and, when it had to or when
  // forced, gives them the default layout; then snaps targets and rebinds the
  // band parameters. Reserves the section records. Set-up only.
  void ResetBands(bool force);
  // Appends the sections of one band at count, count + 1, ... and advances
  // count. flag is unused by the side-chain (false).
  void AppendBandSections(YEqBand& band, YFilterSectionArray& list, int32_t& count, bool flag, float amount);
  // Reads or writes the side-chain graph settings: the bands as "point"
  // elements of "Graph", the areas, the listen option and the cuts.
  void StoreGraph(const YSettingsArchive& archive);
  // Whether ResetBands reserves the section records of every band. An owner
  // that runs the equalizer only while a setting enables it (the side-chain
  // filter) asks for the room only then: set-up only (under the locks the
  // owner's loads hold), so the block, which runs the equalizer only while
  // it is enabled, always finds its sections made. Asking reserves them now;
  // not asking keeps what was made.
  void WantSectionRoom(bool wanted);
  bool IsSectionRoomWanted() const { return SectionRoomWanted; }
  // Creates the band parameters for BandCount bands (once per equalizer).
  void CreateBandParameters() { BandParameters.CreateBands(*this, YString()); }
  // Posts ResponseChanged when it has a handler and is not pending. Inside a
  // no-wait scope (the block, host changes) it only tries the event lock; a
  // busy lock marks the post deferred for PostDeferredResponseChange.
  void PostResponseChanged(void* sender);
  // Retries a deferred post; the side-chain filter calls it every block.
  void PostDeferredResponseChange();
  // Creates the cut parameters (frequencies as log10 Hz, slopes 0..11).
  void CreateCutParameters();

  // The slope names of the low cut ("Off", "HP 6" ... "HP 120") and of the
  // high cut ("Off", "LP 6" ... "LP 120").
  static const char* const* HighPassSlopeNames();
  static const char* const* LowPassSlopeNames();
  // The Butterworth quality of section k (1-based) of a cut of slope index s
  // (2..11), highest first.
  static double ButterworthQuality(int32_t slope, int32_t k);

  int32_t BandCount = 0;
  bool ParallelAllowed = false;
  // Posted once per change of the designed response, on the GUI tick.
  YPlainEvent ResponseChanged;
  bool DisplayDirty = false;
  // The band objects with their frequency and gain bounds.
  YEqBandList Bands;
  // Labelled frequency ranges shown under the response.
  YGraphAreas Areas;
  bool AutoListenEnabled = false;
  bool ListenActive = false;
  int32_t ListenedBand = -1;
  bool ListenBandPass = false;
  double ListenFrequency = 0.0;
  double ListenWidth = 0.0;
  double FrequencyScale = 1.0;
  bool BandsEnabled = true;
  YLockable* Lock = nullptr;
  double SampleRate = 0.0;
  int32_t ChannelCount = 1;
  YFilterSectionArray Sections;
  int32_t SectionCount = 0;
  int32_t ParallelMode = Serial;
  float BandAmount = 1.0f;
  bool LowCutActive = false;
  bool HighCutActive = false;
  YFilterSection LowCut[CutCapacity];
  int32_t LowCutCount = CutCapacity;
  YFilterSection HighCut[CutCapacity];
  int32_t HighCutCount = CutCapacity;
  // Set by every thread that changes what the sections are made of.
  std::atomic<bool> RebuildPending{false};
  // Set when a post of ResponseChanged found the event lock busy.
  std::atomic<bool> ResponseChangeDeferred{false};
  bool PublishChannelsDiffer = true;
  bool ChannelsDiffer = false;
  // Design values of AppendBandSections: the gain curve (0 linear, above 0
  // softer, below 0 steeper) and the harmonic folding.
  float GainCurve = 0.0f;
  bool HarmonicFolding = false;
  int32_t FoldingMode = 0;
  YEqBandParameterList BandParameters;
  void* Owner = nullptr;
  std::unique_ptr<YLogFrequencyParameter> HighPassF;
  std::unique_ptr<YSelectionParameter> HighPassType;
  std::unique_ptr<YLogFrequencyParameter> LowPassF;
  std::unique_ptr<YSelectionParameter> LowPassType;

 private:
  // The cut of slope s at f into sections; returns the count in use.
  int32_t DesignCut(YFilterSection* sections, int32_t slope, double frequency, bool highPass) const;
  // The section at index (from the reserve; grows only when none is left).
  YFilterSection& SectionAt(YFilterSectionArray& list, int32_t index);
  void ReserveSections();
  bool SectionRoomWanted = true;
  // Points the band parameters at the band objects.
  void BindBandParameters();
  // Whether harmonic h (folded in the folding mode) is still designed.
  bool HarmonicPasses(double& h, double f) const;
  bool IsListeningToBand() const;

  // The slope tables' current pointers (the selection values read through them).
  const char* const* HighPassNames = nullptr;
  const char* const* LowPassNames = nullptr;
};
