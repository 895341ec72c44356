// The window system's message loops: the bounded pump, the modal loops and
// the plain loop. Apart from the Xlib code, as it reads the controls.

#include "gui/YControl.h"
#include "platform/x11/YX11EventLoop.h"
#include "platform/x11/YX11WindowSystem.h"
#include "windows/YWindows.h"

int32_t YX11WindowSystem::PumpMessages() {
  // No pumping while windows change their style.
  if (YWindows::GetPumpPermission() < 0) return 0;
  YMessageLoopCounter enter(loopCount, false);
  return loop.Pump();
}

void YX11WindowSystem::RunModalLoop(YControl* window) {
  modalLoopStart = loop.GetTime();
  ModalFrame frame;
  frame.Window = window;
  frame.Serial = nextModalSerial++;
  modalFrames.push_back(&frame);
  struct Pop {
    std::vector<ModalFrame*>& frames;
    ~Pop() { frames.pop_back(); }
  } pop{modalFrames};
  while (!frame.Ended && !frame.Quit && window->GetWindowResult() == 0) loop.RunOnce(-1);
  // A quit taken here belongs to the loop outside as well.
  if (frame.Quit) loop.Post([this] { QuitMessageLoop(); });
}

void YX11WindowSystem::EndModalLoop(YControl* window, int32_t result) {
  if (window->GetWindowResult() != 0) return;
  window->SetWindowResult(result);
  // Wakes the loop even when nothing else arrives. The request names the
  // window's running loops by their serials, not the window: the window may
  // be gone by then, and another built at its address may run a loop of its
  // own, which this request must not end.
  std::vector<uint64_t> serials;
  for (ModalFrame* frame : modalFrames)
    if (frame->Window == window) serials.push_back(frame->Serial);
  loop.Post([this, serials = std::move(serials)] {
    for (ModalFrame* frame : modalFrames)
      for (uint64_t serial : serials)
        if (frame->Serial == serial) frame->Ended = true;
  });
}

void YX11WindowSystem::RunMessageLoop() {
  YMessageLoopCounter enter(loopCount, false);
  loop.Run();
}

void YX11WindowSystem::QuitMessageLoop() {
  if (!modalFrames.empty()) {
    modalFrames.back()->Quit = true;
    return;
  }
  loop.Quit();
}
