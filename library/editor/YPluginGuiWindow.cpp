#include "editor/YPluginGuiWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "editor/YEditorNames.h"
#include "editor/YMultiParameterBinding.h"
#include "editor/YEditorSettingsFiles.h"
#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "graphics/YImageLibrary.h"
#include "graphics/YImageSet.h"
#include "gui/YControlEvent.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YStyleBase.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/controls/YMessageBox.h"
#include "gui/presets/YPresetBackupCommands.h"
#include "gui/skins/YSkinControls.h"
#include "gui/skins/YSkinConventions.h"
#include "gui/skins/YSkinImage.h"
#include "gui/skins/YSkinKnob.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YPluginConfiguration.h"
#include "plugin/YPluginDescription.h"
#include "system/YDataFolders.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"

namespace {

const YHashedName& GuiKey() {
  static const YHashedName key = YHashedName::FromAscii("GUI");
  return key;
}

int32_t RoundToEven(double value) { return int32_t(std::nearbyint(value)); }

// "sortindex": an optional "-", then decimal digits accumulated modulo 256.
int8_t ReadSortIndex(const YString& text) {
  int32_t i = 0;
  const bool negative = text.GetLength() > 0 && text[0] == u'-';
  if (negative) i = 1;
  uint8_t value = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = uint8_t(value * 10 + (text[i] - u'0'));
  return int8_t(negative ? uint8_t(-value) : value);
}

// Clears the build flag on every way out of a build.
class BuildGuard {
 public:
  explicit BuildGuard(std::atomic<int32_t>& flag) : Flag(flag) {
    int32_t expected = 0;
    Entered = Flag.compare_exchange_strong(expected, 1);
  }
  ~BuildGuard() {
    if (Entered) Flag.store(0);
  }
  BuildGuard(const BuildGuard&) = delete;
  BuildGuard& operator=(const BuildGuard&) = delete;
  bool Entered = false;

 private:
  std::atomic<int32_t>& Flag;
};

}  // namespace

YPluginGuiWindow::YPluginGuiWindow(YControl* parent, const YString& name, YAudioPlugin* owner)
    : YPluginEditorWindow(parent, name, owner), plugin(owner), background(std::make_unique<YImageSet>()) {
  SetCaptionType(0);
  rebuildEvent.AddHandler(this, &YPluginGuiWindow::RebuildContents);
  if (plugin != nullptr) {
    plugin->UndoButtonsHook = [this](bool canUndo, bool canRedo) { SetUndoButtonsEnabled(canUndo, canRedo); };
  }
  ConnectEditorServices();
}

YPluginGuiWindow::~YPluginGuiWindow() {
  if (plugin != nullptr) plugin->UndoButtonsHook = nullptr;
  ClearMultiParameterControls();
  DisconnectEditorServices();
  placements.Clear();
  backdropKnobs.clear();
  rebuildEvent.CancelPending();
  background.reset();
}

double YPluginGuiWindow::GetDisplayScale() const {
  YStyleBase* style = GetStyle();
  const double scale = style != nullptr ? style->GetScale() : 1.0;
  return scale > 0.0 ? scale : 1.0;
}

double YPluginGuiWindow::GetContentZoom() const {
  if (layoutScaleX <= 0.0 || GetBackgroundSize().X <= 0) return 1.0;
  return layoutScaleX / (0.5 * GetDisplayScale());
}

uint8_t YPluginGuiWindow::GetModifierKeys() const {
  if (!HasWindowSystem()) return 0;
  return uint8_t(GetWindowSystem()->GetInputState() & (YControlEvent::ControlKey | YControlEvent::AltKey));
}

YPoint YPluginGuiWindow::GetBackgroundSize() const {
  if (background == nullptr || background->GetCount() == 0) return YPoint{};
  // The size the entry knows (an embedded image's from its header): the
  // layout decodes nothing, the first frame's art goes to a worker whole.
  const YImageEntry* entry = background->GetEntry(background->GetCount() - 1);
  return YPoint{entry->GetWidth(), entry->GetHeight()};
}

YPoint YPluginGuiWindow::ConstrainWindowSize(YPoint size) {
  const YPoint full = GetBackgroundSize();
  if (full.X <= 0 || full.Y <= 0) return size;
  if (full.X < full.Y) return YPoint{int32_t(int64_t(full.X) * size.Y / full.Y), size.Y};
  return YPoint{size.X, int32_t(int64_t(full.Y) * size.X / full.X)};
}

int32_t YPluginGuiWindow::GetResizeBorderSize() { return RoundToEven(resizeBorderSize * layoutScaleX); }

bool YPluginGuiWindow::IsFixedToBackground() const {
  return plugin != nullptr && plugin->GetPresetDescription() != nullptr &&
         plugin->GetPresetDescription()->GetResizable() == 0;
}

YPoint YPluginGuiWindow::GetSizeAtPercent(int32_t percent) const {
  const double f = percent * 0.005 * GetDisplayScale();
  const YPoint full = GetBackgroundSize();
  return YPoint{RoundToEven(full.X * f), RoundToEven(full.Y * f)};
}

void YPluginGuiWindow::ChooseSize(int32_t percent) {
  chosenPercent = percent;
  const YPoint chosen = GetSizeAtPercent(percent);
  if (size != chosen) {
    SetSize(chosen.X, chosen.Y);
    return;
  }
  // Already the window's size: only the art changes within it.
  if (Has(Flag::LaidOut)) Relayout();
  Invalidate();
}

void YPluginGuiWindow::RestoreChosenPercent(YPoint windowSize) {
  const YPoint full = GetBackgroundSize();
  const double f = 0.005 * GetDisplayScale() * full.X;
  if (full.X <= 0 || f <= 0.0) return;
  // The remembered size is a whole percentage's exactly when it was chosen;
  // the default size (100 %) stays no choice: the art fits the window, as a
  // new editor's does.
  const int32_t percent = int32_t(std::lround(windowSize.X / f));
  if (percent > 0 && percent != 100 && GetSizeAtPercent(percent) == windowSize) chosenPercent = percent;
}

void YPluginGuiWindow::RequestSize(YPoint requested) {
  if (chosenPercent > 0 && requested == GetSizeAtPercent(chosenPercent) && size.X >= requested.X &&
      size.Y >= requested.Y && HoldsChosenSize())
    return;
  YPluginEditorWindow::RequestSize(requested);
}

bool YPluginGuiWindow::KeepsArtAspect(YPoint extent) const {
  const YPoint full = GetBackgroundSize();
  if (full.X <= 0 || full.Y <= 0 || extent.X <= 0 || extent.Y <= 0) return false;
  if (full.X < full.Y) return std::llabs(int64_t(full.X) * extent.Y / full.Y - extent.X) <= 1;
  return std::llabs(int64_t(full.Y) * extent.X / full.X - extent.Y) <= 1;
}

bool YPluginGuiWindow::HoldsChosenSize() const {
  if (chosenPercent <= 0) return false;
  return size == GetSizeAtPercent(chosenPercent) || !KeepsArtAspect(size);
}

YPoint YPluginGuiWindow::GetContentSize() const {
  const YPoint full = GetBackgroundSize();
  if (IsFixedToBackground()) return YPoint{RoundToEven(full.X * scaleX), RoundToEven(full.Y * scaleY)};
  if (full.X <= 0 || full.Y <= 0 || size.X <= 0 || size.Y <= 0) return size;
  // The art at the smaller of the two scales, so that all of it shows in a
  // window of other proportions (a host's own width or height); a bottom
  // stretch fills a taller window's extra height itself.
  YPoint fit{std::min(size.X, RoundToEven(double(full.X) * size.Y / full.Y)), size.Y};
  if (int64_t(size.X) * full.Y <= int64_t(size.Y) * full.X)
    fit = YPoint{size.X, bottomStretch > 0 ? size.Y : std::min(size.Y, RoundToEven(double(full.Y) * size.X / full.X))};
  // The size the user chose, where the window holds it.
  if (HoldsChosenSize()) {
    const YPoint chosen = GetSizeAtPercent(chosenPercent);
    if (chosen.X <= fit.X && chosen.Y <= fit.Y) return chosen;
  }
  return fit;
}

YRect YPluginGuiWindow::PlaceContent(YPoint visible) const {
  const int32_t left = std::max(0, (size.X - visible.X) / 2);
  const int32_t top = std::max(0, (size.Y - visible.Y) / 2);
  return YRect{left, top, left + visible.X - 1, top + visible.Y - 1};
}

double YPluginGuiWindow::LayoutScaleOf(YPoint contentSize) const {
  const YPoint full = GetBackgroundSize();
  return full.X > 0 ? double(contentSize.X) / full.X : 1.0;
}

YPoint YPluginGuiWindow::PlacedExtent(const YControlPlacement& placement, double m) {
  return YPoint{RoundToEven((placement.right - placement.left + 1) * m),
                RoundToEven((placement.bottom - placement.top + 1) * m)};
}

void YPluginGuiWindow::UpdateRectangles() {
  const double displayScale = GetDisplayScale();
  // Another size of the art's proportions is the user's resize: the art
  // follows the window again.
  if (!HoldsChosenSize()) chosenPercent = 0;
  const YPoint visible = GetContentSize();
  // Passes before the first build has sized the window (and a build's own
  // relayouts) must not overwrite the remembered size the build reads. The
  // size remembered is the art's, not the window's: a host that widens the
  // window to its own (Ardour's toolbar) would otherwise bring a chosen
  // size back as that width, the art fitted to it.
  if (plugin != nullptr && plugin->EditorBuildInProgress.load() == 0 && size.X > 0 && scaleX != 0.0) {
    const YPoint art = IsFixedToBackground() || visible.X <= 0 || visible.Y <= 0 ? size : visible;
    plugin->EditorWidth = RoundToEven(art.X / displayScale);
    plugin->EditorHeight = RoundToEven(art.Y / displayScale);
  }
  if (IsFixedToBackground()) SetFixedSize(visible.X, visible.Y);
  YControl::UpdateRectangles();
  content = IsFixedToBackground() ? YRect{0, 0, visible.X - 1, visible.Y - 1} : PlaceContent(visible);
  const double m = LayoutScaleOf(visible);
  layoutScaleX = m;
  layoutScaleY = m;
  for (const YControlPlacement& placement : placements) {
    YControl* control = placement.control;
    const YPoint at{content.Left + RoundToEven(placement.left * m), content.Top + RoundToEven(placement.top * m)};
    const YPoint extent = PlacedExtent(placement, m);
    control->Set(Flag::FixedSize);
    control->position = at;
    control->size = extent;
    control->minimalSize = extent;
    control->windowPosition = YPoint{windowPosition.X + at.X, windowPosition.Y + at.Y};
    if (placement.zoom != nullptr) {
      placement.zoom->X = m;
      placement.zoom->Y = m;
    }
  }
  // The knobs that may fill their box with the background themselves.
  backdropKnobs.clear();
  ++backdropStamp;
  for (const YControlPlacement& placement : placements)
    if (auto* knob = dynamic_cast<YSkinKnob*>(placement.control);
        knob != nullptr && knob->parent == this && knob->TakesBackdrop())
      backdropKnobs.push_back(knob);
}

void YPluginGuiWindow::PaintContent(YDrawer& drawer) {
  // A knob may fill a box with the background itself (below: where the
  // background is one copy of its own).
  ReleaseBackdrops();
  const YPoint full = GetBackgroundSize();
  if (full.X <= 0 || full.Y <= 0) {
    drawer.FillRectangle(YRect{0, 0, size.X - 1, size.Y - 1}, YColor::FromValue(0xFF000000u), BlendAlphaBlend);
    return;
  }
  const int32_t width = content.Right - content.Left + 1;
  const int32_t height = content.Bottom - content.Top + 1;
  PaintMargins(drawer);
  YImageEntry* entry = background->GetEntryForSize(width, false);
  YBitmap* image = entry != nullptr ? entry->GetImage() : nullptr;
  if (image == nullptr || image->GetWidth() == 0 || image->GetHeight() == 0) return;
  // Through the software drawer the art at the editor's size is stretched
  // once per size (by the drawer's own row loops) and drawn 1:1 (the same
  // pixels), not stretched again on every paint; a GPU drawer filters its
  // full-size texture itself. The window paints its content through a
  // control drawer over its own.
  const bool software = YDrawerToYBitmap::Beneath(drawer) != nullptr;
  auto stretch = [&](int32_t piece, const YRect& dest, const YRect& source, bool alone) {
    YBitmap* scaled = software ? backgroundCopies[piece].GetCopy(*image, source, LimitToInt32(dest.GetWidth()),
                                                                 LimitToInt32(dest.GetHeight()))
                               : nullptr;
    if (scaled != nullptr && alone)
      PaintBackgroundCopy(drawer, dest, scaled);
    else if (scaled != nullptr)
      drawer.BitBlt(dest, scaled, YPoint{0, 0}, 255, BlendCopy);
    else
      drawer.StretchBlt(dest, image, source, 255, BlendCopy);
  };
  const int32_t iw = image->GetWidth();
  const int32_t ih = image->GetHeight();
  // The image fills the content, whose size keeps its aspect; with a bottom
  // stretch, at the content's width and its last rows stretched below.
  const int32_t drawnHeight = bottomStretch > 0 ? int32_t(int64_t(ih) * width / iw) : height;
  const int32_t k = bottomStretch > 0 ? std::max(1, bottomStretch * ih / full.Y) : 0;
  if (k > 0 && drawnHeight < height) {
    const int32_t keptRows = ih - k;
    const int32_t keptHeight = int32_t(int64_t(keptRows) * width / iw);
    stretch(0, YRect{content.Left, content.Top, content.Right, content.Top + keptHeight - 1},
            YRect{0, 0, iw - 1, keptRows - 1}, false);
    stretch(1, YRect{content.Left, content.Top + keptHeight, content.Right, content.Bottom},
            YRect{0, keptRows, iw - 1, ih - 1}, false);
    return;
  }
  stretch(0, YRect{content.Left, content.Top, content.Right, content.Top + std::min(drawnHeight, height) - 1},
          YRect{0, 0, iw - 1, ih - 1}, true);
}

void YPluginGuiWindow::PaintMargins(YDrawer& drawer) {
  if (content.Left <= 0 && content.Top <= 0 && content.Right >= size.X - 1 && content.Bottom >= size.Y - 1) return;
  // The editor's background around the art: the bottom colour, else black.
  const YColor colour = bottomColor.Alpha != 0 ? bottomColor : YColor::FromValue(0xFF000000u);
  const YRect bands[] = {{0, 0, size.X - 1, content.Top - 1},
                         {0, content.Bottom + 1, size.X - 1, size.Y - 1},
                         {0, content.Top, content.Left - 1, content.Bottom},
                         {content.Right + 1, content.Top, size.X - 1, content.Bottom}};
  for (const YRect& band : bands)
    if (!band.IsEmpty()) drawer.FillRectangle(band, colour, BlendAlphaBlend);
}

// The knobs listed by the layout that are still on the window, in its
// children's order (the order they paint in), each with its index there.
template <class Visit>
void YPluginGuiWindow::ForEachBackdropKnob(Visit visit) {
  if (backdropKnobs.empty()) return;
  for (int32_t i = 0; i < children.GetCount(); ++i)
    if (std::find(backdropKnobs.begin(), backdropKnobs.end(), children[i]) != backdropKnobs.end())
      visit(static_cast<YSkinKnob*>(children[i]), i);
}

void YPluginGuiWindow::ReleaseBackdrops() {
  ForEachBackdropKnob([](YSkinKnob* knob, int32_t) { knob->TakeBackdrop(YSkinKnob::Backdrop{}); });
}

YRect YPluginGuiWindow::BoxOnWindow(const YControl& control) const {
  const YPoint at{control.windowPosition.X - windowPosition.X, control.windowPosition.Y - windowPosition.Y};
  const YPoint extent = control.GetEffectiveSize();
  return YRect{at.X, at.Y, at.X + extent.X - 1, at.Y + extent.Y - 1};
}

void YPluginGuiWindow::PaintBackgroundCopy(YDrawer& drawer, const YRect& dest, YBitmap* scaled) {
  if (scaled != backdropArt || dest != backdropDest) {
    backdropArt = scaled;
    backdropDest = dest;
    ++backdropStamp;
  }
  // The box (the window's coordinates) one knob fills: the first knob whose
  // box no control before it on the window overlaps (those paint over the
  // background, under the knob) and that takes the backdrop; the others
  // take none.
  YRect taken = YRect::Empty();
  ForEachBackdropKnob([&](YSkinKnob* knob, int32_t index) {
    const YRect area = BoxOnWindow(*knob);
    bool overlapped = !taken.IsEmpty();
    for (int32_t i = 0; i < index && !overlapped; ++i) {
      const YRect other = BoxOnWindow(*children[i]);
      overlapped = !other.IsEmpty() && children[i]->IsEffectivelyVisible() && other.Left <= area.Right &&
                   area.Left <= other.Right && other.Top <= area.Bottom && area.Top <= other.Bottom;
    }
    const YSkinKnob::Backdrop backdrop{overlapped ? nullptr : scaled,
                                       YPoint{area.Left - dest.Left, area.Top - dest.Top}, backdropStamp};
    const YRect box = knob->TakeBackdrop(backdrop);
    if (!box.IsEmpty())
      taken = YRect{box.Left + area.Left, box.Top + area.Top, box.Right + area.Left, box.Bottom + area.Top};
  });
  const YRect clip = drawer.GetClipRect();
  const YRect t{std::max(taken.Left, clip.Left), std::max(taken.Top, clip.Top), std::min(taken.Right, clip.Right),
                std::min(taken.Bottom, clip.Bottom)};
  if (t.IsEmpty()) {
    drawer.BitBlt(dest, scaled, YPoint{0, 0}, 255, BlendCopy);
    return;
  }
  // The clip around the box: the bands above and below it, then beside it.
  const YRect bands[] = {{clip.Left, clip.Top, clip.Right, t.Top - 1},
                         {clip.Left, t.Bottom + 1, clip.Right, clip.Bottom},
                         {clip.Left, t.Top, t.Left - 1, t.Bottom},
                         {t.Right + 1, t.Top, clip.Right, t.Bottom}};
  for (const YRect& band : bands) {
    if (band.IsEmpty()) continue;
    YClipGuard around(drawer, band, true);
    if (!around.IsEmpty()) drawer.BitBlt(dest, scaled, YPoint{0, 0}, 255, BlendCopy);
  }
}

// ---- building ----

void YPluginGuiWindow::ClearContents() {
  artAhead.Cancel();
  backdropKnobs.clear();
  ++backdropStamp;
  ClearMultiParameterControls();
  placements.Clear();
  previousControl = nullptr;
  undoButton = nullptr;
  redoButton = nullptr;
  DeleteChildren(0);
}

void YPluginGuiWindow::BuildEditorFromDescription() {
  if (plugin == nullptr) return;
  BuildGuard guard(plugin->EditorBuildInProgress);
  if (!guard.Entered) return;
  // The background set is made anew.
  artAhead.Cancel();
  YPluginDescription* description = plugin->GetPresetDescription();
  if (description == nullptr) {
    ownedDescription = std::make_unique<YPluginDescription>();
    description = ownedDescription.get();
    plugin->PresetDescription = description;
  }
  // The preset backup's texts name the maker the description names.
  SetPresetBackupCompany(description->GetCompany(YString(YDataFolders::VendorName)));
  YXmlNode configuration;
  LoadGlobalConfigurationFile(*plugin, configuration, false);
  description->LayoutIndex = configuration.HasAttribute(GuiKey()) ? configuration.GetAttribute().GetInt() : 0;

  const YXmlNode& root = description->GetRoot();
  static const YHashedName countKey = YHashedName::FromAscii("GUICount");
  const int32_t count = std::max(1, description->GetIntegerAttribute(countKey, 1));
  description->LayoutIndex %= count;
  YFormat layoutName("GUI{0}");
  layoutName << description->LayoutIndex;
  const YXmlNode* found = root.FindSubItem(layoutName.GetText());
  const YXmlNode& layout = found != nullptr ? *found : root;

  static const YHashedName backgroundKey = YHashedName::FromAscii("Background");
  static const YHashedName stretchKey = YHashedName::FromAscii("BottomStretch");
  static const YHashedName colorKey = YHashedName::FromAscii("BottomColor");
  static const YHashedName borderKey = YHashedName::FromAscii("ResizingBorderSize");
  background = std::make_unique<YImageSet>();
  background->LoadImageSeries(layout.GetAttributeText(backgroundKey, YString("plugin")), &plugin->ImageLibrary,
                              YColorAdjustment{}, YString());
  if (background->GetCount() == 0) ThrowException(YString(MainImageMissingText), YException::General);
  bottomStretch = layout.HasAttribute(stretchKey) ? layout.GetAttribute().GetInt() : 0;
  bottomColor = ReadColorAttribute(layout, colorKey, YColor{});
  if (root.HasAttribute(borderKey)) resizeBorderSize = uint8_t(root.GetAttribute().GetInt());

  controlType = 1;
  Set(Flag::AutoSaveState, false);
  const bool firstBuild = scaleX == 0.0;
  if (firstBuild) {
    scaleX = 0.5 * GetDisplayScale();
    scaleY = scaleX;
  }

  static const YHashedName typeKey = YHashedName::FromAscii("type");
  static const YHashedName targetKey = YHashedName::FromAscii("target");
  static const YHashedName posKey = YHashedName::FromAscii("pos");
  static const YHashedName sizeKey = YHashedName::FromAscii("size");
  static const YHashedName staticKey = YHashedName::FromAscii("static");
  static const YHashedName sortKey = YHashedName::FromAscii("sortindex");
  LinkTitleEnableGroups(*plugin);
  previousControl = nullptr;
  bool displays = false;
  for (const YXmlNode* element = layout.GetFirstSubItem(); element != nullptr; element = element->GetNext()) {
    if (!SameName(element->GetName(), "control")) continue;
    const YString type = element->GetAttributeText(typeKey, YString());
    const YString target = element->GetAttributeText(targetKey, YString());
    try {
      int32_t x = 0;
      int32_t y = 0;
      ReadEditorPair(element->GetAttributeText(posKey, YString()), x, y);
      const bool needsTarget = !SameName(type, "text") && !SameName(type, "analyzer") && !SameName(type, "tuner");
      if (target.IsEmpty() && needsTarget) {
        YFormat position("{0.6},{1.6}");
        position << x << y;
        YFormat message(NoTargetPattern);
        message << position.GetText();
        ThrowException(message);
      }
      const YBuiltEditorControl built = CreateControl(*element, type, target);
      previousControl = built.placed;
      displays = displays || built.display;
      if (built.helpControl != nullptr) {
        if (element->HasAttribute(staticKey) && element->GetAttribute().GetInt() != 0)
          built.helpControl->Set(Flag::MouseTransparent);
        if (element->HasAttribute(sortKey))
          built.helpControl->sortIndex = ReadSortIndex(element->GetAttributeText(sortKey, YString()));
      }
      if (built.placed == nullptr) continue;
      if (built.multi != nullptr) FinishMultiParameterControl(*element, built);
      YPoint extent = built.naturalSize;
      if (element->HasAttribute(sizeKey)) {
        extent = YPoint{};
        ReadEditorPair(element->GetAttributeText(sizeKey, YString()), extent.X, extent.Y);
      }
      placements.Add(YControlPlacement{built.placed, built.zoom, x, y, x + extent.X - 1, y + extent.Y - 1});
    } catch (const YException& error) {
      YFormat message(ControlErrorPattern);
      message << target << type << error.GetMessage();
      ThrowException(message);
    }
  }
  SortChildren();

  if (firstBuild && description->GetResizable() != 0) {
    const YPoint full = GetBackgroundSize();
    const YPoint defaultSize{RoundToEven(full.X * scaleX), RoundToEven(full.Y * scaleY)};
    YPoint windowSize = defaultSize;
    if (plugin->EditorWidth > 0) {
      const YPoint screen = GetScreenSize();
      YPoint remembered{std::min(plugin->EditorWidth, screen.X > 0 ? screen.X : plugin->EditorWidth),
                        std::min(plugin->EditorHeight, screen.Y > 0 ? screen.Y : plugin->EditorHeight)};
      remembered = ConstrainWindowSize(remembered);
      plugin->EditorWidth = remembered.X;
      plugin->EditorHeight = remembered.Y;
      const double displayScale = GetDisplayScale();
      windowSize = YPoint{RoundToEven(remembered.X * displayScale), RoundToEven(remembered.Y * displayScale)};
      RestoreChosenPercent(windowSize);
    }
    SetFixedSize(windowSize.X, windowSize.Y);
    Set(Flag::FixedSize, false);
    Set(Flag::ResizableX);
    Set(Flag::ResizableY);
    minimalSize = YPoint{defaultSize.X / 2, defaultSize.Y / 2};
  } else if (firstBuild) {
    const YPoint full = GetBackgroundSize();
    SetFixedSize(RoundToEven(full.X * scaleX), RoundToEven(full.Y * scaleY));
  }
  static_cast<void>(displays);
  if (undoButton != nullptr || redoButton != nullptr) SetUndoButtonsEnabled(plugin->CanUndo(), plugin->CanRedo());
}

void YPluginGuiWindow::RebuildContents(YEventArgs* /*args*/) {
  if (plugin == nullptr || plugin->GetPresetDescription() == nullptr) return;
  YPluginDescription* description = plugin->GetPresetDescription();
  ++description->LayoutIndex;
  YXmlNode configuration;
  LoadGlobalConfigurationFile(*plugin, configuration, false);
  configuration.SetAttribute(GuiKey(), YVariant(int32_t(description->LayoutIndex)));
  SaveGlobalConfigurationFile(*plugin, configuration);
  // The old layout's displays go before their controls: the audio thread
  // feeds them until the display lock says otherwise.
  description->DestroyDisplays();
  ClearContents();
  BuildEditorFromDescription();
  UpdateLayout();
}

void YPluginGuiWindow::OnNextLayout(YControlPointArgs* /*args*/) {
  rebuildEvent.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
}

// ---- the command buttons ----

void YPluginGuiWindow::OnSwitchAB(YControlPointArgs* /*args*/) {
  plugin->SwitchAB();
  // The two switches show values that nothing binds to their controls, and
  // the side's values move controls all over the editor.
  Invalidate(nullptr);
}

void YPluginGuiWindow::OnCopyAB(YControlPointArgs* /*args*/) {
  try {
    // Ctrl+click saves a settings file, Alt+click loads one.
    const uint8_t keys = GetModifierKeys();
    if ((keys & YControlEvent::ControlKey) != 0) {
      SaveSettingsFile(*this);
    } else if ((keys & YControlEvent::AltKey) != 0) {
      LoadSettingsFile(*this);
    } else {
      plugin->CopyABSide();
    }
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), 0));
  }
}

void YPluginGuiWindow::OnUndo(YControlPointArgs* /*args*/) { plugin->UndoStep(); }
void YPluginGuiWindow::OnRedo(YControlPointArgs* /*args*/) { plugin->RedoStep(); }

void YPluginGuiWindow::OnRandom(YControlPointArgs* /*args*/) {
  plugin->RandomizeMultiParameters(YString(), (GetModifierKeys() & YControlEvent::ControlKey) != 0);
}

void YPluginGuiWindow::OnPresetPrevious(YControlPointArgs* args) { StepPresetOfButton(args, -1); }
void YPluginGuiWindow::OnPresetNext(YControlPointArgs* args) { StepPresetOfButton(args, 1); }
void YPluginGuiWindow::OnPanic(YControlPointArgs* /*args*/) { plugin->Reinitialize(); }

void YPluginGuiWindow::OnBypassChanged(YEventArgs* /*args*/) {
  // The controls that hide on bypass follow the parameter's update.
  plugin->Bypass.PostUpdate();
  if (plugin->PluginInterface != nullptr) plugin->PluginInterface->SendBypassAutomation();
}

void YPluginGuiWindow::OnOversamplingChanged(YEventArgs* /*args*/) {
  const YPluginDescription* description = plugin->GetPresetDescription();
  if (description == nullptr) return;
  plugin->SetOversampling(1 << std::clamp(description->Oversampling.GetNumber(), 0, 10));
  plugin->SetupAndReportLatency();
}

void YPluginGuiWindow::SetUndoButtonsEnabled(bool canUndo, bool canRedo) {
  if (undoButton != nullptr) undoButton->Enable(canUndo);
  if (redoButton != nullptr) redoButton->Enable(canRedo);
}
