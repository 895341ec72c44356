// The GUI tick and the GUI thread's wake-ups:
//   - tick: one YWindows::OnTimer with 0 and with 10 idle windows (laid out,
//     nothing dirty, no native window), in us per tick: the lock, the tick
//     event, the event queue, the repaint queue and every window's flush;
//   - wake-up: a request posted from another thread until it runs on the
//     GUI thread, which sleeps in the X11 event loop's poll (no display:
//     the eventfd alone wakes it), in us per request.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "gui/YControl.h"
#include "platform/x11/YX11EventLoop.h"
#include "platform/x11/YX11Gui.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

void BM_Tick(benchmark::State& state) {
  YX11Gui::Install();
  {
    YWindowsModule module;
    YControl pseudoRoot;
    pseudoRoot.guiModule = &module;
    pseudoRoot.Set(YControl::Flag::PseudoRoot);
    std::vector<YControl*> windows;
    for (int64_t i = 0; i < state.range(0); ++i) {
      windows.push_back(new YControl(&pseudoRoot, YString("Window")));
      YWindows::RegisterWindow(windows.back());
    }
    for (auto _ : state) YWindows::OnTimer();
    for (YControl* window : windows) {
      YWindows::UnregisterWindow(window);
      delete window;
    }
  }
  YX11Gui::Uninstall();
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_CrossThreadWakeUp(benchmark::State& state) {
  YX11EventLoop loop;
  std::binary_semaphore go{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> ran{false};
  double seconds = 0.0;
  std::thread poster([&] {
    for (;;) {
      go.acquire();
      if (stop) return;
      const auto posted = std::chrono::steady_clock::now();
      loop.Post([&, posted] {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - posted).count();
        ran = true;
      });
    }
  });
  for (auto _ : state) {
    ran = false;
    go.release();
    while (!ran) loop.RunOnce(-1);
    state.SetIterationTime(seconds);
  }
  stop = true;
  go.release();
  poster.join();
}
BENCHMARK(BM_CrossThreadWakeUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
