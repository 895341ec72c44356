#include "editor/YControlHelp.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/YCaption.h"
#include "graphics/YContent.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "plugin/YHelpMarkup.h"
#include "system/YXmlNode.h"

namespace {

using Flag = YControl::Flag;

const YHashedName& HelpInfoKey() {
  static const YHashedName key = YHashedName::FromAscii("info");
  return key;
}

// The "info" a control writes (StoreInfo) into a fresh node; false when it
// wrote none.
bool ReadHelpInfo(YControl& control, YXmlNode& node, YString& info) {
  control.StoreInfo(node);
  if (!node.HasAttribute(HelpInfoKey())) return false;
  info = node.GetAttribute().ToString();
  return true;
}

void AppendHelpItem(YString& out, const YString& text) {
  out.Append(YControlHelp::ItemOpener);
  out.Append(text.View());
}

// The control's own "documented as its own entry" switch (on by default).
bool IsOwnEntry(const YControl& control) { return control.Has(Flag::HelpPageSwitch1); }

}  // namespace

YString BuildSubControlHelp(YControl* control) {
  YString out;
  if (control == nullptr || !control->Has(Flag::ShowSubControlHelp)) return out;
  for (YControlAttachment* attachment : control->attachments) {
    const auto* command = dynamic_cast<const YMenuCommand*>(attachment);
    if (command != nullptr && !command->helpText.IsEmpty()) AppendHelpItem(out, command->helpText);
  }
  for (YControl* child : control->children) {
    if (!child->Has(Flag::Visible)) continue;
    if (child->Has(Flag::HelpRoot)) {
      out.Append(BuildSubControlHelp(child).View());
      continue;
    }
    if (!IsOwnEntry(*child)) continue;
    YXmlNode node;
    YString info;
    if (ReadHelpInfo(*child, node, info)) AppendHelpItem(out, info);
  }
  return out;
}

namespace YControlHelp {

int32_t TextWidthLimit(const YControl& control) {
  // The narrowest of what the control lies in: the editor, also where it
  // is a control inside a host's wider window.
  const int32_t width = YMessageBox::GetAskingWidth(&control);
  if (width <= 0) return 0;
  // The box's frame and the room around its text, at the box's size (its
  // style's scale taken with the zoom of the window it opens from), never
  // less than at 100 %: parts of the frame keep their pixels.
  YStyleBase* style = control.GetStyle();
  const double scale = (style != nullptr ? style->GetScale() : 1.0) * YControl::ContentZoomOf(&control);
  const int32_t surround = std::max(BoxSurround, int32_t(std::lround(BoxSurround * scale)));
  return std::max(1, width - surround);
}

YString BuildPage(YControl* control) {
  if (control == nullptr) return YString();
  // Each control of the walk writes over the one before: the outermost
  // control with a help text wins.
  YXmlNode node;
  for (YControl* current = control; current != nullptr; current = current->parent) {
    current->StoreInfo(node);
    if (current->IsRoot() || !current->Has(Flag::UseParentHelp)) break;
  }
  const YString sub = BuildSubControlHelp(control);
  const bool hasInfo = node.HasAttribute(HelpInfoKey());
  if (!hasInfo && sub.IsEmpty()) return YString();
  YString page = YString::FromCString(HelpTagSetHeader);
  if (hasInfo) {
    page.Append(SectionOpener);
    page.Append(node.GetAttribute().ToString().View());
  }
  if (!sub.IsEmpty()) {
    page.Append(sub.View());
    page.Append(HintOpening);
    page.Append(HintText);
    page.Append(HintClosing);
  }
  return page;
}

}  // namespace YControlHelp

void ShowControlHelp(YControl* control) {
  const YString page = YControlHelp::BuildPage(control);
  if (page.IsEmpty()) return;
  auto content = std::make_unique<YContent>();
  content->SetText(page);
  YCaptionRef message = MakeContentCaption(std::move(content));
  message.Edit().NaturalWidthLimit = YControlHelp::TextWidthLimit(*control);
  // Asked by the control itself, so that the box opens at it.
  ShowInformationMessage(control, std::move(message), YString::FromCString(YControlHelp::BoxTitle));
}

void YHelpGuiModule::ShowControlHelp(YControl* control, int32_t /*mode*/) { ::ShowControlHelp(control); }

uint32_t YControlInput::GetInputState() const {
  uint8_t state = 0;
  return Control.GetInputState(state);
}
