// The product's editor opened by a VST 2.4 host (an instance made as the
// library's entry makes one: the adapter around the product's plug-in,
// joined to the GUI tick), in a parent window of the host's on the X display ($DISPLAY;
// skips without one):
//   - open to first frame: effEditOpen, then effEditIdle as fast as the host
//     can call it, until the editor's picture is on the screen (three points
//     of the black parent read back from the root window differ from black),
//     in ms per opening, each on a new instance (whose first editor reads
//     "GPU.xml"): software (Enable 0) and OpenGL (Enable 1, llvmpipe under
//     Xvfb). The read-backs are inside the time (well under a millisecond
//     each);
//   - idle at 40 FPS: the open editor with nothing changing, effEditIdle
//     once every 25 ms, in CPU time of the whole process (every thread: the
//     GUI tick's timer thread too) per period; the counter "cpu_percent" is
//     the process's CPU time over the wall time.
// The run's data folder is a temporary one (BenchEditorHost.h).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Entry.h"
#include "hosts/vst2/YVST2Interface.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginCreation.h"

#include "BenchEditorHost.h"
#include "BenchSkip.h"
#include "BenchSmoke.h"

namespace {

using namespace BenchEditorHost;

intptr_t BenchHost(YVST2Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// One instance as the library's entry makes it, set up and resumed.
struct Instance {
  YVST2Effect* Effect = nullptr;
  Instance() {
    std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin(VST2ProductName, "");
    if (!plugin) return;
    auto* adapter = new YAudioPluginVSTAdapter(&BenchHost, std::move(plugin), VST2UniqueID);
    adapter->JoinGuiTick();
    Effect = adapter->GetEffect();
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, 512);
    Dispatch(effMainsChanged, 0, 1);
  }
  ~Instance() {
    if (Effect == nullptr) return;
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
  }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return Effect->dispatcher(Effect, opcode, index, value, ptr, opt);
  }
  bool Size(int32_t& width, int32_t& height) {
    YVST2Rect* rect = nullptr;
    if (Dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return width > 0 && height > 0;
  }
};

void OpenToFirstFrame(benchmark::State& state) {
  HostWindow host;
  if (host.X == nullptr) {
    SkipRun(state, "no X display");
    return;
  }
  WriteGpuSettings(int32_t(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto instance = std::make_unique<Instance>();
    int32_t width = 0, height = 0;
    if (instance->Effect == nullptr || !instance->Size(width, height)) {
      state.ResumeTiming();
      state.SkipWithError("no editor");
      break;
    }
    host.Create(width, height);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    bool painted = instance->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(host.Parent))) != 0;
    while (painted && !host.ShowsPicture()) {
      instance->Dispatch(effEditIdle);
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) painted = false;
    }
    state.PauseTiming();
    instance->Dispatch(effEditClose);
    instance.reset();
    host.Destroy();
    state.ResumeTiming();
    if (!painted) {
      state.SkipWithError("no picture within 10 s");
      break;
    }
  }
}
BENCHMARK(OpenToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("opengl")
    ->Iterations(FullOrSmoke(10, 2))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void IdleAt40Fps(benchmark::State& state) {
  HostWindow host;
  if (host.X == nullptr) {
    SkipRun(state, "no X display");
    return;
  }
  WriteGpuSettings(int32_t(state.range(0)));
  Instance instance;
  int32_t width = 0, height = 0;
  if (instance.Effect == nullptr || !instance.Size(width, height)) {
    SkipRun(state, "no editor");
    return;
  }
  host.Create(width, height);
  instance.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(host.Parent)));
  // Settled: the first frames and the fonts' first use are behind it.
  const auto period = std::chrono::microseconds(25000);
  auto next = std::chrono::steady_clock::now();
  for (int32_t i = 0; i < 40; ++i) {
    instance.Dispatch(effEditIdle);
    std::this_thread::sleep_until(next += period);
  }
  const double cpuStart = ProcessSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    instance.Dispatch(effEditIdle);
    std::this_thread::sleep_until(next += period);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  state.counters["cpu_percent"] = 100.0 * (ProcessSeconds() - cpuStart) / wall;
  instance.Dispatch(effEditClose);
}
BENCHMARK(IdleAt40Fps)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("opengl")
    ->Iterations(FullOrSmoke(200, 10))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
