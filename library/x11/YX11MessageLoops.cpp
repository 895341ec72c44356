// The window system's message loops: the bounded pump, the modal loops and
// the plain loop. Apart from the Xlib code, as it reads the controls.

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "gui/YControl.h"
#include "platform/YPlatformFolders.h"
#include "platform/YPlatformUtf8.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"
#include "windows/YWindows.h"

namespace {

// The test runner's bound on a modal loop, in whole seconds. A test whose
// driver missed its window (its keys went elsewhere) would otherwise leave
// the loop waiting for an answer until the runner's own time limit, with
// nothing said; hosts and users never set it.
constexpr char ModalLimitVariable[] = "TARNWICK_MODAL_LIMIT";

// The bound in milliseconds; 0 (none) without the variable or with a value
// that is not a positive number of seconds.
uint32_t ReadModalLimit() {
  std::string text;
  if (!PlatformGetEnvironment(ModalLimitVariable, text)) return 0;
  char* end = nullptr;
  const long seconds = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || seconds <= 0) return 0;
  return uint32_t(std::min<long>(seconds, 24L * 60 * 60)) * 1000u;
}

// The text in UTF-8, whether it holds a literal's 8-bit characters or UTF-16.
std::string TextInUtf8(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units += text[i];
  return PlatformToUtf8(units.data(), int32_t(units.size()));
}

// The window's name, class and title, as far as it has them.
std::string DescribeWindow(YControl* window) {
  int status = 0;
  const char* mangled = typeid(*window).name();
  std::unique_ptr<char, void (*)(void*)> type(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string text = "window";
  if (window->name.GetLength() > 0) text += " \"" + TextInUtf8(window->name) + "\"";
  text += std::string(", a ") + (status == 0 && type ? type.get() : mangled);
  if (window->GetCaption().GetLength() > 0) text += ", titled \"" + TextInUtf8(window->GetCaption()) + "\"";
  return text;
}

// Ends the program: the loop is still open past the bound, which only a
// test run sets.
[[noreturn]] void AbortOpenModalLoop(YControl* window, uint32_t openMilliseconds) {
  std::fprintf(stderr, "a modal loop stayed open for %u s (%s): a test left it open\n", openMilliseconds / 1000u,
               DescribeWindow(window).c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

int32_t YX11WindowSystem::PumpMessages() {
  // No pumping while windows change their style.
  if (YWindows::GetPumpPermission() < 0) return 0;
  YMessageLoopCounter enter(loopCount, false);
  return loop.Pump();
}

void YX11WindowSystem::RunModalLoop(YControl* window) {
  uint32_t start = loop.GetTime();
  const uint32_t limit = ReadModalLimit();
  modalLoopStart = start;
  ModalFrame frame;
  frame.Window = window;
  frame.Serial = nextModalSerial++;
  modalFrames.push_back(&frame);
  struct Pop {
    std::vector<ModalFrame*>& frames;
    ~Pop() { frames.pop_back(); }
  } pop{modalFrames};
  const auto over = [&] { return frame.Ended || frame.Quit || window->GetWindowResult() != 0; };
  if (loop.CanWaitOnFiber()) {
    // On a host's turn: the turn's fiber waits and the host's callback
    // returns; the host's later turns bring the answer.
    frame.OnFiber = true;
    loop.WaitOnFiber([&] {
      if (over()) return true;
      const uint32_t open = loop.GetTime() - start;
      if (limit != 0 && int32_t(open) >= 0 && open >= limit) AbortOpenModalLoop(window, open);
      return false;
    });
  }
  while (!over()) {
    if (limit == 0) {
      loop.RunOnce(-1);
      continue;
    }
    // The wait ends at the bound even when nothing arrives. A clock set
    // back (a test's own clock) starts the count again.
    const uint32_t now = loop.GetTime();
    if (int32_t(now - start) < 0) start = now;
    const uint32_t open = now - start;
    if (open >= limit) AbortOpenModalLoop(window, open);
    loop.RunOnce(int32_t(limit - open));
  }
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

bool YX11WindowSystem::IsOwnedBy(const YControl* window, const YControl* owner) {
  // The chain is short; the bound only guards against a loop.
  for (int32_t step = 0; window != nullptr && step < 1024; ++step, window = window->owner) {
    if (window == owner) return true;
  }
  return false;
}

void YX11WindowSystem::EndModalLoopsOf(YControl* owner) {
  // Only the thread's own stack resumes fibers (a call from a fiber leaves
  // the answers for the turns after it).
  const auto oldest = [&]() -> size_t {
    for (size_t i = 0; i < modalFrames.size(); ++i) {
      if (modalFrames[i]->OnFiber && (owner == nullptr || IsOwnedBy(modalFrames[i]->Window, owner))) return i;
    }
    return modalFrames.size();
  };
  // Each round cancels the waits from the oldest of the owner's up (the
  // younger ones end first, as nested loops would) and lets them unwind; a
  // caller that opens another window on the way out is cancelled again.
  for (int32_t round = 0; round < 64; ++round) {
    const size_t first = oldest();
    if (first >= modalFrames.size()) return;
    const uint64_t serial = modalFrames[first]->Serial;
    for (size_t i = first; i < modalFrames.size(); ++i) EndModalLoop(modalFrames[i]->Window, CancelResult);
    loop.ResumeFinishedWaits();
    // Nothing went on (called from a fiber): the turns after this end them.
    if (first < modalFrames.size() && modalFrames[first]->Serial == serial) return;
  }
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
