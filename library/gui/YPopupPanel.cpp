#include "gui/YPopupPanel.h"

#include "windows/YWindowsModule.h"

namespace {

YControl* ModuleRoot(const YControl& control) {
  return control.guiModule != nullptr ? control.guiModule->PseudoRoot : nullptr;
}

YControl* ParentFor(YControl& owner) {
  YControl* root = ModuleRoot(owner);
  return root != nullptr ? root : &owner;
}

}  // namespace

YPopupPanel::YPopupPanel(YControl& owner, const YString& name) : YControl(ParentFor(owner), name) {
  controlType = TypeMenu;
  Set(Flag::CloseOnDeactivate);
  CreateWindow(&owner == ModuleRoot(owner) ? nullptr : &owner, YString(), true, YPoint{}, YPoint{1, 1}, false);
  Clear(Flag::MoveToScreenCenter);
  Clear(Flag::AutoSaveState);
  Clear(Flag::StyleDragArea);
  Set(Flag::ActivateOnAnyClick);
  captionType = 0;
  if (Has(Flag::LaidOut)) Relayout();
}

std::unique_ptr<YPopupPanel> CreatePopupPanel(YControl& owner, const YString& name) {
  if (ModuleRoot(owner) == nullptr) return nullptr;
  return std::make_unique<YPopupPanel>(owner, name);
}
