#include "gui/styles/YTexturedStyle.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/YGuard.h"
#include "core/YStringArray.h"
#include "gui/styles/YElementAttributes.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YFileStream.h"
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

}  // namespace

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
  for (auto [record, name] : {std::pair{&window, "window"}, std::pair{&panel, "panel"}, std::pair{&control, "control"}}) {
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
  const auto read = [&](YKnobElement& plain, const char* name, bool rotator, const Variant (&variants)[3]) {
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
  if (HasFixedResources()) return;
  DeleteResources();
  SettingsCopy.CopyFrom(settings);
  const YString folder = GetStylesFolder();
  CurrentStyleName = ReadText(settings, "Style");
  // A name that would lead out of the styles folder counts as missing.
  if (IsUsableStyleName(CurrentStyleName)) {
    YString path = YFile::CombinePath(folder, CurrentStyleName);
    path.Append(YTextView(".ystyle"));
    if (!folder.IsEmpty() && YFile::IsFile(path)) {
      bool loaded = false;
      try {
        YFileStream stream(path, StreamOpenRead);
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
    YFileStream stream(path, StreamOpenRead);
    LoadResources(stream);
    return;
  } catch (const YException&) {
  }
  YString first = FirstFileWithExtension(folder, "ystyle");
  if (first.IsEmpty()) first = FirstFileWithExtension(folder, "yrf");
  if (first.IsEmpty()) ThrowException(YString("No styles are available. Please reinstall the software."));
  YFileStream stream(first, StreamOpenRead);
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
  return GetStyleForScale(YWindows::GetWindowDisplayScale(window));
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

