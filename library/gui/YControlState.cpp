// Window and control state: what a control remembers between runs (collapsed,
// a window's position, size and maximised state, its children's state), in a
// node of the XML model, in a window's own state file, and in presets.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YFormatParser.h"
#include "presets/YNewPresetQuestion.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YHashedName.h"
#include "system/YModule.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindowsModule.h"

namespace {

YHashedName Key(const char* text) { return YHashedName(YString::FromCString(text)); }

bool TakesPart(const YControl& child) { return child.Has(YControl::Flag::EnableSaveState) && !child.name.IsEmpty(); }

YString PairText(int64_t first, int64_t second) {
  return YString::FromCString((std::to_string(first) + "," + std::to_string(second)).c_str());
}

// "x,y" (or "x;y") in 64 bits; false when neither form gives two values.
bool ParsePair(const YXmlNode& node, const char* name, int64_t& first, int64_t& second) {
  const YXmlAttribute* attribute = node.FindAttribute(Key(name));
  if (attribute == nullptr) return false;
  const YString text = attribute->GetValue().ToString();
  for (const char* pattern : {"{0},{1}", "{0};{1}"}) {
    first = second = 0;
    YFormatParser parser(YString::FromCString(pattern), text);
    parser >> first >> second;
    if (parser.GetMatched() >= 2) return true;
  }
  first = second = 0;
  return true;
}

int64_t ReadInteger(const YXmlNode& node, const char* name) {
  const YXmlAttribute* attribute = node.FindAttribute(Key(name));
  return attribute != nullptr ? attribute->GetValue().GetInt64() : 0;
}

double ScaleOf(const YControl& control) {
  YStyleBase* style = control.GetStyle();
  const double scale = style != nullptr ? style->GetScale() : 1.0;
  return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// A stored length times the scale, kept to what a 32-bit size can hold.
int64_t ScaledLength(int64_t length, double scale) {
  const double scaled = std::rint(double(length) * scale);
  return int64_t(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

}  // namespace

bool YControl::SaveState(YXmlNode& node) {
  bool wrote = false;
  if (Has(Flag::Collapsable)) {
    node.SetAttribute(Key("collapsed"), YVariant(int8_t(IsCollapsed() ? 1 : 0)));
    wrote = true;
  }
  if (IsRoot()) {
    if (Has(Flag::SaveWindowPos)) {
      node.SetAttribute(Key("WindowPos"), YVariant(PairText(position.X, position.Y)));
      wrote = true;
    }
    if (Has(Flag::SaveWindowSize)) {
      const double scale = ScaleOf(*this);
      const YPoint effective = GetEffectiveSize();
      node.SetAttribute(Key("WindowSize"), YVariant(PairText(int64_t(std::rint(effective.X / scale)),
                                                             int64_t(std::rint(effective.Y / scale)))));
      if (HasWindowSystem() && GetWindowSystem()->IsWindowMaximized(this)) {
        node.SetAttribute(Key("maximized"), YVariant(int32_t(1)));
      } else {
        node.RemoveAttribute(Key("maximized"));
      }
    }
  }
  if (Has(Flag::SaveSubControlState)) {
    // The attachments' attributes do not make the state worth keeping.
    for (const YControlAttachment* attachment : attachments) attachment->SaveAttachmentState(node);
    for (YControl* child : children) {
      if (!TakesPart(*child)) continue;
      YXmlNode& sub = node.GetOrAddSubItem(child->name);
      if (child->SaveState(sub)) {
        wrote = true;
      } else {
        node.RemoveSubItem(&sub, false);
      }
    }
  }
  return wrote;
}

void YControl::LoadState(const YXmlNode& node) {
  if (Has(Flag::Collapsable)) SetCollapsed(YCollapseState::Value(ReadInteger(node, "collapsed") != 0));
  if (Has(Flag::SaveSubControlState)) {
    for (YControlAttachment* attachment : attachments) attachment->LoadAttachmentState(node);
  }
  if (IsRoot() && (Has(Flag::SaveWindowPos) || Has(Flag::SaveWindowSize))) {
    bool placed = false;
    const bool mayMaximize = (styleFlags & 2) != 0 && !IsCollapsed() && Has(Flag::ResizableX) && Has(Flag::ResizableY);
    if (mayMaximize && ReadInteger(node, "maximized") != 0) {
      if (HasWindowSystem() && Has(Flag::ResizableWindow)) {
        GetWindowSystem()->SetMouseCapture(this, false);
        GetWindowSystem()->MaximizeWindow(this);
        resizeEdges = 0;
        Clear(Flag::MovingWindow);
      }
      placed = true;
    } else {
      int64_t x = 0;
      int64_t y = 0;
      if (ParsePair(node, "WindowPos", x, y)) {
        if (!Has(Flag::MinimalSizeComputed)) ComputeMinimalSize();
        const YPoint effective = GetEffectiveSize();
        int64_t width = effective.X;
        int64_t height = effective.Y;
        int64_t savedWidth = 0;
        int64_t savedHeight = 0;
        if (ParsePair(node, "WindowSize", savedWidth, savedHeight)) {
          const double scale = ScaleOf(*this);
          width = ScaledLength(savedWidth, scale);
          height = ScaledLength(savedHeight, scale);
        }
        // Positions and sizes come from disk: everything stays in 64 bits
        // until it lies on the work area.
        x = std::clamp<int64_t>(x, INT32_MIN, INT32_MAX);
        y = std::clamp<int64_t>(y, INT32_MIN, INT32_MAX);
        YRect area{0, 0, -1, -1};
        if (YWindowSystem* system = GetWindowSystem()) {
          const YPoint corner{int32_t(x), int32_t(y)};
          area = system->GetWorkArea(&corner);
        }
        if (!area.IsEmpty()) {
          int64_t right = x + width - 1;
          int64_t bottom = y + height - 1;
          if (right > area.Right) x -= right - area.Right;
          if (x < area.Left) x = area.Left;
          if (bottom > area.Bottom) y -= bottom - area.Bottom;
          if (y < area.Top) y = area.Top;
          width = std::min<int64_t>(width, int64_t(area.Right) - area.Left + 1);
          height = std::min<int64_t>(height, int64_t(area.Bottom) - area.Top + 1);
        }
        position = YPoint{int32_t(x), int32_t(y)};
        YPoint wanted{int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX)),
                      int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX))};
        if (IsCollapsed()) {
          if (YStyleBase* windowStyle = GetStyle()) collapsedSize = windowStyle->GetCaptionSize(this);
          wanted = YPoint{std::max(wanted.X, collapsedSize.X), collapsedSize.Y};
        }
        ResizeTo(wanted.X, wanted.Y);
        SyncNativeWindowRectangle();
        placed = true;
      }
    }
    if (placed) Set(Flag::StateLoaded);
  }
  if (Has(Flag::SaveSubControlState)) {
    for (YControl* child : children) {
      if (!TakesPart(*child)) continue;
      if (const YXmlNode* sub = node.FindSubItem(child->name)) {
        child->LoadState(*sub);
      } else {
        child->ResetState();
      }
    }
  }
}

void YControl::ResetState() {
  for (YControl* child : children) {
    if (TakesPart(*child)) child->ResetState();
  }
}

void YControl::StoreInfo(YXmlNode& node) {
  if (!helpText.IsEmpty()) node.SetAttribute(Key("info"), YVariant(helpText));
}

void YControlAttachment::SaveAttachmentState(YXmlNode& node) const {
  if (!Stateful) return;
  node.SetAttribute(YHashedName(GetStateName()), YVariant(int8_t(GetStateValue() ? 1 : 0)));
}

void YControlAttachment::LoadAttachmentState(const YXmlNode& node) {
  if (!Stateful) return;
  const YXmlAttribute* attribute = node.FindAttribute(YHashedName(GetStateName()));
  if (attribute != nullptr) SetStateValue(attribute->GetValue().GetBool());
}

bool YControl::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                          const YString& proposedName) {
  if (!AskNewPresetNameAndInfo(preset, index, window, quiet, proposedName)) return false;
  const bool saveSub = Has(Flag::SaveSubControlState);
  Set(Flag::SaveSubControlState);
  try {
    SaveState(preset.GetOrAddSubItem(YString("state")));
  } catch (...) {
    Set(Flag::SaveSubControlState, saveSub);
    throw;
  }
  Set(Flag::SaveSubControlState, saveSub);
  return true;
}

bool YControl::LoadPreset(const YXmlNode& node) {
  YControl* window = root != nullptr ? root : this;
  const bool laidOut = window->Has(Flag::LaidOut);
  window->Clear(Flag::LaidOut);
  const bool collapsed = IsCollapsed();
  const bool savePos = Has(Flag::SaveWindowPos);
  const bool saveSize = Has(Flag::SaveWindowSize);
  const bool saveSub = Has(Flag::SaveSubControlState);
  Clear(Flag::SaveWindowPos);
  Clear(Flag::SaveWindowSize);
  Set(Flag::SaveSubControlState);
  auto restore = [&] {
    Set(Flag::SaveWindowPos, savePos);
    Set(Flag::SaveWindowSize, saveSize);
    Set(Flag::SaveSubControlState, saveSub);
    if (IsCollapsed() != collapsed) SetCollapsed(YCollapseState::Value(collapsed));
    window->Set(Flag::LaidOut, laidOut);
  };
  try {
    const YXmlNode* state = node.FindSubItem(YString("state"));
    if (state != nullptr) {
      LoadState(*state);
    } else {
      // A preset without state resets the children.
      YXmlNode empty{YString("state")};
      LoadState(empty);
    }
  } catch (...) {
    restore();
    throw;
  }
  window->Clear(Flag::LaidOut);
  restore();
  window->Clear(Flag::LaidOut);
  Refresh();
  window->Set(Flag::LaidOut, laidOut);
  UpdateLayout();
  return true;
}

YString YControl::GetWindowStateFileName() const {
  YFormat fileName = YFormat::FromLiteral("Window_{0}.winstate");
  fileName << name;
  if (guiModule == nullptr) ThrowException(YFormat::FromLiteral("The window has no GUI module."));
  return YModule::GetDataPath_File_UserOfModule(*guiModule, fileName.GetText(), false);
}

bool YControl::SaveWindowState() {
  try {
    YXmlNode document{YString("ControlState")};
    SaveState(document);
    SaveToFile(document, GetWindowStateFileName(), true);
    return false;
  } catch (const YException&) {
    return true;
  }
}

bool YControl::LoadWindowState() {
  try {
    const YString path = GetWindowStateFileName();
    if (!YFile::Exists(path)) return true;
    YXmlNode document{YString("ControlState")};
    LoadFromFile(document, path);
    LoadState(document);
    return false;
  } catch (const YException&) {
    return true;
  }
}
