#include "gui/styles/YTexturedStyle.h"

#include <cmath>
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

// The control types with captioned elements.
constexpr int32_t WindowType = 2;
constexpr int32_t PanelType = 3;
constexpr int32_t ControlType = 4;
constexpr int32_t DisplayType = 5;
constexpr int32_t EditorType = 6;
constexpr int32_t EditType = 17;
constexpr int32_t MenuType = 23;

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
  YStyle::Initialize(module);
  DiscardScaledCopies();
  ScaleKey = YWindows::GetDisplayScale();
  ReadElementSections(GetResources());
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
  menu.Clear();
  menu.Load(root.GetOrAddSubItem(YString("menu")), *this);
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

YPoint YTexturedStyle::GetBorder(int32_t /*controlType*/, int32_t /*kind*/) { RaiseStyleServiceMissing("GetBorder"); }
