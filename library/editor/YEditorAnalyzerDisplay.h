#pragma once
// YEditorAnalyzerDisplay: the spectrum analyser of an editor's "analyzer"
// control, as the plug-in core's display slot holds it: the analyser, the
// graph items that show it and the graph editors they are shown in. The block
// path feeds it (the analyser's input lock is the feed lock), the GUI tick has
// it repaint its graph editors while the analyser is active.
//
// BuildAnalyzerControl is the builder's side: the analyser with the editor's
// settings, its graph editor and its slot.

#include <cstdint>

#include "dsp/YSpectrumAnalyzer.h"
#include "editor/YPluginGuiWindow.h"
#include "gui/editors/YAnalyzerGraph.h"
#include "plugin/YDisplayFeeds.h"

class YXmlNode;

class YEditorAnalyzerDisplay : public YAnalyzerDisplay {
 public:
  // The editor's choices: "Source" 2, opacity 0.75, the input as the only
  // source to choose and the level axis on the right.
  static constexpr int32_t EditorSource = 2;
  static constexpr float EditorAlpha = 0.75f;
  static constexpr uint8_t KeptOptions = 0xC9;
  static constexpr uint8_t EditorOptions = 0x24;

  YEditorAnalyzerDisplay();

  void Repaint() override;
  void SetSampleRate(double rate, YLockable& processingLock) override;
  bool WantsSamples() const override { return Analyzer.IsFed(); }
  int32_t GetSource() const override { return Analyzer.Source; }
  bool HasInputSource() const override { return (Analyzer.Options & YSpectrumAnalyzer::InputSource) != 0; }
  bool HasSideChainSource() const override { return (Analyzer.Options & YSpectrumAnalyzer::SideChainSource) != 0; }
  YLockable& GetFeedLock() override { return Analyzer.GetInputLock(); }
  void AddSamples_Locked(const float* const* channels, int32_t count, int32_t channelCount, int32_t curve) override;

  // Reads the analyser's settings from a "$" (base64) or hexadecimal text of
  // a stored settings tree in any form.
  void LoadSettingsText(const YString& text);

  YSpectrumAnalyzer Analyzer;
  // After the analyser: the items go first.
  YAnalyzerGraphItems Items{Analyzer};
};

// The "analyzer" control of a description element: an analyser in the slot of
// its "source" (1 .. 16, checked before) with the element's stored settings,
// shown in a mouse-transparent graph editor child of the window.
YBuiltEditorControl BuildAnalyzerControl(YPluginGuiWindow& window, YAudioPlugin* plugin, const YXmlNode& element,
                                         int32_t source);
