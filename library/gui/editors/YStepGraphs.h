#pragma once
// The bar items of the shape-generator editors: rows of values drawn with the
// pointer inside a graph editor.
// - YStepGraph: step values (doubles of the caller) as bars; with a
//   generator and a selected type, an edit also sets the step's type.
// - YStepShapeGraph: a YStepGraph that paints the attached generator's
//   rendered step output instead of bars.
// - YHarmonicsGraph: harmonic levels or phases (floats) as bars, with the
//   octave harmonics highlighted and labelled ("Fundamental", "+1 oct", ...).
// - YHarmonicsGraphs: the editor's pair of harmonics items and their grid.
//
// One editing model (YEntryGraph): the pointer's column picks the entry,
// dragging sets it (snapped to the quantization levels), Ctrl drags finely
// (0.001 of the range per pixel, pointer held in place), Ctrl with the right
// button resets the entry and any other right click opens the parameter menu
// ("Default value", "Help"). Entries run along X, values upwards.
//
//   YStepGraph steps;
//   steps.Values = settings.StepValues;
//   steps.Count = &count;
//   editor->AddGraph(&steps, true);

#include <cstdint>

#include "core/YArray.h"
#include "core/YEventKinds.h"
#include "core/YIdMap.h"
#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphGrid.h"

class YControl;
class YSignalGenerator;

// A harmonic's label as its rendered mask and the text it was rendered from.
struct YHarmonicLabelMask {
  YAlphaMask Mask;
  YString Text;
};

class YEntryGraph : public YScaledGraph {
 public:
  // Pointer numbers with a record; events of higher numbers are ignored.
  static constexpr int32_t PointerRecordCount = 16;
  static constexpr double FineStep = 0.001;
  // Cursors while a button is held: Ctrl ("hollow"), else the pen.
  static constexpr int32_t CursorFine = 13;
  static constexpr int32_t CursorPen = 6;
  // The parameter menu's commands.
  static constexpr int32_t CommandDefault = 1;
  static constexpr int32_t CommandHelp = 2;

  struct PointerRecord {
    bool Left = false;
    bool Right = false;
    int32_t Locked = -1;
  };

  int32_t OnEvent(YGraphEditor* editor, YControlEvent* event) override;
  int32_t GetCursor(YGraphEditor* editor, YPoint point) override;
  // The range: entries 0..1 along X, Minimum..Maximum upwards.
  void UpdateTransform(YGraphEditor* editor) override;

  // The entry count (0 without a count).
  int32_t GetEntryCount() const { return Count != nullptr ? *Count : 0; }
  // The entry under the editor point, or -1 (also at or beyond the count).
  int32_t EntryAt(YPoint point) const;
  // The entry to the default, as an edit.
  void ResetEntry(YGraphEditor* editor, int32_t index);

  int32_t* Count = nullptr;
  double Minimum = -1.0;
  double Maximum = 1.0;
  double Default = 0.0;
  // Levels a plain drag snaps to; 1 is continuous.
  int32_t Quantization = 1;
  int32_t BarColourIndex = 1;
  int32_t SecondColourIndex = 4;
  uint8_t BarOpacity = 220;
  YIdMap<YHarmonicLabelMask> Labels;
  PointerRecord Pointers[PointerRecordCount];
  YPoint LastPointer;
  // Fired after every change of an entry; Extra is the entry's index.
  YPlainEvent StepChanged;

 protected:
  virtual double GetEntry(int32_t index) const = 0;
  virtual void StoreEntry(int32_t index, double value) = 0;
  // After a value was stored (the step graph applies its selected type).
  virtual void AfterStore(int32_t /*index*/) {}

  // The bar colour: the style colour of the bar index with the opacity.
  YColor BarColour(YDrawer& drawer) const;
  // The horizontal pixel span of entry i and whether entries are at least
  // one pixel wide; the bar rectangle of entry i (inset when 3 pixels wide).
  bool EntriesVisible(int32_t count) const;
  void EntrySpan(int32_t index, int32_t count, double& left, double& right) const;
  YRect BarRect(int32_t index, int32_t count, double value) const;

 private:
  void Edit(YGraphEditor* editor, YControlEvent* event, YPoint point, int32_t pointer);
  void RightClick(YGraphEditor* editor, int32_t index, uint8_t input, int32_t pointer);
  void Changed(YGraphEditor* editor, int32_t index);
};

class YStepGraph : public YEntryGraph {
 public:
  ~YStepGraph() override;
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  // The step to the default value and the selected type, as an edit.
  void ResetStep(YGraphEditor* editor, int32_t index) { ResetEntry(editor, index); }

  double* Values = nullptr;
  YSignalGenerator* Generator = nullptr;
  YControl* Window = nullptr;
  // The step type an edit writes into the generator; -1 writes none.
  int32_t SelectedType = -1;

 protected:
  double GetEntry(int32_t index) const override { return Values[index]; }
  void StoreEntry(int32_t index, double value) override { Values[index] = double(float(value)); }
  void AfterStore(int32_t index) override;
};

class YStepShapeGraph : public YStepGraph {
 public:
  static constexpr int32_t BufferSize = 8192;
  ~YStepShapeGraph() override;
  // The generator's step output, or the bars without a generator.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;

  float Buffer[BufferSize] = {};
};

class YHarmonicsGraph : public YEntryGraph {
 public:
  static constexpr int32_t LabelInset = 5;
  // The octave colour's share of the second colour, the band's alpha.
  static constexpr int32_t OctaveMix = 70;
  static constexpr int32_t BandAlpha = 100;

  YHarmonicsGraph();
  ~YHarmonicsGraph() override;
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  void ResetHarmonic(YGraphEditor* editor, int32_t index) { ResetEntry(editor, index); }

  // Harmonics 0, 1, 3, 7, 15, ...: i < 2 or i + 1 a power of two.
  static bool IsOctave(int32_t index);
  // "Fundamental" for 0, "+j oct" for the octave harmonic 2^j - 1, else "".
  static YString LabelText(int32_t index);

  float* Values = nullptr;

 protected:
  double GetEntry(int32_t index) const override { return Values[index]; }
  void StoreEntry(int32_t index, double value) override { Values[index] = float(value); }

 private:
  void PaintLabel(YGraphEditor* editor, YDrawer& drawer, int32_t index, double left, double right, YColor colour);
};

// The shape-generator editor's harmonics: magnitudes and phases, the two
// editors that show them (children of the editor control, not owned) and
// the horizontal grid both share.
class YHarmonicsGraphs {
 public:
  YHarmonicsGraphs();
  ~YHarmonicsGraphs();
  YHarmonicsGraphs(const YHarmonicsGraphs&) = delete;
  YHarmonicsGraphs& operator=(const YHarmonicsGraphs&) = delete;

  YHarmonicsGraph Magnitudes;
  YHarmonicsGraph Phases;
  YGraphEditor* MagnitudesEditor = nullptr;
  YGraphEditor* PhasesEditor = nullptr;
  YGraphGrid Grid;
};
