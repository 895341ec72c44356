#include "editor/YPresetSelector.h"

#include "editor/YPluginPresetWindow.h"
#include "graphics/YDrawer.h"
#include "gui/YControlEvent.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace {

uint8_t InputState() {
  YWindowSystem* system = YWindows::GetWindowSystem();
  return system != nullptr ? system->GetInputState() : 0;
}

}  // namespace

YPresetSelector::YPresetSelector(YControl* parent, const YString& name, YAudioPlugin* plugin)
    : YSkinButton(parent, name, nullptr, false), owner(plugin) {
  // The preset name is one image, not a strip of square frames.
  autoCount = false;
  // The name is read at every paint; a changed preset repaints it.
  if (owner != nullptr) owner->CurrentPresetChanged.AddHandler(this, &YPresetSelector::OnCurrentPresetChanged);
}

void YPresetSelector::OnCurrentPresetChanged(YEventArgs* /*args*/) { Invalidate(); }

void YPresetSelector::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  YSkinButton::LoadSkin(element, library);
  fontTemplate.ParseFontTemplate(element);
  presetId = element.GetAttributeText(SkinKey("presetid"), YString());
}

YString YPresetSelector::GetShownText() const {
  if (owner == nullptr) return YString();
  YString text;
  const YPluginDescription* description = owner->GetPresetDescription();
  if (presetId.IsEmpty() && description != nullptr && description->GetPresetFoldersShown() != 0) {
    const YString& folder = owner->CurrentPresetFolder(presetId);
    if (!folder.IsEmpty()) {
      text = folder;
      text.Append(YTextView(" / "));
    }
  }
  text.Append(owner->CurrentPresetName(presetId).View());
  if (fontTemplate.upperCase) UpperCaseAscii(text);
  return text;
}

bool YPresetSelector::Paint(YDrawer& drawer) {
  const bool painted = YSkinButton::Paint(drawer);
  const YString text = GetShownText();
  if (text.IsEmpty()) return painted;
  const YPoint extent = GetEffectiveSize();
  fontTemplate.PrepareFont(scale.X, scale.Y);
  drawer.AlignedTextOut(&fontTemplate.font, YRect{0, 0, extent.X - 1, extent.Y - 1}, text, NameLayout,
                        fontTemplate.GetTextColor(*this), SkinBlend);
  return painted;
}

void YPresetSelector::OnClick() {
  YSkinButton::OnClick();
  if (owner == nullptr) return;
  const uint8_t input = InputState();
  if (!presetId.IsEmpty() && (input & YControlEvent::AltKey) != 0) {
    owner->RandomizeMultiParameters(presetId, (input & YControlEvent::ControlKey) != 0);
    return;
  }
  ShowPluginPresetWindow(*owner, this, presetId);
}
