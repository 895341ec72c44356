#include "hosts/vst3/YVST3RunLoopKeeper.h"

#include <utility>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YGuiTick.h"
#include "windows/YWindows.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WindowSystem.h"

using namespace YVST3;

// ---- one registration ----

void YVST3RunLoopRegistration::Hold(Linux::IRunLoop* held) {
  if (held == loop) {
    if (held != nullptr) held->release();
    return;
  }
  Leave();
  loop = held;
}

void YVST3RunLoopRegistration::Register(Linux::IEventHandler* events, Linux::ITimerHandler* timer) {
  YX11EventLoop* gui = YX11Gui::GetEventLoop();
  if (loop == nullptr || gui == nullptr) return;
  for (int descriptor : gui->GetDescriptors()) {
    if (loop->registerEventHandler(events, descriptor) == kResultOk) descriptors.push_back(descriptor);
  }
  if (!descriptors.empty()) eventHandler = events;
  const YX11GuiServices* services = YX11Gui::GetServices();
  const uint32_t period = services != nullptr && services->GetTickPeriod() > 0
                              ? services->GetTickPeriod()
                              : YAudioPluginInterface::TouchTimerPeriod;
  if (loop->registerTimer(timer, period) == kResultOk) timerHandler = timer;
}

void YVST3RunLoopRegistration::Leave() {
  if (Linux::IRunLoop* left = Unregister()) left->release();
}

Linux::IRunLoop* YVST3RunLoopRegistration::Unregister() {
  if (loop == nullptr) return nullptr;
  Linux::IRunLoop* left = std::exchange(loop, nullptr);
  if (eventHandler != nullptr) left->unregisterEventHandler(std::exchange(eventHandler, nullptr));
  if (timerHandler != nullptr) left->unregisterTimer(std::exchange(timerHandler, nullptr));
  descriptors.clear();
  return left;
}

// ---- the keeper ----

namespace {

bool HasOpenUnhostedWindow() {
  const auto* system = dynamic_cast<const YX11WindowSystem*>(YWindows::GetWindowSystem());
  return system != nullptr && system->HasOpenUnhostedWindow();
}

}  // namespace

YVST3RunLoopKeeper& YVST3RunLoopKeeper::Get() {
  static YVST3RunLoopKeeper keeper;
  return keeper;
}

void YVST3RunLoopKeeper::ViewAttached() {
  ++attachedViews;
  Leave();
}

void YVST3RunLoopKeeper::ViewLeaves(Linux::IRunLoop* loop) {
  ReleaseLeftLoop();
  if (attachedViews > 0) --attachedViews;
  if (attachedViews > 0 || IsKeeping() || loop == nullptr || !HasOpenUnhostedWindow()) return;
  loop->addRef();
  registration.Hold(loop);
  registration.Register(this, this);
  if (!registration.HasTimer()) registration.Leave();
}

void YVST3RunLoopKeeper::Leave() {
  ReleaseLeftLoop();
  registration.Leave();
}

void YVST3RunLoopKeeper::ReleaseLeftLoop() {
  if (leftLoop != nullptr) std::exchange(leftLoop, nullptr)->release();
}

tresult YVST3RunLoopKeeper::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  *object = nullptr;
  if (Linux::IEventHandler::iid.Matches(iid) || FUnknown::iid.Matches(iid))
    *object = static_cast<Linux::IEventHandler*>(this);
  else if (Linux::ITimerHandler::iid.Matches(iid))
    *object = static_cast<Linux::ITimerHandler*>(this);
  return *object != nullptr ? kResultOk : kNoInterface;
}

void YVST3RunLoopKeeper::onFDIsSet(Linux::FileDescriptor fd) {
  YGuard(Operation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    if (YX11EventLoop* loop = YX11Gui::GetEventLoop(); loop != nullptr && IsKeeping()) loop->OnDescriptorReady(fd);
  });
}

void YVST3RunLoopKeeper::onTimer() {
  YGuard(Operation, [&] {
    YLocker gui(&YGuiTick::GetLock());
    YX11EventLoop* loop = YX11Gui::GetEventLoop();
    if (loop != nullptr && IsKeeping()) loop->OnHostTimer();
    // Unregistered from its own timer, which the host's loop allows; the
    // window's last events (its close) were handled by the turn above. The
    // loop's reference goes only after this call has returned to it.
    if (loop == nullptr || !HasOpenUnhostedWindow()) {
      Linux::IRunLoop* left = registration.Unregister();
      if (left == nullptr) return;
      ReleaseLeftLoop();
      leftLoop = left;
    }
  });
}
