#include "windows/YWindows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/YArray.h"
#include "core/YEventQueue.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "graphics/YStyleBase.h"
#include "platform/YPlatformFiber.h"
#include "platform/YPlatformFloat.h"
#include "system/YGpuSettings.h"
#include "system/YLibraryState.h"
#include "system/YXmlNode.h"
#include "windows/YGuiServices.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindowsModule.h"

namespace {

// The manager's lists, guarded by the global GUI lock.
struct WindowManager {
  int32_t Users = 0;
  YGuiServices* Services = nullptr;
  // The window system the manager made itself.
  std::unique_ptr<YWindowSystem> OwnedWindowSystem;
  std::vector<std::unique_ptr<YStyleBase>> Styles;
  std::map<const YControl*, double> WindowScales;
  // Windows whose own keyboard switch is off.
  std::set<const YControl*> KeyboardlessWindows;
  double DisplayScale = 1.0;
};

// What the GUI thread reads while it routes input; no lock, as routing runs
// on that thread only.
struct GuiThreadState {
  YWindowSystem* WindowSystem = nullptr;
  int32_t ForcedCursor = -1;
  bool BlackoutArmed = false;
  uint32_t BlackoutStart = 0;
  uint32_t BlackoutEnd = 0;
  int32_t SizeGranularity = 1;
  YControl* DragSource = nullptr;
  YString DragName;
  std::vector<YControl*> Windows;
  bool QuitWithLastWindow = false;
  int32_t PumpPermission = 0;
  YEvent<YEventArgs> TickEvent;
  YControl* ExclusiveWindow = nullptr;
  bool FollowingGivenSize = false;
  YPlainEvent DocumentationEvent;
};

// Set while a warning's box is open; any thread reads it.
std::atomic<bool> WarningBoxOpen{false};

// The stacks whose tick has not returned yet: the fiber of each (null for
// the thread's own stack). GUI thread only.
thread_local YArray<PlatformFiber*, 8> TickingStacks;

// Marks the calling stack as ticking for the scope; false when a tick is
// running lower on this stack already.
class TickingStackScope {
 public:
  TickingStackScope() : stack(PlatformCurrentFiber()) {
    for (PlatformFiber* ticking : TickingStacks)
      if (ticking == stack) return;
    TickingStacks.Add(stack);
    entered = true;
  }
  ~TickingStackScope() {
    if (!entered) return;
    for (int32_t i = TickingStacks.GetCount() - 1; i >= 0; --i) {
      if (TickingStacks[i] != stack) continue;
      TickingStacks.RemoveAt(i);
      break;
    }
  }
  TickingStackScope(const TickingStackScope&) = delete;
  TickingStackScope& operator=(const TickingStackScope&) = delete;
  bool Entered() const { return entered; }

 private:
  PlatformFiber* stack;
  bool entered = false;
};

GuiThreadState& GuiState() {
  static GuiThreadState state;
  return state;
}

// Controls waiting for a repaint; other threads add to it.
struct RepaintQueue {
  YCriticalSection Lock;
  std::vector<YControl*> Controls;
};

RepaintQueue& Repaints() {
  static RepaintQueue queue;
  return queue;
}

WindowManager& Manager() {
  static WindowManager manager;
  return manager;
}

YCriticalSection& GuiLock() { return YLibraryState::Get().GuiLock; }

std::vector<std::unique_ptr<YStyleBase>>::iterator FindLocked(const YStyleBase* style) {
  auto& styles = Manager().Styles;
  return std::find_if(styles.begin(), styles.end(), [style](const auto& entry) { return entry.get() == style; });
}

// A usable display scale: at least 1 and finite.
double ValidScale(double scale) { return std::isfinite(scale) && scale >= 1.0 ? scale : 1.0; }

}  // namespace

void YWindows::AddUser() {
  YLocker lock(&GuiLock());
  if (++Manager().Users > 1) return;
  // The first user: the settings, then the tick at their frame rate.
  LoadGuiSettings();
  if (YGuiServices* services = Manager().Services) services->StartTick(YGpuSettings::GetTickPeriod());
}

void YWindows::RemoveUser() {
  YLocker lock(&GuiLock());
  if (Manager().Users == 0 || --Manager().Users > 0) return;
  YGuiServices* services = Manager().Services;
  if (services != nullptr) services->StopTick();
  if (Manager().OwnedWindowSystem) {
    if (GuiState().WindowSystem == Manager().OwnedWindowSystem.get()) GuiState().WindowSystem = nullptr;
    Manager().OwnedWindowSystem.reset();
  }
  if (services != nullptr) YGuard("YWindows::ReleaseGlobalOpenGL", [&] { services->ReleaseGlobalOpenGL(); });
}

YGuiServices* YWindows::GetGuiServices() { return Manager().Services; }
void YWindows::SetGuiServices(YGuiServices* services) { Manager().Services = services; }

void YWindows::StartWindowSystem(YWindowSystem* system) {
  if (GuiState().WindowSystem != nullptr) return;
  if (system == nullptr) {
    if (!Manager().OwnedWindowSystem && Manager().Services != nullptr)
      Manager().OwnedWindowSystem = Manager().Services->CreateWindowSystem();
    system = Manager().OwnedWindowSystem.get();
  }
  if (system == nullptr) ThrowException(YFormat::FromLiteral("Could not initialize the window system."));
  GuiState().WindowSystem = system;
  try {
    system->Initialize();
  } catch (...) {
    GuiState().WindowSystem = nullptr;
    if (Manager().OwnedWindowSystem.get() == system) Manager().OwnedWindowSystem.reset();
    throw;
  }
}

int32_t YWindows::GetPumpPermission() { return GuiState().PumpPermission; }

YEvent<YEventArgs>& YWindows::GetTickEvent() { return GuiState().TickEvent; }
bool YWindows::IsWarningBoxOpen() { return WarningBoxOpen.load(); }
void YWindows::SetWarningBoxOpen(bool open) { WarningBoxOpen.store(open); }

void YWindows::OnTimer() {
  // A tick that a modal box's loop runs inside a tick of the same stack (the
  // box opened by a tick's handler, its loop nested there) would run the
  // stages again beneath their own half-done run: it does nothing. A tick on
  // another stack runs, also while a suspended fiber's tick waits for its
  // box, and so does every tick while a warning's box is open (it runs no
  // loop of its own).
  const TickingStackScope ticking;
  if (!ticking.Entered()) return;
  YGuard("YWindows::OnTimer", [] {
    YLocker lock(&GuiLock());
    PlatformEnableFlushToZero();
    GuiState().TickEvent.ExecuteImmediately(YEventArgs{nullptr, nullptr, 0});
    YEventQueue::GetGlobal().ExecuteAll();
    std::vector<YControl*> queued;
    {
      YLocker queueLock(&Repaints().Lock);
      queued.swap(Repaints().Controls);
    }
    YGuiServices* services = Manager().Services;
    if (services == nullptr) return;
    for (YControl* control : queued) services->Invalidate(control);
    // The list's storage goes back to the queue, so that requests between
    // ticks append without allocating.
    queued.clear();
    {
      YLocker queueLock(&Repaints().Lock);
      if (Repaints().Controls.empty()) Repaints().Controls.swap(queued);
    }
    // A flush may open or close windows: walk a copy (inside the array for
    // the usual few, no allocation at every tick).
    YArray<YControl*, 8> windows;
    for (YControl* window : GuiState().Windows) windows.Add(window);
    for (YControl* window : windows) services->FlushDirtyRegion(window);
  });
}

void YWindows::UpdateStyle(YStyleBase* style) {
  YGuiServices* services = Manager().Services;
  if (services == nullptr) return;
  --GuiState().PumpPermission;
  YGuard("YWindows::UpdateStyle", [&] {
    const std::vector<YControl*> windows = GuiState().Windows;
    for (YControl* window : windows) {
      if (services->GetStyle(window) == style)
        services->RefitLayout(window);
      else
        services->UpdateLayout(window);
    }
  });
  ++GuiState().PumpPermission;
}

int32_t YWindows::GetUserCount() {
  YLocker lock(&GuiLock());
  return Manager().Users;
}

YStyleBase* YWindows::RegisterStyle(std::unique_ptr<YStyleBase> style) {
  if (!style) return nullptr;
  YLocker lock(&GuiLock());
  YStyleBase* registered = style.get();
  ++registered->RefCount;
  Manager().Styles.push_back(std::move(style));
  return registered;
}

void YWindows::ReleaseStyle(YStyleBase* style) {
  if (style == nullptr) return;
  std::unique_ptr<YStyleBase> released;
  {
    YLocker lock(&GuiLock());
    auto found = FindLocked(style);
    if (found == Manager().Styles.end()) return;
    if (--style->RefCount > 0) return;
    released = std::move(*found);
    Manager().Styles.erase(found);
  }
  // Deleted outside the list, still under the caller's GUI thread.
  released.reset();
}

YStyleBase* YWindows::ShareMatchingStyle(const YXmlNode& settings) {
  YLocker lock(&GuiLock());
  for (const auto& style : Manager().Styles) {
    if (style->SettingsMatch(settings)) {
      ++style->RefCount;
      return style.get();
    }
  }
  return nullptr;
}

YStyleBase* YWindows::MakeStyleUnique(YStyleBase* style) {
  // Whichever style the caller ends with, the windows' cached data of this
  // one is stale.
  if (YGuiServices* services = Manager().Services; services != nullptr && style != nullptr) {
    const std::vector<YControl*> windows = GuiState().Windows;
    for (YControl* window : windows) {
      if (services->GetStyle(window) == style) services->DropStyleData(window);
    }
  }
  YLocker lock(&GuiLock());
  if (style == nullptr || style->RefCount <= 1) return style;
  YStyleBase* copy = RegisterStyle(style->Clone());
  --style->RefCount;
  // The copy finds its style files through the module, as the original did.
  copy->OwningModule = style->OwningModule;
  try {
    YXmlNode settings;
    style->SaveSettings(settings);
    copy->LoadSettings(settings);
    copy->Initialize(style->OwningModule);
  } catch (...) {
    ++style->RefCount;
    ReleaseStyle(copy);
    throw;
  }
  return copy;
}

int32_t YWindows::GetStyleReferences(const YStyleBase* style) {
  YLocker lock(&GuiLock());
  auto found = FindLocked(style);
  return found != Manager().Styles.end() ? (*found)->RefCount : 0;
}

int32_t YWindows::GetStyleCount() {
  YLocker lock(&GuiLock());
  return int32_t(Manager().Styles.size());
}

double YWindows::GetDisplayScale() {
  YLocker lock(&GuiLock());
  return Manager().DisplayScale;
}

void YWindows::SetDisplayScale(double scale) {
  YLocker lock(&GuiLock());
  Manager().DisplayScale = ValidScale(scale);
}

double YWindows::GetWindowDisplayScale(const YControl* window) {
  YLocker lock(&GuiLock());
  const WindowManager& manager = Manager();
  const auto found = manager.WindowScales.find(window);
  return found != manager.WindowScales.end() ? found->second : manager.DisplayScale;
}

void YWindows::SetWindowDisplayScale(const YControl* window, double scale) {
  YLocker lock(&GuiLock());
  if (scale == 0.0)
    Manager().WindowScales.erase(window);
  else
    Manager().WindowScales[window] = ValidScale(scale);
}

YWindowSystem* YWindows::GetWindowSystem() { return GuiState().WindowSystem; }
void YWindows::SetWindowSystem(YWindowSystem* system) { GuiState().WindowSystem = system; }
int32_t YWindows::GetForcedCursor() { return GuiState().ForcedCursor; }
void YWindows::SetForcedCursor(int32_t cursorId) { GuiState().ForcedCursor = cursorId; }

void YWindows::ArmMouseBlackout(uint32_t start, uint32_t end) {
  GuiState().BlackoutArmed = true;
  GuiState().BlackoutStart = start;
  GuiState().BlackoutEnd = end;
}

void YWindows::DisarmMouseBlackout() { GuiState().BlackoutArmed = false; }

bool YWindows::GetMouseBlackout(uint32_t& start, uint32_t& end) {
  start = GuiState().BlackoutStart;
  end = GuiState().BlackoutEnd;
  return GuiState().BlackoutArmed;
}
bool YWindows::IsFollowingGivenSize() { return GuiState().FollowingGivenSize; }
void YWindows::SetFollowingGivenSize(bool following) { GuiState().FollowingGivenSize = following; }
YControl* YWindows::GetExclusiveWindow() { return GuiState().ExclusiveWindow; }
void YWindows::SetExclusiveWindow(YControl* window) { GuiState().ExclusiveWindow = window; }
YPlainEvent& YWindows::GetDocumentationEvent() { return GuiState().DocumentationEvent; }

int32_t YWindows::GetSizeGranularity() { return GuiState().SizeGranularity; }
void YWindows::SetSizeGranularity(int32_t granularity) { GuiState().SizeGranularity = granularity; }
YControl* YWindows::GetDragSource() { return GuiState().DragSource; }
const YString& YWindows::GetDragName() { return GuiState().DragName; }

void YWindows::SetDrag(YControl* source, const YString& name) {
  GuiState().DragName = name;
  GuiState().DragSource = source;
}

void YWindows::ClearDragSource() { GuiState().DragSource = nullptr; }

YControl* YWindows::GetControlUnderMouse() {
  YGuiServices* services = Manager().Services;
  return services != nullptr ? services->GetControlUnderMouse() : nullptr;
}

void YWindows::RegisterWindow(YControl* window) {
  auto& windows = GuiState().Windows;
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

void YWindows::UnregisterWindow(YControl* window) {
  // A window that goes while exclusive would leave every other window deaf.
  if (GuiState().ExclusiveWindow == window) GuiState().ExclusiveWindow = nullptr;
  auto& windows = GuiState().Windows;
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

int32_t YWindows::GetWindowCount() { return int32_t(GuiState().Windows.size()); }

YControl* YWindows::GetWindow(int32_t index) {
  const auto& windows = GuiState().Windows;
  return index >= 0 && size_t(index) < windows.size() ? windows[size_t(index)] : nullptr;
}

bool YWindows::GetQuitWithLastWindow() { return GuiState().QuitWithLastWindow; }
void YWindows::SetQuitWithLastWindow(bool quit) { GuiState().QuitWithLastWindow = quit; }
bool YWindows::GetPluginKeyboardInput() { return YGpuSettings::Get(YGpuSettings::EnablePluginKeyboardInput) != 0; }
void YWindows::SetPluginKeyboardInput(bool on) { YGpuSettings::Set(YGpuSettings::EnablePluginKeyboardInput, on); }

bool YWindows::GetPluginKeyboardInput(const YControl* window) {
  if (!GetPluginKeyboardInput()) return false;
  YLocker lock(&GuiLock());
  return Manager().KeyboardlessWindows.count(window) == 0;
}

void YWindows::SetWindowKeyboardInput(const YControl* window, bool on) {
  YLocker lock(&GuiLock());
  if (on)
    Manager().KeyboardlessWindows.erase(window);
  else
    Manager().KeyboardlessWindows.insert(window);
}
bool YWindows::GetTabletMode() { return YGpuSettings::Get(YGpuSettings::TabletMode) != 0; }
void YWindows::SetTabletMode(bool on) { YGpuSettings::Set(YGpuSettings::TabletMode, on); }

bool YWindows::RequestRepaint(YControl* control, std::atomic<bool>& queuedMark) {
  YLocker lock(&Repaints().Lock);
  queuedMark.store(true);
  auto& controls = Repaints().Controls;
  if (std::find(controls.begin(), controls.end(), control) != controls.end()) return false;
  controls.push_back(control);
  return true;
}

bool YWindows::RemoveQueuedRepaint(const YControl* control) {
  YLocker lock(&Repaints().Lock);
  auto& controls = Repaints().Controls;
  const auto found = std::find(controls.begin(), controls.end(), control);
  if (found == controls.end()) return false;
  controls.erase(found);
  return true;
}

int32_t YWindows::GetQueuedRepaintCount() {
  YLocker lock(&Repaints().Lock);
  return int32_t(Repaints().Controls.size());
}
