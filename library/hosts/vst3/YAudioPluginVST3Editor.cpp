// YAudioPluginVST3Adapter: the editor view (YEditor), createView, the size
// request from the editor window (ChangeEditorSize), and the host's context
// menu for a parameter (TouchAutomation, YPluginContextMenuTarget).

#include "hosts/vst3/YAudioPluginVST3Editor.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "gui/YControl.h"
#include "gui/YControlEvent.h"
#include "gui/YParameterBinding.h"
#include "hosts/vst2/YVSTKeyTranslation.h"
#include "hosts/vst3/YVST3RunLoopKeeper.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

using namespace YVST3;

namespace {

template <class Face>
tresult HandFace(Face* face, void** object) {
  face->addRef();
  *object = face;
  return kResultOk;
}

// Puts a flag back to its resting value when the scope ends, also after a
// failure.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag(flag), rest(!value) { flag = value; }
  ~FlagScope() { flag = rest; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag;
  bool rest;
};

// Releases an interface pointer when the scope ends.
template <class T>
struct Released {
  T* Pointer = nullptr;
  ~Released() {
    if (Pointer != nullptr) Pointer->release();
  }
};

template <class T, class From>
T* QueryFace(From* object) {
  void* face = nullptr;
  if (object == nullptr || object->queryInterface(T::iid.Data(), &face) != kResultOk) return nullptr;
  return static_cast<T*>(face);
}

// A length the host reports: the tiny lengths of a window that has not been
// sized yet count as none.
int32 ReportedLength(int32_t length, int32_t noSize) { return length <= noSize ? 0 : length; }

constexpr uint8_t MenuModifierKeys = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;
constexpr int32_t MenuNameLength = 127;

}  // namespace

// ---- createView and the size request ----

IPlugView* YAudioPluginVST3Adapter::createView(FIDString name) {
  if (name == nullptr || std::strcmp(name, EditorViewName) != 0) return nullptr;
  YLocker gui(&YGuiTick::GetLock());
  auto* view = new YEditor(this);
  EditorView = view;
  return view->View();
}

bool YAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height) {
  return YGuard(ChangeEditorSizeOperation, false, [&] {
    // The change follows the adapter's own request to the host.
    if (ViewResizing) return true;
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || !plugin->HasEditorWindow()) return false;
    GuardHold hold(ResizeGuard);
    if (!hold.IsTaken()) return false;
    if (PlugFrame == nullptr) return false;
    // The host's own size, reported back by the window system later.
    if (width == HostViewWidth && height == HostViewHeight) return true;
    ViewRect rect{0, 0, width, height};
    FlagScope resizing(ViewResizing, true);
    if (HostResizeAllowed) {
      HostViewWidth = width;
      HostViewHeight = height;
      PlugFrame->resizeView(EditorView != nullptr ? EditorView->View() : nullptr, &rect);
    }
    return true;
  });
}

// ---- the host's context menu ----

void YAudioPluginVST3Adapter::TouchAutomation(int32_t index, YParameterGestureArgs& event) {
  YGuard(TouchAutomationOperation, [&] {
    // The release of a press that showed the host's menu opens none of ours.
    const bool ownRelease = event.Kind == YParameterGestureArgs::MenuRequest && index == HostMenuIndex;
    HostMenuIndex = -1;
    if (ownRelease) {
      event.Kind = -1;
      return;
    }
    // The release of a knob or fader ends the gesture its moves opened, at
    // once rather than at the timer: the host's next gesture starts after it.
    if (event.Kind == YParameterGestureArgs::GestureEnds) {
      EndTouch(index);
      return;
    }
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || !plugin->HasEditorWindow()) return;
    if (index < 0 || index >= ReadHostParameterCount() || ComponentHandler == nullptr || EditorView == nullptr) return;
    if (HostProductName.FindNoCase(YTextView(MenuLessHost)) >= 0) return;
    const bool middle = event.Kind == YControlEvent::MiddleButtonDown;
    const bool right = event.Kind == YControlEvent::RightButtonDown && (event.Modifiers & MenuModifierKeys) == 0;
    if (!middle && !right) return;
    if (PopupHostMenu(index)) {
      event.Kind = -1;
      HostMenuIndex = index;
    }
  });
}

bool YAudioPluginVST3Adapter::PopupHostMenu(int32_t index) {
  Released<IComponentHandler3> handler{QueryFace<IComponentHandler3>(ComponentHandler)};
  if (handler.Pointer == nullptr) return false;
  const ParamID id = ParamID(index);
  Released<IContextMenu> menu{handler.Pointer->createContextMenu(EditorView->View(), &id)};
  if (menu.Pointer == nullptr) return false;
  Released<YPluginContextMenuTarget> target{new YPluginContextMenuTarget(this, index)};
  std::vector<YAudioPlugin::ParameterMenuItem> entries;
  GetPlugin()->BuildParameterMenuItems(index, entries);
  for (const YAudioPlugin::ParameterMenuItem& entry : entries) {
    IContextMenuItem item;
    std::memset(&item, 0, sizeof(item));
    if (entry.Command < 0) {
      item.flags = IContextMenuItem::kIsSeparator;
    } else {
      const int32_t length = std::min(entry.Caption.GetLength(), MenuNameLength);
      for (int32_t i = 0; i < length; ++i) item.name[i] = char16_t(entry.Caption[i]);
      item.tag = entry.Command;
    }
    menu.Pointer->addItem(item, target.Pointer);
  }
  // The menu keeps its own references to the target.
  std::exchange(target.Pointer, nullptr)->release();
  YControl* window = EditorView->GetWindow();
  const YPoint at = window != nullptr ? window->GetMousePosition() : YPoint{};
  menu.Pointer->popup(at.X, at.Y);
  return true;
}

tresult YPluginContextMenuTarget::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  *object = nullptr;
  if (IContextMenuTarget::iid.Matches(iid) || FUnknown::iid.Matches(iid)) return HandFace(this, object);
  return kNoInterface;
}

uint32 YPluginContextMenuTarget::release() {
  const uint32 left = References.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

tresult YPluginContextMenuTarget::executeMenuItem(int32 tag) {
  YGuard(ExecuteOperation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    if (YAudioPlugin* plugin = Adapter != nullptr ? Adapter->GetPlugin() : nullptr)
      plugin->ExecuteParameterCommand(ParameterIndex, tag);
  });
  return kResultOk;
}

// ---- the view ----

YAudioPluginVST3Adapter::YEditor::YEditor(YAudioPluginVST3Adapter* adapter) : Adapter(adapter) {}

YAudioPluginVST3Adapter::YEditor::~YEditor() {
  YGuard(RemovedOperation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    Detach();
    if (Adapter != nullptr && Adapter->EditorView == this) {
      Adapter->EditorView = nullptr;
      // A host that drops the view without setFrame(null) leaves no frame
      // behind for a later size request.
      Adapter->PlugFrame = nullptr;
    }
  });
}

void YAudioPluginVST3Adapter::YEditor::Orphan() {
  YGuard(RemovedOperation, [&] { Detach(); });
  Adapter = nullptr;
}

YAudioPlugin* YAudioPluginVST3Adapter::YEditor::GetPlugin() const {
  return Adapter != nullptr ? Adapter->GetPlugin() : nullptr;
}

YControl* YAudioPluginVST3Adapter::YEditor::GetWindow() const {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return nullptr;
  if (auto* control = dynamic_cast<YControl*>(plugin->GetEditorWindow())) return control;
  return plugin->EditorControl;
}

tresult YAudioPluginVST3Adapter::YEditor::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  *object = nullptr;
  if (IPlugView::iid.Matches(iid) || FUnknown::iid.Matches(iid)) return HandFace(View(), object);
  if (IParameterFinder::iid.Matches(iid)) return HandFace(static_cast<IParameterFinder*>(this), object);
  if (IPlugViewContentScaleSupport::iid.Matches(iid))
    return HandFace(static_cast<IPlugViewContentScaleSupport*>(this), object);
  if (Linux::IEventHandler::iid.Matches(iid)) return HandFace(static_cast<Linux::IEventHandler*>(this), object);
  if (Linux::ITimerHandler::iid.Matches(iid)) return HandFace(static_cast<Linux::ITimerHandler*>(this), object);
  return kNoInterface;
}

uint32 YAudioPluginVST3Adapter::YEditor::addRef() { return References.fetch_add(1) + 1; }

uint32 YAudioPluginVST3Adapter::YEditor::release() {
  const uint32 left = References.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

tresult YAudioPluginVST3Adapter::YEditor::isPlatformTypeSupported(FIDString type) {
  return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult YAudioPluginVST3Adapter::YEditor::attached(void* parent, FIDString) {
  return YGuard(AttachedOperation, kResultFalse, [&]() -> tresult {
    YLocker gui(&YGuiTick::GetLock());
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || Attached) return kResultFalse;
    // Without the host's run loop there is no editor.
    RunLoop.Hold(QueryFace<Linux::IRunLoop>(Adapter->PlugFrame));
    if (RunLoop.GetLoop() == nullptr) return kResultFalse;
    if (!plugin->CreateEditor()) {
      LeaveRunLoop();
      return kResultFalse;
    }
    try {
      // The window's own sizing while it opens does not reach the host.
      GuardHold hold(Adapter->ResizeGuard);
      plugin->OpenEditorWindow(false);
      plugin->GetEditorWindow()->SetHostWindow(reinterpret_cast<uintptr_t>(parent));
      plugin->SetEditorAttached(true);
      Attached = true;
      plugin->ApplyEditorSize(true);
      if (YControl* window = GetWindow()) window->ShowWindow();
      RegisterWithRunLoop();
    } catch (...) {
      YGuard(AttachedOperation, [&] { Detach(); });
      LeaveRunLoop();
      throw;
    }
    return kResultOk;
  });
}

void YAudioPluginVST3Adapter::YEditor::RegisterWithRunLoop() {
  YX11EventLoop* loop = YX11Gui::GetEventLoop();
  if (RunLoop.GetLoop() == nullptr || loop == nullptr) return;
  RunLoop.Register(static_cast<Linux::IEventHandler*>(this), static_cast<Linux::ITimerHandler*>(this));
  Registered = true;
  YVST3RunLoopKeeper::Get().ViewAttached();
  // The window's first Expose is already read (by the syncs after its map):
  // the first frame is painted at the loop's next turn, not its next timer.
  loop->WakeForQueuedEvents();
}

void YAudioPluginVST3Adapter::YEditor::LeaveRunLoop() {
  // A window of ours that outlives the editor (a warning's box) still
  // needs the loop: the keeper takes it over.
  Linux::IRunLoop* loop = RunLoop.GetLoop();
  if (loop == nullptr) return;
  loop->addRef();
  RunLoop.Leave();
  if (std::exchange(Registered, false)) YVST3RunLoopKeeper::Get().ViewLeaves(loop);
  loop->release();
}

void YAudioPluginVST3Adapter::YEditor::Detach() {
  if (Attached) {
    Attached = false;
    // Before the host destroys its window; the window system's error trap
    // absorbs the errors of a parent that is gone already.
    YAudioPlugin* plugin = GetPlugin();
    if (plugin != nullptr && plugin->HasEditorWindow()) plugin->SetEditorAttached(false);
  }
  LeaveRunLoop();
}

tresult YAudioPluginVST3Adapter::YEditor::removed() {
  YGuard(RemovedOperation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    Detach();
  });
  return kResultFalse;
}

void YAudioPluginVST3Adapter::YEditor::onFDIsSet(Linux::FileDescriptor fd) {
  YGuard(RunLoopOperation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    if (YX11EventLoop* loop = YX11Gui::GetEventLoop(); loop != nullptr && Attached) loop->OnDescriptorReady(fd);
  });
}

void YAudioPluginVST3Adapter::YEditor::onTimer() {
  YGuard(RunLoopOperation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    if (YX11EventLoop* loop = YX11Gui::GetEventLoop(); loop != nullptr && Attached) loop->OnHostTimer();
  });
  // The host's run loop is its UI thread: restarts asked for elsewhere go now.
  if (Adapter != nullptr) Adapter->DeliverPendingRestarts();
}

tresult YAudioPluginVST3Adapter::YEditor::onWheel(float) { return kResultFalse; }

tresult YAudioPluginVST3Adapter::YEditor::TranslateHostKey(char16 key, int16 keyCode, bool down) {
  YLocker gui(&YGuiTick::GetLock());
  YControl* window = GetWindow();
  if (window == nullptr) return kResultFalse;
  // Codes beyond the byte of the virtual-key table name no key of it.
  const uint8_t virtualKey = keyCode >= 0 && keyCode <= 0xFF ? uint8_t(keyCode) : 0xFF;
  return TranslateKey(key, virtualKey, window, down) ? kResultOk : kResultFalse;
}

tresult YAudioPluginVST3Adapter::YEditor::onKeyDown(char16 key, int16 keyCode, int16) {
  return TranslateHostKey(key, keyCode, true);
}

tresult YAudioPluginVST3Adapter::YEditor::onKeyUp(char16 key, int16 keyCode, int16) {
  return TranslateHostKey(key, keyCode, false);
}

tresult YAudioPluginVST3Adapter::YEditor::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  return YGuard(GetSizeOperation, kResultFalse, [&]() -> tresult {
    YLocker gui(&YGuiTick::GetLock());
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return kResultFalse;
    if (!plugin->CreateEditor()) return kResultOk;
    const YControl* window = GetWindow();
    if (window == nullptr) return kResultOk;
    const YPoint extent = window->GetEffectiveSize();
    *size = ViewRect{0, 0, ReportedLength(extent.X, NoSizeLength), ReportedLength(extent.Y, NoSizeLength)};
    return kResultOk;
  });
}

tresult YAudioPluginVST3Adapter::YEditor::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  YGuard(OnSizeOperation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    YAudioPlugin* plugin = GetPlugin();
    YControl* window = GetWindow();
    if (plugin == nullptr || window == nullptr || !plugin->IsEditorShown()) return;
    {
      // The size came from the host: it is not asked again.
      FlagScope fromHost(Adapter->HostResizeAllowed, false);
      Adapter->HostViewWidth = newSize->getWidth();
      Adapter->HostViewHeight = newSize->getHeight();
      window->SetSize(newSize->getWidth(), newSize->getHeight());
    }
    window->Invalidate();
    // Painted at the loop's next turn, not at the next GUI tick: the loop
    // wakes for the configure events the resize's syncs read.
    if (YX11EventLoop* loop = YX11Gui::GetEventLoop()) loop->WakeForQueuedEvents();
  });
  return kResultFalse;
}

tresult YAudioPluginVST3Adapter::YEditor::onFocus(TBool) { return kResultFalse; }

tresult YAudioPluginVST3Adapter::YEditor::setFrame(IPlugFrame* frame) {
  YLocker gui(&YGuiTick::GetLock());
  if (Adapter != nullptr) Adapter->PlugFrame = frame;
  return kResultFalse;
}

tresult YAudioPluginVST3Adapter::YEditor::canResize() { return kResultTrue; }

tresult YAudioPluginVST3Adapter::YEditor::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr) return kInvalidArgument;
  return YGuard(CheckSizeOperation, kResultFalse, [&]() -> tresult {
    YLocker gui(&YGuiTick::GetLock());
    YControl* window = GetWindow();
    if (window == nullptr) return kResultFalse;
    const YPoint minimal = window->minimalSize;
    const YPoint requested{std::max(minimal.X, rect->getWidth()), std::max(minimal.Y, rect->getHeight())};
    YPoint allowed = window->ConstrainWindowSize(requested);
    // The editor's proportions within the size offered: a length the aspect
    // made longer than offered shrinks the other one, and the editor asks
    // again (never below its minimal size).
    if (allowed.X > requested.X && allowed.X > 0)
      allowed = window->ConstrainWindowSize(
          YPoint{requested.X, std::max(minimal.Y, int32_t(int64_t(allowed.Y) * requested.X / allowed.X))});
    else if (allowed.Y > requested.Y && allowed.Y > 0)
      allowed = window->ConstrainWindowSize(
          YPoint{std::max(minimal.X, int32_t(int64_t(allowed.X) * requested.Y / allowed.Y)), requested.Y});
    rect->right = rect->left + allowed.X;
    rect->bottom = rect->top + allowed.Y;
    return kResultOk;
  });
}

tresult YAudioPluginVST3Adapter::YEditor::findParameter(int32 xPos, int32 yPos, ParamID& resultTag) {
  return YGuard(FindParameterOperation, kResultFalse, [&]() -> tresult {
    YLocker gui(&YGuiTick::GetLock());
    YAudioPlugin* plugin = GetPlugin();
    YControl* window = GetWindow();
    if (plugin == nullptr || window == nullptr) return kResultFalse;
    YControl* control = window->GetControlAt(YPoint{xPos, yPos}, false);
    const YParameter* parameter = control != nullptr ? GetBoundParameter(*control) : nullptr;
    if (parameter == nullptr) return kResultFalse;
    YParameterList& list = plugin->GetParameterList();
    YLocker lock(&list.GetLock());
    const int32_t index = list.IndexOfParameter(parameter);
    if (index < 0 || index >= plugin->GetHostParameterCount()) return kResultFalse;
    resultTag = ParamID(index);
    return kResultOk;
  });
}

tresult YAudioPluginVST3Adapter::YEditor::setContentScaleFactor(ScaleFactor) {
  return YGuard(ScaleOperation, kResultFalse, [&]() -> tresult {
    YLocker gui(&YGuiTick::GetLock());
    YControl* window = GetWindow();
    if (window == nullptr || Adapter->PlugFrame == nullptr) return kResultFalse;
    // The scale comes from the display settings of the window, not the factor.
    if (YWindowSystem* system = YWindows::GetWindowSystem()) system->CheckScale(window);
    const YPoint extent = window->GetEffectiveSize();
    ViewRect rect{0, 0, extent.X, extent.Y};
    FlagScope resizing(Adapter->ViewResizing, true);
    Adapter->PlugFrame->resizeView(View(), &rect);
    return kResultOk;
  });
}
