#include "gui/colors/YColorSelectButton.h"

#include <memory>

#include "graphics/YStyleBase.h"
#include "gui/colors/YColorEditor.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"

namespace {

constexpr int32_t SelectWindowCaptionType = 2;

}  // namespace

YControl* YColorSelectButton::MakeDescribed(YControl* parent) {
  return new YColorSelectButton(parent, YString(), YValueLink<uint32_t>());
}

void YColorSelectButton::Click(const YPoint* point) {
  YColorSwatchButton::Click(point);
  const uint32_t start = GetColor();
  auto editor =
      std::make_unique<YColorEditor>(GetDesktopControl(this), YString("ColorEditor"), YValueLink<uint32_t>());
  AddOkCancelButtons(editor.get(), 0, nullptr);
  editor->CreateWindow(this, YString(WindowTitle), false, YPoint{}, YPoint{}, false);
  editor->captionText = YString(WindowTitle);
  editor->SetCaptionType(SelectWindowCaptionType);
  // The editor's commands (random colours, presets) go into its caption bar.
  if (YStyleBase* style = editor->GetStyle()) style->UpdateCaptionBar(editor.get());
  editor->Relayout();
  editor->SetColor(start, true, true);
  editor->onChange.AddHandler(this, &YColorSelectButton::OnEditorChanged);
  const int32_t result = YModalScript::Run(*editor);
  SetColor(result == ResultOk ? editor->GetRgbaColor() : start);
  PostControlChange();
}

void YColorSelectButton::OnEditorChanged(YEventArgs* args) {
  auto* editor = args != nullptr ? static_cast<YColorEditor*>(static_cast<YControl*>(args->Sender)) : nullptr;
  if (editor != nullptr) SetColor(editor->GetRgbaColor());
  PostControlChange();
}
