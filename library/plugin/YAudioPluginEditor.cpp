// YAudioPlugin's editor hooks: creation, attach and detach, the GUI refresh,
// teardown and the editor's size.

#include <algorithm>
#include <cmath>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YDisplayFeeds.h"
#include "plugin/YGuiTick.h"
#include "plugin/YPluginDescription.h"

namespace {

// The host whose plug-in windows must not take the keyboard.
constexpr char KeyboardlessHost[] = "Reason";
constexpr int32_t KeyboardlessHostLength = int32_t(sizeof(KeyboardlessHost) - 1);

// A 64-bit length held to 0 .. limit.
int32_t HoldTo(int64_t value, int32_t limit) {
  return int32_t(std::clamp<int64_t>(value, 0, std::max<int64_t>(limit, 0)));
}

}  // namespace

bool YAudioPlugin::IsEditorShown() const {
  return HasEditorWindow() && GetWindowContext().EditorOpen.load(std::memory_order_acquire);
}

// ---- creation ----

std::unique_ptr<YEditorWindowInterface> YAudioPlugin::CreateEditorWindow(const YString& className) {
  static_cast<void>(className);
  return nullptr;
}

bool YAudioPlugin::CreateEditor() {
  return YGuard(CreateEditorOperation, false, [&] {
    if (EditorWindow) return true;
    if (!PrepareEditor()) return false;
    EditorWindow.reset();
    EditorWindow = CreateEditorWindow(GetClassName());
    if (!EditorWindow) return false;
    OwnEditorWindowPresent.store(true, std::memory_order_relaxed);
    PrepareEditorWindow();
    ApplyEditorSize(true);
    return true;
  });
}

void YAudioPlugin::PrepareEditorWindow() {
  YLocker lock(&GetEditorLock());
  if (!EditorWindow) return;
  EditorWindow->PrepareForHost(!IsNested() && GetGlobalConfiguration().AllowStyleChangeToFit != 0);
}

void YAudioPlugin::OpenEditorWindow(bool standalone) {
  if (EditorWindow) EditorWindow->OpenNativeWindow(standalone);
}

void YAudioPlugin::SetEditorAttached(bool attached) {
  GetWindowContext().EditorOpen.store(attached, std::memory_order_release);
  HoldHostLoop(attached && EditorWindow != nullptr);
  if (attached || !EditorWindow || !EditorWindow->HasNativeWindow()) return;
  EditorWindow->EndDialogs();
  OnEditorClosing();
  EditorWindow->DetachFromHost();
}

// ---- the GUI side ----

void YAudioPlugin::SetupGUI() {
  YEditorWindowInterface* window = GetEditorWindow();
  const bool laidOut = window != nullptr && window->HoldLayout();
  try {
    YAudioPluginBase::SetupGUI();
  } catch (...) {
    if (window != nullptr) window->RestoreLayout(laidOut);
    throw;
  }
  if (window != nullptr) window->RestoreLayout(laidOut);
  if (IsEditorShown()) GetEditorWindow()->UpdateLayout();
}

void YAudioPlugin::RefreshEditor() {
  if (IsEditorShown()) GetEditorWindow()->RefreshLayout();
}

void YAudioPlugin::InvalidateEditor() {
  if (IsEditorShown()) GetEditorWindow()->Repaint();
}

void YAudioPlugin::UpdateEditor() {
  if (IsEditorShown()) GetEditorWindow()->UpdateLayout();
}

void YAudioPlugin::OnGuiTick() {
  const YAudioPluginInterface* face = GetOutermostPlugin().PluginInterface;
  if (face != nullptr && face->IsOnGuiTick()) {
    YGuiTick::GetGlobal().TickFromHostLoop();
    return;
  }
  if (IsEditorShown()) ProcessUpdate();
}

void YAudioPlugin::HoldHostLoop(bool on) {
  if (on == HostLoopHeld) return;
  if (on) {
    // Only an instance the tick's list reaches hands its tick to the host.
    const YAudioPluginInterface* face = GetOutermostPlugin().PluginInterface;
    if (face == nullptr || !face->IsOnGuiTick()) return;
    HostLoopHeld = true;
    YGuiTick::GetGlobal().AddHostLoop();
  } else {
    HostLoopHeld = false;
    YGuiTick::GetGlobal().RemoveHostLoop();
  }
}

// ---- teardown ----

void YAudioPlugin::DestroyEditorContents() {
  YGuard(DestroyEditorContentsOperation, [&] {
    YLocker lock(&GetEditorLock());
    OnEditorClosing();
    if (YPluginDescription* description = GetPresetDescription()) description->DestroyDisplays();
    BorrowedEditorWindow = nullptr;
    PresetMenuWindow.reset();
    // The preset window is the editor's too: it goes with the editor's
    // window rather than staying hidden without its owner.
    PresetWindow.reset();
    for (YMultiParameter* multi : MultiParameters) multi->ClearControls();
  });
}

void YAudioPlugin::DestroyPluginWindow() {
  YGuard(DestroyPluginWindowOperation, [&] {
    if (EditorWindow) EditorWindow->EndDialogs();
    HoldHostLoop(false);
    UndoButtonsHook = nullptr;
    YLocker lock(&GetEditorLock());
    DestroyEditorContents();
    // Taken out first: the window's destruction may ask the plug-in about
    // its window.
    OwnEditorWindowPresent.store(false, std::memory_order_relaxed);
    std::unique_ptr<YEditorWindowInterface> window = std::move(EditorWindow);
    window.reset();
  });
}

// ---- size ----

YPoint YAudioPlugin::ComputeEditorSize(YPoint stored, double scale, YPoint minimal, YPoint workArea,
                                       bool atLeastMinimal) {
  // Scaled in double and rounded into 64 bits: a huge stored size or scale
  // cannot wrap, and the work area bounds the result.
  const auto scaled = [scale](int32_t length) {
    const double value = std::round(double(length) * scale);
    if (!(value > 0.0)) return int64_t(0);
    return value >= 9.0e18 ? INT64_MAX : int64_t(value);
  };
  int64_t width = scaled(stored.X);
  int64_t height = scaled(stored.Y);
  if (atLeastMinimal) {
    width = std::max<int64_t>(width, minimal.X);
    height = std::max<int64_t>(height, minimal.Y);
  }
  return YPoint{HoldTo(width, workArea.X), HoldTo(height, workArea.Y)};
}

void YAudioPlugin::ApplyEditorSize(bool atLeastMinimal) {
  if (!EditorWindow || EditorWidth <= 0 || EditorHeight <= 0) return;
  YEditorWindowInterface& window = *EditorWindow;
  double scale = window.GetScaleFactor();
  if (!std::isfinite(scale) || scale <= 0.0) scale = 1.0;
  window.RequestSize(ComputeEditorSize(YPoint{EditorWidth, EditorHeight}, scale, window.GetMinimalSize(),
                                       window.GetWorkAreaSize(), atLeastMinimal));
  EditorSizePending = false;
}

void YAudioPlugin::RefreshEditorIfPending() {
  if (!IsEditorShown() || !EditorSizePending) return;
  ApplyEditorSize(false);
  EditorSizePending = false;
}

// ---- keyboard ----

bool YAudioPlugin::IsKeyboardlessHost(const YString& hostName) {
  const int32_t length = std::min(hostName.GetLength(), KeyboardlessHostLength);
  // An empty name says nothing about the host.
  if (length == 0) return false;
  return hostName.CompareNoCaseNoAccents(0, YTextView(KeyboardlessHost, KeyboardlessHostLength), 0, length) == 0;
}

bool YAudioPlugin::WantsEditorKeyboardInput() const {
  const YAudioPluginInterface* face = GetOutermostPlugin().PluginInterface;
  return face == nullptr || !IsKeyboardlessHost(face->HostProductName);
}
