#include "gui/styles/YTexturedStyle.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/YGuard.h"
#include "graphics/YDrawer.h"
#include "gui/YControl.h"
#include "gui/styles/YCaptionBar.h"
#include "gui/styles/YStyledControl.h"
#include "core/YStringArray.h"
#include "gui/styles/YElementAttributes.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YFileStream.h"
#include "system/YResourceLibrary.h"
#include "windows/YWindows.h"

namespace {

const YHashedName StyleKey = YHashedName::FromAscii("Style");
const YHashedName ResizeKey = YHashedName::FromAscii("Resize");

// Control types (YStyle::GetControlTypeName).
constexpr int32_t WindowType = 2;
constexpr int32_t PanelType = 3;
constexpr int32_t ControlType = 4;
constexpr int32_t DisplayType = 5;
constexpr int32_t EditorType = 6;
constexpr int32_t ButtonType = 8;
constexpr int32_t CaptionButtonType = 9;
constexpr int32_t CheckBoxType = 10;
constexpr int32_t TrackerType = 11;
constexpr int32_t VTrackerType = 12;
constexpr int32_t RotatorType = 13;
constexpr int32_t KnobType = 14;
constexpr int32_t HScrollBarType = 15;
constexpr int32_t VScrollBarType = 16;
constexpr int32_t EditType = 17;
constexpr int32_t SwitcherType = 18;
constexpr int32_t ValueType = 19;
constexpr int32_t SelectorType = 20;
constexpr int32_t ProgressBarType = 21;
constexpr int32_t TabSetType = 22;
constexpr int32_t MenuType = 23;
constexpr int32_t MenuBarType = 24;

// The unit whose scaled excess grows the frames of unoversampled containers.
constexpr int32_t FrameGrowthUnit = 8;

const YControlTypeEntry EmptyControlTypeEntry{};

YRect Moved(const YRect& r, int32_t dx, int32_t dy) {
  return YRect{SaturateToInt32(int64_t(r.Left) + dx), SaturateToInt32(int64_t(r.Top) + dy),
               SaturateToInt32(int64_t(r.Right) + dx), SaturateToInt32(int64_t(r.Bottom) + dy)};
}

// The element a tracker's inversion follows: its value button when it has one.
YTexturedElement* TrackerLook(YTrackerElement& element) {
  return element.enableValueButton ? &element.valueButton : &element.image;
}
YTexturedElement* KnobLook(YKnobElement& element) {
  return element.enablevaluebutton ? &element.valuebutton : &element.image;
}

// The first file of the folder with the extension (natural order), or "".
YString FirstFileWithExtension(const YString& folder, const char* extension) {
  if (folder.IsEmpty()) return YString();
  YFileFilterList filter;
  filter.Add(YString("Styles"), YString::FromCString(extension));
  YStringArray files;
  YFile::GetFileList(false, true, YString(), folder, false, files, &filter);
  return files.IsEmpty() ? YString() : files[0];
}

// The style file of the name in the folder: the exact name, else the first
// "ystyle" file whose title differs only in case and accents; empty when
// there is none.
YString FindStyleFile(const YString& folder, const YString& name) {
  if (folder.IsEmpty()) return YString();
  YString path = YFile::CombinePath(folder, name);
  path.Append(YTextView(".ystyle"));
  if (YFile::IsFile(path)) return path;
  YFileFilterList filter;
  filter.Add(YString("Styles"), YString("ystyle"));
  YStringArray files;
  YFile::GetFileList(false, true, YString(), folder, false, files, &filter);
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    if (YFile::GetFileTitle(files[i]).CompareNoCaseNoAccents(0, name.View(), 0, 2147483647) == 0) return files[i];
  }
  return YString();
}

YColorSettingsPanelMaker& ColorSettingsPanelMaker() {
  static YColorSettingsPanelMaker maker = nullptr;
  return maker;
}

}  // namespace

void SetColorSettingsPanelMaker(YColorSettingsPanelMaker maker) { ColorSettingsPanelMaker() = maker; }

YControl* YTexturedStyle::CreateColorSettingsPanel(YControl* owner) {
  YColorSettingsPanelMaker maker = ColorSettingsPanelMaker();
  if (maker == nullptr || owner == nullptr) return nullptr;
  YControl* panel = maker(owner, this);
  if (panel != nullptr) panel->Clear(YControl::Flag::CloseOnDeactivate);
  return panel;
}

YTexturedStyle::~YTexturedStyle() { DiscardScaledCopies(); }

void YTexturedStyle::GetInfo(YStyleInfo& info) {
  info.Reserved0 = 0;
  info.Reserved1 = 1;
  info.ClassName = YString("YTexturedStyle");
  info.Description = YString("Universal textured style using XML definition");
  info.Maker = YString("Tarnwick");
}

std::unique_ptr<YStyleBase> YTexturedStyle::Clone() { return std::make_unique<YTexturedStyle>(); }

void YTexturedStyle::Initialize(YWindowsModule* module) {
  DiscardScaledCopies();
  ScaleKey = YWindows::GetDisplayScale();
  YStyle::Initialize(module);
  ReadElementSections(GetResources());
  BuildControlTypeTable();
}

void YTexturedStyle::ReadElementSections(YXmlNode& root) {
  // A missing section reads as an empty one (added to the definition).
  for (auto [record, name] :
       {std::pair{&window, "window"}, std::pair{&panel, "panel"}, std::pair{&control, "control"}}) {
    record->Clear();
    record->Load(root.GetOrAddSubItem(YString::FromCString(name)), *this);
  }
  // "display" and "editor" fall back to "control" without adding a section.
  for (auto [field, record, name] :
       {std::tuple{&display, &DisplayRecord, "display"}, std::tuple{&editor, &EditorRecord, "editor"}}) {
    record->Clear();
    YXmlNode* section = root.FindSubItem(YString::FromCString(name));
    if (section != nullptr) record->Load(*section, *this);
    *field = section != nullptr ? record : &control;
  }
  edit.Clear();
  edit.Load(root.GetOrAddSubItem(YString("edit")), *this);
  // "value" and "selector" fall back to the look of "edit".
  for (auto [field, record, name] :
       {std::tuple{&value, &ValueRecord, "value"}, std::tuple{&selector, &SelectorRecord, "selector"}}) {
    record->Clear();
    YXmlNode* section = root.FindSubItem(YString::FromCString(name));
    if (section != nullptr) record->Load(*section, *this, YElementImage::ScaleOversampled);
    *field = section != nullptr ? record : &edit.image;
  }
  menu.Clear();
  menu.Load(root.GetOrAddSubItem(YString("menu")), *this);
  for (auto [record, name] : {std::pair{&button, "button"}, std::pair{&captionbutton, "captionbutton"}}) {
    record->Reset();
    record->Load(root.GetOrAddSubItem(YString::FromCString(name)), *this);
  }
  for (auto [record, name] : {std::pair{&radiobutton, "radiobutton"}, std::pair{&checkbox, "checkbox"}}) {
    record->Reset();
    record->Load(root.GetOrAddSubItem(YString::FromCString(name)), *this);
  }
  tracker.Reset();
  tracker.Load(root.GetOrAddSubItem(YString("tracker")), *this);

  // A "vtracker" without attributes and children is the tracker turned; its
  // value button keeps its orientation.
  vtracker.Reset();
  YXmlNode* vertical = root.FindSubItem(YString("vtracker"));
  if (vertical != nullptr && (vertical->GetAttributeCount() > 0 || vertical->GetSubItemCount() > 0)) {
    vtracker.Load(*vertical, *this);
  } else {
    vtracker.Load(root.GetOrAddSubItem(YString("tracker")), *this);
    vtracker.image.RotateClockwise();
    vtracker.selector.RotateClockwise();
    vtracker.pointer.RotateClockwise();
  }
  vtracker.vertical = true;

  progressbar.Reset();
  progressbar.Load(root.GetOrAddSubItem(YString("progressbar")), *this);
  ReadKnobSections(root);
  for (auto [record, name] : {std::pair{&hscrollbar, "hscrollbar"}, std::pair{&vscrollbar, "vscrollbar"}}) {
    record->Reset();
    record->Load(root.GetOrAddSubItem(YString::FromCString(name)), *this);
  }
  for (auto [record, name] : {std::pair{&tabset, "tabset"}, std::pair{&menubar, "menubar"}}) {
    record->Reset();
    record->Load(root.GetOrAddSubItem(YString::FromCString(name)), *this);
  }
  ReadControlCheckBox(root);
  ReadListTreeAndSplitter(root);
}

void YTexturedStyle::ReadKnobSections(YXmlNode& root) {
  struct Variant {
    YKnobElement** Field;
    YKnobElement* Record;
    const char* Name;
  };
  const auto read = [&](YKnobElement& plain, const char* name, bool rotator, const Variant(&variants)[3]) {
    plain.Clear();
    plain.Load(root.GetOrAddSubItem(YString::FromCString(name)), *this, rotator);
    // A variant is read only when its section says "enabled".
    for (const Variant& variant : variants) {
      YXmlNode* section = root.FindSubItem(YString::FromCString(variant.Name));
      if (section != nullptr && ReadInteger(*section, "enabled", 0) != 0) {
        variant.Record->Clear();
        variant.Record->Load(*section, *this, rotator);
        *variant.Field = variant.Record;
      } else {
        *variant.Field = &plain;
      }
    }
  };
  read(knob, "knob", false,
       {{&knobincontrol, &KnobInControlRecord, "knobincontrol"},
        {&knobindisplay, &KnobInDisplayRecord, "knobindisplay"},
        {&knobineditor, &KnobInEditorRecord, "knobineditor"}});
  read(rotator, "rotator", true,
       {{&rotatorincontrol, &RotatorInControlRecord, "rotatorincontrol"},
        {&rotatorindisplay, &RotatorInDisplayRecord, "rotatorindisplay"},
        {&rotatorineditor, &RotatorInEditorRecord, "rotatorineditor"}});
}

void YTexturedStyle::ReadControlCheckBox(YXmlNode& root) {
  YXmlNode& section = root.GetOrAddSubItem(YString("controlcheckbox"));
  for (auto [mask, name] : {std::pair{&checkIconOn, "iconon"}, std::pair{&checkIconOff, "iconoff"},
                            std::pair{&checkIconGrayed, "icongrayed"}}) {
    const YString resource = section.GetRequiredAttribute(YHashedName::FromAscii(name)).ToString();
    LoadMaskResource(*mask, resource, true);
  }
  checkIconAlpha = ReadElementByte(section, YHashedName::FromAscii("alpha"), 255);
}

void YTexturedStyle::ReadListTreeAndSplitter(YXmlNode& root) {
  // Two looks read from children of a section (each added empty when missing).
  const auto readPair = [&](const char* section, YTexturedElement& first, const char* firstName,
                            YTexturedElement& second, const char* secondName) {
    YXmlNode& node = root.GetOrAddSubItem(YString::FromCString(section));
    for (auto [element, name] : {std::pair{&first, firstName}, std::pair{&second, secondName}}) {
      element->Clear();
      element->Load(node.GetOrAddSubItem(YString::FromCString(name)), *this, YElementImage::ScaleOversampled);
    }
  };
  readPair("listcontrol", listSelector, "selector", listSelectedItem, "selecteditem");
  readPair("menu", menuSelector, "selector", menuSelectedItem, "selecteditem");
  const YXmlNode& tree = root.GetOrAddSubItem(YString("treecontrol"));
  treeInvertLineColor = ReadElementBool(tree, YHashedName::FromAscii("invertlinecolor"), false);
  treeParentCrossOffset = ReadElementInt(tree, YHashedName::FromAscii("parentcrossoffset"), DefaultParentCrossOffset);
  readPair("splitter", splitterVImage, "vimage", splitterHImage, "himage");
}

void YTexturedStyle::BuildControlTypeTable() {
  struct Row {
    int32_t Type;
    YTexturedElement* Source;
    YTexturedElement* Element;
  };
  const Row rows[] = {
      {WindowType, &window.image, &window.image},
      {PanelType, &panel.image, &panel.image},
      {ControlType, &control.image, &control.image},
      {DisplayType, &display->image, &display->image},
      {EditorType, &editor->image, &editor->image},
      {ButtonType, &button.image, &button.image},
      {CaptionButtonType, &captionbutton.image, &captionbutton.image},
      {CheckBoxType, &checkbox.image, &checkbox.image},
      {TrackerType, &tracker.image, TrackerLook(tracker)},
      {VTrackerType, &vtracker.image, TrackerLook(vtracker)},
      {RotatorType, &rotator.image, KnobLook(rotator)},
      {KnobType, &knob.image, KnobLook(knob)},
      {HScrollBarType, &hscrollbar.image, &hscrollbar.image},
      {VScrollBarType, &vscrollbar.image, &vscrollbar.image},
      {EditType, &edit.image, &edit.image},
      {SwitcherType, value, value},
      {ValueType, value, value},
      {SelectorType, selector, selector},
      {ProgressBarType, &progressbar.image, TrackerLook(progressbar)},
      {TabSetType, &tabset.image, &tabset.selectedItem},
      {MenuType, &menu.image, &menu.image},
      {MenuBarType, &menubar.image, &menubar.selectedItem},
  };
  // Frame growth: containers whose art is not oversampled had their borders
  // read at scale 1; they grow by the scaled excess of an 8-pixel unit.
  const int64_t growX = int64_t(ScaleX(FrameGrowthUnit)) - FrameGrowthUnit;
  const int64_t growY = int64_t(ScaleY(FrameGrowthUnit)) - FrameGrowthUnit;
  const bool grow = growX > 0 || growY > 0;

  // Types without a row ("empty", "nobackground", "static") stay all zero.
  std::fill(std::begin(ControlTypes), std::end(ControlTypes), YControlTypeEntry{});
  std::fill(std::begin(DefaultLayoutBorders), std::end(DefaultLayoutBorders), YPoint{0, 0});
  for (const Row& row : rows) {
    const YTexturedElement& s = *row.Source;
    YControlTypeEntry& entry = ControlTypes[row.Type];
    entry = YControlTypeEntry{s.borderx, s.bordery, s.contentoffsetx, s.contentoffsety, s.invertclicked, row.Element};
    const bool container = row.Type == MenuType || (row.Type >= WindowType && row.Type <= EditorType);
    // Windows and menus keep no default layout border of their own.
    if (row.Type != WindowType && row.Type != MenuType)
      DefaultLayoutBorders[row.Type] = YPoint{s.deflayoutborderx, s.deflayoutbordery};
    if (!container || !grow) continue;
    const YElementBitmapList& bitmaps = s.normal.bitmaps;
    if (!bitmaps.IsEmpty() && bitmaps.GetFirst().oversampling > 1) continue;
    entry.borderx = SaturateToInt32(entry.borderx + growX);
    entry.bordery = SaturateToInt32(entry.bordery + growY);
  }

  // Mark column: a check box's content starts beside its mark.
  const int64_t mark = (int64_t(checkbox.on.normal.width) + checkbox.contentSpace + 1) / 2;
  YControlTypeEntry& check = ControlTypes[CheckBoxType];
  check.borderx = SaturateToInt32(check.borderx + mark);
  check.contentoffsetx = SaturateToInt32(check.contentoffsetx + mark);
}

YPoint YTexturedStyle::GetBorder(int32_t controlType, int32_t /*kind*/) {
  const YControlTypeEntry& entry = GetControlTypeEntry(controlType);
  return YPoint{entry.borderx, entry.bordery};
}

const YControlTypeEntry& YTexturedStyle::GetControlTypeEntry(int32_t controlType) const {
  if (controlType < 0 || controlType >= ControlTypeCount) return EmptyControlTypeEntry;
  return ControlTypes[controlType];
}

void YTexturedStyle::DiscardScaledCopies() {
  // Copies borrow this style's library when its resources are fixed; each
  // gives it up as it goes (YStyle's destructor), so only the owner deletes it.
  ScaledCopies.clear();
}

// ---- settings ----

bool YTexturedStyle::IsUsableStyleName(const YString& name) {
  if (name.IsEmpty()) return false;
  const YTextView text = name.View();
  for (int32_t i = 0; i < text.Length; ++i) {
    if (text[i] == u'/' || text[i] == u'\\') return false;
    if (text[i] == u'.' && i + 1 < text.Length && text[i + 1] == u'.') return false;
  }
  return true;
}

void YTexturedStyle::LoadSettings(const YXmlNode& settings) {
  // Fixed resources choose no file, but colours, size and upper case apply.
  if (HasFixedResources()) {
    YStyle::LoadSettings(settings);
    return;
  }
  DeleteResources();
  SettingsCopy.CopyFrom(settings);
  const YString folder = GetStylesFolder();
  CurrentStyleName = ReadText(settings, "Style");
  // A name that would lead out of the styles folder counts as missing.
  if (IsUsableStyleName(CurrentStyleName)) {
    const YString path = FindStyleFile(folder, CurrentStyleName);
    if (!path.IsEmpty()) {
      CurrentStyleName = YFile::GetFileTitle(path);
      bool loaded = false;
      try {
        YFileStream stream;
        stream.OpenWithin(path, MaxResourceFileSize);
        LoadResources(stream);
        YStyle::LoadSettings(settings);
        loaded = true;
      } catch (const YException&) {
      } catch (...) {
        ReportGuardedException("Load style");
      }
      if (loaded) return;
    }
  }
  OpenFallbackStyle(folder);
  YStyle::LoadSettings(settings);
}

void YTexturedStyle::OpenFallbackStyle(const YString& folder) {
  CurrentStyleName = YString(DefaultStyleName);
  try {
    YString path = YFile::CombinePath(folder, CurrentStyleName);
    path.Append(YTextView(".ystyle"));
    if (folder.IsEmpty()) ThrowException(YString("No styles are available. Please reinstall the software."));
    YFileStream stream;
    stream.OpenWithin(path, MaxResourceFileSize);
    LoadResources(stream);
    return;
  } catch (const YException&) {
  }
  YString first = FirstFileWithExtension(folder, "ystyle");
  if (first.IsEmpty()) first = FirstFileWithExtension(folder, "yrf");
  if (first.IsEmpty()) ThrowException(YString("No styles are available. Please reinstall the software."));
  YFileStream stream;
  stream.OpenWithin(first, MaxResourceFileSize);
  LoadResources(stream);
  CurrentStyleName = YFile::GetFileTitle(first);
}

void YTexturedStyle::SaveSettings(YXmlNode& settings) {
  YStyle::SaveSettings(settings);
  settings.SetAttribute(StyleKey, YVariant(CurrentStyleName));
}

bool YTexturedStyle::SettingsMatch(const YXmlNode& settings) {
  const YString name = ReadText(settings, "Style");
  if (name.CompareNoCaseNoAccents(0, CurrentStyleName.View(), 0, 2147483647) != 0) return false;
  return YStyle::SettingsMatch(settings);
}

// ---- per-scale copies ----

YStyleBase* YTexturedStyle::GetScaledStyle(YControl* window) {
  const double zoom = window != nullptr ? window->GetStyleZoom() : 1.0;
  return GetStyleForScale(YWindows::GetWindowDisplayScale(window) * (zoom > 0.0 ? zoom : 1.0));
}

YTexturedStyle* YTexturedStyle::GetStyleForScale(double displayScale) {
  if (std::fabs(displayScale - ScaleKey) < ScaleKeyTolerance) return this;
  for (const auto& copy : ScaledCopies)
    if (std::fabs(displayScale - copy->ScaleKey) < ScaleKeyTolerance) return copy.get();

  YXmlNode* root = nullptr;
  if (HasFixedResources()) {
    if (!HasResources()) return this;
    root = &GetResources();
  } else {
    root = &SettingsCopy;
  }
  const double resize = ReadDouble(*root, "Resize", 1.0);
  const double systemScale = YWindows::GetDisplayScale();
  root->SetAttribute(ResizeKey, YVariant(displayScale * resize / systemScale));
  auto copy = std::make_unique<YTexturedStyle>();
  try {
    copy->OwningModule = OwningModule;
    if (HasFixedResources())
      copy->BorrowResources(&GetResources());
    else
      copy->LoadSettings(SettingsCopy);
    copy->Initialize(OwningModule);
  } catch (const YException&) {
    root->SetAttribute(ResizeKey, YVariant(resize));
    return this;
  }
  copy->ScaleKey = displayScale;
  root->SetAttribute(ResizeKey, YVariant(resize));
  ScaledCopies.push_back(std::move(copy));
  return ScaledCopies.back().get();
}

// ---- geometry ----

YCaptionedElement* YTexturedStyle::FindCaptionedElement(int32_t controlType) {
  switch (controlType) {
    case WindowType:
      return &window;
    case PanelType:
      return &panel;
    case ControlType:
      return &control;
    case DisplayType:
      return display;
    case EditorType:
      return editor;
    case EditType:
      return &edit;
    case MenuType:
      return &menu;
    default:
      return nullptr;
  }
}

YCaptionElement* YTexturedStyle::FindCaptionMetrics(int32_t controlType, int32_t captionType) {
  YCaptionedElement* element = FindCaptionedElement(controlType);
  return element != nullptr ? element->FindCaption(captionType) : nullptr;
}

int32_t YTexturedStyle::GetCaptionHeight(int32_t controlType, int32_t captionType, bool noTopBorder) {
  const YCaptionElement* caption = FindCaptionMetrics(controlType, captionType);
  if (caption == nullptr) return 0;
  if (noTopBorder) return caption->captionheight;
  return SaturateToInt32(int64_t(caption->captionheight) + caption->topborder);
}


// ---- control geometry ----

bool YTexturedStyle::IsInverted(YControl* control, uint8_t state) {
  if (control == nullptr) return false;
  bool inverted = YStyle::IsInverted(control, state);
  if ((state & StateClicked) != 0 && GetControlTypeEntry(control->controlType).invertclicked) inverted = !inverted;
  return inverted;
}

int32_t YTexturedStyle::GetKnobBodySize(const YKnobElement& element) {
  const YElementImage& look = element.image.normal;
  if (look.bitmaps.IsEmpty()) return 0;
  const int32_t side = look.value != nullptr ? look.firstBitmapSize.X : look.firstBitmapSize.Y;
  return side / std::max(1, look.bitmaps.GetFirst().oversampling);
}

void YTexturedStyle::ComputeClientRectangles(YControl* control, YRect& frame, YRect& client) {
  const int32_t t = control->controlType;
  const YPoint size = control->GetEffectiveSize();
  bool done = false;
  if (t == TrackerType || t == VTrackerType) {
    const YTrackerElement& element = t == TrackerType ? tracker : vtracker;
    if (element.enableValueButton && WantsValueButton(control)) {
      const YRect button = t == TrackerType ? GetTrackerValueButtonRect(control) : GetVTrackerValueButtonRect(control);
      if (!button.IsEmpty()) {
        frame = client = button;
        done = true;
      }
    }
  } else if (t == RotatorType || t == KnobType) {
    const YKnobElement& element = t == KnobType ? knob : rotator;
    const int64_t e = ScaleY(GetKnobBodySize(element));
    const int64_t d = (int64_t(size.Y) - e) / 2;
    const YPoint b = GetBorder(t, 0);
    const int64_t bx = ScaleX(b.X);
    const int64_t by = ScaleY(b.Y);
    if (element.enablevaluebutton) {
      frame = client = YRect{SaturateToInt32(bx + e - 1), SaturateToInt32(d + by),
                             SaturateToInt32(int64_t(size.X) - bx - 1), SaturateToInt32(e + d - 1 - by)};
    } else {
      // Without a value button the texts take the rows above and below the
      // body (the painter keeps them off it), so the frame is the control's.
      frame = client = YRect{SaturateToInt32(bx), SaturateToInt32(by), SaturateToInt32(int64_t(size.X) - bx - 1),
                             SaturateToInt32(int64_t(size.Y) - by - 1)};
    }
    done = true;
  }
  if (!done) {
    YStyle::ComputeClientRectangles(control, frame, client);
    if (t == ButtonType || t == CaptionButtonType) {
      uint8_t state = 0;
      control->GetVisualState(state);
      if ((state & StateClicked) != 0) {
        const YButtonElement& element = t == ButtonType ? button : captionbutton;
        for (YRect* r : {&frame, &client}) *r = Moved(*r, element.contentMoveX, element.contentMoveY);
      }
    }
  }
  const YControlTypeEntry& entry = GetControlTypeEntry(t);
  for (YRect* r : {&frame, &client}) *r = Moved(*r, entry.contentoffsetx, entry.contentoffsety);
}

YPoint YTexturedStyle::GetFrameSize(YControl* control, YPoint clientSize, int32_t borderKind) {
  const int32_t t = control->controlType;
  if (t == RotatorType || t == KnobType) {
    const YKnobElement& element = t == KnobType ? knob : rotator;
    const YPoint b = GetBorder(t, borderKind);
    const int64_t bx = ScaleX(b.X);
    const int64_t by = ScaleY(b.Y);
    const int64_t e = ScaleY(GetKnobBodySize(element));
    if (element.enablevaluebutton)
      return YPoint{SaturateToInt32(clientSize.X + e + 2 * bx), SaturateToInt32(std::max(clientSize.Y + 2 * by, e))};
    // Without a value button the name goes above the body and the value
    // under it, a text row each, so that the pointer never crosses a text.
    return YPoint{SaturateToInt32(std::max(clientSize.X + 2 * bx, e)),
                  SaturateToInt32(e + 2 * (int64_t(clientSize.Y) + by))};
  }
  if (t == HScrollBarType || t == VScrollBarType) {
    const YScrollBarElement& element = t == HScrollBarType ? hscrollbar : vscrollbar;
    const YPoint track = element.image.normal.GetLookSize();
    const int32_t sb = element.scrollBarSize;
    return YPoint{std::max({clientSize.X, sb, track.X}), std::max({clientSize.Y, sb, track.Y})};
  }
  YPoint result = YStyle::GetFrameSize(control, clientSize, borderKind);
  if (t == ProgressBarType) {
    const YPoint track = progressbar.image.normal.GetLookSize();
    result = YPoint{std::max(result.X, track.X), std::max(result.Y, track.Y)};
  }
  return result;
}

// ---- preparation and background painting ----

int32_t YTexturedStyle::GetNearestContainerType(const YControl* control) {
  for (const YControl* up = control->parent; up != nullptr; up = up->parent) {
    switch (up->controlType) {
      case WindowType:
      case PanelType:
      case ControlType:
      case DisplayType:
      case EditorType:
      case EditType:
      case MenuType:
        return up->controlType;
      default:
        break;
    }
  }
  return WindowType;
}

YKnobElement& YTexturedStyle::GetKnobVariant(const YControl* control, bool rotatorLook) {
  switch (GetNearestContainerType(control)) {
    case ControlType:
      return rotatorLook ? *rotatorincontrol : *knobincontrol;
    case DisplayType:
      return rotatorLook ? *rotatorindisplay : *knobindisplay;
    case EditorType:
      return rotatorLook ? *rotatorineditor : *knobineditor;
    default:
      return rotatorLook ? rotator : knob;
  }
}

void YTexturedStyle::GetTrackerPositions(YControl* control, double& first, double& second) {
  const YStyledControl* styled = dynamic_cast<const YStyledControl*>(control);
  const int32_t sources = styled != nullptr ? styled->GetValueSourceCount() : 0;
  first = second = YStyledControl::NoPosition;
  if (sources >= 2) {
    first = styled->GetNormalizedValue(0);
    second = styled->GetNormalizedValue(1);
  } else if (sources == 1) {
    second = styled->GetNormalizedValue(0);
  }
}

void YTexturedStyle::PrepareControl(YControl* control) {
  if (control == nullptr || (control->styleFlags & StyleFlagNoPreparation) != 0) return;
  const int32_t t = control->controlType;
  YTexturedElement* element = nullptr;
  if (t == RotatorType || t == KnobType)
    element = &GetKnobVariant(control, t == RotatorType).valuebutton;
  else
    element = GetControlTypeEntry(t).element;
  if (element == nullptr) {
    const bool inherited = control->parent != nullptr && (control->parent->styleFlags & StyleFlagInverted) != 0;
    control->styleFlags =
        uint8_t(inherited ? control->styleFlags | StyleFlagInverted : control->styleFlags & ~StyleFlagInverted);
    return;
  }
  uint8_t state = 0;
  control->GetVisualState(state);
  element->SelectImage(state).Look->UpdateInversion(control);
}

YTexturedElement* YTexturedStyle::FindBackgroundElement(int32_t controlType) {
  switch (controlType) {
    case ButtonType:
      return &button.image;
    case CaptionButtonType:
      return &captionbutton.image;
    case SwitcherType:
    case ValueType:
      return value;
    case SelectorType:
      return selector;
    case TabSetType:
      return &tabset.image;
    case MenuBarType:
      return &menubar.image;
    default:
      return nullptr;
  }
}

bool YTexturedStyle::PaintControlBackground(YControl* control, YDrawer& drawer) {
  if (control == nullptr) return false;
  uint8_t s = 0;
  control->GetVisualState(s);
  const YPoint size = control->GetEffectiveSize();
  const YRect r = YRect::FromSize(size.X, size.Y);
  const int32_t t = control->controlType;
  if (YCaptionedElement* captioned = FindCaptionedElement(t)) {
    captioned->Paint(control, drawer, *this, r, s);
    if (t == WindowType) PaintSizeGrip(control, drawer, size);
    return true;
  }
  if (YTexturedElement* element = FindBackgroundElement(t)) {
    element->Paint(control, drawer, r, s, true);
    return true;
  }
  switch (t) {
    case CheckBoxType:
      PaintCheckBox(control, drawer, size, s);
      break;
    case TrackerType:
    case VTrackerType:
    case ProgressBarType:
      return PaintTracker(control, drawer, size, s);
    case RotatorType:
    case KnobType:
      GetKnobVariant(control, t == RotatorType).Paint(*this, drawer, control, s);
      break;
    case HScrollBarType:
    case VScrollBarType:
      PaintScrollBar(control, drawer, size, s, t == VScrollBarType);
      break;
    default:
      // "empty", "nobackground" and "static" paint nothing of their own.
      break;
  }
  return true;
}

bool YTexturedStyle::PaintTracker(YControl* control, YDrawer& drawer, YPoint size, uint8_t state) {
  const int32_t t = control->controlType;
  const YRect r = YRect::FromSize(size.X, size.Y);
  if (t == ProgressBarType) {
    // From 0 to the progress, never with a value button.
    const YStyledControl* styled = dynamic_cast<const YStyledControl*>(control);
    const double progress = styled != nullptr && styled->GetValueSourceCount() > 0 ? styled->GetNormalizedValue(0)
                                                                                   : 0.0;
    return progressbar.Paint(control, drawer, 0.0, progress, r, state, false);
  }
  double first = 0.0;
  double second = 0.0;
  GetTrackerPositions(control, first, second);
  YTrackerElement& element = t == TrackerType ? tracker : vtracker;
  return element.Paint(control, drawer, first, second, r, state, WantsValueButton(control));
}

bool YTexturedStyle::WantsValueButton(const YControl* control) {
  const YStyledControl* styled = dynamic_cast<const YStyledControl*>(control);
  return styled != nullptr && styled->WantsValueButton();
}

YTrackerLayout YTexturedStyle::ComputeTrackerLayout(YControl* control, const YTrackerElement& element) {
  const YPoint size = control->GetEffectiveSize();
  return element.ComputeLayout(control, YRect::FromSize(size.X, size.Y), WantsValueButton(control));
}

double YTexturedStyle::GetTrackerValueAt(YControl* control, int32_t coordinate) {
  const YTrackerLayout layout = ComputeTrackerLayout(control, tracker);
  // A track without travel has no values along it (a style file may give one).
  if (layout.End == layout.Start) return 0.0;
  return (double(coordinate) - layout.Start) / (double(layout.End) - layout.Start);
}

YRect YTexturedStyle::GetTrackerValueButtonRect(YControl* control) {
  return ComputeTrackerLayout(control, tracker).ValueButton;
}

YRect YTexturedStyle::GetVTrackerValueButtonRect(YControl* control) {
  return ComputeTrackerLayout(control, vtracker).ValueButton;
}

void YTexturedStyle::MeasureKnobTexts(YControl* control, int32_t& width, int32_t& height) {
  YKnobElement& element = control->controlType == RotatorType ? rotator : knob;
  element.MeasureTexts(*this, control, width, height);
}

// ---- scroll bars and check icons ----

int32_t YTexturedStyle::GetScrollBarArrowSize(const YControl* control) const {
  return control->controlType == HScrollBarType ? hscrollbar.arrowSize.X : vscrollbar.arrowSize.Y;
}

void YTexturedStyle::ScrollBarMouseDown(YControl* control, const YMouseEvent& event) {
  if (YStyledControl* styled = dynamic_cast<YStyledControl*>(control))
    styled->ScrollBarMouseDown(GetScrollBarArrowSize(control), event);
}

int32_t YTexturedStyle::GetScrollBarCursor(YControl* control, YPoint point) {
  YStyledControl* styled = dynamic_cast<YStyledControl*>(control);
  return styled != nullptr ? styled->GetScrollBarCursor(GetScrollBarArrowSize(control), point) : 0;
}

void YTexturedStyle::PaintCheckIcon(YControl* /*control*/, YDrawer& drawer, uint8_t checkState, const YRect& rect) {
  const int32_t stateBits = checkState & 3;
  YAlphaMask& mask = stateBits == 0 ? checkIconOff : stateBits == 2 ? checkIconGrayed : checkIconOn;
  const uint8_t opacity = ApplyStateAlpha(YColor{}.WithAlpha(checkIconAlpha), drawer.GetState()).Alpha;
  const YColor base = drawer.GetColor(ColorShape);
  const YColor color = base.WithAlpha(uint8_t(((uint32_t(base.Alpha) + 1) * opacity) >> 8));
  drawer.AlphaMaskFit(rect, &mask, YRect::FromSize(mask.GetWidth(), mask.GetHeight()), 0, color, BlendAlphaBlend,
                      YPoint{-1, -1});
}

// ---- rows, tree boxes and lines, items, splitters ----

void YTexturedStyle::FollowInversion(YControl* control, const YElementImage& look) {
  look.UpdateInversion(control);
  // A look that follows its parent follows the control's own background.
  if (look.inversion == YElementImage::InvertedByParent) PrepareControl(control);
}

void YTexturedStyle::PaintListRow(YControl* control, YDrawer& drawer, const YRect& rect, uint8_t rowFlags,
                                  bool highlight) {
  uint8_t s = drawer.GetState();
  if ((rowFlags & RowEnabled) == 0) s = uint8_t(s & ~StateEnabled);
  const bool menuRow = control != nullptr && control->controlType == MenuType;
  YTexturedElement& selected = menuRow ? menuSelectedItem : listSelectedItem;
  YTexturedElement& hot = menuRow ? menuSelector : listSelector;
  const bool isSelected = (rowFlags & RowSelected) != 0;
  if (!isSelected && !highlight) {
    // An idle row: the control's inversion is its background's again.
    PrepareControl(control);
    return;
  }
  if (isSelected) selected.Paint(control, drawer, rect, s, true);
  if (highlight) hot.Paint(control, drawer, rect, s, true);
  if (control == nullptr) return;
  uint8_t visual = 0;
  control->GetVisualState(visual);
  FollowInversion(control, *selected.SelectImage(visual).Look);
}

YColor YTexturedStyle::GetTreeLineColor(YControl* control, uint32_t& luminance) {
  YColor c = control != nullptr ? control->GetStyleColor(ColorShape) : GetColor(ColorShape, nullptr, StateEnabled);
  const auto weigh = [](YColor color) { return 19595u * color.Red + 38469u * color.Green + 7471u * color.Blue; };
  luminance = weigh(c);
  if (treeInvertLineColor) {
    const uint8_t v = luminance < DarkLuminanceLimit ? 255 : 0;
    c = YColor{v, v, v, c.Alpha};
    luminance = weigh(c);
  }
  return c;
}

void YTexturedStyle::PaintTreeExpander(YControl* control, YDrawer& drawer, const YRect& rect, int32_t x, int32_t y,
                                       bool expanded) {
  uint32_t luminance = 0;
  const YColor c = GetTreeLineColor(control, luminance);
  const uint8_t v = luminance < DarkLuminanceLimit ? 255 : 0;
  const YColor sign{v, v, v, c.Alpha};
  const YPoint centre{SaturateToInt32((int64_t(rect.Left) + rect.Right) / 2),
                      SaturateToInt32((int64_t(rect.Top) + rect.Bottom) / 2)};
  const int32_t radius = SaturateToInt32(rect.GetWidth() / 2 - 2);
  if (expanded) {
    drawer.FillCircle(centre, radius, sign, BlendAlphaBlend);
    drawer.Circle(centre, radius, c, BlendAlphaBlend);
    return;
  }
  drawer.FillCircle(centre, radius, c, BlendAlphaBlend);
  drawer.Circle(centre, radius, c, BlendAlphaBlend);
  const int64_t offset = treeParentCrossOffset;
  const YLineStyle line{sign, 1, BlendAlphaBlend};
  drawer.Line(YPoint{SaturateToInt32(rect.Left + offset), y}, YPoint{SaturateToInt32(rect.Right - offset), y}, line);
  drawer.Line(YPoint{x, SaturateToInt32(rect.Top + offset)}, YPoint{x, SaturateToInt32(rect.Bottom - offset)}, line);
}

void YTexturedStyle::PaintTreeLine(YControl* control, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) {
  uint32_t luminance = 0;
  drawer.Line(YPoint{x1, y1}, YPoint{x2, y2}, YLineStyle{GetTreeLineColor(control, luminance), 1, BlendAlphaBlend});
}

void YTexturedStyle::PaintItem(YItemsElement& element, YControl* control, YDrawer& drawer, const YRect& rect,
                               bool selected, uint8_t state) {
  YTexturedElement& item = selected ? element.selectedItem : element.item;
  const YTexturedElement::Selection chosen = item.SelectImage(state);
  chosen.Look->Paint(control, drawer, rect, chosen.Opacity, true);
  if (control != nullptr) FollowInversion(control, *chosen.Look);
}

void YTexturedStyle::PaintTabItem(YControl* control, YDrawer& drawer, const YRect& rect, bool selected) {
  PaintItem(tabset, control, drawer, rect, selected, drawer.GetState());
}

void YTexturedStyle::PaintMenuBarItem(YControl* control, YDrawer& drawer, const YRect& rect, bool selected,
                                      bool enabled) {
  uint8_t s = drawer.GetState();
  if (!enabled) s = uint8_t(s & ~StateEnabled);
  PaintItem(menubar, control, drawer, rect, selected, s);
}

bool YTexturedStyle::PaintSplitter(YControl* control, YDrawer& drawer, const YRect& rect, int32_t direction,
                                   bool pressed) {
  YTexturedElement& element = direction == SplitterVertical ? splitterVImage : splitterHImage;
  const uint8_t s = uint8_t((drawer.GetState() & ~StateClicked) | (pressed ? StateClicked : 0));
  element.Paint(control, drawer, rect, s, true);
  return true;
}

void YTexturedStyle::PaintSizeGrip(YControl* control, YDrawer& drawer, YPoint size) {
  if (!control->IsRoot() || !control->Has(YControl::Flag::ResizeFrameSwitch)) return;
  if (!control->Has(YControl::Flag::ResizableX) && !control->Has(YControl::Flag::ResizableY)) return;
  const int64_t lw = window.image.normal.lineWidth;
  const int64_t l = lw >= 2 ? lw : 1;
  const int64_t k = l + 1;
  const YControlTypeEntry& entry = GetControlTypeEntry(WindowType);
  const int64_t s = std::max(l + 5, std::min<int64_t>(entry.borderx, entry.bordery) * 15 / 10);
  const int64_t right = int64_t(size.X) - 1;
  const int64_t bottom = int64_t(size.Y) - 1;
  drawer.FillTriangle(YPoint{SaturateToInt32(right - s), SaturateToInt32(bottom - k)},
                      YPoint{SaturateToInt32(right - k), SaturateToInt32(bottom - k)},
                      YPoint{SaturateToInt32(right - k), SaturateToInt32(bottom - s)}, YColor::FromValue(0xFF000000u),
                      BlendAlphaBlend);
}

void YTexturedStyle::PaintCheckBox(YControl* control, YDrawer& drawer, YPoint size, uint8_t state) {
  const YStyledControl* styled = dynamic_cast<const YStyledControl*>(control);
  YCheckElement& k = styled != nullptr && styled->IsRadioButton() ? radiobutton : checkbox;
  k.image.Paint(control, drawer, YRect::FromSize(size.X, size.Y), state, true);
  const int64_t x0 = k.image.borderx;
  // The mark column is the check box's, also under the radio look.
  const int64_t won = checkbox.on.normal.width;
  const int32_t checkState = styled != nullptr ? styled->GetCheckState() : 0;
  const YCaptionRef* own = styled != nullptr ? styled->GetCheckStateImage(checkState) : nullptr;
  if (own != nullptr && !own->IsEmpty()) {
    int32_t wi = 0;
    int32_t hi = 0;
    own->Get()->GetSize(*own, drawer, wi, hi);
    own->Get()->Paint(*own, drawer,
                      YRect{SaturateToInt32(x0), 0, SaturateToInt32(x0 + std::max<int64_t>(wi, won)), size.Y - 1},
                      nullptr, 255);
    return;
  }
  YTexturedElement& mark = checkState == 2 ? k.grayed : checkState == 0 ? k.off : k.on;
  const YPoint m = mark.normal.GetLookSize();
  const int64_t left = ((won - m.X) + 2 * x0 + 1) / 2;
  const int64_t top = (int64_t(size.Y) - m.Y) / 2;
  mark.Paint(control, drawer,
             YRect{SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(left + m.X - 1),
                   SaturateToInt32(top + m.Y - 1)},
             state, false);
}

void YTexturedStyle::PaintScrollBar(YControl* control, YDrawer& drawer, YPoint size, uint8_t state, bool vertical) {
  YScrollBarElement& element = vertical ? vscrollbar : hscrollbar;
  bool dark = false;
  if (control->parent != nullptr) {
    const YColor shape = control->parent->GetStyleColor(ColorShape);
    dark = std::max({shape.Red, shape.Green, shape.Blue}) < 128;
  }
  YTexturedElement& track = dark ? element.imageDark : element.image;
  YTexturedElement& locator = dark ? element.locatorDark : element.locator;
  track.Paint(control, drawer, YRect::FromSize(size.X, size.Y), state, true);
  YStyledControl* styled = dynamic_cast<YStyledControl*>(control);
  if (styled == nullptr) return;
  styled->SetLocatorGeometry(vertical ? element.arrowSize.Y : element.arrowSize.X,
                             vertical ? element.minLocatorSize.Y : element.minLocatorSize.X);
  const int32_t start = styled->GetLocatorStart();
  const int32_t end = styled->GetLocatorEnd();
  const YRect place = vertical ? YRect{0, start, size.X - 1, end} : YRect{start, 0, end, size.Y - 1};
  if (!place.IsEmpty()) locator.Paint(control, drawer, place, state, true);
}

// ---- caption bars ----

void YTexturedStyle::UpdateCaptionBar(YControl* window) {
  if (window == nullptr) return;
  YCaptionElement* element = FindCaptionMetrics(window->controlType, window->captionType);
  YCaptionBar* bar = YCaptionBar::Find(window);
  if (bar == nullptr) {
    const YCaptionBar::Kit& kit = YCaptionBar::GetKit();
    if (element == nullptr || kit.Make == nullptr) return;
    bar = kit.Make(window, element);
    window->SetTag(YCaptionBar::Tag, bar, true);
  }
  bar->CreateButtons(window, element);
}

void YTexturedStyle::ReleaseCaptionBar(YControl* window) {
  if (window == nullptr) return;
  YCaptionBar* bar = YCaptionBar::Find(window);
  if (bar == nullptr) return;
  bar->ReleaseControls(window);
  window->RemoveTag(YCaptionBar::Tag);
}

YPoint YTexturedStyle::GetCaptionSize(YControl* window) {
  if (window == nullptr) return YPoint{0, 0};
  const int32_t border = GetBorder(window->controlType, 1).Y;
  const YCaptionElement* element = FindCaptionMetrics(window->controlType, window->captionType);
  if (element == nullptr) return YPoint{0, SaturateToInt32(2 * int64_t(border))};
  int32_t width = 0;
  if (const YCaptionBar* bar = YCaptionBar::Find(window); bar != nullptr && bar->Panel != nullptr) {
    bar->Panel->ComputeMinimalSize();
    width = bar->Panel->minimalSize.X;
  }
  const int64_t height = int64_t(element->captionheight) + (element->backgroundundercaption ? 0 : border);
  return YPoint{width, SaturateToInt32(height)};
}

YControl* YTexturedStyle::GetCaptionItemButton(YControlAttachment* command) {
  const YCaptionBar::Kit& kit = YCaptionBar::GetKit();
  if (command == nullptr || kit.CommandButton == nullptr) return nullptr;
  return kit.CommandButton(command);
}
