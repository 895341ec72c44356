// YControl::LoadDescription and the control-structure document.

#include "gui/YControlDescription.h"

#include "core/YColorConversion.h"
#include "core/YFormat.h"
#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "gui/YControl.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

using Flag = YControl::Flag;

// The description keys, in the order they are read.
struct DescriptionKeys {
  YHashedName Id{YString("id")};
  YHashedName Visible{YString("visible")};
  YHashedName ControlType{YString("controltype")};
  YHashedName Enabled{YString("enabled")};
  YHashedName TabStop{YString("tabstop")};
  YHashedName Font{YString("font")};
  YHashedName Colorize{YString("colorize")};
  YHashedName PosX{YString("posx")};
  YHashedName PosY{YString("posy")};
  YHashedName SizeX{YString("sizex")};
  YHashedName SizeY{YString("sizey")};
  YHashedName MinClientSizeX{YString("minclientsizex")};
  YHashedName MinClientSizeY{YString("minclientsizey")};
  YHashedName AutoDetectMinimalSize{YString("autodetectminimalsize")};
  YHashedName OverlayControl{YString("overlaycontrol")};
  YHashedName Plastic{YString("plastic")};
  YHashedName PlasticAdaptSize{YString("plasticadaptsize")};
  YHashedName Collapsable{YString("collapsable")};
  YHashedName Collapsed{YString("collapsed")};
  YHashedName LayoutRatioX{YString("layoutratiox")};
  YHashedName LayoutRatioY{YString("layoutratioy")};
  YHashedName LayoutBorderX{YString("layoutborderx")};
  YHashedName LayoutBorderY{YString("layoutbordery")};
  YHashedName ClientLayout{YString("clientlayout")};
  YHashedName LayoutPlacement{YString("layoutplacement")};
  YHashedName LayoutSaveRatioX{YString("layoutsaveratiox")};
  YHashedName LayoutSaveRatioY{YString("layoutsaveratioy")};
  YHashedName Caption{YString("caption")};
  YHashedName CaptionType{YString("captiontype")};
  YHashedName ShowHelp{YString("showhelp")};
  YHashedName Help{YString("help")};
  YHashedName UseParentHelp{YString("useparenthelp")};
  YHashedName CloseOnEscape{YString("closeonescape")};
  YHashedName MoveToScreenCenter{YString("movetoscreencenter")};
  YHashedName AutoSaveState{YString("autosavestate")};
  YHashedName SaveWindowPos{YString("savewindowpos")};
  YHashedName SaveWindowSize{YString("savewindowsize")};
  YHashedName EnableSaveState{YString("enablesavestate")};
  YHashedName SaveSubControlState{YString("savesubcontrolstate")};
};

const DescriptionKeys& Keys() {
  static const DescriptionKeys keys;
  return keys;
}

YString TextOf(const YVariant& value) {
  YString text;
  value.ToString(text);
  return text;
}

// A keyword's position in its table; an empty or unknown text gives the
// fallback.
int32_t KeywordOf(const YVariant& value, const YKeywordTableBase& table, int32_t fallback) {
  const YString text = TextOf(value);
  if (text.IsEmpty()) return fallback;
  const int32_t index = table.Find(text.View());
  return index < 0 ? fallback : index;
}

// Reads a truth key into a flag when the node has it.
void ReadFlag(YControl& control, const YXmlNode& node, const YHashedName& key, Flag flag) {
  if (node.HasAttribute(key)) control.Set(flag, node.GetAttribute().GetBool());
}

void ReadInt(const YXmlNode& node, const YHashedName& key, int32_t& field) {
  if (node.HasAttribute(key)) field = node.GetAttribute().GetInt();
}

// A control that is not a window's root takes over its parent's client role.
void MakeClientOfParent(YControl& control) {
  if (control.parent == nullptr || control.IsRoot() || control.parent->clientControl == &control) return;
  control.parent->SetClientControl(&control);
}

void ApplyCaptionType(YControl& control, int32_t type) {
  control.captionType = type;
  if (control.root == nullptr || !control.root->Has(Flag::LaidOut)) return;
  if (control.IsRoot()) {
    control.Relayout();
  } else if (control.Has(Flag::Visible)) {
    control.Invalidate();
    control.RecalculateRectangles();
  }
}

}  // namespace

void YControl::LoadDescription(const YXmlNode& node) {
  const DescriptionKeys& k = Keys();
  if (node.HasAttribute(k.Id)) name = TextOf(node.GetAttribute());
  if (node.HasAttribute(k.Visible)) SetVisible(node.GetAttribute().GetBool());
  if (node.HasAttribute(k.ControlType)) controlType = KeywordOf(node.GetAttribute(), ControlTypeKeywords(), TypeWindow);
  if (node.HasAttribute(k.Enabled)) Enable(node.GetAttribute().GetBool());
  ReadFlag(*this, node, k.TabStop, Flag::TabStop);
  if (node.HasAttribute(k.Font)) font = KeywordOf(node.GetAttribute(), FontKeywords(), 0);
  if (node.HasAttribute(k.Colorize)) colorize = HexToColor(TextOf(node.GetAttribute()).View());
  ReadInt(node, k.PosX, position.X);
  ReadInt(node, k.PosY, position.Y);
  ReadInt(node, k.SizeX, size.X);
  ReadInt(node, k.SizeY, size.Y);
  ReadInt(node, k.MinClientSizeX, minClientSize.X);
  ReadInt(node, k.MinClientSizeY, minClientSize.Y);
  if (node.HasAttribute(k.AutoDetectMinimalSize)) {
    const bool detect = node.GetAttribute().GetBool();
    Set(Flag::AutoMinimalWidth, detect);
    Set(Flag::AutoMinimalHeight, detect);
  }
  ReadFlag(*this, node, k.OverlayControl, Flag::OverlayControl);
  ReadFlag(*this, node, k.Plastic, Flag::Plastic);
  ReadFlag(*this, node, k.PlasticAdaptSize, Flag::PlasticAdaptSize);
  ReadFlag(*this, node, k.Collapsable, Flag::Collapsable);
  if (node.HasAttribute(k.Collapsed)) SetCollapsed(YCollapseState::Value(node.GetAttribute().GetBool()));
  ReadInt(node, k.LayoutRatioX, layoutRatio.X);
  ReadInt(node, k.LayoutRatioY, layoutRatio.Y);
  ReadInt(node, k.LayoutBorderX, layoutBorder.X);
  ReadInt(node, k.LayoutBorderY, layoutBorder.Y);
  if (node.HasAttribute(k.ClientLayout) && node.GetAttribute().GetInt() != 0) MakeClientOfParent(*this);
  if (node.HasAttribute(k.LayoutPlacement))
    layoutPlacement = uint8_t(KeywordOf(node.GetAttribute(), AlignmentKeywords(), 0));
  ReadFlag(*this, node, k.LayoutSaveRatioX, Flag::LayoutSaveRatioX);
  ReadFlag(*this, node, k.LayoutSaveRatioY, Flag::LayoutSaveRatioY);
  if (node.HasAttribute(k.Caption)) SetCaption(TextOf(node.GetAttribute()), 2);
  if (node.HasAttribute(k.CaptionType))
    ApplyCaptionType(*this, KeywordOf(node.GetAttribute(), CaptionTypeKeywords(), 0));
  // An absent "showhelp" counts as 1; 0 never clears the flag.
  const int32_t showHelp = node.HasAttribute(k.ShowHelp) ? node.GetAttribute().GetInt() : 1;
  if (showHelp != 0) styleFlags |= StyleShowHelp;
  if (node.HasAttribute(k.Help)) {
    helpText = TextOf(node.GetAttribute());
    if (!helpText.IsEmpty()) {
      Clear(Flag::UseParentHelp);
      styleFlags |= StyleShowHelp;
    }
  }
  ReadFlag(*this, node, k.UseParentHelp, Flag::UseParentHelp);
  ReadFlag(*this, node, k.CloseOnEscape, Flag::CloseOnEscape);
  ReadFlag(*this, node, k.MoveToScreenCenter, Flag::MoveToScreenCenter);
  ReadFlag(*this, node, k.AutoSaveState, Flag::AutoSaveState);
  ReadFlag(*this, node, k.SaveWindowPos, Flag::SaveWindowPos);
  ReadFlag(*this, node, k.SaveWindowSize, Flag::SaveWindowSize);
  ReadFlag(*this, node, k.EnableSaveState, Flag::EnableSaveState);
  ReadFlag(*this, node, k.SaveSubControlState, Flag::SaveSubControlState);
  CreateDescriptionElements(this, node, false);
}

// ---- the control-structure document ----

namespace {

struct StructureKeys {
  YHashedName Id{YString("ID")};
  YHashedName SubControls{YString("SUBCONTROLS")};
  YHashedName Visible{YString("Visible")};
  YHashedName VisibleControl{YString("VisibleControl")};
  YHashedName Enabled{YString("Enabled")};
  YHashedName Plastic{YString("Plastic")};
  YHashedName UseParentHelp{YString("UseParentHelp")};
  YHashedName HelpRoot{YString("HelpRoot")};
  YHashedName ShowSubControlHelp{YString("ShowSubControlHelp")};
  YHashedName EnabledSubControls{YString("EnabledSubControls")};
  YHashedName Collapsed{YString("Collapsed")};
  YHashedName ResizableX{YString("ResizableX")};
  YHashedName ResizableY{YString("ResizableY")};
  YHashedName Pos{YString("Pos")};
  YHashedName MinSize{YString("MinSize")};
  YHashedName Size{YString("Size")};
  YHashedName TotalPos{YString("TotalPos")};
  YHashedName LayoutRatio{YString("LayoutRatio")};
  YHashedName ClientLayout{YString("ClientLayout")};
};

const StructureKeys& Structure() {
  static const StructureKeys keys;
  return keys;
}

YVariant PairText(YPoint pair) {
  YFormat format(YString("{0.6},{1.6}"));
  format << pair.X << pair.Y;
  return YVariant(format.GetText());
}

void SetTruth(YXmlNode& node, const YHashedName& key, bool value) { node.SetAttribute(key, YVariant(value)); }

}  // namespace

void WriteControlStructure(YControl* control, YXmlNode& node) {
  const StructureKeys& k = Structure();
  node.SetAttribute(k.Id, YVariant(control->name));
  node.SetAttribute(k.SubControls, YVariant(control->CountDescendants()));
  SetTruth(node, k.Visible, control->IsShownWithSize());
  if (!control->Has(Flag::Visible)) SetTruth(node, k.VisibleControl, false);
  if (!control->IsEffectivelyEnabled()) SetTruth(node, k.Enabled, false);
  if (control->Has(Flag::Plastic)) SetTruth(node, k.Plastic, true);
  if (control->Has(Flag::UseParentHelp)) SetTruth(node, k.UseParentHelp, true);
  if (control->Has(Flag::HelpRoot)) SetTruth(node, k.HelpRoot, true);
  if (!control->Has(Flag::ShowSubControlHelp)) SetTruth(node, k.ShowSubControlHelp, false);
  if (!control->Has(Flag::EnabledSubControls)) SetTruth(node, k.EnabledSubControls, false);
  if (control->IsCollapsed()) SetTruth(node, k.Collapsed, true);
  const int32_t resize = control->GetResizeFlags();
  if ((resize & 1) == 0) SetTruth(node, k.ResizableX, false);
  if ((resize & 2) == 0) SetTruth(node, k.ResizableY, false);
  node.SetAttribute(k.Pos, PairText(control->position));
  node.SetAttribute(k.MinSize, PairText(control->minimalSize));
  node.SetAttribute(k.Size, PairText(control->GetEffectiveSize()));
  node.SetAttribute(k.TotalPos, PairText(control->windowPosition));
  node.SetAttribute(k.LayoutRatio, PairText(control->layoutRatio));
  if (control->clientControl != nullptr) node.SetAttribute(k.ClientLayout, YVariant(control->clientControl->name));
  for (YLayout* layout : control->layouts) {
    YString names;
    for (YControl* placed : layout->controls) {
      names.Append(placed->name.View());
      names.Append(", ");
    }
    node.AddSubItem(YString("layout")).SetValue(YVariant(names));
  }
  for (YControl* child : control->children) WriteControlStructure(child, node.AddSubItem(YString("control")));
}
