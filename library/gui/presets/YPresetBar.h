#pragma once
// The preset bar: the commands an editor with presets shows in its caption
// bar (Presets with the current name, Previous, Next, Random; Copy and Paste;
// Random settings), made through the editor's YPresetManager:
//
//   presets.CreateRandomButton(this, true, true);
//   presets.CreatePresetBar(this, 1, true, true);
//   presets.CreateCopyPasteButtons(this);
//
// The window owns the commands; the manager only remembers them, and a
// destroyed Presets command makes it forget the bar.

#include <cstdint>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "graphics/YCaption.h"
#include "gui/controls/YMenuCommand.h"

class YPresetManager;

// The Presets command: fires onDestroyed first thing in its destructor.
class YPresetButton : public YMenuCommand {
 public:
  YPresetButton(YPresetManager* presetManager, const YCaptionRef& commandCaption);
  ~YPresetButton() override;

  YPresetManager* manager = nullptr;
  YEvent<YEventArgs> onDestroyed;
};

// Order keys of the bar's commands in the caption bar.
namespace YPresetBarOrder {
inline constexpr uint8_t Presets = 156;
inline constexpr uint8_t Previous = 157;
inline constexpr uint8_t Next = 158;
inline constexpr uint8_t Random = 159;
inline constexpr uint8_t Clipboard = 165;
inline constexpr uint8_t RandomSettings = 166;
}  // namespace YPresetBarOrder

// Standard icons of the commands.
namespace YPresetBarIcon {
inline constexpr int32_t Presets = 111;
inline constexpr int32_t Previous = 9;
inline constexpr int32_t Next = 8;
inline constexpr int32_t Random = 112;
inline constexpr int32_t Copy = 63;
inline constexpr int32_t Paste = 64;
}  // namespace YPresetBarIcon

// The Presets command's name caption: the name (one line, no wrap), or the
// default text when the name is empty, beside the presets icon.
YCaptionRef MakePresetNameCaption(const YString& name, const YString& defaultCaption);
