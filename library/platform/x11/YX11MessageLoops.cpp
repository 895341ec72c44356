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
  // Wakes the loop even when nothing else arrives. The window may be gone by
  // then: the request only compares it.
  loop.Post([this, window] {
    for (ModalFrame* frame : modalFrames)
      if (frame->Window == window) frame->Ended = true;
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
