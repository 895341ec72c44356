#pragma once
// YGuiServices: what the window manager needs of the layers above it. The
// manager keeps windows, styles and the repaint queue as opaque pointers; the
// controls, the styles, the GUI timer and the concrete window system all lie
// above it, so the layer that puts a GUI together (the X11 window system)
// installs one object answering for them:
//
//   YWindows::SetGuiServices(&services);   // before the first GUI module
//
// Without one installed, a GUI module still keeps its style, but the manager
// starts no tick and InitGui has no window system to start.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/YGraphicsTypes.h"

class YControl;
class YStyleBase;
class YWindowSystem;
class YWindowsModule;
class YXmlNode;

class YGuiServices {
 public:
  YGuiServices() = default;
  YGuiServices(const YGuiServices&) = delete;
  YGuiServices& operator=(const YGuiServices&) = delete;
  virtual ~YGuiServices() = default;

  // ---- the window system and the tick ----
  // A new window system for the manager to own (SetWindowSystem without one).
  virtual std::unique_ptr<YWindowSystem> CreateWindowSystem() = 0;
  // Starts (or restarts) the GUI tick: YWindows::OnTimer every period
  // milliseconds on the GUI thread; StopTick ends it.
  virtual void StartTick(uint32_t periodMilliseconds) = 0;
  virtual void StopTick() = 0;
  // The last GUI module is gone: shared drawing resources go.
  virtual void ReleaseGlobalOpenGL() {}

  // ---- controls (GUI thread) ----
  // The pseudo root of a module: a control whose children become windows of
  // their own, with the module set.
  virtual YControl* CreatePseudoRoot(YWindowsModule& module) = 0;
  virtual void DeleteControl(YControl* control) = 0;
  virtual YStyleBase* GetStyle(YControl* window) = 0;
  virtual void DropStyleData(YControl* window) = 0;
  // Computes the minimal size anew and lays the window out again.
  virtual void RefitLayout(YControl* window) = 0;
  virtual void UpdateLayout(YControl* window) = 0;
  virtual YPoint ComputeMinimalSize(YControl* window) = 0;
  virtual void Invalidate(YControl* control) = 0;
  // Hands the window's dirty region to the window system.
  virtual void FlushDirtyRegion(YControl* window) = 0;
  // The control under the mouse pointer in one of the framework's windows;
  // none elsewhere.
  virtual YControl* GetControlUnderMouse() { return nullptr; }

  // ---- hosts without a run loop (GUI thread) ----
  // One turn of the GUI thread's own event sources without waiting (window
  // system events, posted requests, due timers); the number handled.
  virtual int32_t TurnEventLoop() { return 0; }
  // Runs the job as one of the host's turns: where the GUI waits for a
  // modal window's answer without holding the host's stack (X11: on a fiber
  // of its own), a dialog the job opens leaves the host's call at once and
  // the job ends on a later turn. Without such a way, inline.
  virtual void RunHostTurn(const std::function<void()>& job) { job(); }
  // Whether a native window id a host passed names a window that exists.
  virtual bool IsLiveWindow(uintptr_t window) {
    static_cast<void>(window);
    return false;
  }

  // ---- styles ----
  // The module's style made from its style settings (the styles' creation:
  // the settings files, sharing, the fallbacks); the node overrides them
  // when given. Sets the module's Style.
  virtual void CreateStyle(YWindowsModule& module, const YXmlNode* settings) = 0;
};
