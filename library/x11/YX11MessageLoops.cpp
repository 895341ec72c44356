// The window system's message loops: the bounded pump, the modal loops and
// the plain loop. Apart from the Xlib code, as it reads the controls.

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "gui/YControl.h"
#include "platform/YPlatformUtf8.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"

namespace {

// The test programs' bound on modal runs (none by default).
struct ModalBound {
  uint32_t Limit = 0;
  YX11WindowSystem::ModalWatch Watch;
};

ModalBound& Bound() {
  static ModalBound bound;
  return bound;
}

// The text in UTF-8, whether it holds a literal's 8-bit characters or UTF-16.
std::string TextInUtf8(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units += text[i];
  return PlatformToUtf8(units.data(), int32_t(units.size()));
}

// Tells the watch of a run open past the bound; true when it did (the count
// starts again).
bool WatchOpenRun(YControl* window, uint32_t start, uint32_t now) {
  const ModalBound& bound = Bound();
  const uint32_t open = now - start;
  if (bound.Limit == 0 || !bound.Watch || int32_t(open) < 0 || open < bound.Limit) return false;
  bound.Watch(window, open);
  return true;
}

}  // namespace

void YX11WindowSystem::SetModalWatch(uint32_t limitMilliseconds, ModalWatch watch) {
  Bound().Limit = watch ? limitMilliseconds : 0;
  Bound().Watch = std::move(watch);
}

std::string YX11WindowSystem::DescribeWindow(YControl* window) {
  int status = 0;
  const char* mangled = typeid(*window).name();
  std::unique_ptr<char, void (*)(void*)> type(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string text = "window";
  if (window->name.GetLength() > 0) text += " \"" + TextInUtf8(window->name) + "\"";
  text += std::string(", a ") + (status == 0 && type ? type.get() : mangled);
  if (window->GetCaption().GetLength() > 0) text += ", titled \"" + TextInUtf8(window->GetCaption()) + "\"";
  return text;
}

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
  frame.Group = window->guiModule;
  modalFrames.push_back(&frame);
  // Runs of different instances end in any order: each takes its own frame
  // out.
  struct Pop {
    std::vector<ModalFrame*>& frames;
    ModalFrame* frame;
    ~Pop() { std::erase(frames, frame); }
  } pop{modalFrames, &frame};
  WaitForModalEnd(frame);
  // A quit taken here belongs to the loop outside as well.
  if (frame.Quit)
    loop.Post([this, alive = std::weak_ptr<bool>(alive)] {
      if (!alive.expired()) QuitMessageLoop();
    });
}

void YX11WindowSystem::WaitForModalEnd(ModalFrame& frame) {
  YControl* window = frame.Window;
  uint32_t start = loop.GetTime();
  const auto over = [&] { return frame.Ended || frame.Quit || window->GetWindowResult() != 0; };
  if (loop.CanWaitOnFiber()) {
    // On a host's turn: the turn's fiber waits and the host's callback
    // returns; the host's later turns bring the answer.
    frame.OnFiber = true;
    const bool answered = loop.WaitOnFiber(
        [&] {
          if (over()) return true;
          if (WatchOpenRun(window, start, loop.GetTime())) start = loop.GetTime();
          return false;
        },
        frame.Group);
    // The loop ended every wait (it goes): the run is cancelled.
    if (!answered) {
      frame.Ended = true;
      if (window->GetWindowResult() == 0) window->SetWindowResult(CancelResult);
    }
  }
  while (!over()) {
    const uint32_t limit = Bound().Limit;
    if (limit == 0) {
      loop.RunOnce(-1);
      continue;
    }
    // The wait ends at the bound even when nothing arrives. A clock set
    // back (a test's own clock) starts the count again.
    const uint32_t now = loop.GetTime();
    if (int32_t(now - start) < 0 || WatchOpenRun(window, start, now)) start = now;
    loop.RunOnce(int32_t(limit - std::min(limit, uint32_t(now - start))));
  }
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
  // The loop may run the request after this system has gone.
  loop.Post([this, alive = std::weak_ptr<bool>(alive), serials = std::move(serials)] {
    if (alive.expired()) return;
    for (ModalFrame* frame : modalFrames)
      for (uint64_t serial : serials)
        if (frame->Serial == serial) frame->Ended = true;
  });
}

bool YX11WindowSystem::IsOwnedBy(const YControl* window, const YControl* owner) {
  // A module's pseudo root stands for the whole instance.
  if (owner->Has(YControl::Flag::PseudoRoot)) return window->guiModule == owner->guiModule;
  // The chain is short; the bound only guards against a loop.
  for (int32_t step = 0; window != nullptr && step < 1024; ++step, window = window->owner) {
    if (window == owner) return true;
  }
  return false;
}

void YX11WindowSystem::EndModalLoopsOf(YControl* owner) {
  // Each round cancels the owner's waiting runs and the younger runs of
  // their instances (those end first, as nested loops would), then lets
  // them unwind; a caller that opens another window on its way out is
  // cancelled again. A round that unwinds none of them ends the rounds. A
  // caller that throws on its way out stops none of the others: the first
  // throw comes out at the end.
  std::exception_ptr first;
  const auto finish = [&] {
    if (first) std::rethrow_exception(first);
  };
  for (int32_t round = 0; round < 64; ++round) {
    std::vector<const void*> groups;
    std::vector<uint64_t> cancelled;
    for (ModalFrame* frame : modalFrames) {
      if (!frame->OnFiber) continue;
      const bool grouped = std::find(groups.begin(), groups.end(), frame->Group) != groups.end();
      if (!grouped && owner != nullptr && !IsOwnedBy(frame->Window, owner)) continue;
      if (!grouped) groups.push_back(frame->Group);
      frame->Ended = true;
      if (frame->Window->GetWindowResult() == 0) frame->Window->SetWindowResult(CancelResult);
      cancelled.push_back(frame->Serial);
    }
    if (cancelled.empty()) return finish();
    try {
      loop.ResumeFinishedWaits();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    const bool unwound = std::none_of(modalFrames.begin(), modalFrames.end(), [&](const ModalFrame* frame) {
      return std::find(cancelled.begin(), cancelled.end(), frame->Serial) != cancelled.end();
    });
    if (!unwound) return finish();
  }
  finish();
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
