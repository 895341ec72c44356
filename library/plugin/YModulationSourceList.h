#pragma once
// The plug-in's per-voice modulation sources, as the per-parameter modulation
// sees them. A source is an entry of the list, addressed by its index and
// stored by its name; for a voice it answers whether its output stays
// constant over the next samples, its value at one sample, and a rendered
// block. The list renders a source's block once per block and voice, so every
// parameter that the source modulates shares the render.
//
// Entries are added at set-up; evaluation runs on the audio thread and
// allocates only when a voice needs a longer block than before.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YString.h"

class YGlobalModulationOptions;
class YParameter;
class YVoiceModulationContext;

class YModulationSourceEntry {
 public:
  explicit YModulationSourceEntry(const YString& name) : Name(name) {}
  virtual ~YModulationSourceEntry();
  YModulationSourceEntry(const YModulationSourceEntry&) = delete;
  YModulationSourceEntry& operator=(const YModulationSourceEntry&) = delete;

  const YString& GetName() const { return Name; }

  // The entry's on/off switch; an entry without one counts as on.
  virtual bool IsOn() const { return true; }
  // Set while the source produces nothing that moves (its owner keeps it).
  bool IsIdle() const { return Idle; }
  void SetIdle(bool idle) { Idle = idle; }

  // ---- audio thread; voiceState is the voice's state of this source or null ----
  // Whether the output stays constant over the next n samples of the voice.
  virtual bool IsConstant(YVoiceModulationContext& voice, void* voiceState, int32_t n) = 0;
  // The output (0..1) at one sample of the voice's block.
  virtual double GetValue(YVoiceModulationContext& voice, void* voiceState, const YParameter* target,
                          int32_t sampleIndex) = 0;
  // Whether the block must be rendered again although this block has one.
  virtual bool NeedsNewRender() const { return false; }
  // Writes n output values of the voice's block.
  virtual void RenderBlock(YVoiceModulationContext& voice, void* voiceState, const YParameter* target, float* out,
                           int32_t n) = 0;

 private:
  YString Name;
  bool Idle = false;
};

class YModulationSourceList {
 public:
  explicit YModulationSourceList(YGlobalModulationOptions* options) : Options(options) {}
  YModulationSourceList(const YModulationSourceList&) = delete;
  YModulationSourceList& operator=(const YModulationSourceList&) = delete;
  ~YModulationSourceList();

  YGlobalModulationOptions* GetOptions() const { return Options; }

  // Set-up: appends an entry (owned) and returns its index.
  int32_t Add(std::unique_ptr<YModulationSourceEntry> entry);
  int32_t GetCount() const { return int32_t(Entries.size()); }
  // The entry at the index, or null outside the list.
  YModulationSourceEntry* Get(int32_t index) const {
    return index >= 0 && index < GetCount() ? Entries[size_t(index)].get() : nullptr;
  }

  // The index of the entry with that name (ignoring case and accents). A name
  // "Note x" that is in no entry tries x with its first letter a-z raised to
  // upper case. -1 when neither is found.
  int32_t FindSource(YTextView name) const;

  // Audio thread: the voice's block of n values of source `index`, rendered
  // at most once per block (unless the source asks for a new render); zeros
  // when the voice has no output of that source. Valid until the next call
  // for the same source and voice.
  const float* GetSourceBlock(YVoiceModulationContext& voice, const YParameter* target, int32_t index, int32_t n);

 private:
  int32_t FindExact(YTextView name) const;

  YGlobalModulationOptions* Options;
  std::vector<std::unique_ptr<YModulationSourceEntry>> Entries;
};
