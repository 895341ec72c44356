#include "editor/YControlHelp.h"

#include <memory>

#include "graphics/YCaption.h"
#include "graphics/YContent.h"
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
  // Asked by the control itself, so that the box opens at it.
  ShowInformationMessage(control, MakeContentCaption(std::move(content)),
                         YString::FromCString(YControlHelp::BoxTitle));
}

void YHelpGuiModule::ShowControlHelp(YControl* control, int32_t /*mode*/) { ::ShowControlHelp(control); }

uint32_t YControlInput::GetInputState() const {
  uint8_t state = 0;
  return Control.GetInputState(state);
}
