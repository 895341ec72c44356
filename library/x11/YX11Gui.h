#pragma once
// The GUI's parts put together on X11: the GUI thread's event loop (the GUI
// timers' service), the services the window manager asks of the layers above
// it (controls, styles, the tick timer, new window systems), and the warning
// box. A program or plug-in with a GUI installs them once, on the thread that
// becomes the GUI thread, before its first GUI module:
//
//   YX11Gui::Install();
//   ...                       // GUI modules, windows
//   YX11Gui::Uninstall();     // after the last GUI module
//
// Both are counted: two installs need two uninstalls.

#include <cstdint>
#include <memory>
#include <vector>

#include "windows/YGuiServices.h"

class YTimer;
class YX11EventLoop;

class YX11GuiServices : public YGuiServices {
 public:
  explicit YX11GuiServices(YX11EventLoop& loop);
  ~YX11GuiServices() override;

  std::unique_ptr<YWindowSystem> CreateWindowSystem() override;
  void StartTick(uint32_t periodMilliseconds) override;
  void StopTick() override;
  YControl* CreatePseudoRoot(YWindowsModule& module) override;
  void DeleteControl(YControl* control) override;
  YStyleBase* GetStyle(YControl* window) override;
  void DropStyleData(YControl* window) override;
  void RefitLayout(YControl* window) override;
  void UpdateLayout(YControl* window) override;
  YPoint ComputeMinimalSize(YControl* window) override;
  void Invalidate(YControl* control) override;
  void FlushDirtyRegion(YControl* window) override;
  YControl* GetControlUnderMouse() override;
  void CreateStyle(YWindowsModule& module, const YXmlNode* settings) override;
  void ReleaseGlobalOpenGL() override;
  // RunOnce (0) of the loop as a host's turn (YX11EventLoop::RunHostTurn);
  // what it handled (none counted while a wait it opened goes on).
  int32_t TurnEventLoop() override;
  // YX11EventLoop::RunHostTurn.
  void RunHostTurn(const std::function<void()>& job) override;
  // Asked on the window system's connection, or on a connection of its own
  // while there is none; an error answers false.
  bool IsLiveWindow(uintptr_t window) override;

  // The running tick's period (0 while none runs).
  uint32_t GetTickPeriod() const { return tickPeriod; }
  // The desktop of the GUI module made last that still has its pseudo root
  // (where the warning boxes open); none without a module.
  YControl* GetDesktop() const { return pseudoRoots.empty() ? nullptr : pseudoRoots.back(); }

 private:
  YX11EventLoop& loop;
  std::unique_ptr<YTimer> tick;
  uint32_t tickPeriod = 0;
  std::vector<YControl*> pseudoRoots;
};

class YX11Gui {
 public:
  YX11Gui() = delete;

  static void Install();
  static void Uninstall();
  // The installed loop and services (none before Install).
  static YX11EventLoop* GetEventLoop();
  static YX11GuiServices* GetServices();
};
