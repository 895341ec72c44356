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
enum Key : int32_t {
  KeyId,
  KeyVisible,
  KeyControlType,
  KeyEnabled,
  KeyTabStop,
  KeyFont,
  KeyColorize,
  KeyPosX,
  KeyPosY,
  KeySizeX,
  KeySizeY,
  KeyMinClientSizeX,
  KeyMinClientSizeY,
  KeyAutoDetectMinimalSize,
  KeyOverlayControl,
  KeyPlastic,
  KeyPlasticAdaptSize,
  KeyCollapsable,
  KeyCollapsed,
  KeyLayoutRatioX,
  KeyLayoutRatioY,
  KeyLayoutBorderX,
  KeyLayoutBorderY,
  KeyClientLayout,
  KeyLayoutPlacement,
  KeyLayoutSaveRatioX,
  KeyLayoutSaveRatioY,
  KeyCaption,
  KeyCaptionType,
  KeyShowHelp,
  KeyHelp,
  KeyUseParentHelp,
  KeyCloseOnEscape,
  KeyMoveToScreenCenter,
  KeyAutoSaveState,
  KeySaveWindowPos,
  KeySaveWindowSize,
  KeyEnableSaveState,
  KeySaveSubControlState,
  KeyCount
};

const char* const KeyNames[KeyCount] = {
    "id",
    "visible",
    "controltype",
    "enabled",
    "tabstop",
    "font",
    "colorize",
    "posx",
    "posy",
    "sizex",
    "sizey",
    "minclientsizex",
    "minclientsizey",
    "autodetectminimalsize",
    "overlaycontrol",
    "plastic",
    "plasticadaptsize",
    "collapsable",
    "collapsed",
    "layoutratiox",
    "layoutratioy",
    "layoutborderx",
    "layoutbordery",
    "clientlayout",
    "layoutplacement",
    "layoutsaveratiox",
    "layoutsaveratioy",
    "caption",
    "captiontype",
    "showhelp",
    "help",
    "useparenthelp",
    "closeonescape",
    "movetoscreencenter",
    "autosavestate",
    "savewindowpos",
    "savewindowsize",
    "enablesavestate",
    "savesubcontrolstate",
};

struct DescriptionKeys {
  DescriptionKeys() {
    for (int32_t i = 0; i < KeyCount; ++i) {
      Names[i].SetAscii(KeyNames[i]);
      Hashes[i] = Names[i].GetHash();
    }
  }
  YHashedName Names[KeyCount];
  uint32_t Hashes[KeyCount];
};

const DescriptionKeys& Keys() {
  static const DescriptionKeys keys;
  return keys;
}

// The value of each key the node has (the first attribute of a name counts),
// found in one pass over its attributes rather than one search per key.
struct FoundKeys {
  explicit FoundKeys(const YXmlNode& node) {
    const DescriptionKeys& keys = Keys();
    for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
      const uint32_t hash = a->GetName().GetHash();
      for (int32_t i = 0; i < KeyCount; ++i) {
        if (keys.Hashes[i] != hash || Values[i] != nullptr || a->GetName().Compare(keys.Names[i]) != 0) continue;
        Values[i] = &a->GetValue();
        break;
      }
    }
  }
  const YVariant* operator[](Key key) const { return Values[key]; }

  const YVariant* Values[KeyCount] = {};
};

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
void ReadFlag(YControl& control, const YVariant* value, Flag flag) {
  if (value != nullptr) control.Set(flag, value->GetBool());
}

void ReadInt(const YVariant* value, int32_t& field) {
  if (value != nullptr) field = value->GetInt();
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
  const FoundKeys k(node);
  if (const YVariant* v = k[KeyId]) name = TextOf(*v);
  if (const YVariant* v = k[KeyVisible]) SetVisible(v->GetBool());
  if (const YVariant* v = k[KeyControlType]) controlType = KeywordOf(*v, ControlTypeKeywords(), TypeWindow);
  if (const YVariant* v = k[KeyEnabled]) Enable(v->GetBool());
  ReadFlag(*this, k[KeyTabStop], Flag::TabStop);
  if (const YVariant* v = k[KeyFont]) font = KeywordOf(*v, FontKeywords(), 0);
  if (const YVariant* v = k[KeyColorize]) colorize = HexToColor(TextOf(*v).View());
  ReadInt(k[KeyPosX], position.X);
  ReadInt(k[KeyPosY], position.Y);
  ReadInt(k[KeySizeX], size.X);
  ReadInt(k[KeySizeY], size.Y);
  ReadInt(k[KeyMinClientSizeX], minClientSize.X);
  ReadInt(k[KeyMinClientSizeY], minClientSize.Y);
  if (const YVariant* v = k[KeyAutoDetectMinimalSize]) {
    Set(Flag::AutoMinimalWidth, v->GetBool());
    Set(Flag::AutoMinimalHeight, v->GetBool());
  }
  ReadFlag(*this, k[KeyOverlayControl], Flag::OverlayControl);
  ReadFlag(*this, k[KeyPlastic], Flag::Plastic);
  ReadFlag(*this, k[KeyPlasticAdaptSize], Flag::PlasticAdaptSize);
  ReadFlag(*this, k[KeyCollapsable], Flag::Collapsable);
  if (const YVariant* v = k[KeyCollapsed]) SetCollapsed(YCollapseState::Value(v->GetBool()));
  ReadInt(k[KeyLayoutRatioX], layoutRatio.X);
  ReadInt(k[KeyLayoutRatioY], layoutRatio.Y);
  ReadInt(k[KeyLayoutBorderX], layoutBorder.X);
  ReadInt(k[KeyLayoutBorderY], layoutBorder.Y);
  if (const YVariant* v = k[KeyClientLayout]; v != nullptr && v->GetInt() != 0) MakeClientOfParent(*this);
  if (const YVariant* v = k[KeyLayoutPlacement]) layoutPlacement = uint8_t(KeywordOf(*v, AlignmentKeywords(), 0));
  ReadFlag(*this, k[KeyLayoutSaveRatioX], Flag::LayoutSaveRatioX);
  ReadFlag(*this, k[KeyLayoutSaveRatioY], Flag::LayoutSaveRatioY);
  if (const YVariant* v = k[KeyCaption]) SetCaption(TextOf(*v), 2);
  if (const YVariant* v = k[KeyCaptionType]) ApplyCaptionType(*this, KeywordOf(*v, CaptionTypeKeywords(), 0));
  // An absent "showhelp" counts as 1; 0 never clears the flag.
  const int32_t showHelp = k[KeyShowHelp] != nullptr ? k[KeyShowHelp]->GetInt() : 1;
  if (showHelp != 0) styleFlags |= StyleShowHelp;
  if (const YVariant* v = k[KeyHelp]) {
    helpText = TextOf(*v);
    if (!helpText.IsEmpty()) {
      Clear(Flag::UseParentHelp);
      styleFlags |= StyleShowHelp;
    }
  }
  ReadFlag(*this, k[KeyUseParentHelp], Flag::UseParentHelp);
  ReadFlag(*this, k[KeyCloseOnEscape], Flag::CloseOnEscape);
  ReadFlag(*this, k[KeyMoveToScreenCenter], Flag::MoveToScreenCenter);
  ReadFlag(*this, k[KeyAutoSaveState], Flag::AutoSaveState);
  ReadFlag(*this, k[KeySaveWindowPos], Flag::SaveWindowPos);
  ReadFlag(*this, k[KeySaveWindowSize], Flag::SaveWindowSize);
  ReadFlag(*this, k[KeyEnableSaveState], Flag::EnableSaveState);
  ReadFlag(*this, k[KeySaveSubControlState], Flag::SaveSubControlState);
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
