// The product's editor as a VST 3 host opens it: the release bundle of the
// build tree (TARNWICK_VST3_BUNDLE) in our test host, its view embedded in a
// black parent window of the host's on the X display ($DISPLAY; skips
// without one), the host's run loop turned on this thread. Each drawing
// path: software (GPU mode 0) and OpenGL (mode 1, which forces OpenGL on
// llvmpipe under Xvfb); each editor size: 100 %, 150 %, 200 % and a size a
// corner drag gives (511 x 560, no zoom step).
//   - first frame: the bundle loaded (module entry) and the plug-in made
//     and set up outside the time, then createView, the parent window, attached,
//     and the loop turned until the editor's picture is on the screen (read
//     back from the root window), in ms per opening. At other sizes than
//     100 % the host then sizes the view (onSize) and the time runs on until
//     the far corner of the new size shows the picture. With fresh:1 the
//     library is loaded anew for each opening where it unloads (counter
//     "fresh_library" 1), so every opening is the process's first, as a
//     host's first editor in a new process; with fresh:0 another instance
//     of the plug-in keeps the library loaded and has shown its editor at
//     the size once before, so each opening is a second editor in the same
//     process;
//   - first frame with audio: as the first frame at 100 % with fresh:1, while
//     another thread plays blocks of 128 at 48 kHz through the plug-in's
//     process at real-time pace, as a host's audio thread does
//     (Vst3FirstFrameWithAudio);
//   - meters moving: the open editor with a tremolo sine at 48 kHz through
//     the plug-in in blocks of 256, played at real-time pace, so the meters
//     move at the editor's frame rate. "audio_cpu_percent" is the process's
//     CPU time (every thread) per second of audio with no editor open, for
//     one second before the editor opens; "editor_cpu_percent" is what the
//     open editor adds to it (llvmpipe's threads too), after three seconds
//     at its size ("settling_cpu_percent" is the same over those three
//     seconds, which include the work done once for the later frames: the
//     strips' rows decoded as the animation reaches them, the frames
//     stretched to the size): the process's CPU time outside the plug-in's process
//     calls (each timed on its thread) in the seconds with the editor, less
//     the same in the seconds without it (the host's own loop). Both sides
//     of the difference come from the same seconds, so the audio's share
//     moving with the machine's load does not move the figure.

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "YVST3TestHost.h"
#include "YVST3TestHostEditor.h"

#include "BenchEditorHost.h"
#include "BenchSkip.h"
#include "BenchSmoke.h"

#ifndef TARNWICK_VST3_BUNDLE
#define TARNWICK_VST3_BUNDLE ""
#endif

namespace {

using namespace BenchEditorHost;
using namespace YVST3;

// The bundle driven: TARNWICK_BENCH_VST3_BUNDLE names another tree's (two
// trees measured side by side at once), else the build tree's.
const char* BundlePath() {
  const char* given = std::getenv("TARNWICK_BENCH_VST3_BUNDLE");
  return given != nullptr && *given != 0 ? given : TARNWICK_VST3_BUNDLE;
}

// Mesa's GLX library stays loaded: the GL dispatcher would unload it with
// the product's library, and the next opening would pay for loading it again.
void KeepMesaLoaded() {
  static void* handle = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  static_cast<void>(handle);
}

// The sizes of the benchmarks, in percent of 420 x 460; 0 for the corner's.
YVST3::ViewRect SizeOf(int64_t percent) {
  if (percent == 0) return ViewRect{0, 0, 511, 560};
  return ViewRect{0, 0, int32_t(420 * percent / 100), int32_t(460 * percent / 100)};
}

// One plug-in of the bundle, set up and processing, with its open view.
struct HostedProduct {
  YVST3TestHost Host;
  std::unique_ptr<YVST3TestPlugin> Plugin;
  YVST3TestRunLoop Loop;
  YVST3TestFrame Frame{&Loop};
  IPlugView* View = nullptr;
  HostWindow& Window;
  std::string Error;

  explicit HostedProduct(HostWindow& window, int32_t block = 256) : Window(window) {
    if (!Host.LoadBundle(BundlePath()) || Host.Classes().empty()) {
      Error = "no bundle: " + Host.LastError();
      return;
    }
    Plugin = Host.CreatePlugin(Host.Classes()[0].cid);
    if (!Plugin || Plugin->SetupProcessing(48000.0, block) != kResultOk || Plugin->SetActive(true) != kResultOk ||
        Plugin->SetProcessing(true) != kResultOk) {
      Error = "no plug-in";
      Plugin.reset();
    }
  }
  ~HostedProduct() {
    Close();
    Plugin.reset();
    Host.Unload();
  }
  // createView, the parent of the view's size, attached.
  bool Open() {
    View = Plugin->Controller()->createView("editor");
    if (View == nullptr) return false;
    View->setFrame(&Frame);
    ViewRect rect{};
    if (View->getSize(&rect) != kResultOk) return false;
    Window.Create(rect.getWidth(), rect.getHeight());
    Frame.Resizer = [this](int32_t width, int32_t height) { Window.Resize(width, height); };
    return View->attached(reinterpret_cast<void*>(uintptr_t(Window.Parent)), kPlatformTypeX11EmbedWindowID) ==
           kResultOk;
  }
  // As hosts size a view: the parent first, then onSize.
  void Resize(ViewRect rect) {
    Window.Resize(rect.getWidth(), rect.getHeight());
    View->onSize(&rect);
  }
  void Close() {
    if (View == nullptr) return;
    View->removed();
    View->setFrame(nullptr);
    View->release();
    View = nullptr;
    Window.Destroy();
  }
  // Turns the loop until the condition holds; false after ten seconds.
  template <class Condition>
  bool TurnUntil(Condition condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
      Loop.RunOnce(1);
    }
    return true;
  }
  // Milliseconds until the loop's next timer is due (at most the limit).
  int32_t UntilNextTimer(int32_t limit) const {
    const auto now = std::chrono::steady_clock::now();
    int64_t wait = limit;
    for (const YVST3TestRunLoop::Timer& timer : Loop.Timers())
      wait =
          std::min<int64_t>(wait, std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count() + 1);
    return int32_t(std::max<int64_t>(wait, 0));
  }
};

bool LibraryLoaded() {
  const std::string library = YVST3Module::FindLibrary(BundlePath());
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// The run's display and drawing path (the benchmark's first argument);
// false, with the benchmark skipped, without a display.
bool Prepare(benchmark::State& state, const HostWindow& window) {
  if (window.X == nullptr) {
    SkipRun(state, "no X display");
    return false;
  }
  KeepMesaLoaded();
  WriteGpuSettings(int32_t(state.range(0)));
  return true;
}

// Opens the editor at the size (percent) and turns the loop until it shows;
// false when it does not within 10 s.
bool OpenShown(HostedProduct& product, HostWindow& window, int64_t percent) {
  bool painted = product.Open() && product.TurnUntil([&] { return window.ShowsPicture(); });
  if (painted && percent != 100) {
    product.Resize(SizeOf(percent));
    painted = product.TurnUntil([&] { return window.ShowsPictureAt(960, 960); });
  }
  return painted;
}

void Vst3FirstFrame(benchmark::State& state) {
  HostWindow window;
  if (!Prepare(state, window)) return;
  const int64_t percent = state.range(1);
  // A second editor: an instance that keeps the library and its decoded
  // images in the process, its own editor shown once and closed.
  std::unique_ptr<HostedProduct> first;
  if (state.range(2) == 0) {
    first = std::make_unique<HostedProduct>(window);
    if (!first->Plugin || !OpenShown(*first, window, percent)) {
      SkipRun(state, "no first editor");
      return;
    }
    first->Close();
  }
  bool fresh = true;
  for (auto _ : state) {
    state.PauseTiming();
    fresh = fresh && !LibraryLoaded();
    auto product = std::make_unique<HostedProduct>(window);
    if (!product->Plugin) {
      state.ResumeTiming();
      state.SkipWithError(product->Error.c_str());
      break;
    }
    state.ResumeTiming();
    const bool painted = OpenShown(*product, window, percent);
    state.PauseTiming();
    product.reset();
    state.ResumeTiming();
    if (!painted) {
      state.SkipWithError("no picture within 10 s");
      break;
    }
  }
  state.counters["fresh_library"] = fresh ? 1 : 0;
}
BENCHMARK(Vst3FirstFrame)
    ->ArgsProduct({{0, 1}, {100, 150, 200, 0}, {1, 0}})
    ->ArgNames({"opengl", "percent", "fresh"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A host's audio thread: blocks of 128 samples of a 440 Hz sine through the
// plug-in's process, each started at its time at 48 kHz, until stopped.
// "LateBlocks" counts the blocks that ended after the next one was due.
class PacedAudio {
 public:
  static constexpr int32_t Block = 128;
  static constexpr double Rate = 48000.0;
  explicit PacedAudio(YVST3TestPlugin& plugin) : thread([this, &plugin] { Run(plugin); }) {}
  ~PacedAudio() {
    stop = true;
    thread.join();
  }
  int64_t Played() const { return played.load(); }
  int64_t LateBlocks() const { return late.load(); }

 private:
  void Run(YVST3TestPlugin& plugin) {
    const auto blockTime = std::chrono::nanoseconds(int64_t(1e9 * Block / Rate));
    auto next = std::chrono::steady_clock::now();
    int64_t at = 0;
    while (!stop) {
      for (int32_t c = 0; c < plugin.InputChannels(0); ++c) {
        float* in = plugin.Input(0, c);
        for (int32_t i = 0; i < Block; ++i) in[i] = float(0.5 * std::sin(2.0 * M_PI * 440.0 * double(at + i) / Rate));
      }
      plugin.Process(Block);
      at += Block;
      played = at;
      next += blockTime;
      if (std::chrono::steady_clock::now() > next) ++late;
      std::this_thread::sleep_until(next);
    }
  }
  std::atomic<bool> stop{false};
  std::atomic<int64_t> played{0}, late{0};
  std::thread thread;
};

// The first frame of a host's first editor while its audio plays: the
// library loaded anew for each opening (as in Vst3FirstFrame with fresh:1),
// set up for blocks of 128 and processing on another thread (PacedAudio)
// for a fifth of a second before createView, and on through the opening.
// "first_frame_ms" is the median time from createView to the picture on
// the screen; "late_blocks" the blocks over their period during the openings.
void Vst3FirstFrameWithAudio(benchmark::State& state) {
  HostWindow window;
  if (!Prepare(state, window)) return;
  std::vector<double> firstFrames;
  int64_t late = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto product = std::make_unique<HostedProduct>(window, PacedAudio::Block);
    if (!product->Plugin) {
      state.ResumeTiming();
      state.SkipWithError(product->Error.c_str());
      break;
    }
    auto audio = std::make_unique<PacedAudio>(*product->Plugin);
    while (audio->Played() < int64_t(0.2 * PacedAudio::Rate))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int64_t lateBefore = audio->LateBlocks();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool painted = OpenShown(*product, window, 100);
    const auto end = std::chrono::steady_clock::now();
    state.PauseTiming();
    late += audio->LateBlocks() - lateBefore;
    audio.reset();
    product.reset();
    state.ResumeTiming();
    if (!painted) {
      state.SkipWithError("no picture within 10 s");
      break;
    }
    firstFrames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  // The median: the first opening of the run also builds the data folder's
  // font cache, which a host's data folder already holds.
  std::sort(firstFrames.begin(), firstFrames.end());
  if (!firstFrames.empty()) state.counters["first_frame_ms"] = firstFrames[firstFrames.size() / 2];
  state.counters["late_blocks"] = double(late);
}
BENCHMARK(Vst3FirstFrameWithAudio)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("opengl")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void Vst3MetersMoving(benchmark::State& state) {
  HostWindow window;
  if (!Prepare(state, window)) return;
  const int64_t percent = state.range(1);
  HostedProduct product(window);
  if (!product.Plugin) {
    SkipRun(state, product.Error.c_str());
    return;
  }
  constexpr int32_t Block = 256;
  constexpr double Rate = 48000.0;
  // TARNWICK_BENCH_METERS_PACE plays each block that many times slower than
  // the audio's rate, the editor's timers unchanged: under callgrind the
  // audio would otherwise fall behind and the loop never turn to paint.
  const char* pace = std::getenv("TARNWICK_BENCH_METERS_PACE");
  const double slower = pace != nullptr && std::atof(pace) > 1.0 ? std::atof(pace) : 1.0;
  const auto blockTime = std::chrono::nanoseconds(int64_t(1e9 * slower * Block / Rate));
  int64_t played = 0;
  double inProcess = 0.0;
  // The thread's CPU time inside the host loop's turns: its own waits and,
  // with the editor open, the editor's callbacks (the input's synthesis and
  // the process calls left out, which move with the machine's load).
  double inLoop = 0.0;
  // One block of a 440 Hz sine whose level swings at 2 Hz, on time; the
  // loop turns until the next block is due.
  auto next = std::chrono::steady_clock::now();
  auto playBlock = [&] {
    for (int32_t c = 0; c < product.Plugin->InputChannels(0); ++c) {
      float* in = product.Plugin->Input(0, c);
      for (int32_t i = 0; i < Block; ++i) {
        const double t = double(played + i) / Rate;
        in[i] = float((0.5 + 0.45 * std::sin(2.0 * M_PI * 2.0 * t)) * std::sin(2.0 * M_PI * 440.0 * t));
      }
    }
    const double processStart = ThreadSeconds();
    product.Plugin->Process(Block);
    inProcess += ThreadSeconds() - processStart;
    played += Block;
    next += blockTime;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const double loopStart = ThreadSeconds();
      product.Loop.RunOnce(product.UntilNextTimer(int32_t(left.count())));
      inLoop += ThreadSeconds() - loopStart;
    }
  };
  // The process's CPU time per second of audio over the seconds given.
  // The smoke run plays a fifth of each second: it only checks that the
  // scene runs.
  const double second = IsSmokeRun() ? 0.2 : 1.0;
  // The process's CPU time per second of audio, and the part of it outside
  // the plug-in's process calls, over the seconds given.
  struct Cpu {
    double All = 0.0, Outside = 0.0, Loop = 0.0;
  };
  auto cpuPerSecond = [&](double seconds) {
    const double start = ProcessSeconds();
    const double processed = inProcess;
    const double looped = inLoop;
    for (int32_t i = 0; i < int32_t(seconds * Rate / Block); ++i) playBlock();
    const double all = ProcessSeconds() - start;
    return Cpu{all / seconds, (all - (inProcess - processed)) / seconds, (inLoop - looped) / seconds};
  };
  // TARNWICK_BENCH_METERS_SECONDS measures both sides longer (an A/B
  // comparison on a loaded machine); the default is one second.
  const char* seconds = std::getenv("TARNWICK_BENCH_METERS_SECONDS");
  const double measured = seconds != nullptr && std::atof(seconds) > 0.0 ? std::atof(seconds) : 1.0;
  // The audio alone: the plug-in playing without an editor.
  const Cpu alone = cpuPerSecond(measured * second);
  if (!product.Open() || !product.TurnUntil([&] { return window.ShowsPicture(); })) {
    SkipRun(state, "no editor");
    return;
  }
  if (percent != 100) product.Resize(SizeOf(percent));
  // Settled: three seconds at the size. The first seconds also pay once for
  // what later frames reuse (the strips' rows decoded as the animation
  // reaches them, the frames stretched to the size): measured apart.
  constexpr double Settling = 3.0;
  const Cpu settling = cpuPerSecond(Settling * second);
  double outsideWithEditor = 0.0, loopWithEditor = 0.0;
  int32_t iterations = 0;
  for (auto _ : state) {
    const Cpu with = cpuPerSecond(measured * second);
    outsideWithEditor += with.Outside;
    loopWithEditor += with.Loop;
    ++iterations;
  }
  outsideWithEditor /= std::max(iterations, 1);
  loopWithEditor /= std::max(iterations, 1);
  state.counters["audio_cpu_percent"] = 100.0 * alone.All;
  state.counters["editor_cpu_percent"] = 100.0 * (outsideWithEditor - alone.Outside);
  state.counters["settling_cpu_percent"] = 100.0 * (settling.Outside - alone.Outside);
  // The host loop's part of editor_cpu_percent: the editor's callbacks and
  // the loop's extra turns, on the host's thread alone.
  state.counters["loop_cpu_percent"] = 100.0 * (loopWithEditor - alone.Loop);
}
// Each iteration one second of audio (one: the smoke run in CI stays short).
BENCHMARK(Vst3MetersMoving)
    ->ArgsProduct({{0, 1}, {100, 150, 200, 0}})
    ->ArgNames({"opengl", "percent"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
