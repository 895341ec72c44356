// The element table of the GUI type registry: the 10 layout names and the 37
// control names, each with its factory.
//
// A layout factory appends the layout to the parent's layout list, lets it
// read its keys and builds the element's sub-elements under the parent with
// the add-to-layout flag set, so the controls listed inside are children of
// the parent that the newest layout arranges.
//
// A control factory makes the control with the name's fixed settings, lets
// it read its description (attributes therefore override every fixed
// setting), and, inside a layout element, puts it into the parent's last
// layout and has that layout read its placement keys; a control that became
// its parent's client control goes into no layout.

#include <cstring>

#include "core/YStringCompare.h"
#include "gui/YControl.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGridLayout.h"
#include "gui/YGuiTypeRegistry.h"
#include "system/YXmlNode.h"

namespace {

using MakeLayout = YLayout* (*)(YControl* parent);

class LayoutEntry final : public YGuiTypeEntry {
 public:
  LayoutEntry(const char* name, MakeLayout make) : YGuiTypeEntry(YString::FromCString(name)), Make(make) {}

  void Create(YControl* parent, const YXmlNode& node, bool /*addToLayout*/) override {
    YLayout* layout = Make(parent);
    layout->LoadDescription(node);
    CreateDescriptionElements(parent, node, true);
  }

 private:
  MakeLayout Make;
};

// The layouts append themselves to the parent, which owns them from then on.
YLayout* MakeGrid(YControl* parent) { return new YGridLayout(parent, 1); }
template <int32_t Side>
YLayout* MakeSide(YControl* parent) {
  return new YSideLayout(parent, Side);
}
YLayout* MakeCorner(YControl* parent) { return new YCornerLayout(parent); }
template <int32_t Orientation>
YLayout* MakeStack(YControl* parent) {
  return new YStackLayout(parent, Orientation);
}
YLayout* MakeOverlay(YControl* parent) {
  auto* layout = new YOverlayLayout(parent);
  layout->measureHidden = true;
  return layout;
}
YLayout* MakeOccupyBorder(YControl* parent) { return new YOccupyBorderLayout(parent, 0, 0, 0, 0); }

struct LayoutName {
  const char* Name;
  MakeLayout Make;
};

const LayoutName LayoutNames[] = {
    {"grid", &MakeGrid},
    {"top", &MakeSide<YSideLayout::Top>},
    {"left", &MakeSide<YSideLayout::Left>},
    {"right", &MakeSide<YSideLayout::Right>},
    {"bottom", &MakeSide<YSideLayout::Bottom>},
    {"corner", &MakeCorner},
    {"vertical", &MakeStack<YStackLayout::Vertical>},
    {"horizontal", &MakeStack<YStackLayout::Horizontal>},
    {"overlay", &MakeOverlay},
    {"occupyborder", &MakeOccupyBorder},
};

// The controls join the parent's child list, which owns them from then on.
template <int32_t ControlType>
YControl* MakePlainControl(YControl* parent) {
  auto* control = new YControl(parent, YString());
  control->controlType = ControlType;
  return control;
}

struct ControlName {
  const char* Name;
  // None while the class is not built: the element is skipped.
  YGuiControlMaker Make;
};

// In registration order. The makers of the classes outside the control
// framework come through SetGuiControlMaker.
ControlName ControlNames[] = {
    {"control", &MakePlainControl<YControl::TypeControl>},
    {"panel", nullptr},
    {"display", &MakePlainControl<YControl::TypeDisplay>},
    {"editor", &MakePlainControl<YControl::TypeEditor>},
    {"container", nullptr},
    {"static", nullptr},
    {"label", nullptr},
    {"multilinestatic", nullptr},
    {"button", nullptr},
    {"repeaterbutton", nullptr},
    {"checkbox", nullptr},
    {"comboedit", nullptr},
    {"edit", nullptr},
    {"multilineedit", nullptr},
    {"tabset", nullptr},
    {"listbox", nullptr},
    {"treecontrol", nullptr},
    {"menubar", nullptr},
    {"progressbar", nullptr},
    {"scrollbar", nullptr},
    {"tracker", nullptr},
    {"vtracker", nullptr},
    {"rotator", nullptr},
    {"knob", nullptr},
    {"valuebutton", nullptr},
    {"zoomer", nullptr},
    {"splitter", nullptr},
    {"switcher", nullptr},
    {"selector", nullptr},
    {"directorytree", nullptr},
    {"coloreditor", nullptr},
    {"colorselectbutton", nullptr},
    {"filelistbox", nullptr},
    {"fileselector", nullptr},
    {"grapheditor", nullptr},
    {"signalgeneratoreditor", nullptr},
    {"vector2deditor", nullptr},
};
static_assert(std::size(LayoutNames) + std::size(ControlNames) == YGuiTypeRegistry::BuiltInElementCount);

class ControlEntry final : public YGuiTypeEntry {
 public:
  explicit ControlEntry(const ControlName& name) : YGuiTypeEntry(YString::FromCString(name.Name)), Maker(name) {}

  void Create(YControl* parent, const YXmlNode& node, bool addToLayout) override {
    if (Maker.Make == nullptr) return;
    YControl* control = Maker.Make(parent);
    control->LoadDescription(node);
    if (!addToLayout || parent->clientControl == control) return;
    // Only layout elements pass the flag, right after appending a layout;
    // a parent without one has nowhere to put the control.
    if (parent->layouts.IsEmpty()) return;
    YLayout* layout = parent->layouts[parent->layouts.GetCount() - 1];
    layout->InsertControl(control);
    layout->LoadControlPlacement(control, node);
  }

 private:
  const ControlName& Maker;
};

}  // namespace

void CreateDescriptionElements(YControl* parent, const YXmlNode& node, bool addToLayout) {
  const YGuiTypeRegistry& registry = GetGuiTypeRegistry();
  for (YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (YGuiTypeEntry* entry = registry.Find(*item)) entry->Create(parent, *item, addToLayout);
  }
}

bool SetGuiControlMaker(YTextView name, YGuiControlMaker make) {
  for (ControlName& control : ControlNames) {
    if (CompareNoCase(YTextView(control.Name, int32_t(std::strlen(control.Name))), name) != 0) continue;
    control.Make = make;
    return true;
  }
  return false;
}

void RegisterGuiElementFactories(YGuiTypeRegistry& registry) {
  for (const LayoutName& layout : LayoutNames)
    registry.Register(std::make_unique<LayoutEntry>(layout.Name, layout.Make));
  for (const ControlName& control : ControlNames) registry.Register(std::make_unique<ControlEntry>(control));
}
