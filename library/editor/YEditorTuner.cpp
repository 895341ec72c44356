#include "editor/YEditorTuner.h"

#include <algorithm>
#include <memory>

#include "gui/skins/YSkinConventions.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"

YEditorTuner::YEditorTuner(YControl* parent, const YString& name)
    : YTunerControl(parent, name, &OwnPolyTuner, &OwnDetector) {
  // One record for the control, its detector and its poly tuner.
  OwnDetector.SetSettings(&GetSettings());
  OwnPolyTuner.SetSettings(&GetSettings());
  OwnPolyTuner.UpdateStringFrequencies();
}

YEditorTuner::~YEditorTuner() {
  // The slot's display goes with it, under the display lock, so the block
  // path never feeds the analyses once they are gone.
  if (SlotDisplay != nullptr) Description->SetTunerDisplay(Slot, nullptr);
}

void YEditorTuner::AttachToSlot(YPluginDescription& description, int32_t slot, double rate) {
  if (slot < 0 || slot >= YPluginDescription::DisplaySlotCount) return;
  // A display of this control in another slot leaves it first.
  if (SlotDisplay != nullptr) Description->SetTunerDisplay(Slot, nullptr);
  auto display = std::make_unique<YEditorTunerDisplay>(*this);
  if (rate >= 1.0) display->SetSampleRate(rate);
  Description = &description;
  Slot = slot;
  SlotDisplay = display.get();
  description.SetTunerDisplay(slot, std::move(display));
}

YEditorTunerDisplay::YEditorTunerDisplay(YEditorTuner& tuner)
    : YTunerDetectorDisplay(tuner.OwnDetector, tuner.OwnPolyTuner,
                            (tuner.DisplayFlags & YTunerControl::NoPolyDisplay) != 0),
      Tuner(tuner) {}

YEditorTunerDisplay::~YEditorTunerDisplay() { Tuner.SlotDisplay = nullptr; }

void YEditorTunerDisplay::AddSamples(const float* samples, int32_t count) {
  if (!Tuner.AddSamples(samples, count)) SkippedBlocks.fetch_add(1, std::memory_order_relaxed);
}

void YEditorTunerDisplay::Repaint() { Tuner.Refresh(); }

YBuiltEditorControl BuildTunerControl(YPluginGuiWindow& window, YAudioPlugin* plugin, int32_t source,
                                      const YArray<int32_t, 8>& notes, bool polyDisplay) {
  auto* tuner = new YEditorTuner(&window, YString());
  YTunerSettings& settings = tuner->GetSettings();
  const int32_t count = std::min(notes.GetCount(), YEditorTuner::DescriptionNotes);
  for (int32_t i = 0; i < count; ++i) settings.SetNote(i, notes[i]);
  tuner->OwnPolyTuner.UpdateStringFrequencies();
  if (!polyDisplay) tuner->DisplayFlags = uint8_t(tuner->DisplayFlags | YTunerControl::NoPolyDisplay);
  tuner->DisplayFlags = uint8_t((tuner->DisplayFlags & ~YTunerControl::Columns) | YTunerControl::OwnFonts);
  tuner->controlType = SkinTypeNoBackground;
  if (plugin != nullptr) {
    if (YPluginDescription* description = plugin->GetPresetDescription())
      tuner->AttachToSlot(*description, source - 1, plugin->GetMultiParameterSampleRate());
  }
  // Help, "static" and "sortindex" do not act on a tuner.
  YBuiltEditorControl built;
  built.placed = tuner;
  built.display = true;
  return built;
}
