#pragma once
// GraphFromAudioLevel: the envelope menu's "Analyse audio" window. The user
// loads an audio file, sees its waveform, marks the part to analyse with a
// Start and an End line and sets the time one point stands for (Detail); the
// envelope's points then become the peak levels of consecutive blocks of the
// marked audio (the first channel only), scaled so that the loudest block
// lands on the top of the Y range. Every change of a mark or of Detail
// analyses again at once; closing the window keeps the last result.
//
//   GraphFromAudioLevel window(&menu, menu.graph);
//   YModalScript::Run(window);

#include <cstdint>

#include "core/YEventKinds.h"
#include "files/YSampleBuffer.h"
#include "gui/YControl.h"
#include "gui/editors/YFunctionGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YMarkerGraph.h"
#include "params/YDoubleValue.h"

class YEnvelope;
class YEnvelopeGraph;
class YEnvelopeGraphMenu;
class YGraphEditor;
class YKnob;
struct YButtonClickArgs;

// A vertical marker at a time in seconds over a sample of Duration seconds.
// Its axis coordinate is the fraction of the duration, so that the marker's
// fine drag (which steps in fractions of the axis) covers the whole file.
class YTimeMarkerGraph : public YVerticalMarkerGraph {
 public:
  double ValueToAxis(double value) override { return Duration > 0.0 ? value / Duration : 0.0; }
  double AxisToValue(double axis) override { return axis * Duration; }
  void FormatValue(YString& text, YGraphEditor* editor, double value) override;

  double Duration = 0.0;
};

// Replaces the envelope's points (the caller holds its lock exclusively) by
// the block peaks of channel 0 from start to end seconds, one point per
// detail seconds (at least one sample), scaled onto the Y range; the stamp
// advances. Nothing happens for a buffer without channels or frames.
void AnalyseAudioLevel(const YSampleBuffer& buffer, double start, double end, double detail, YEnvelope& envelope);

class GraphFromAudioLevel : public YControl {
 public:
  static constexpr double MinimumDetail = 0.0001;
  static constexpr double MaximumDetail = 1.0;
  static constexpr double DefaultDetail = 0.01;
  // Step of the time grid, seconds.
  static constexpr double GridStep = 0.1;

  GraphFromAudioLevel(YControl* parent, YEnvelopeGraph* target);
  ~GraphFromAudioLevel() override;

  // "Load file": the audio-file window, then the view and the analysis.
  void LoadFile();
  // The envelope's points from the marked audio, under its lock.
  void Analyse();
  // The editor shown exactly when audio is loaded, its ranges and grid.
  void UpdateSampleView();

  void OnLoadFile(YButtonClickArgs* args);
  void OnChanged(YEventArgs* args);

  YEnvelopeGraph* graph;
  YFunctionGraph waveform;
  YSampleBuffer sample;
  double start = 0.0;
  double end = 1.0;
  YTimeMarkerGraph startMarker;
  YTimeMarkerGraph endMarker;
  YGraphGrid timeGrid;
  YGraphGrid percentGrid;
  YDoubleValue detail;
  YGraphEditor* editor = nullptr;
  YKnob* detailKnob = nullptr;
};

// The menu's command: the window over the menu, run modally.
void OpenAudioLevelWindow(YEnvelopeGraphMenu& menu);
