#include "editor/YEditorAnalyzerDisplay.h"

#include <memory>

#include "core/YLocker.h"
#include "gui/editors/YGraphEditor.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YStreamText.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

YEditorAnalyzerDisplay::YEditorAnalyzerDisplay() {
  Analyzer.Source = EditorSource;
  Analyzer.Alpha = Analyzer.DefaultAlpha = EditorAlpha;
  Analyzer.Options = uint8_t((Analyzer.Options & KeptOptions) | EditorOptions);
}

void YEditorAnalyzerDisplay::Repaint() {
  if (Analyzer.Active || Analyzer.SonogramActive) Items.InvalidateGraphs();
}

void YEditorAnalyzerDisplay::SetSampleRate(double rate, YLockable& processingLock) {
  Analyzer.SetOwnerLock(&processingLock);
  Analyzer.Setup(rate, true);
  Items.ApplyLooks();
}

void YEditorAnalyzerDisplay::AddSamples_Locked(const float* const* channels, int32_t count, int32_t channelCount,
                                               int32_t curve) {
  // The input lock is held already; the analyser's own try succeeds again.
  Analyzer.AddSamples(channels, count, channelCount, curve);
}

void YEditorAnalyzerDisplay::LoadSettingsText(const YString& text) {
  YMemoryStream stream;
  DecodeBase64Text(stream, text, true);
  stream.Seek(0, YStream::SeekStart);
  YXmlNode root;
  LoadFromStream(root, stream);
  Analyzer.SerializeSettings(YSettingsArchive(0, root));
}

YBuiltEditorControl BuildAnalyzerControl(YPluginGuiWindow& window, YAudioPlugin* plugin, const YXmlNode& element,
                                         int32_t source) {
  auto display = std::make_unique<YEditorAnalyzerDisplay>();
  const YString settings = element.GetValue().ToString();
  if (!settings.IsEmpty()) display->LoadSettingsText(settings);
  YGraphEditor* graph = CreateAnalyzerGraph(display->Items, &window);
  graph->Set(YControl::Flag::MouseTransparent);
  YBuiltEditorControl built;
  built.placed = built.helpControl = graph;
  built.display = true;
  if (plugin != nullptr) {
    const double rate = plugin->GetMultiParameterSampleRate();
    if (rate >= 1.0) display->SetSampleRate(rate, plugin->GetProcessingLock());
    if (YPluginDescription* description = plugin->GetPresetDescription())
      description->SetAnalyzerDisplay(source - 1, std::move(display));
  }
  return built;
}
