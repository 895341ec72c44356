#pragma once
// YShapeViewer: the "Viewer" of a shape-generator editor's normal mode. It
// paints one period of the generator's edited shape as a filled curve around
// a centre line, the playback position as a line (while the process-wide
// ShowHighlightPosition is on) and the custom sample's depth as text. Drag,
// wheel and double click edit the bound Phase within -1..1 and fire onChange;
// the editor commits and renders on that. Right clicks go to the default
// handling, so the editor's onRightClick handler opens the signal-type menu.
//
//   auto* viewer = new YShapeViewer(editor, YString("Viewer"));
//   viewer->Bind(&generator, &generator.EditedShapeSettings.Phase);
//
// Every paint renders the shape into a table laid out as WaveTable and samples
// it once per pixel column with the oscillator render routine (mode 0, linear
// reading). The viewer repaints on the generator's SettingsChanged, which the
// modulator's update posts on the GUI tick while positions are shown.

#include <cstdint>
#include <vector>

#include "core/YEventKinds.h"
#include "core/YGraphicsTypes.h"
#include "graphics/YDrawer.h"
#include "gui/YControl.h"
#include "kernels/WaveTable.h"

class YSignalGenerator;

// Samples count values of the table (a WaveTable's holder) from phase start
// in steps of step, by the oscillator render routine in mode 0 with linear
// reading: 32-bit accumulator, index = top 13 bits, fraction = low 19 bits.
void SampleShapeTable(const float* const* tableHolder, float* out, double start, double step, int32_t count);

class YShapeViewer : public YControl {
 public:
  // Cursors: while dragging, and over an editable viewer.
  static constexpr int32_t CursorDragging = 13;
  static constexpr int32_t CursorEditable = 12;
  // The curve's inset from the client rectangle's left and right.
  static constexpr int32_t Inset = 5;
  // Wheel: Phase steps of 0.01 per notch of 120.
  static constexpr int32_t WheelNotch = 120;
  static constexpr double WheelStep = 0.01;
  // The depth text appears above this depth.
  static constexpr double LeastDepth = 1e-8;

  YShapeViewer(YControl* parent, const YString& name);
  ~YShapeViewer() override;

  // The generator shown (not owned) and the Phase edited (null: not
  // editable). Repaints follow the generator's SettingsChanged.
  void Bind(YSignalGenerator* generator, double* phase);

  // ---- the control operations replaced here ----
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  int32_t GetResizeFlags() override { return 3; }
  void PaintContent(YDrawer& drawer) override;
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;

  // SettingsChanged's handler: the viewer repaints.
  void OnGeneratorChanged(YEventArgs* args);

  YSignalGenerator* Generator = nullptr;
  double* Phase = nullptr;
  // The shape as the last paint rendered it, with its guard entries.
  WaveTable Table;
  // The curve of the last paint, and the samples behind it (reused).
  YPointFArray Points;
  std::vector<float> Samples;
  bool Dragging = false;
  YPoint LastPointer;

 private:
  // Phase moved by delta, held in -1..1, then onChange.
  void MovePhase(double delta);
};
