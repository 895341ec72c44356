#pragma once
// YEqualizerDisplay: the display set of a side-chain equalizer, built on the
// GUI side when an editor attaches (the equalizer lives with the DSP and links
// no GUI code) and released, in the reverse order, when it goes:
//   32 band bitmaps (empty), the frequency grid 20 .. 20000 Hz and the gain
//   grid -24 .. 24 dB in steps of 6, two array tables, the point graph, the
//   label graph, the two summed response graphs (channel switches L and R), a
//   response graph per band with the band's owner buffers, the areas graph,
//   the listening graph, the band parameter group and the two cut markers.
//
// The set reads the equalizer's fields, listens to its ResponseChanged and
// repaints the editor. It holds the equalizer's Lock only to copy (sections,
// band positions, cut frequencies) or to write one edit, never for a whole
// paint.
//
// Detach before the editor is destroyed, or after: an editor that went first
// has already let go of the items, and the set then leaves it alone.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "graphics/YBitmap.h"
#include "gui/editors/YAreasGraph.h"
#include "gui/editors/YAutoListenGraph.h"
#include "gui/editors/YBandParameterGroup.h"
#include "gui/editors/YEqDisplayMembers.h"
#include "gui/editors/YEqResponseGraph.h"
#include "gui/editors/YFrequencyMarkerGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YPointGraph.h"

class YEqBand;
class YGraphEditor;
class YSideChainEqualizer;

// A band's own curve and the work buffers of its dynamic part.
struct YEqBandDisplay {
  static constexpr int32_t InlineBuffers = 2;
  YEqBandDisplay(YSideChainEqualizer& equalizer, YEqBand& band) : Curve(equalizer, &band, 0) {}
  EqResponseGraph Curve;
  YBufferArray Buffers{InlineBuffers};
};

// The members, in the order they are built (C++ releases them in reverse).
struct YEqualizerDisplayMembers {
  static constexpr int32_t BandBitmapCount = 32;
  static constexpr int32_t InlineBuffers = 10;
  // Option bytes of the point graph: width handles on both sides, no dynamic
  // ranges; immediate reports, guides from the left edge and full height,
  // points drawn, rubber band.
  static constexpr uint8_t PointOptionA = 0x7E;
  static constexpr uint8_t PointOptionB = 0x7B;
  static constexpr int32_t LowestFrequency = 20;
  static constexpr int32_t HighestFrequency = 20000;
  static constexpr int32_t GainStep = 6;

  YEqualizerDisplayMembers(YSideChainEqualizer& equalizer, const YEqDisplayRange& range);

  std::array<YBitmap, BandBitmapCount> BandBitmaps;
  YGraphGrid FrequencyGrid{LowestFrequency, HighestFrequency};
  YGraphGrid GainGrid;
  YArrayTable Tables[2];
  YEqualizerPointGraph Points;
  YEqLabelGraph Labels;
  EqResponseGraph LeftTotal;
  EqResponseGraph RightTotal;
  YBufferArray Buffers{InlineBuffers};
  std::vector<std::unique_ptr<YEqBandDisplay>> Bands;
  YAreasGraph Areas;
  YAutoListenGraph Listen;
  YBandParameterGroup Parameters;
  YFrequencyMarkerGraph LowCut;
  YFrequencyMarkerGraph HighCut;
  // What the cut markers show and drag (log10 Hz), copied from the cut
  // parameters before every paint.
  double LowCutValue = YFrequencyMarkerGraph::LowestValue;
  double HighCutValue = YFrequencyMarkerGraph::HighestValue;
};

class YEqualizerDisplay : public YEventReceiver {
 public:
  explicit YEqualizerDisplay(YSideChainEqualizer& equalizer) : Equalizer(equalizer) {}
  ~YEqualizerDisplay() override { Detach(); }
  YEqualizerDisplay(const YEqualizerDisplay&) = delete;
  YEqualizerDisplay& operator=(const YEqualizerDisplay&) = delete;

  // Builds the set and shows it in the editor (a set shown elsewhere is
  // detached first).
  void Attach(YGraphEditor& editor);
  // Takes the set out of the editor and releases it.
  void Detach();
  bool IsAttached() const { return Members != nullptr; }
  YGraphEditor* GetEditor() const { return Editor; }
  YEqualizerDisplayMembers* Get() const { return Members.get(); }
  YSideChainEqualizer& GetEqualizer() const { return Equalizer; }

  // When the equalizer's display is marked dirty, clears the mark and
  // repaints the editor; returns whether it did.
  bool NotifyDisplay();
  // A band curve for every band the equalizer has now.
  void SyncBands();

  // The vertical range of the curves and points.
  YEqDisplayRange Range;

 private:
  void OnResponseChanged(YEventArgs* args);
  void OnBeforePaint(YEventArgs* args);
  void OnPointChanged(YPointGraphEventArgs* args);
  void OnCutMoved(YEventArgs* args);
  bool EditorHoldsSet() const;

  YSideChainEqualizer& Equalizer;
  YGraphEditor* Editor = nullptr;
  std::unique_ptr<YEqualizerDisplayMembers> Members;
};

// The equalizer's read-out: the frequency of 10^x, a line break, the gain.
void FormatEqualizerReadout(YString& text, YGraphEditor* editor, const double* point);
